#pragma once
// The device root among a device's records: the one record of the root's
// type, under a handle from 1 to 0xFFFE that is its own system, as every
// road that makes a root writes it. A root whose handle does not read (no
// number, a number beyond the handles, a negative one) or that names another
// system is none: the model would take it under a handle of its own, and
// each save would add a root beside the one read. Data of a device hold
// exactly one root; no road reads or writes others.
#include <string_view>

#include "AnsiString.h"
#include "TDatenManager.h"
#include "TDatenStruktur.h"

namespace qoredit {

// What keeps the records from being one device's: the words of the refusal
// ("<DB> enthält kein Gerät.", "<DB> enthält mehr als ein Gerät."); empty
// when they hold one device root.
AnsiString deviceRootFault(const TDatenManager<TDatenStruktur>& records);

// The same for a device data text, its records read from its DB section; a
// text without a whole DB section, or whose records cannot be read, holds no
// device either and is named by its own fault.
AnsiString deviceRootFaultOfText(std::string_view text);

}  // namespace qoredit
