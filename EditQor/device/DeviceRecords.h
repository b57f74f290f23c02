#pragma once
// The records of one device, each in its place. The device root is the one
// record of the root's type, under a handle from 1 to 0xFFFE that is its own
// system, as every road that makes a root writes it. A root whose handle does
// not read (no number, a number beyond the handles, a negative one) or that
// names another system is none: the model would take it under a handle of
// its own, and each save would add a root beside the one read. Every other
// record has a handle of its own from 1 to 0xFFFE, lies in the root's system,
// and names its parent and the next record of its chain by a number from 0 to
// 0xFFFE. A record the model cannot place by these fields is no part of the
// model, and the next save would lose it, or give its place to a record the
// model makes anew: a handle that does not read counts as 0, the handle of a
// record not yet made. The records form one tree under the device: a Parent
// names a record or is 0, the device itself, as the root's is, and leads
// there; a Next names a record that no other Next names, whose Parent is the
// head of the Next's chain, and no chain comes back to a record of its own.
// The model reads a chained record by its chain's head: any other it leaves
// out, and makes a new one beside the one the data hold. Data of a device
// hold exactly one root and no record out of its place; no road reads or
// writes others.
#include <string_view>

#include "AnsiString.h"
#include "TDatenManager.h"
#include "TDatenStruktur.h"

namespace qoredit {

// What keeps the records from being one device's: the words of the refusal
// ("<DB> enthält kein Gerät.", "<DB> enthält mehr als ein Gerät.", or the
// record out of its place, by its handle and name, and the field); empty when
// they hold one device root and every record in its place. Linear in the
// number of records.
AnsiString deviceRecordsFault(const TDatenManager<TDatenStruktur>& records);

// The same for records read from the record text db: a handle, parent, system
// or next there that is no number at all, which the record holds as 0, is
// named as it stands in the text.
AnsiString deviceRecordsFault(std::string_view db, const TDatenManager<TDatenStruktur>& records);

// The same for a device data text, its records read from its DB section; a
// text without a whole DB section, or whose records cannot be read, holds no
// device either and is named by its own fault.
AnsiString deviceRecordsFaultOfText(std::string_view text);

}  // namespace qoredit
