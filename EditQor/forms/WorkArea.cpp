#include "WorkArea.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QProgressDialog>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <optional>

#include "DialogPlace.h"
#include "ShownFrame.h"
#include "WindowTiling.h"

namespace qorforms {
namespace {

constexpr const char* kScrolled = "qorContentScrolled";
// Set on a form that centres on the screen its owner stands on, not on its owner.
constexpr const char* kCentredOnScreen = "qorCentredOnScreen";
// Set on a window that places itself before it shows (the page preview).
constexpr const char* kOwnPlace = "qorOwnPlace";
// Set once a dialog has had its place: shown again, it stays where the user left it.
constexpr const char* kPlaced = "qorPlaced";

void scrollWhatCannotShrink(QWidget& window, const QSize& room, bool fixed);
std::optional<qoredit::FrameMargins> placeDialog(QWidget& dialog);
std::optional<qoredit::FrameMargins> marginsOf(const QRect& frame, const QRect& client);

// A window of the program's own on the display whose place the program keeps: no list, menu or tip (their owner
// puts them), not the main frame (it places itself).
bool keptWhenGrowing(const QWidget& window) {
  const Qt::WindowType type = window.windowType();
  return window.isWindow() && window.isVisible() && window.windowHandle() != nullptr &&
         window.windowHandle()->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen &&
         qobject_cast<const QMainWindow*>(&window) == nullptr;
}

// Fits each top-level window as it shows: a dialog is centred on its owner by then, and not yet on the display.
class FitAtShowing : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    // A dialog that takes its size as it shows (a message box, for its text) is centred at that size: it is on the
    // display only once its showing is done.
    if (event->type() == QEvent::Resize && window->isWindow() && window->isVisible() &&
        window->property(kPlaced).toBool() && !window->property(kOwnPlace).toBool() &&
        window->windowHandle() != nullptr && !window->windowHandle()->isVisible() && !placing_) {
      placing_ = true;
      keepInWorkArea(*window, placeDialog(*window));
      placing_ = false;
      return false;
    }
    // A window that grows while on the display (a dialog showing more of itself, a box its details) stays inside the
    // work area, once the layout that grew it is done. The desktop's resizes, the user's drags among them, are left to
    // the desktop.
    if (event->type() == QEvent::Resize && !event->spontaneous() && keptWhenGrowing(*window)) {
      const auto* resize = static_cast<QResizeEvent*>(event);
      if (resize->size().width() > resize->oldSize().width() || resize->size().height() > resize->oldSize().height())
        QTimer::singleShot(0, window, [window] {
          if (keptWhenGrowing(*window)) keepInWorkArea(*window);
        });
      return false;
    }
    if (event->type() != QEvent::Show) return false;
    const Qt::WindowType type = window->windowType();
    // Lists, menus and tips lie where their owner puts them; the main frame places itself.
    if (!window->isWindow() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen ||
        qobject_cast<QMainWindow*>(window) != nullptr)
      return false;
    std::optional<qoredit::FrameMargins> margins;
    if (qobject_cast<QDialog*>(window) != nullptr && !window->property(kOwnPlace).toBool() &&
        !window->property(kPlaced).toBool()) {
      window->setProperty(kPlaced, true);
      margins = placeDialog(*window);
    }
    keepInWorkArea(*window, margins);
    return false;
  }

 private:
  bool placing_ = false;
};

// The window a dialog belongs to: its parent's, else the program's main window where one shows.
QWidget* ownerOf(QWidget& dialog) {
  if (QWidget* parent = dialog.parentWidget(); parent != nullptr && parent->window()->isVisible())
    return parent->window();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w != &dialog && w->isVisible() && qobject_cast<QMainWindow*>(w) != nullptr) return w;
  }
  return nullptr;
}

qoredit::ChildRect rectOf(const QRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }

std::optional<qoredit::FrameMargins> marginsOf(const QRect& frame, const QRect& client) {
  if (frame == client) return std::nullopt;
  return qoredit::FrameMargins{client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                               frame.bottom() - client.bottom()};
}

// Puts the dialog where it belongs before it is on the display: centred on its owner (or on its owner's screen),
// inside the work area. The place is asked explicitly, so that the desktop keeps it.
std::optional<qoredit::FrameMargins> placeDialog(QWidget& dialog) {
  QWidget* owner = ownerOf(dialog);
  std::optional<qoredit::ChildRect> ownerFrame;
  std::optional<qoredit::FrameMargins> margins = marginsOf(dialog.frameGeometry(), dialog.geometry());
  if (owner != nullptr) {
    // Where the desktop shows the owner, and with which frame: the dialog's frame is drawn alike.
    if (const std::optional<ShownFrame> shown = shownFrame(*owner)) {
      ownerFrame = rectOf(shown->frame);
      if (!margins) margins = marginsOf(shown->frame, shown->client);
    } else {
      ownerFrame = rectOf(owner->frameGeometry());
      if (!margins) margins = marginsOf(owner->frameGeometry(), owner->geometry());
    }
  }
  const qoredit::FrameMargins m = margins.value_or(qoredit::kFrameGuess);
  const qoredit::DialogCentre centre =
      dialog.property(kCentredOnScreen).toBool() ? qoredit::DialogCentre::Screen : qoredit::DialogCentre::Owner;
  const QSize size = dialog.size();
  const qoredit::ChildRect r = qoredit::dialogPlace(centre, ownerFrame, workAreas(), size.width(), size.height(), m);
  dialog.setGeometry(r.left + m.left, r.top + m.top, r.width, r.height);
  // A place of the program's own, not the desktop's to choose.
  dialog.setAttribute(Qt::WA_Moved);
  return margins;
}

