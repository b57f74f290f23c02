#include "MainWindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDrag>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScreen>
#include <QStatusBar>
#include <QStyleOptionMenuItem>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "ConfigWindow.h"
#include "FrameTitle.h"
#include "PreviewWindow.h"
#include "QorIcons.h"
#include "QorKeys.h"
#include "QtText.h"
#include "ShownFrame.h"
#include "TDM.h"
#include "TFormMain.h"
#include "WindowTiling.h"
#include "WorkArea.h"

namespace qorforms {
namespace {

// The picture of the device root in the picture list.
constexpr int kDeviceIcon = 29;

ConfigWindow* configOf(QMdiSubWindow* window) {
  return window != nullptr ? qobject_cast<ConfigWindow*>(window->widget()) : nullptr;
}

// The menu bar shows its current menu highlighted also while it has the keys with no menu open (F10, Alt alone), as
// with one open: the style highlights only an open one.
class KeysMenuBar : public QMenuBar {
 public:
  using QMenuBar::QMenuBar;

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
    QMenuBar::initStyleOption(option, action);
    if (hasFocus() && option->state.testFlag(QStyle::State_Selected)) option->state |= QStyle::State_Sunken;
  }
};

}  // namespace

MainWindow::MainWindow(TDM& dm, TFormMain& main, QWidget* parent)
    : QMainWindow(parent),
      dm_(dm),
      main_(main),
      mdi_(new QMdiArea(this)),
      loopLevel_(QThread::currentThread()->loopLevel()) {
  setObjectName(QStringLiteral("FormMain"));
  setMenuBar(new KeysMenuBar(this));
  setWindowTitle(QString());
  setWindowIcon(icon(kDeviceIcon));
  resize(587, 749);
  mdi_->setObjectName(QStringLiteral("MdiArea"));
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);
  for (int i = 0; i < 4; ++i) {
    panels_[i] = new QLabel(this);
    panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panels_[i]->setMinimumWidth(qoredit::kStatusPanelWidths[i]);
    panels_[i]->setFrameShape(QFrame::StyledPanel);
    panels_[i]->setFrameShadow(QFrame::Sunken);
    statusBar()->addWidget(panels_[i], i == 3 ? 1 : 0);
  }
  statusBar()->setSizeGripEnabled(true);
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) { subWindowActivated(w); });
  buildActions();
  qApp->installEventFilter(this);
  // The frame's dialogs and boxes, and the windows of their own, stand whole on the screen.
  keepShownWindowsInWorkArea();
  main_.SetView(this);
}

MainWindow::~MainWindow() {
  qApp->removeEventFilter(this);
  // QWidget's own destructor hides the child windows, and the area then
  // announces activations to a frame that is no longer a MainWindow.
  mdi_->disconnect(this);
  if (main_.View() == this) main_.SetView(nullptr);
}

QAction* MainWindow::action(const QString& name) const {
  const auto found = actions_.find(name.toStdString());
  return found == actions_.end() ? nullptr : found->second;
}

void MainWindow::buildActions() {
  for (const TAction& a : dm_.ActionList1) {
    auto* qa = new QAction(this);
    qa->setObjectName(QString::fromStdString(a.Name));
    qa->setProperty("category", toQString(a.Category));
    qa->setShortcut(keySequenceOf(a.ShortCut));
    // Every window of the program hands its shortcuts to the actions.
    qa->setShortcutContext(Qt::ApplicationShortcut);
    const std::string name = a.Name;
    connect(qa, &QAction::triggered, this, [this, name] { runAction(name); });
    addAction(qa);
    actions_[name] = qa;
  }
  actionsChanged();
}

void MainWindow::actionsChanged() {
  for (const TAction& a : dm_.ActionList1) {
    QAction* qa = actions_[a.Name];
    if (!qa) continue;
    qa->setText(toQString(a.Caption));
    qa->setVisible(a.Visible);
    qa->setEnabled(a.Enabled);
  }
}

void MainWindow::runAction(const std::string& name) {
  TAction* a = dm_.FindAction(name);
  if (!a) return;
  // What the action throws is shown after the auto-save copy is written, and the program goes on.
  main_.RunGuarded([a] { a->Execute(); });
  // The model's notices reach the windows, and the actions show what the command left.
  main_.afterEvent();
}

