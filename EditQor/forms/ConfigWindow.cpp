/*
 * Puts a TFormVerw core into a Qt window: the core owns the data of tree, list and grid, and the
 * views here draw it through models. Most user input goes through later(), so the core runs after
 * the view's own event handling has returned, and stored nodes and items are checked again then.
 * In the other direction treeChanged(), rightSideChanged() and activeCellChanged() refresh the
 * views with syncing_ set, so that signals raised by a refresh are not taken for the user's. The
 * models refer to the core's data, so the views must drop them before the core goes.
 */
#include "ConfigWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDockWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <set>

#include "ChildListModel.h"
#include "ModelTreeModel.h"
#include "ParameterGridDelegate.h"
#include "ParameterGridModel.h"
#include "ParameterGridView.h"
#include "QorColors.h"
#include "QtText.h"
#include "QuickHelp.h"
#include "RtfReader.h"
#include "Spredit.h"
#include "TDM.h"
#include "TDeviceInstanz.h"

namespace qorforms {
namespace {

// The trees and lists of the open configuration windows: a drag names its source by address.
std::set<TObject*>& liveDragSources() {
  // One set for all windows, so a drag can go from one to another. Each window enters its two
  // objects when built and takes them out when destroyed.
  static std::set<TObject*> sources;
  return sources;
}

// Compares addresses and does not look into the node, so a pointer to a node deleted in the
// meantime may be passed. Deferred work calls this before it hands a stored node to the core.
bool nodeAlive(TTreeView& tree, TTreeNode* node) {
  if (node == nullptr) return false;
  for (TTreeNode* n : tree.Items.InOrder()) {
    if (n == node) return true;
  }
  return false;
}

// The same check for list items: by address alone, so an item that is already gone may be asked
// about.
bool itemAlive(TListView& list, TListItem* item) {
  for (int i = 0; i < list.Items.Count(); ++i) {
    if (&list.Items.Item(i) == item) return true;
  }
  return false;
}

// Translates a Qt key into the core's code; 0 means the core is not asked and the view handles the
// key. Key_C gives 'A' + 2, which is 'C'. Tab and Backtab share one code, and the direction is
// kept in keyNow_.
int keyCode(const QKeyEvent& event) {
  const int key = event.key();
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return TFormVerw::kKeyTab;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key == Qt::Key_F1) return TFormVerw::kKeyF1;
  if (key == Qt::Key_F6) return TFormVerw::kKeyF6;
  return 0;
}

}  // namespace

// The host of the quick-help pane: docked below the right side or floating;
// closing it takes the pane away.
class HelpDock : public QDockWidget {
 public:
  using QDockWidget::QDockWidget;
  std::function<void()> onClose;

 protected:
  void closeEvent(QCloseEvent* event) override {
    QDockWidget::closeEvent(event);
    // The base class decides first whether the close is accepted. Hiding the dock from code sends
    // no close event, so closeHelpPane() can hide it without being called again from here.
    if (event->isAccepted() && onClose) onClose();
  }
};

