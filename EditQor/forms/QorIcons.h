#pragma once
// The image list of the model objects: 41 pictures of 18 x 18 pixels that
// trees, lists and the report show; a model object's icon operation gives
// the index. The pictures are drawn here, simple and flat.
#include <QIcon>
#include <QPixmap>

namespace qorforms {

inline constexpr int kIconCount = 41;
inline constexpr int kIconSize = 18;

// The picture of the index; a null pixmap for an index outside the list (-1: no icon).
QPixmap iconPixmap(int index);
QIcon icon(int index);

}  // namespace qorforms
