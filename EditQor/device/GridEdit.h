#pragma once
// The user's edits in an object's property grid, as the configuration window
// hands them to the model: the grid is filled anew by the object, the row
// with the tag is found and its editor's change event raised.
#include "TDrawGridSE.h"

class TDataBasis;

namespace qoredit {

// Chooses the entry with that value (or, in a combo of plain texts, the entry
// at that index) in the row with that tag; false when the object shows no such row or entry.
bool chooseInGrid(TDataBasis& object, int tag, int value);

}  // namespace qoredit