// The core exists before the body runs, because the models built here take references to its tree,
// list view and grid. A null device leaves the window without a device shown.
ConfigWindow::ConfigWindow(TDeviceInstanz* device, TDM& dm, qoredit::IFormVerwHost& host, QWidget* parent)
    : QWidget(parent), dm_(dm), host_(host), core_(std::make_unique<TFormVerw>(host, dm)) {
  setObjectName(QStringLiteral("ConfigWindow"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  split_ = new QSplitter(Qt::Horizontal, this);
  split_->setChildrenCollapsible(false);
  layout->addWidget(split_);

  TFormVerw& core = *core_;
  liveDragSources().insert(&core.Tree());
  liveDragSources().insert(&core.ListView());
  auto source = [this](const QByteArray& text) { return dragSourceOf(text); };

  tree_ = new QTreeView(split_);
  tree_->setObjectName(QStringLiteral("Tree"));
  tree_->setHeaderHidden(true);
  tree_->setMinimumWidth(50);
  tree_->setIndentation(21);
  tree_->setIconSize(QSize(18, 18));
  tree_->setUniformRowHeights(true);
  tree_->setAnimated(false);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setDragDropMode(QAbstractItemView::DragDrop);
  // With a move as the drop action Qt would remove the dragged rows from the source view itself; a
  // link leaves the rows to the core.
  tree_->setDefaultDropAction(Qt::LinkAction);
  tree_->setDropIndicatorShown(true);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  // A long name widens the column (at least the tree's width), so the tree scrolls sideways to it.
  tree_->header()->setStretchLastSection(false);
  tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  DropRules treeRules;
  treeRules.source = source;
  // Answered at once, because Qt needs the verdict while the drag is still over the node.
  treeRules.allow = [this](TObject* src, void* target) {
    return core_->TreeDragOver(src, static_cast<TTreeNode*>(target));
  };
  treeRules.drop = [this](TObject* src, void* target) {
    auto* node = static_cast<TTreeNode*>(target);
    // The core may rebuild the tree in answer to a drop, so it runs after the drop event has
    // returned. By then the node may be deleted or the source's window closed, so both are looked
    // up again.
    later([this, src, node] {
      if (nodeAlive(core_->Tree(), node) && liveDragSources().count(src) != 0) core_->TreeDragDrop(src, node);
    });
  };
  treeModel_ = new ModelTreeModel(core.Tree(), &core.Tree(), treeRules, this);
  tree_->setModel(treeModel_);

  // The right side: list or grid, with the quick-help pane docked below
  // them; the pane can be dragged off to float and docked again.
  right_ = new QMainWindow(split_);
  right_->setObjectName(QStringLiteral("PanelInfoSeite"));
  // A QMainWindow is a top-level window by default; this flag makes it a plain child, used here
  // for its dock area.
  right_->setWindowFlags(Qt::Widget);
  right_->setDockOptions(QMainWindow::AnimatedDocks);
  auto* page = new QWidget(right_);
  right_->setCentralWidget(page);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->setSpacing(0);

  list_ = new QListView(page);
  list_->setObjectName(QStringLiteral("ListView"));
  list_->setMinimumWidth(50);
  list_->setViewMode(QListView::ListMode);
  list_->setFlow(QListView::TopToBottom);
  list_->setWrapping(true);
  list_->setResizeMode(QListView::Adjust);
  list_->setUniformItemSizes(true);
  list_->setIconSize(QSize(18, 18));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setDragDropMode(QAbstractItemView::DragDrop);
  list_->setDefaultDropAction(Qt::LinkAction);
  list_->setMovement(QListView::Static);
  DropRules listRules;
  listRules.source = source;
  listRules.allow = [this](TObject* src, void* target) {
    return core_->ListViewDragOver(src, static_cast<TListItem*>(target));
  };
  listRules.drop = [this](TObject* src, void* target) {
    auto* item = static_cast<TListItem*>(target);
    later([this, src, item] {
      if (itemAlive(core_->ListView(), item) && liveDragSources().count(src) != 0) core_->ListViewDragDrop(src, item);
    });
  };
  listModel_ = new ChildListModel(core.ListView(), &core.ListView(), listRules, this);
  list_->setModel(listModel_);
  pageLayout->addWidget(list_);
  report_ = new QTreeView(page);
  report_->setObjectName(QStringLiteral("ReportView"));
  report_->setRootIsDecorated(false);
  report_->setUniformRowHeights(true);
  report_->setItemsExpandable(false);
  report_->setSelectionMode(QAbstractItemView::SingleSelection);
  report_->setSelectionBehavior(QAbstractItemView::SelectRows);
  report_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  report_->setIconSize(QSize(18, 18));
  report_->header()->setStretchLastSection(false);
  // Both list views read the same model, and syncRightSide() shows at most one of them.
  report_->setModel(listModel_);
  report_->hide();
  pageLayout->addWidget(report_);

  grid_ = new ParameterGridView(page);
  grid_->setObjectName(QStringLiteral("Grid"));
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->setShowGrid(false);
  grid_->setWordWrap(false);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  // CurrentChanged means that making a cell current also opens its editor. Code that wants the
  // cell without the editor has to use setCurrentWithoutEditor().
  grid_->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                         QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
  gridModel_ = new ParameterGridModel(core.Grid(), this);
  grid_->setModel(gridModel_);
  GridEdits edits;
  // The core's answer to an edit may rebuild the grid while the editor is still inside its own
  // signal, so these edits are passed on later. The lambdas hold copies of row, value and text and
  // do not need the editor any more.
  edits.choose = [this](int row, int index) { later([this, row, index] { core_->GridChoose(row, index); }); };
  edits.spin = [this](int row, double value, bool ended) {
    later([this, row, value, ended] { core_->GridLeaveSpin(row, value, ended); });
  };
  edits.edit = [this](int row, const AnsiString& text, bool ended) {
    later([this, row, text, ended] { core_->GridLeaveEdit(row, text, ended); });
  };
  edits.ellipsis = [this](int row) { later([this, row] { core_->GridEllipsis(row); }); };
  grid_->setItemDelegate(new ParameterGridDelegate(core.Grid(), edits, grid_));
  grid_->onWheel = [this](bool down) { core_->GridWheel(down); };
  grid_->topRow = [this] { return core_->Grid().TopRow(); };
  grid_->onTitleClick = [this](int row) { later([this, row] { core_->GridTitleClick(row); }); };
  grid_->onEllipsis = edits.ellipsis;
  // The user's scrolling sets the core's top row. Scrolling done by a refresh comes from the core
  // already and must not be written back.
  connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (!syncing_) core_->Grid().SetTopRow(value);
  });
  pageLayout->addWidget(grid_);

  helpDock_ = new HelpDock(toQString(Spredit::Text(Spredit::ParameterHilfe)), right_);
  helpDock_->setObjectName(QStringLiteral("FDockMeld"));
  helpDock_->setAllowedAreas(Qt::BottomDockWidgetArea);
  helpDock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                         QDockWidget::DockWidgetFloatable);
  helpDock_->setMinimumHeight(20);
  helpDock_->onClose = [this] { closeHelpPane(); };
  right_->addDockWidget(Qt::BottomDockWidgetArea, helpDock_);
  helpDock_->hide();

  split_->setStretchFactor(0, 0);
  // When the window grows, the right side takes the extra width and the tree keeps its own.
  split_->setStretchFactor(1, 1);

  // Setting a model gives a view a new selection model, so these connections have to follow the
  // setModel() calls above.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { onCurrentNodeChanged(current); });
  connect(tree_, &QTreeView::expanded, this, [this](const QModelIndex& index) { onExpanded(index); });
  connect(tree_, &QTreeView::collapsed, this, [this](const QModelIndex& index) { onCollapsed(index); });
  connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { onTreeContextMenu(pos); });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { onGridCurrentChanged(current); });
  // Selecting reaches the core at once, and with null when no item is current. The double click
  // below waits, and checks that its item still exists.
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { core_->ListViewSelect(listModel_->itemOf(current)); });
  connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    TListItem* item = listModel_->itemOf(index);
    later([this, item] {
      if (itemAlive(core_->ListView(), item)) core_->ListViewDblClick(item);
    });
  });
  connect(split_, &QSplitter::splitterMoved, this, [this] { core_->SplitterCanResize(); });
  for (QWidget* w : {static_cast<QWidget*>(tree_), static_cast<QWidget*>(list_), static_cast<QWidget*>(grid_)}) {
    w->installEventFilter(this);
  }
  // Key presses arrive at the views themselves, but resizes that matter for the column widths
  // arrive at the viewports, so these are watched too.
  tree_->viewport()->installEventFilter(this);
  grid_->viewport()->installEventFilter(this);

  // The core gets this window as its view here and may call back at once, so views, models and
  // dock must all exist by now.
  core.FormCreate(*this);
  if (device != nullptr) {
    core.ShowDevice(*device);
    host_.afterEvent();
  }
}