// A row of buttons (a button box, or a layout of buttons and the room between them) answers the window: it stays
// below the scrolled content.
bool isButtonRow(QLayoutItem* item) {
  if (qobject_cast<QDialogButtonBox*>(item->widget()) != nullptr) return true;
  const QLayout* row = item->layout();
  if (row == nullptr) return false;
  bool buttons = false;
  for (int i = 0; i < row->count(); ++i) {
    QLayoutItem* part = row->itemAt(i);
    if (qobject_cast<QAbstractButton*>(part->widget()) != nullptr)
      buttons = true;
    else if (part->spacerItem() == nullptr)
      return false;
  }
  return buttons;
}

// A window whose content cannot shrink into the room (its layout's least size is larger, as in some of Qt's own
// dialogs) gets that content into a scroll area, its row of buttons below it staying in view. A window of a fixed
// size needs only its layout's least size. Only a window laid out in a row or column can be taken apart so; it is
// done once.
void scrollWhatCannotShrink(QWidget& window, const QSize& room, bool fixed) {
  const QSize least = fixed ? window.minimumSizeHint() : window.minimumSize().expandedTo(window.minimumSizeHint());
  if ((least.width() <= room.width() && least.height() <= room.height()) || window.property(kScrolled).toBool()) return;
  auto* layout = qobject_cast<QBoxLayout*>(window.layout());
  if (layout == nullptr) return;
  int place = 0;
  while (place < layout->count() && isButtonRow(layout->itemAt(place))) ++place;
  if (place == layout->count()) return;
  window.setProperty(kScrolled, true);
  auto* content = new QWidget;
  auto* inside = new QBoxLayout(layout->direction(), content);
  inside->setContentsMargins(0, 0, 0, 0);
  for (int i = place; i < layout->count();) {
    if (isButtonRow(layout->itemAt(i))) {
      ++i;
      continue;
    }
    const int stretch = layout->stretch(i);
    QLayoutItem* item = layout->takeAt(i);
    // Each part goes in as what it is, so that its widgets become the content's and its stretch stays.
    if (QWidget* widget = item->widget()) {
      const Qt::Alignment alignment = item->alignment();
      delete item;
      inside->addWidget(widget, stretch, alignment);
    } else if (QLayout* part = item->layout()) {
      part->setParent(nullptr);
      inside->addLayout(part, stretch);
    } else {
      inside->addItem(item);
      inside->setStretch(inside->count() - 1, stretch);
    }
  }
  auto* scroll = new QScrollArea(&window);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(content);
  layout->insertWidget(place, scroll, 1);
  // The window's least size is the layout's again, now with the scroll area's.
  window.setMinimumSize(0, 0);
  layout->activate();
}

}  // namespace

std::vector<qoredit::ChildRect> workAreas() {
  std::vector<qoredit::ChildRect> areas;
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect free = s->availableGeometry();
    areas.push_back({free.left(), free.top(), free.width(), free.height()});
  }
  return areas;
}

void keepInWorkArea(QWidget& window) { keepInWorkArea(window, std::nullopt); }

void keepInWorkArea(QWidget& window, std::optional<qoredit::FrameMargins> margins) {
  if (!window.isWindow() || window.isMaximized() || window.isMinimized() || window.isFullScreen()) return;
  const QRect frame = window.frameGeometry();
  const QRect inner = window.geometry();
  // The desktop tells the margins once it has drawn a frame; until then they are those of the frame the owner has
  // (where known), or guessed.
  if (frame != inner) margins = marginsOf(frame, inner);
  const qoredit::FrameMargins m = margins.value_or(qoredit::kFrameGuess);
  const bool fixed = window.minimumSize() == window.maximumSize();
  if (const QScreen* screen = window.screen()) {
    const QSize area = screen->availableGeometry().size();
    scrollWhatCannotShrink(window, QSize(area.width() - m.left - m.right, area.height() - m.top - m.bottom), fixed);
  }
  qoredit::WindowPlacement wanted;
  // Before the frame is drawn, Qt's place is the client area's.
  wanted.left = inner.left() - m.left;
  wanted.top = inner.top() - m.top;
  wanted.width = inner.width();
  wanted.height = inner.height();
  const qoredit::ChildRect r = qoredit::frameOnScreen(wanted, workAreas(), margins);
  const QRect client(r.left + m.left, r.top + m.top, r.width, r.height);
  if (client == inner) return;
  if (fixed) window.setFixedSize(client.size());
  window.setGeometry(client);
}

void centreOnScreen(QWidget& form) { form.setProperty(kCentredOnScreen, true); }

void placesItself(QWidget& window) { window.setProperty(kOwnPlace, true); }

QWidget* raisingWindow(QWidget* otherwise) {
  QWidget* modal = QApplication::activeModalWidget();
  // A progress tells of the work, which the window under it started.
  while (qobject_cast<QProgressDialog*>(modal) != nullptr)
    modal = modal->parentWidget() != nullptr ? modal->parentWidget()->window() : nullptr;
  return modal != nullptr && modal->isVisible() ? modal : otherwise;
}

void keepShownWindowsInWorkArea() {
  static QPointer<FitAtShowing> installed;
  if (installed || qApp == nullptr) return;
  installed = new FitAtShowing(qApp);
  qApp->installEventFilter(installed);
}

}  // namespace qorforms
