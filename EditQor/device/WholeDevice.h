#pragma once
// The check of device data from outside (an export or template file, an
// auto-save copy) before they become the device's: what the download will
// compile must be there.
#include "AnsiString.h"
#include "TDatenManager.h"
#include "TDatenStruktur.h"

namespace qoredit {

// Whether the records, held as the model holds them (the first record of a
// handle), make a whole device of the variant: the compile's own reading of
// the records finds all it needs. False after a box with the caption that
// says what is missing or wrong; taken, such records would fail only at the
// next download.
bool holdsWholeDevice(const TDatenManager<TDatenStruktur>& records, bool v7704, const AnsiString& caption);
// The box of a device refused as not whole, with why.
void showNotWhole(const AnsiString& why, const AnsiString& caption);

}  // namespace qoredit