// The addresses leave the set first: a drag or a waiting drop that still names this window's tree
// or list then finds no source.
ConfigWindow::~ConfigWindow() {
  liveDragSources().erase(&core_->Tree());
  liveDragSources().erase(&core_->ListView());
  // The views let go of the core's data before it goes.
  tree_->setModel(nullptr);
  list_->setModel(nullptr);
  report_->setModel(nullptr);
  grid_->setModel(nullptr);
  // The child widgets and models live until the QWidget destructor runs, after this body, and must
  // not reach into the core by then.
  core_.reset();
}

// Runs the work from the event loop, after the current event or signal has been handled. Nothing
// runs if the window is destroyed before that. Pointers captured by the work are not protected by
// this; the work has to check them itself.
void ConfigWindow::later(std::function<void()> work) {
  QPointer<ConfigWindow> self(this);
  QTimer::singleShot(0, this, [self, work = std::move(work)] {
    if (self) work();
  });
}

// Runs the work waiting from later() now instead of in the next round of the event loop. It relies
// on zero-delay calls being queued as meta-call events for this window.
void ConfigWindow::finishUserEvents() { QCoreApplication::sendPostedEvents(this, QEvent::MetaCall); }

// The text is the source's address as a decimal number. It is only compared with the live sources
// and not followed, so text that is no number, or the address of a closed window's tree, gives
// null.
TObject* ConfigWindow::dragSourceOf(const QByteArray& text) const {
  bool ok = false;
  const qulonglong address = text.toULongLong(&ok);
  if (!ok) return nullptr;
  auto* source = reinterpret_cast<TObject*>(static_cast<quintptr>(address));
  return liveDragSources().count(source) != 0 ? source : nullptr;
}

