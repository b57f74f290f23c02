#include "WorkArea.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>
#include <optional>

#include "WindowTiling.h"

namespace qorforms {
namespace {

constexpr const char* kScrolled = "qorContentScrolled";

void scrollWhatCannotShrink(QWidget& window, const QSize& room, bool fixed);

// Fits each top-level window as it shows: a dialog is centred on its owner by then, and not yet on the display.
class FitAtShowing : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    const Qt::WindowType type = window->windowType();
    // Lists, menus and tips lie where their owner puts them; the main frame places itself.
    if (!window->isWindow() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen ||
        qobject_cast<QMainWindow*>(window) != nullptr)
      return false;
    keepInWorkArea(*window);
    return false;
  }
};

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

void keepInWorkArea(QWidget& window) {
  if (!window.isWindow() || window.isMaximized() || window.isMinimized() || window.isFullScreen()) return;
  const QRect frame = window.frameGeometry();
  const QRect inner = window.geometry();
  // The desktop tells the margins once it has drawn a frame; until then they are guessed.
  std::optional<qoredit::FrameMargins> margins;
  if (frame != inner)
    margins = qoredit::FrameMargins{inner.left() - frame.left(), inner.top() - frame.top(),
                                    frame.right() - inner.right(), frame.bottom() - inner.bottom()};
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

void keepShownWindowsInWorkArea() {
  static QPointer<FitAtShowing> installed;
  if (installed || qApp == nullptr) return;
  installed = new FitAtShowing(qApp);
  qApp->installEventFilter(installed);
}

}  // namespace qorforms
