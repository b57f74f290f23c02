#pragma once
// The device's model as a tree of nodes, as the configuration window shows
// it: the device root (type 101 to 113) on top, below each object the visible
// objects whose parent it is and its members, each level sorted by position
// id, then by name with a trailing number compared as a number. The roads
// that print the tree use it when no configuration window gives its own.
#include <map>
#include <memory>

#include "AnsiString.h"

class TDataBasis;
class TTreeNodes;

namespace qoredit {

// Replaces the nodes by the model's tree; nothing when the map has no device root.
void buildModelTree(const std::map<int, std::unique_ptr<TDataBasis>>& objects, TTreeNodes& nodes);

// The tree's order of two nodes' objects and texts: negative puts the first first.
int compareTreeNodes(int posIdA, const AnsiString& textA, int posIdB, const AnsiString& textB);

}  // namespace qoredit
