#pragma once
// The links a reconstruction could not make, each named with its object, its
// group address and the reason, and the one box that names them all; both
// roads of a reconstruction (ETS2's command and the menu) speak alike.
#include <cstdint>
#include <vector>

#include "AnsiString.h"
#include "ProjectGroupAddresses.h"

namespace qoredit {

inline constexpr const char* kAddressMissing = "das Projekt hat diese Gruppenadresse nicht";
inline constexpr const char* kAddressOfAnotherType = "die Gruppenadresse hat einen anderen Datentyp als das Objekt";
inline constexpr const char* kLinkRefusedByEts = "die ETS hat die Verbindung nicht hergestellt";
inline constexpr const char* kObjectNotUsed = "die Parameter des Ger\xE4ts verwenden das Objekt nicht";

// Why a link was not made, from the address's match among the project's and
// ETS2's answer to the link (1 made, -1 refused, -2 another data type); null
// when it was made. A link of an address that did not match is never asked for.
const char* linkRefusal(AddressMatch match, int linked);

// "Objekt 80 (Allgemein) mit der Gruppenadresse 0/0/7: das Projekt hat diese Gruppenadresse nicht."
AnsiString linkNotMade(int object, const AnsiString& name, std::uint16_t word, bool threeLevels, const char* why);

// One box names the links (the first ten, and how many more) and says that
// the rest of the device's data were taken.
void showLinksNotMade(const std::vector<AnsiString>& lines);

}  // namespace qoredit
