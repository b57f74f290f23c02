#pragma once
// Group addresses as the user types them into the dialogs' address edits.
#include <optional>

#include "AnsiString.h"
#include "GroupAddress.h"

namespace qoredit {

// What a key does in an address edit.
enum class TypedKey { Pass, Swallow, Enter };
// Enter searches or confirms; backspace, digits and the separators "/ .,-" pass; everything else is swallowed.
TypedKey filterAddressKey(unsigned char key);

// The typed address, or nothing. An empty (or blank) text gives nothing
// quietly; any other text that is no address shows the invalid-address box.
// With zeroInvalid the address 0/0/0 is refused as well.
std::optional<groupaddress::GroupAddress> StringToGrpAddr(const AnsiString& text, groupaddress::Notation notation,
                                                          bool zeroInvalid = false);
// The form a typed text is searched by: its parts as typed, joined by the separator.
AnsiString StringToSearchGrpAddr(const AnsiString& text, char separator, groupaddress::Notation notation);
// A language text with its first %s or %d replaced by the value.
AnsiString FormatText(const AnsiString& pattern, const AnsiString& value);

}  // namespace qoredit
