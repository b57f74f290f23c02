#pragma once
// The labels of the detail error box (ids 1 to 12).
// The unit loads when the program loads (UnitStart) and is freed when it
// unloads (UnitEnd); start and end are counted. An id the table does not hold
// gives an empty text.
#include "AnsiString.h"

namespace Sprerrreport {

inline constexpr int kErsteId = 1;
inline constexpr int kLetzteId = 12;

// The text of an id (Windows-1252); valid until the unit ends.
const AnsiString& Text(int id);
void UnitStart();
void UnitEnd();
bool IsLoaded();

}  // namespace Sprerrreport
