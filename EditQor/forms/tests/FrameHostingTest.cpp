// The Qt main window hosting the configuration windows, over the program's
// core against the stand-in: an edit opens the first window inside the MDI
// area, copy and paste of a key take the window's tree selection through the
// system clipboard, closing the first window only minimises it, and the reset
// closes every further window. The frame's state and the program's
// activation reach the core, which shows or hides the quick-help pane.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QStyleOptionTitleBar>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "ClipboardFormats.h"
#include "Clock.h"
#include "ConfigWindow.h"
#include "DemoProject.h"
#include "Ets2StandIn.h"
#include "Ets2TestSupport.h"
#include "GridEdit.h"
#include "MainWindow.h"
#include "MessageQueue.h"
#include "ModelTreeModel.h"
#include "OpenDevices.h"
#include "ParameterGridModel.h"
#include "ParameterGridView.h"
#include "PreviewWindow.h"
#include "ProgramStandIn.h"
#include "Prompt.h"
#include "QtClipboard.h"
#include "RecordTypes.h"
#include "RegKeys.h"
#include "StandInFixture.h"
#include "TDM.h"
#include "TDeviceInstanzQor.h"
#include "TFormMain.h"
#include "TFunktionBasis.h"
#include "TMyRegistry.h"
#include "TTimer.h"
#include "T_DB_EnumFunktionsContainer.h"
#include "TestWaits.h"

using qorforms::ConfigWindow;
using qorforms::MainWindow;

namespace {

constexpr int kTastenfunktionTag = 1;

TDataBasis* dataOf(const TTreeNode* node) { return node ? static_cast<TDataBasis*>(node->Data) : nullptr; }

}  // namespace

class FrameHostingTest : public QObject {
  Q_OBJECT

  struct Program : ProgramStandIn {
    Program() {
      start(ets2sim::demoProject());
      window = std::make_unique<MainWindow>(dm, *main);
    }
    ~Program() { window.reset(); }
    std::unique_ptr<MainWindow> window;
  };

  qorforms::QtClipboard clipboard_;
  std::unique_ptr<platform::ClipboardScope> clipboardScope_;
  std::unique_ptr<Program> p_;