// --- drawing the core's data ---------------------------------------------------

void ConfigWindow::setCaption(const AnsiString& caption) { setWindowTitle(toQString(caption)); }

void ConfigWindow::setGeometry(const qoredit::WindowGeometry& g) {
  // Inside the MDI area the subwindow carries position, size and state; standing alone, the window
  // does so itself.
  QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
  frame->move(g.left, g.top);
  frame->resize(g.width, g.height);
  // Remembered because geometry() has to report it while the frame is not shown yet. Size and
  // position are set before the state, so they are what the window returns to from maximised.
  state_ = g.state;
  if (g.state == 2) frame->setWindowState(frame->windowState() | Qt::WindowMaximized);
  if (g.state == 1) frame->setWindowState(frame->windowState() | Qt::WindowMinimized);
  // The right side keeps at least 50 pixels: a width of 800 with a tree of 250 gives 250 and 550,
  // while a width of 270 gives 250 and 50.
  split_->setSizes({g.treeWidth, std::max(50, g.width - g.treeWidth)});
}

qoredit::WorkArea ConfigWindow::workArea() const {
  const auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
  const QMdiArea* area = frame != nullptr ? frame->mdiArea() : nullptr;
  // Without an MDI area around the window the answer is a default WorkArea.
  if (area == nullptr) return {};
  // Until the area is shown its viewport has not been laid out; its inside is the best guess then.
  const QSize size = area->isVisible() ? area->viewport()->size() : area->contentsRect().size();
  return {size.width(), size.height()};
}

qoredit::WindowGeometry ConfigWindow::geometry() const {
  const QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
  qoredit::WindowGeometry g;
  const QRect r = frame->geometry();
  g.left = r.left();
  g.top = r.top();
  g.width = r.width();
  g.height = r.height();
  // 2 is maximised, 1 minimised, 0 a normal window on the screen. A hidden frame that is neither
  // returns the state last set, so reading the geometry before the first show does not lose it.
  g.state = frame->isMaximized() ? 2 : (frame->isMinimized() ? 1 : (frame->isVisible() ? 0 : state_));
  g.treeWidth = split_->sizes().value(0, tree_->width());
  // Asks whether the grid is shown relative to this window, which holds even while the window
  // itself is hidden. valuesLeft is the left edge of column 1 in the frame's coordinates, and is
  // left at its default without a grid.
  if (grid_->isVisibleTo(this))
    g.valuesLeft = grid_->viewport()->mapTo(frame, QPoint(grid_->columnViewportPosition(1), 0)).x();
  return g;
}

void ConfigWindow::treeChanged() { syncTree(); }

// The view's current node and expansions go with the reset; the core's
// treeChanged() brings them back from its own tree.
void ConfigWindow::treeNodesRemoving() {
  // The old value is kept across two calls in a single member, so treeNodesRemoving() and
  // treeNodesRemoved() must come as a pair and must not be nested.
  removingWas_ = syncing_;
  syncing_ = true;
  treeModel_->releasing();
}

void ConfigWindow::treeNodesRemoved() {
  treeModel_->released();
  syncing_ = removingWas_;
}

// Rebuilds the view from the core's tree: reload first, then expansions, then the selected node.
// Expanding and selecting raise the signals a user's click would raise, and syncing_ makes the
// handlers ignore them.
void ConfigWindow::syncTree() {
  const bool was = syncing_;
  syncing_ = true;
  const int scroll = tree_->verticalScrollBar()->value();
  TTreeView& tree = core_->Tree();
  treeModel_->reload();
  for (TTreeNode* node : tree.Items.InOrder()) {
    if (node->Expanded) tree_->setExpanded(treeModel_->indexOf(node), true);
  }
  if (tree.Selected != nullptr) {
    tree_->selectionModel()->setCurrentIndex(treeModel_->indexOf(tree.Selected), QItemSelectionModel::ClearAndSelect);
  }
  // Comes last, because setting the current node may scroll the tree to it.
  tree_->verticalScrollBar()->setValue(scroll);
  // Puts back the earlier value and not simply false, as this may run inside another refresh that
  // still needs the flag.
  syncing_ = was;
}

void ConfigWindow::rightSideChanged() { syncRightSide(); }

