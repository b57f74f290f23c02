#pragma once
// The icons of the model objects in the trees and lists: the icon index a
// model object answers names one picture of this set (18 x 18 pixels).
#include <QIcon>

namespace qorforms {

// The picture of that index; an index without one gives an empty icon.
QIcon modelIcon(int index);

}  // namespace qorforms
