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
// the records finds all it needs, the keys are numbered from 1 without a gap,
// each has its function, and every record's object is there. False after a
// box with the caption that says what is missing or wrong; taken, such
// records would fail at the next download or lose part of the device.
bool holdsWholeDevice(const TDatenManager<TDatenStruktur>& records, bool v7704, const AnsiString& caption);
// The one box of device data refused as not whole: the refusal, then the
// reason in words; the technical report only in the box's details.
void showNotWhole(const AnsiString& reason, const AnsiString& report, const AnsiString& caption);

}  // namespace qoredit
