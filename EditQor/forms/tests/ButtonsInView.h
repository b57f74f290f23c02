#pragma once
// Whether a window shows the buttons the user needs to reach whatever its size: every button outside its scrolled
// content stands whole in view, nothing over it and nothing of it cut off by its window or its box, and the
// buttons that answer a dialog (its default button, those of a button box) never scroll with the content. A
// button inside scrolled content comes into view as the content scrolls.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSizeGrip>
#include <QString>
#include <QWidget>
#include <vector>

namespace qorforms::test {

inline bool inScrolledContent(const QWidget& widget) {
  for (const QWidget* p = widget.parentWidget(); p != nullptr && !p->isWindow(); p = p->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(p) != nullptr) return true;
  return false;
}

// The shown buttons of the window that stay in view while its content scrolls, in the window's own coordinates.
struct FixedButton {
  QAbstractButton* button;
  QRect place;
};

inline std::vector<FixedButton> fixedButtons(QWidget& window) {
  std::vector<FixedButton> out;
  for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(&window) || b->window() != &window || inScrolledContent(*b)) continue;
    out.push_back({b, QRect(b->mapTo(&window, QPoint(0, 0)), b->size())});
  }
  return out;
}

// What of the window's buttons the user cannot reach; empty when each shows.
inline QString buttonNotInView(QWidget& window) {
  const auto name = [](const QAbstractButton* b) {
    return QStringLiteral("the button \"%1\"").arg(b->text().isEmpty() ? b->objectName() : b->text());
  };
  for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(&window) || b->window() != &window || !inScrolledContent(*b)) continue;
    const auto* push = qobject_cast<QPushButton*>(b);
    if ((push != nullptr && push->isDefault()) || qobject_cast<QDialogButtonBox*>(b->parentWidget()) != nullptr)
      return name(b) + QStringLiteral(" scrolls with the content");
  }
  for (const FixedButton& f : fixedButtons(window)) {
    const QRect& r = f.place;
    // The widget the user's click meets at each corner and the middle is the button; the window's size grip in its
    // corner is drawn over what lies there and hides nothing.
    for (const QPoint& at : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(), r.center()}) {
      QWidget* met = window.childAt(at);
      if (met != f.button && !f.button->isAncestorOf(met) && qobject_cast<QSizeGrip*>(met) == nullptr)
        return name(f.button) +
               QStringLiteral(" at %1,%2 %3x%4 hidden").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()) +
               (met != nullptr ? QStringLiteral(" under ") + QString::fromLatin1(met->metaObject()->className())
                               : QStringLiteral(" outside the window"));
    }
  }
  return QString();
}

}  // namespace qorforms::test
