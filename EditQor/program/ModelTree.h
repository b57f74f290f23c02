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

// The tree's order of two nodes' objects and texts: negative puts the first
// first, 0 for equals. Position id first, then the text: a trailing number is
// compared as a number after the text before it, letters without regard to
// case. A strict weak order, so sorts may rely on it.
int compareTreeNodes(int posIdA, const AnsiString& textA, int posIdB, const AnsiString& textB);

// Splits a trailing run of digits and commas off the text ("Taste 10": "Taste "
// and 10); false, and nothing touched, when the text does not end in one. A
// run that is no whole number gives -1.
bool splitTrailingNumber(const AnsiString& text, AnsiString& front, int& number);

}  // namespace qoredit