// The grid has priority: when the core marks both grid and list visible, only the grid is shown.
// Models are reloaded before visibility and column widths are set, since both work on the new
// rows.
void ConfigWindow::syncRightSide() {
  const bool was = syncing_;
  syncing_ = true;
  TFormVerw& core = *core_;
  const bool gridShown = core.Grid().Visible;
  const bool listShown = !gridShown && core.ListView().Visible;
  listModel_->reload();
  // Leaves room for the 18 pixel icon: a font 15 high gives 18 + 6 = 24, one 20 high gives 26.
  const int rowHeight = std::max(list_->fontMetrics().height(), 18) + 6;
  if (core.ListView().ColumnWidth > 0) list_->setGridSize(QSize(core.ListView().ColumnWidth, rowHeight));
  gridModel_->setPalette(palette());
  gridModel_->reload();
  grid_->spanGroupTitles();
  grid_->setVisible(gridShown);
  const bool report = listShown && core.ListView().ViewStyle == TListView::vsReport;
  list_->setVisible(listShown && !report);
  report_->setVisible(report);
  if (report) {
    // A column fits its caption, or its widest text when one is longer.
    const auto& columns = core.ListView().Columns;
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
      // A positive width is taken as pixels, -1 fits the contents, and any other value, 0
      // included, fits the caption.
      const int width = columns[static_cast<std::size_t>(c)].Width;
      if (width > 0) {
        report_->setColumnWidth(c, width);
      } else if (width == -1) {
        report_->resizeColumnToContents(c);
      } else {
        report_->setColumnWidth(c, report_->header()->sectionSizeHint(c));
      }
    }
  }
  applyColumnSizes();
  // A grid opens at its left edge, the names in sight.
  grid_->horizontalScrollBar()->setValue(0);
  syncing_ = was;
  // Called after the rows are loaded, because it checks the active cell against the model's size.
  // It sets and restores syncing_ on its own.
  activeCellChanged();
}

// Takes over colours and column widths without reloading the rows.
void ConfigWindow::gridLookChanged() {
  const TDrawGridSE& grid = core_->Grid();
  QPalette p = grid_->palette();
  p.setColor(QPalette::Base, toQColor(static_cast<std::uint32_t>(grid.Color), palette()));
  grid_->setPalette(p);
  gridModel_->setPalette(palette());
  applyColumnSizes();
  grid_->viewport()->update();
}

void ConfigWindow::applyColumnSizes() {
  const TDrawGridSE& grid = core_->Grid();
  QHeaderView* header = grid_->horizontalHeader();
  if (gridModel_->columnCount() == 0) return;
  if (grid.AutoColWidth) {
    header->setStretchLastSection(true);
    const int columns = gridModel_->columnCount();
    // Only the columns between the first and the last are fitted here; with two columns the loop
    // does nothing. The last one stretches, and the first is worked out below.
    for (int c = 1; c + 1 < columns; ++c) grid_->resizeColumnToContents(c);
    // The names take what they need while the values still fit; when the grid is too narrow for both,
    // the names give way down to half of it and the values keep the rest.
    const QAbstractItemView* view = grid_;
    const int room = grid_->viewport()->width();
    // Asked through the base class, since QTableView makes this function protected.
    const int names = view->sizeHintForColumn(0);
    int values = 0;
    for (int c = 1; c < columns; ++c) values += view->sizeHintForColumn(c);
    // With names 200, values 120 and room 300 the names get 300 - 120 = 180. With values 250 only
    // 50 would be left, so they get half the room, 150. If both fit, the names keep their full
    // 200.
    int first = names;
    if (columns > 1 && names + values > room)
      first = std::max(std::min(names, room - values), std::min(names, room / 2));
    grid_->setColumnWidth(0, std::max(first, header->minimumSectionSize()));
  } else {
    header->setStretchLastSection(false);
    for (int c = 0; c < gridModel_->columnCount(); ++c) grid_->setColumnWidth(c, grid.DefaultColWidth);
  }
}