void MainWindow::setMenus(const std::vector<qoredit::MenuSpec>& menus) {
  menuBar()->clear();
  for (const auto& spec : menus) {
    if (!spec.visible) continue;
    QMenu* menu = menuBar()->addMenu(toQString(spec.caption));
    menu->setObjectName(QString::fromStdString(spec.name));
    menu->setEnabled(spec.enabled);
    for (const auto& item : spec.items) {
      if (item.isSeparator()) {
        menu->addSeparator();
        continue;
      }
      if (!item.visible) continue;
      if (item.action.empty()) {
        auto* entry = menu->addAction(toQString(item.caption));
        entry->setObjectName(QString::fromStdString(item.name));
        entry->setEnabled(item.enabled);
        const int tag = item.tag;
        connect(entry, &QAction::triggered, this, [this, tag] { main_.ClickMenuTool(tag); });
        continue;
      }
      QAction* qa = action(QString::fromStdString(item.action));
      if (qa) menu->addAction(qa);
    }
    if (spec.name == "MFenster") listChildWindows(menu);
  }
}

void MainWindow::listChildWindows(QMenu* menu) {
  // The frame's window menu lists its child windows below its own items.
  const int fixed = static_cast<int>(menu->actions().size());
  connect(menu, &QMenu::aboutToShow, this, [this, menu, fixed] {
    const auto items = menu->actions();
    for (int i = fixed; i < items.size(); ++i) {
      menu->removeAction(items[i]);
      items[i]->deleteLater();
    }
    const auto windows = mdi_->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty()) return;
    menu->addSeparator();
    int number = 1;
    for (QMdiSubWindow* w : windows) {
      QAction* entry = menu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(w->windowTitle()));
      entry->setCheckable(true);
      entry->setChecked(w == mdi_->activeSubWindow());
      connect(entry, &QAction::triggered, mdi_, [this, w] { showChildWindow(w); });
    }
  });
}

void MainWindow::showChildWindow(QMdiSubWindow* window) {
  // A window chosen from its icon comes back as it was before.
  if (window->isMinimized()) window->showNormal();
  window->show();
  mdi_->setActiveSubWindow(window);
  window->raise();
  if (QWidget* inside = window->widget()) inside->setFocus(Qt::OtherFocusReason);
}

void MainWindow::showMain(const qoredit::WindowPlacement& placement) {
  // The saved corner is the frame's, the size the client area's: the frame
  // goes exactly where it stood, title bar and all, on one of the screens.
  const QRect frame = frameGeometry();
  const QRect inner = geometry();
  // The desktop tells the margins once the frame has been shown; until then none are known.
  std::optional<qoredit::FrameMargins> margins;
  if (frame != inner)
    margins = qoredit::FrameMargins{inner.left() - frame.left(), inner.top() - frame.top(),
                                    frame.right() - inner.right(), frame.bottom() - inner.bottom()};
  const qoredit::ChildRect r = qoredit::frameOnScreen(placement, workAreas(), margins);
  if (r.width > 0 && r.height > 0) {
    // The normal place first; a maximised or minimised frame keeps it for its return.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    resize(r.width, r.height);
    move(r.left, r.top);
    // Until the desktop has drawn the frame, the corner places the client
    // area and the margins are a guess; the frame goes to its place once the
    // desktop shows it where it placed it.
    frameAsked_ = placement;
  }
  switch (placement.state) {
    case 1:
      showMinimized();
      break;
    case 2:
      showMaximized();
      break;
    default:
      showNormal();
      break;
  }
  raise();
  activateWindow();
}

void MainWindow::hideMain() {
  hide();
  // A window of its own (the help window) does not go with its parent: it would stay behind the next edit.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == this || !w->isVisible() || w->isModal()) continue;
    for (QWidget* owner = w->parentWidget(); owner != nullptr; owner = owner->parentWidget()) {
      if (owner == this) {
        w->hide();
        break;
      }
    }
  }
}

void MainWindow::setCaption(const AnsiString& caption) {
  caption_ = caption;
  showTitle();
}

void MainWindow::showTitle() {
  // Qt names a maximised child in the frame's title too, but from the title it found at the maximising: a caption
  // set since would lose the child's part, or a restored child bring an old caption back.
  AnsiString child;
  for (QMdiSubWindow* w : mdi_->subWindowList()) {
    if (w->isMaximized() && w->isVisible() && (child.empty() || w == mdi_->activeSubWindow()))
      child = toAnsi(w->windowTitle());
  }
  const QString title = toQString(qoredit::frameTitle(caption_, child));
  if (windowTitle() != title) setWindowTitle(title);
}

