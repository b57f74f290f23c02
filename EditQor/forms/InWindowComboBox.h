#pragma once
// A drop-down list that opens inside the client area of the window it stands
// in: a child window's inside within the main window, else its own window's.
// Qt lays the list over the box with the current entry on it, which near a
// window's top puts entries over the title bar, where a click meant for the
// window's buttons would choose one of them.
#include <QComboBox>
#include <QRect>

namespace qorforms {

class InWindowComboBox : public QComboBox {
  Q_OBJECT

 public:
  using QComboBox::QComboBox;

  void showPopup() override;

  // The client area, in global coordinates, of the window the widget stands in.
  static QRect clientAreaOf(const QWidget& widget);
};

}  // namespace qorforms