// Brings the view's current cell and editor in line with the core's. An active editor makes its
// cell current and opens it; no editor ends the open one but keeps the cell current; a move still
// waiting leaves both alone. The top row is set in each case.
void ConfigWindow::activeCellChanged() {
  const bool was = syncing_;
  syncing_ = true;
  int col = -1, row = -1;
  const bool editorUp = core_->Grid().GetActiveCell(col, row);
  // While a move of the user's waits for the core, the cell it leaves is not put back (nor its editor opened).
  const bool userMoving = movesWaiting_ > 0;
  // The core's cell may lie outside the rows and columns the model has now, and -1 stands for no
  // cell.
  const bool onGrid = row >= 0 && col >= 0 && row < gridModel_->rowCount() && col < gridModel_->columnCount();
  if (!userMoving && editorUp && onGrid) {
    const QModelIndex cell = gridModel_->index(row, col);
    grid_->setCurrentIndex(cell);
    // The cell was the current one already, its editor ended: it comes back.
    if (grid_->indexWidget(cell) == nullptr) grid_->openEditor(cell);
  } else if (!userMoving && !editorUp) {
    // The editor ends with its value taken; the active cell stays the current one, without an editor.
    grid_->endEditor();
    // The keys stay with the grid, also where a rebuild of its rows took the editor (and the focus) first.
    if (QWidget* focus = QApplication::focusWidget(); focus == nullptr || grid_->isAncestorOf(focus)) grid_->setFocus();
    if (onGrid) {
      grid_->setCurrentWithoutEditor(gridModel_->index(row, col));
    } else {
      grid_->setCurrentIndex(QModelIndex());
    }
  }
  grid_->showFromRow(core_->Grid().TopRow());
  syncing_ = was;
}

// Tells whether an editor is open on the current cell, and what has been typed into it so far. No
// result means no visible editor; a result without typed text means the editor has none to give.
// reopenCellEditor() takes that text back.
std::optional<qoredit::CellEditor> ConfigWindow::openCellEditor() const {
  const QModelIndex current = grid_->currentIndex();
  QWidget* editor = current.isValid() ? grid_->indexWidget(current) : nullptr;
  if (editor == nullptr || editor->isHidden()) return std::nullopt;
  qoredit::CellEditor open;
  if (const std::optional<QString> typed = ParameterGridDelegate::typedInto(editor)) open.typed = toAnsi(*typed);
  return open;
}

void ConfigWindow::reopenCellEditor(const std::optional<AnsiString>& typed) {
  int col = -1, row = -1;
  if (!core_->Grid().GetActiveCell(col, row) || row >= gridModel_->rowCount() || col >= gridModel_->columnCount())
    return;
  const QModelIndex cell = gridModel_->index(row, col);
  const bool was = syncing_;
  syncing_ = true;
  // Made current without an editor first, so that the next call alone opens it, whatever widget
  // has the focus.
  grid_->setCurrentWithoutEditor(cell);
  grid_->openEditorWhateverHasTheKeys(cell);
  syncing_ = was;
  // The text comes after opening, because it goes into the new editor widget, which does not exist
  // before.
  if (typed) ParameterGridDelegate::showTyped(grid_->indexWidget(cell), toQString(*typed));
}

bool ConfigWindow::treeHasFocus() const { return tree_->hasFocus(); }
bool ConfigWindow::treeCanFocus() const { return tree_->isEnabled(); }
bool ConfigWindow::gridHasFocus() const {
  // An open cell editor is a child of the grid and holds the focus itself, so it counts as the
  // grid's.
  return grid_->hasFocus() || grid_->isAncestorOf(QApplication::focusWidget());
}
void ConfigWindow::focusTree() { tree_->setFocus(); }
void ConfigWindow::focusGrid() { grid_->setFocus(); }
void ConfigWindow::focusList() { list_->setFocus(); }

int ConfigWindow::textWidth(const AnsiString& text) { return list_->fontMetrics().horizontalAdvance(toQString(text)); }

void ConfigWindow::openPopupMenu() {
  auto* menu = new QMenu(this);
  // popup() returns at once while the menu stays open, so the menu lives on the heap and deletes
  // itself when closed.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const char* const kItems[] = {"ACopy", "APaste",          nullptr, "AExpand", nullptr, "ALinkObjectToGrpAddr",
                                nullptr, "AGlobalParameter"};
  // The menu is built anew each time from the actions' present captions and states. A null entry
  // is a separator, and a name without an action is left out.
  for (const char* name : kItems) {
    if (name == nullptr) {
      menu->addSeparator();
      continue;
    }
    TAction* action = dm_.FindAction(name);
    if (action == nullptr) continue;
    QAction* item = menu->addAction(toQString(action->Caption));
    item->setObjectName(QString::fromLatin1(name));
    item->setEnabled(action->Enabled);
    // The action is looked up again by name when chosen, not kept from when the menu was built.
    // The captured pointer stays valid because it points to a string literal.
    connect(item, &QAction::triggered, this, [this, name] {
      if (TAction* a = dm_.FindAction(name)) a->Execute();
      host_.afterEvent();
    });
  }
  menu->popup(popupAt_.value_or(QCursor::pos()));
  // The position serves one menu only; the next one opened without a right click uses the mouse
  // position again.
  popupAt_.reset();
}