void MainWindow::watchTitleOf(QMdiSubWindow* frame) {
  // After Qt's own handling of the change.
  const auto later = [this] { QTimer::singleShot(0, this, [this] { showTitle(); }); };
  connect(frame, &QMdiSubWindow::windowStateChanged, this, later);
  connect(frame, &QWidget::windowTitleChanged, this, later);
  connect(frame, &QObject::destroyed, this, later);
}

bool MainWindow::modalWindowOpen() const {
  if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr) return true;
  // A dialog just closed may not have come back from its loop yet.
  const int level = QThread::currentThread()->loopLevel();
  loopLevel_ = std::min(loopLevel_, level);
  return level > loopLevel_;
}

bool MainWindow::onlyListsOpen() const {
  return QApplication::activeModalWidget() == nullptr && QApplication::activePopupWidget() != nullptr;
}

void MainWindow::closeOpenLists() {
  while (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    if (QApplication::activePopupWidget() == popup) break;
  }
}

void MainWindow::closeModalWindows() {
  // A drag runs Qt's own loop until its button is let go: it ends as its Escape ends it.
  const QWidgetList widgets = QApplication::allWidgets();
  if (std::any_of(widgets.begin(), widgets.end(),
                  [](const QWidget* w) { return !w->findChildren<QDrag*>(Qt::FindDirectChildrenOnly).isEmpty(); }))
    QDrag::cancel();
  closeOpenLists();
  QList<QPointer<QWidget>> windows;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // A progress ends with its work, which closes it.
    if (w->isVisible() && w->isModal() && qobject_cast<QProgressDialog*>(w) == nullptr) windows.append(w);
  }
  for (const QPointer<QWidget>& w : windows) {
    if (w.isNull() || !w->isVisible()) continue;
    // A box closes as its escape button answers; one without an escape button, and a dialog, are rejected.
    if (qobject_cast<QMessageBox*>(w.data()) != nullptr) w->close();
    if (w.isNull() || !w->isVisible()) continue;
    if (auto* dialog = qobject_cast<QDialog*>(w.data()))
      dialog->reject();
    else
      w->close();
  }
}

void MainWindow::setFrameState(std::uint8_t state) {
  if (isHidden()) return;
  switch (state) {
    case 1:
      if (!isMinimized()) showMinimized();
      break;
    case 2:
      if (!isMaximized() || isMinimized()) showMaximized();
      break;
    default:
      if (isMaximized() || isMinimized()) showNormal();
      break;
  }
}

std::optional<qoredit::WindowPlacement> MainWindow::currentPlacement() {
  // The normal place also while minimised or maximised; the core keeps it only for the normal state.
  const std::uint8_t state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
  return qoredit::WindowPlacement{y(), x(), height(), width(), state};
}

void MainWindow::closeMain() {
  closing_ = true;
  close();
}

void MainWindow::setStatusPanel(int panel, const AnsiString& text) {
  if (panel < 0 || panel >= 4) return;
  panels_[panel]->setText(toQString(text));
  // The program's work that follows runs before Qt's loop turns again.
  panels_[panel]->repaint();
}

qoredit::ChildRect MainWindow::clientArea() {
  const QRect r = mdi_->viewport()->rect();
  return {r.left(), r.top(), r.width(), r.height()};
}

std::vector<QMdiSubWindow*> MainWindow::children(bool minimised) const {
  std::vector<QMdiSubWindow*> found;
  for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder)) {
    if (w->isHidden()) continue;
    if (w->isMinimized() == minimised) found.push_back(w);
  }
  return found;
}

int MainWindow::childCount(bool minimised) { return static_cast<int>(children(minimised).size()); }

void MainWindow::placeChildren(bool minimised, const std::vector<qoredit::ChildRect>& rects) {
  const auto windows = children(minimised);
  for (std::size_t i = 0; i < windows.size() && i < rects.size(); ++i) {
    QMdiSubWindow* w = windows[i];
    if (w->isMaximized()) w->showNormal();
    const auto& r = rects[i];
    if (minimised) {
      w->move(r.left, r.top);
    } else {
      w->setGeometry(r.left, r.top, r.width, r.height);
      // In their order, each one over the one before: a cascade shows every title bar.
      w->raise();
    }
  }
  if (!minimised && mdi_->activeSubWindow() != nullptr) mdi_->activeSubWindow()->raise();
}

