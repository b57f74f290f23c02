#pragma once
// Boxes and small windows as wide as their caption: the window manager's
// title bar holds the caption beside the window's icon and buttons and cuts
// what does not fit, so a box sized to its text alone loses its caption.
class QWidget;

namespace qorforms {

// The width the window needs for its caption in the title bar, at most its screen's width.
int captionWidth(const QWidget& window);
// Keeps the window at least that wide; message boxes, which size themselves, included.
// Call it once the caption is set.
void keepCaptionWhole(QWidget& window);

}  // namespace qorforms