// --- quick help ------------------------------------------------------------------

void ConfigWindow::createHelpPane() {
  // The text widget is built only if there is none. A call while it exists docks, shows and
  // resizes the pane and leaves its text.
  if (help_ == nullptr) {
    help_ = new QTextEdit(helpDock_);
    help_->setObjectName(QStringLiteral("MeldeFenster"));
    help_->setReadOnly(true);
    help_->setLineWrapMode(QTextEdit::WidgetWidth);
    QPalette p = help_->palette();
    p.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));
    p.setColor(QPalette::Text, palette().color(QPalette::ToolTipText));
    help_->setPalette(p);
    helpDock_->setWidget(help_);
  }
  // A new pane comes docked below the right side, 100 pixels high.
  helpDock_->setFloating(false);
  helpDock_->show();
  right_->resizeDocks({helpDock_}, {100}, Qt::Vertical);
}

QDockWidget* ConfigWindow::helpHost() const { return helpDock_; }

void ConfigWindow::closeHelpPane() {
  // The pane goes with its host; the next creation builds it again.
  helpDock_->setWidget(nullptr);
  // Deleting null does nothing, so closing a pane that is already closed does no harm. Clearing
  // help_ makes the other help functions return early.
  delete help_;
  help_ = nullptr;
  helpDock_->hide();
}

bool ConfigWindow::hasHelpPane() const { return help_ != nullptr; }

void ConfigWindow::raiseHelpPane() {
  if (helpDock_->isFloating()) helpDock_->raise();
}

void ConfigWindow::setHelpPaneVisible(bool visible) {
  // Without a pane the dock would come up empty, so the request is ignored then.
  if (help_ != nullptr) helpDock_->setVisible(visible);
}

void ConfigWindow::showHelpLines(const std::vector<AnsiString>& lines) {
  if (help_ == nullptr) return;
  QStringList text;
  for (const auto& line : lines) text << toQString(line);
  help_->setPlainText(text.join(QLatin1Char('\n')));
}