QMdiSubWindow* MainWindow::addChildWindow(QWidget* widget) {
  QMdiSubWindow* frame = mdi_->addSubWindow(widget);
  frame->setAttribute(Qt::WA_DeleteOnClose);
  watchTitleOf(frame);
  return frame;
}

qoredit::IPreviewView* MainWindow::createPreview(std::function<void()> closed) {
  auto* preview = new PreviewWindow(std::move(closed));
  QMdiSubWindow* frame = addChildWindow(preview);
  frame->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                        Qt::WindowCloseButtonHint);
  frame->setObjectName(QStringLiteral("FDlgVorschauFrame"));
  frame->setWindowIcon(icon(kDeviceIcon));
  preview->setFrame(frame);
  frame->setWindowTitle(preview->windowTitle());
  frame->hide();
  return preview;
}

void MainWindow::showPreview(qoredit::IPreviewView& preview) {
  auto& window = static_cast<PreviewWindow&>(preview);
  if (QMdiSubWindow* frame = window.frame()) {
    frame->setWindowTitle(window.windowTitle());
    frame->adjustSize();
    frame->show();
    frame->raise();
  }
}

void MainWindow::bringToFront() {
  if (!isVisible()) return;
  raise();
  activateWindow();
}

std::vector<ConfigWindow*> MainWindow::configWindows() const {
  std::vector<ConfigWindow*> found;
  for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder)) {
    if (ConfigWindow* config = configOf(w)) found.push_back(config);
  }
  return found;
}

IFormVerw* MainWindow::createConfigWindow() {
  // The child frame first: the window takes its place and size from the settings.
  auto* frame = new QMdiSubWindow;
  frame->setAttribute(Qt::WA_DeleteOnClose);
  auto* config = new ConfigWindow(nullptr, dm_, main_, frame);
  const QRect placed = frame->geometry();
  frame->setWidget(config);
  frame->setWindowIcon(icon(kDeviceIcon));
  frame->setWindowTitle(config->windowTitle());
  connect(config, &QWidget::windowTitleChanged, frame, &QWidget::setWindowTitle);
  mdi_->addSubWindow(frame);
  watchTitleOf(frame);
  frame->installEventFilter(this);
  frame->setGeometry(placed);
  frame->show();
  mdi_->setActiveSubWindow(frame);
  return &config->core();
}

void MainWindow::deleteConfigWindow(IFormVerw& window) {
  for (QMdiSubWindow* w : mdi_->subWindowList()) {
    ConfigWindow* config = configOf(w);
    if (config == nullptr || static_cast<IFormVerw*>(&config->core()) != &window) continue;
    if (activeConfig_ == config) activeConfig_ = nullptr;
    mdi_->removeSubWindow(w);
    delete w;
    return;
  }
}

void MainWindow::subWindowActivated(QMdiSubWindow* window) {
  QTimer::singleShot(0, this, [this] { showTitle(); });
  ConfigWindow* config = configOf(window);
  if (config == activeConfig_) return;
  if (activeConfig_ != nullptr) activeConfig_->core().FormDeactivate();
  activeConfig_ = config;
  if (config != nullptr) {
    config->core().FormActivate();
    // The actions follow the window the user works in.
    actionsChanged();
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  // Closing the frame ends the editing as the action ABeenden does; the
  // core hides the frame or ends the program. What the close throws is shown
  // after the auto-save copy is written, as for an action.
  event->ignore();
  main_.RunGuarded([this] { main_.FormClose(); });
}

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) main_.WindowStateChanged(isMinimized() ? 1 : isMaximized() ? 2 : 0);
  QMainWindow::changeEvent(event);
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) main_.FormActivate();
  const bool handled = QMainWindow::event(event);
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Move) keepFrameCorner();
  // The area takes a maximised child's buttons out of the menu bar while the frame is inactive and puts them back
  // with its activation, the title each time as it had it then.
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
    QTimer::singleShot(0, this, [this] { showTitle(); });
  return handled;
}

