/*
 * Lets Qt open the list first, then moves or shrinks the list's own window to fit the area found
 * by climbing the box's parents, with every rectangle in global coordinates.
 */
#include "InWindowComboBox.h"

#include <QAbstractItemView>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "WindowTiling.h"

namespace qorforms {
namespace {

QRect globalRect(const QWidget& widget) { return {widget.mapToGlobal(QPoint(0, 0)), widget.size()}; }

}  // namespace

QRect InWindowComboBox::clientAreaOf(const QWidget& widget) {
  for (const QWidget* w = &widget; w != nullptr; w = w->parentWidget()) {
    if (const auto* frame = qobject_cast<const QMdiSubWindow*>(w->parentWidget())) {
      // Of a child window only what the main window's area shows of it.
      QRect area = globalRect(*w);
      // A child window 300 wide with only 200 inside the viewport gives an area 200 wide; one
      // scrolled wholly out gives an empty area.
      if (const QMdiArea* mdi = frame->mdiArea()) area &= globalRect(*mdi->viewport());
      return area;
    }
    if (w->isWindow()) return globalRect(*w);
  }
  return {};
}

void InWindowComboBox::showPopup() {
  QComboBox::showPopup();
  QWidget* list = view()->window();
  if (list == window() || !list->isVisible()) return;
  const QRect area = clientAreaOf(*this);
  // With no area to fit into, the list stays where Qt put it.
  if (area.isEmpty()) return;
  const QRect shown = list->geometry();
  const qoredit::ChildRect placed = qoredit::childInArea({shown.x(), shown.y(), shown.width(), shown.height()},
                                                         {area.x(), area.y(), area.width(), area.height()});
  const QRect inside(placed.left, placed.top, placed.width, placed.height);
  if (inside == shown) return;
  list->setGeometry(inside);
  // A list made shorter keeps the current entry in sight.
  view()->scrollTo(view()->currentIndex());
}

}  // namespace qorforms
