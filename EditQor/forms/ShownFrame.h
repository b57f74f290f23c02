#pragma once
// Where the desktop shows a top-level window, asked of the display itself. Qt's own copy of a window's place
// learns of the desktop's placing only by the notices the desktop sends, and a desktop may send its last one
// after it has shown the window: until then Qt still knows the place the window had before it was hidden, or a
// step of the placing. A window the desktop shows (viewable: it and the frame around it are mapped) has been
// placed by the desktop.
#include <QRect>
#include <optional>

class QWidget;

namespace qorforms {

struct ShownFrame {
  QRect frame;   // the desktop's frame around the window, decoration and border included
  QRect client;  // the window's own area inside it
};

// The window's frame as the display shows it now; none while the display does not show the window (hidden, or
// inside a frame the desktop has not shown yet) or where the display is not an X11 one.
std::optional<ShownFrame> shownFrame(QWidget& window);

}  // namespace qorforms