void MainWindow::keepFrameCorner() {
  if (!frameAsked_ || isMaximized() || isMinimized() || !isVisible()) return;
  // What Qt knows of the place may still be the one before the frame was hidden, or a step of the desktop's
  // placing: the display says where the desktop shows the frame, once it shows it.
  const std::optional<ShownFrame> shown = shownFrame(*this);
  if (!shown) return;
  const QRect& frame = shown->frame;
  const QRect& inner = shown->client;
  const qoredit::FrameCornerFix fix =
      qoredit::frameCornerFix({frame.left(), frame.top(), frame.width(), frame.height()},
                              {inner.left(), inner.top(), inner.width(), inner.height()}, *frameAsked_, workAreas());
  frameAsked_.reset();
  if (!fix.clientTo) return;
  // Qt moves the window only from where it believes it stands, and may believe it stands where it asked to be (its
  // own move before the desktop placed the window, which the desktop did not take) or still where it stood before:
  // it learns the display's place first, else the move to the corner may never reach the display.
  if (geometry() != inner) setGeometry(inner);
  // The client area's place, as the display knows the frame's margins: Qt's may be those of an earlier showing.
  setGeometry(fix.clientTo->left, fix.clientTo->top, fix.clientTo->width, fix.clientTo->height);
}

void MainWindow::giveKeysToMenuBar() {
  // Alt's press, which the menu bar watches for on this window, and its release with no key between. A modifier
  // key's event is made with the modifiers as they were before it (Qt reports them as they are after it): Alt's
  // press without Alt, its release with.
  QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
  QCoreApplication::sendEvent(this, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
  QCoreApplication::sendEvent(menuBar(), &release);
}

bool MainWindow::isCellEditor(const QWidget* widget) {
  if (!widget) return false;
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (w->property("qorCellEditor").toBool()) return true;
    if (w != widget && qobject_cast<const QAbstractItemView*>(w)) return true;
  }
  return false;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ApplicationStateChange && watched == qApp) {
    if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() == Qt::ApplicationActive)
      main_.ApplicationEventsActivate();
    else
      main_.ApplicationEventsDeactivate();
  }
  // The desktop shows the frame (an exposure), possibly only now where it placed it; Qt hands a later exposure of a
  // window it counts as exposed already (the frame drawn after the window) on as a paint.
  if ((event->type() == QEvent::Expose || event->type() == QEvent::Paint) &&
      watched == static_cast<QObject*>(windowHandle()))
    keepFrameCorner();
  if (event->type() == QEvent::Close && !closing_) {
    auto* frame = qobject_cast<QMdiSubWindow*>(watched);
    // The close ends the window's cell editor (and its open list) with the user's value, whatever comes of the window.
    if (ConfigWindow* config = configOf(frame)) {
      config->core().FormClose();
      config->finishUserEvents();
    }
    if (ConfigWindow* config = configOf(frame); config != nullptr && !main_.FreeOnClose(config->core())) {
      // The first configuration window is never destroyed: it goes to an icon.
      event->ignore();
      frame->showMinimized();
      return true;
    }
  }
  // Escape in a main menu closes it and gives the keys back where they were (a cell's editor, with what was typed
  // into it): the menu bar does not keep them, highlighted, for a second Escape.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && watched == QApplication::activePopupWidget()) {
    if (auto* menu = qobject_cast<QMenu*>(watched);
        menu != nullptr && menuBar()->actions().contains(menu->menuAction())) {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(menuBar(), &escape);
      return true;
    }
  }
  // F10 and Shift+F10, over a cell's editor as anywhere: the core says what they mean. (A cell's open list closes
  // first and hands the key on to its editor.)
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    auto* key = static_cast<QKeyEvent*>(event);
    QWidget* window = static_cast<QWidget*>(watched)->window();
    switch (TDM::MenuKeyOf(shortCutOf(key->key(), key->modifiers()))) {
      case TDM::MenuKey::MenuBar:
        if (window != this) break;
        // A key held down gives them once.
        if (!key->isAutoRepeat()) giveKeysToMenuBar();
        return true;
      case TDM::MenuKey::ContextMenu:
        if (window->windowType() == Qt::Popup || window->windowHandle() == nullptr) break;
        if (key->isAutoRepeat()) return true;
        // As the context-menu key opens it: the control that has the keys shows it at its cursor or current item.
        QCoreApplication::postEvent(window->windowHandle(), new QContextMenuEvent(QContextMenuEvent::Keyboard, QPoint(),
                                                                                  QPoint(), key->modifiers()));
        return true;
      default:
        break;
    }
  }
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (isCellEditor(QApplication::focusWidget()) && TDM::KeyOfCellEditor(shortCutOf(key->key(), key->modifiers()))) {
      // The editor takes the key itself; no action sees it.
      key->accept();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace qorforms