// Shows only the section of the rich text that belongs to helpIndex, by loading the whole text and
// cutting away what lies around it.
void ConfigWindow::showHelpRichText(const std::string& rtf, int helpIndex, bool indexLine) {
  if (help_ == nullptr) return;
  QTextDocument* doc = help_->document();
  doc->setHtml(QString::fromStdString(platform::rtfToHtml(rtf)));
  QString shown = doc->toRawText();
  // Separators are replaced one character for one, so an offset in this string is also a position
  // in the document. The range found in the ANSI text fits for the same reason only if each
  // character stays one byte.
  shown.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n'));
  const qoredit::HelpRange range = qoredit::rtfHelpSection(toAnsi(shown), helpIndex);
  QTextCursor cursor(doc);
  const int length = static_cast<int>(shown.size());
  // The end is cut before the beginning, because removing the beginning first would shift the end.
  // In a text of 100 with the range 20 to 60, 60 to 100 goes first, then 0 to 20, and 40
  // characters remain.
  if (static_cast<int>(range.end) < length) {
    cursor.setPosition(static_cast<int>(range.end));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  if (range.start > 0) {
    cursor.setPosition(0);
    cursor.setPosition(static_cast<int>(range.start), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  // Inserted after both cuts, since it moves every position behind it.
  if (indexLine) {
    cursor.setPosition(0);
    cursor.insertText(QStringLiteral("Index: ") + toQString(qoredit::helpKey(helpIndex)) + QLatin1Char('\n'));
  }
}

// --- the user's events ------------------------------------------------------------

void ConfigWindow::onCurrentNodeChanged(const QModelIndex& current) {
  if (syncing_) return;
  TTreeNode* node = treeModel_->nodeOf(current);
  // The node may be deleted before this runs, by work queued earlier for instance, so its address
  // is checked first.
  later([this, node] {
    if (!nodeAlive(core_->Tree(), node)) return;
    // The user's selection is the tree's already.
    core_->Tree().Selected = node;
    core_->TreeChange(node);
  });
}

void ConfigWindow::onExpanded(const QModelIndex& index) {
  if (syncing_) return;
  TTreeNode* node = treeModel_->nodeOf(index);
  later([this, node] {
    if (!nodeAlive(core_->Tree(), node)) return;
    // Qt has already opened the branch when this signal arrives. If the core refuses, redrawing
    // from the core's tree sets the view back.
    if (!core_->TreeExpanding(node)) {
      syncTree();
      return;
    }
    core_->TreeExpanded(node);
  });
}

void ConfigWindow::onCollapsed(const QModelIndex& index) {
  if (syncing_) return;
  // Unlike expanding, this goes to the core at once, while the index and its node are certain to
  // be current.
  core_->TreeCollapsed(treeModel_->nodeOf(index));
}

void ConfigWindow::onTreeContextMenu(const QPoint& pos) {
  TTreeNode* node = treeModel_->nodeOf(tree_->indexAt(pos));
  if (node == nullptr) return;
  // Kept in screen coordinates for openPopupMenu(), which opens the menu at this point. A click
  // beside the nodes has already returned above.
  popupAt_ = tree_->viewport()->mapToGlobal(pos);
  later([this, node] {
    if (nodeAlive(core_->Tree(), node)) core_->TreeRightClick(node);
  });
}

void ConfigWindow::onGridCurrentChanged(const QModelIndex& current) {
  if (syncing_ || !current.isValid()) return;
  const int col = current.column();
  const int row = current.row();
  // Counts moves on their way to the core. If leaving a cell commits an edit, that edit's refresh
  // can run first; with the count at 1 activeCellChanged() does not pull the user back to the old
  // cell.
  ++movesWaiting_;
  later([this, col, row] {
    // Lowered before the core is told, so the refresh for this very move may set the cell and open
    // its editor.
    --movesWaiting_;
    core_->GridEnterCell(col, row);
    // The refresh for an edit that was committed on the way out redrew the grid before this move reached the core;
    // the cell the user went to is the current one again.
    if (row < gridModel_->rowCount() && col < gridModel_->columnCount() &&
        grid_->currentIndex() != gridModel_->index(row, col)) {
      const bool was = syncing_;
      // Without the flag, setting the cell would count as another move of the user's and queue
      // this work again.
      syncing_ = true;
      grid_->setCurrentIndex(gridModel_->index(row, col));
      syncing_ = was;
    }
  });
}

bool ConfigWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == grid_->viewport()) applyColumnSizes();
    // The tree's column is at least as wide as the visible area, so short names still fill it.
    if (watched == tree_->viewport()) tree_->header()->setMinimumSectionSize(tree_->viewport()->width());
  }
  // Keys the window posts itself (Tab to the grid) go where they were sent.
  if (event->type() == QEvent::KeyPress && event->spontaneous()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = keyCode(*key);
    // Stored before the core sees the key, because postTabToGrid() reads both and may be called
    // while the core handles it.
    keyNow_ = key->key();
    modifiersNow_ = key->modifiers();
    // Returning true keeps a key the core has used from the view. Other keys go on as usual.
    if (code != 0 && core_->FormKeyDown(code, key->modifiers().testFlag(Qt::ControlModifier))) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void ConfigWindow::postTabToGrid() {
  // Shift+Tab stays Shift+Tab, so the grid moves back.
  const int key = keyNow_ == Qt::Key_Backtab ? Qt::Key_Backtab : Qt::Key_Tab;
  // A posted event is not spontaneous, so eventFilter() lets it through to the grid instead of
  // offering Tab to the core again. Qt's event queue takes ownership of the event.
  QCoreApplication::postEvent(grid_, new QKeyEvent(QEvent::KeyPress, key, modifiersNow_));
}

void ConfigWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  core_->FormShow();
}

void ConfigWindow::closeEvent(QCloseEvent* event) {
  // The core hears of the close while the window and its views still stand.
  core_->FormClose();
  QWidget::closeEvent(event);
}

void ConfigWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only a shown window's resize is the user's; the ones before it is shown are layout.
  if (isVisible()) later([this] { core_->FormResize(); });
}

void ConfigWindow::changeEvent(QEvent* event) {
  // Inside the main window's MDI area the area tells which child is active.
  const bool hosted = qobject_cast<QMdiSubWindow*>(parentWidget()) != nullptr;
  // Both the window that gains and the one that loses activation get this event; isActiveWindow()
  // tells which one this is.
  if (event->type() == QEvent::ActivationChange && !hosted) {
    if (isActiveWindow()) {
      core_->FormActivate();
    } else {
      core_->FormDeactivate();
    }
  }
  QWidget::changeEvent(event);
}

}  // namespace qorforms
