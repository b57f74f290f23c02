#pragma once
// The texts of the group-address check and change dialogs (ids 8000 to 8020).
// The unit loads when the program loads (UnitStart) and is freed when it
// unloads (UnitEnd); start and end are counted. An id the table does not hold
// gives an empty text.
#include "AnsiString.h"

namespace Sprcheckga {

inline constexpr int kErsteId = 8000;
inline constexpr int kLetzteId = 8020;

// The text of an id (Windows-1252); valid until the unit ends.
const AnsiString& Text(int id);
void UnitStart();
void UnitEnd();
bool IsLoaded();

}  // namespace Sprcheckga