  TDeviceInstanzQor* device() { return dynamic_cast<TDeviceInstanzQor*>(p_->devices->AktDevInst); }
  std::vector<ConfigWindow*> configs() { return p_->window->configWindows(); }
  // Lets the windows and the program's queue run their queued work.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      platform::MessageQueue::current().processMessages();
    }
  }
  void edit() {
    QVERIFY(p_->devices->OpenMivoVisible(ets2sim::kDemoDeviceId));
    settle();
  }
  TTreeNode* keyNode(ConfigWindow& w, int position) {
    for (TTreeNode* n : w.core().Tree().Items.InOrder()) {
      if (dataOf(n) && dataOf(n)->GetTyp() == ncQorTaste && dataOf(n)->GetPosId() == position) return n;
    }
    return nullptr;
  }
  // The middle of the close button in a child window's title bar, as the window's style lays the bar out.
  static QPoint closeButtonCentre(QMdiSubWindow& frame) {
    QStyleOptionTitleBar bar;
    bar.initFrom(&frame);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = frame.windowFlags();
    bar.titleBarState = frame.windowState();
    QStyle* style = frame.style();
    const int border = style->styleHint(QStyle::SH_TitleBar_NoBorder, &bar, &frame) ? 0 : 4;
    bar.rect =
        QRect(border, border, frame.width() - 2 * border, style->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &frame));
    return style->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, &frame).center();
  }
  // The user clicks the node in the window's tree.
  void select(ConfigWindow& w, TTreeNode* node) {
    QVERIFY(node);
    const QModelIndex index = w.treeModel()->indexOf(node);
    QVERIFY(index.isValid());
    w.treeView()->setCurrentIndex(index);
    settle();
    QCOMPARE(w.core().Tree().Selected, node);
  }
  int functionOf(ConfigWindow& w, int position) {
    TDataBasis* key = dataOf(keyNode(w, position));
    for (const auto& [handle, o] : device()->Objects()) {
      if (o->GetParentHandle() == key->GetHandle() && dynamic_cast<TFunktionBasis*>(o.get())) return o->GetTyp();
    }
    return -1;
  }

 private slots:
  void init() {
    clipboardScope_ = std::make_unique<platform::ClipboardScope>(clipboard_);
    clipboard_.clear();
    p_ = std::make_unique<Program>();
  }
  void cleanup() {
    p_.reset();
    clipboardScope_.reset();
  }

  // At the first edit in a frame of the first size the device picture window has no room beside the configuration
  // window: it leaves the tree, the grid's values and its scroll bar in sight, inside the frame's area.
  void thePictureWindowAtTheFirstEditLeavesTheTreeAndTheValuesInSight() {
    edit();
    QCOMPARE(p_->window->size(), QSize(640, 480));
    QCOMPARE(configs().size(), std::size_t{1});
    ConfigWindow* w = configs().front();
    const std::optional<int> type = p_->dm.CurrentDeviceTypeNumber();
    QVERIFY(type.has_value());
    QImage picture(150, 220, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    QVERIFY(picture.save(QString::fromStdString(p_->dir.path() + "/" + std::to_string(*type) + ".bmp"), "BMP"));
    p_->window->action(QStringLiteral("AVorschau"))->trigger();
    settle();
    auto* preview = p_->window->findChild<qorforms::PreviewWindow*>();
    QVERIFY(preview != nullptr && preview->frame()->isVisible());
    QWidget* area = p_->window->mdiArea()->viewport();
    const auto inArea = [area](const QWidget* v) { return QRect(v->mapTo(area, QPoint(0, 0)), v->size()); };
    const auto at = [](const char* what, const QRect& r) {
      return QStringLiteral("%1 at %2,%3 %4x%5").arg(what).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    const QRect placed = preview->frame()->geometry();
    QVERIFY(area->rect().contains(placed));
    const QRect tree = inArea(w->treeView());
    QVERIFY2(!placed.intersects(tree), qPrintable(at("picture", placed) + " over the " + at("tree", tree)));
    QTableView* grid = w->gridView();
    QVERIFY(grid->isVisible() && grid->verticalScrollBar()->isVisible());
    const QRect gridPlace = inArea(grid);
    const int valuesLeft = gridPlace.left() + grid->frameWidth() + grid->columnViewportPosition(1);
    const QRect values(valuesLeft, gridPlace.top(), gridPlace.right() + 1 - valuesLeft, gridPlace.height());
    QVERIFY2(!placed.intersects(values),
             qPrintable(at("picture", placed) + " over the " + at("values and scroll bar", values)));
  }

  void anEditOpensTheFirstConfigurationWindowInsideTheFrame() {
    QVERIFY(configs().empty());
    edit();
    QVERIFY(p_->window->isVisible());
    QCOMPARE(configs().size(), std::size_t{1});
    ConfigWindow* w = configs().front();
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QVERIFY(frame);
    QCOMPARE(frame->mdiArea(), p_->window->mdiArea());
    QVERIFY(frame->isVisible());
    QVERIFY(frame->windowTitle().startsWith(QStringLiteral("Projektierung")));
    QCOMPARE(p_->main->FormVerw, static_cast<IFormVerw*>(&w->core()));
    QVERIFY(w->treeModel()->rowCount() > 0);
    QVERIFY(w->gridView()->isVisible());
    QVERIFY(!p_->window->menuBar()->actions().isEmpty());

    // Closing the first window keeps it as an icon; a further one goes.
    frame->close();
    settle();
    QCOMPARE(configs().size(), std::size_t{1});
    QVERIFY(frame->isMinimized());
    p_->window->action(QStringLiteral("AProjektierungsfenster"))->trigger();
    settle();
    QCOMPARE(configs().size(), std::size_t{2});
    QCOMPARE(configs().back()->core().Tree().Items.Count(), w->core().Tree().Items.Count());
    qobject_cast<QMdiSubWindow*>(configs().back()->parentWidget())->close();
    settle();
    QCOMPARE(configs().size(), std::size_t{1});
    QCOMPARE(p_->main->FormVerwList.size(), std::size_t{1});
  }

  void copyAndPasteOfAKeyGoThroughTheClipboardFromTheSelection() {
    edit();
    ConfigWindow& w = *configs().front();
    QVERIFY(qoredit::chooseInGrid(*dataOf(keyNode(w, 1)), kTastenfunktionTag, T_DB_EnumFunktionsContainer::fkSchalten));
    p_->main->afterEvent();
    settle();
    QAction* copy = p_->window->action(QStringLiteral("ACopy"));
    QAction* paste = p_->window->action(QStringLiteral("APaste"));

    QVERIFY2(!copy->isEnabled(), "the root is selected");
    select(w, keyNode(w, 1));
    QVERIFY(copy->isEnabled());
    copy->trigger();
    const QString format = QString::fromStdString(qoredit::keyClipboardFormat(device()->GetVersion()));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QVERIFY(data && data->hasFormat(format));
    QVERIFY(data->data(format).contains("Ende"));

    select(w, keyNode(w, 2));
    QVERIFY(paste->isEnabled());
    QCOMPARE(functionOf(w, 2), int{ncQorFunktionKeineFkt});
    paste->trigger();
    settle();
    QCOMPARE(functionOf(w, 2), int{ncQorFunktionSchalten});
    QCOMPARE(p_->prompt.count(), std::size_t{0});
    // The tree shows the communication object the pasted function brought below the key.
    TTreeNode* key2 = keyNode(w, 2);
    QVERIFY(key2);
    bool shown = false;
    for (int i = 0; i < key2->Count(); ++i) shown |= dataOf(key2->Item(i))->GetTyp() == recordtype::kEtsObjekt;
    QVERIFY(shown);
    QVERIFY(w.treeModel()->rowCount(w.treeModel()->indexOf(key2)) == key2->Count());
  }

  void theFramesStateAndTheProgramsActivationReachTheCore() {
    edit();
    ConfigWindow& w = *configs().front();
    w.core().CreateMeldeFenster();
    QDockWidget* host = w.helpHost();
    host->setFloating(true);
    QVERIFY(!host->isHidden());
    // The floating quick help goes with the frame's icon and comes back with the frame.
    p_->window->showMaximized();
    p_->window->showMinimized();
    settle();
    QVERIFY(host->isHidden());
    p_->window->showMaximized();
    settle();
    QVERIFY(!host->isHidden());
    QCOMPARE(p_->main->MainState, std::uint8_t{2});
    // Another program becomes the active one: the pane shows.
    host->hide();
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(qApp, &inactive);
    QVERIFY(!host->isHidden());
    // The frame's activation puts it back into the state the core keeps.
    p_->main->MainState = 0;
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(p_->window.get(), &activate);
    QVERIFY(!p_->window->isMaximized());
    // The end of editing hides the pane's host with the frame; the pane stays for the next edit.
    p_->main->ApplCloseOrHide(false, false);
    settle();
    QVERIFY(!p_->window->isVisible());
    QVERIFY(host->isHidden());
    edit();
    QCOMPARE(configs().front(), &w);
    QVERIFY(!host->isHidden());
  }

  void theNextDeviceOpensExpandedInEveryWindowAfterAnEditWithTwoWindows() {
    const std::int32_t other = p_->standIn->server().withProject(
        [](ets2sim::ProjectDatabase& db) { return db.duplicateDevice(ets2sim::kDemoDeviceId); });
    edit();
    p_->window->action(QStringLiteral("AProjektierungsfenster"))->trigger();
    settle();
    QCOMPARE(configs().size(), std::size_t{2});
    p_->window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(configs().back()->parentWidget()));
    settle();
    p_->window->action(QStringLiteral("ABeenden"))->trigger();
    settle();
    QVERIFY(p_->devices->OpenMivoVisible(other));
    settle();
    for (ConfigWindow* w : configs()) {
      const QModelIndex root = w->treeModel()->index(0, 0);
      QVERIFY(root.isValid());
      QVERIFY(w->treeView()->isExpanded(root));
      QVERIFY(w->treeModel()->rowCount(root) > 2);
      QCOMPARE(w->core().GetDeviceInstanz(), p_->devices->AktDevInst);
    }
  }

  // The saved size of the configuration window is larger than this session's frame: the first window and a
  // further one open inside the frame's work area, title bar and all.
  void aConfigurationWindowOpensInsideTheFramesWorkArea() {
    TMyRegistry reg;
    reg.WriteInteger(p_->dm.IniFile, RegKeys::Window, RegKeys::VerwWidth, 1172);
    reg.WriteInteger(p_->dm.IniFile, RegKeys::Window, RegKeys::VerwHeight, 781);
    reg.WriteInteger(p_->dm.IniFile, RegKeys::Window, RegKeys::VerwLeft, 40);
    reg.WriteInteger(p_->dm.IniFile, RegKeys::Window, RegKeys::VerwTop, 30);
    edit();
    p_->window->action(QStringLiteral("AProjektierungsfenster"))->trigger();
    settle();
    QCOMPARE(configs().size(), std::size_t{2});
    const QRect area(QPoint(0, 0), p_->window->mdiArea()->viewport()->size());
    QVERIFY(area.width() < 1172 && area.height() < 781);
    for (ConfigWindow* w : configs()) {
      const QRect frame = w->parentWidget()->geometry();
      QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                                    .arg(frame.x())
                                                    .arg(frame.y())
                                                    .arg(frame.width())
                                                    .arg(frame.height())
                                                    .arg(area.width())
                                                    .arg(area.height())));
    }
  }

  // With a drop-down list open in the grid, the first close request closes the list and the window; the entry the
  // user had chosen is kept, as a typed text is. The first window goes to an icon, a further one goes. A click on the
  // window's close button is such a request: the open list takes the press (as X11 gives it the pointer), and the
  // click still closes the window.
  void aCloseRequestClosesAnOpenDropDownListWithTheWindowAndKeepsTheValue_data() {
    QTest::addColumn<bool>("click");
    QTest::newRow("close request") << false;
    QTest::newRow("click on the close button") << true;
  }
  void aCloseRequestClosesAnOpenDropDownListWithTheWindowAndKeepsTheValue() {
    QFETCH(bool, click);
    edit();
    p_->window->action(QStringLiteral("AProjektierungsfenster"))->trigger();
    settle();
    QCOMPARE(configs().size(), std::size_t{2});
    for (const bool first : {false, true}) {
      ConfigWindow& w = first ? *configs().front() : *configs().back();
      auto* frame = qobject_cast<QMdiSubWindow*>(w.parentWidget());
      QVERIFY(frame);
      p_->window->mdiArea()->setActiveSubWindow(frame);
      select(w, keyNode(w, 1));
      TDrawGridSE& grid = w.core().Grid();
      int row = -1;
      for (int r = 0; r < grid.GetRowCount() && row < 0; ++r) {
        const TCell* c = grid.GetCell(1, r);
        if (c && c->Kind == TCell::ctComboBox && c->Enabled && c->ItemIndex + 1 < c->ItemCount()) row = r;
      }
      QVERIFY(row >= 0);
      TDataBasis* key = dataOf(keyNode(w, 1));
      const AnsiString before = device()->GetDatenSatz(key)->GetDatensatz();
      const int chosen = grid.GetCell(1, row)->ItemIndex + 1;
      p_->window->activateWindow();
      w.gridView()->setFocus();
      w.gridView()->setCurrentIndex(w.gridModel()->index(row, 1));
      w.gridView()->edit(w.gridModel()->index(row, 1));
      QComboBox* combo = nullptr;
      QVERIFY(QTest::qWaitFor(
          [&] {
            for (QComboBox* c : w.gridView()->viewport()->findChildren<QComboBox*>())
              if (c->isVisible()) combo = c;
            return combo != nullptr;
          },
          20000));
      // The list opens at the entry the cell holds (below the title bar); the user's entry is chosen in it.
      combo->showPopup();
      QVERIFY(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 20000));
      combo->setCurrentIndex(chosen);
      if (click) {
        QWidget* list = combo->view()->window();
        const QPoint at = list->mapFromGlobal(frame->mapToGlobal(closeButtonCentre(*frame)));
        QVERIFY(!list->rect().contains(at));
        QTest::mousePress(list, Qt::LeftButton, {}, at);
        QTest::mouseRelease(list, Qt::LeftButton, {}, at);
      } else {
        frame->close();
      }
      settle();
      QVERIFY(QApplication::activePopupWidget() == nullptr);
      QCOMPARE(configs().size(), std::size_t{1});
      if (first) QVERIFY(frame->isMinimized());
      if (!first) QVERIFY(device()->GetDatenSatz(key)->GetDatensatz() != before);
    }
  }

  void resetClosesTheFurtherWindowsAndShowsTheNewModelInTheFirst() {
    edit();
    ConfigWindow* first = configs().front();
    for (int i = 0; i < 2; ++i) {
      p_->window->action(QStringLiteral("AProjektierungsfenster"))->trigger();
      settle();
    }
    QCOMPARE(configs().size(), std::size_t{3});
    p_->prompt.push(platform::Answer::Yes);
    p_->window->action(QStringLiteral("ADefault"))->trigger();
    settle();
    QCOMPARE(configs().size(), std::size_t{1});
    QCOMPARE(configs().front(), first);
    QCOMPARE(p_->main->FormVerw, static_cast<IFormVerw*>(&first->core()));
    QVERIFY(first->treeModel()->rowCount() > 0);
    QCOMPARE(dataOf(first->core().Tree().Items.Top(0)), device()->GetDevice());
  }
};

QOR_TEST_MAIN(FrameHostingTest)
#include "FrameHostingTest.moc"
