#pragma once
// What the area classes share: the error texts of their checks, the low byte
// of a stored column, the profile value of the device type, and the walk
// along the device root's Next chain.
#include <cstdint>
#include <vector>

#include "AnsiString.h"
#include "TDatenManager.h"
#include "TDatenStruktur.h"

class TCompiler;

namespace qorcomp {

// The stored column's low 8 bits, as the device codes take them.
constexpr std::uint8_t lowByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }
// A stored 8-bit value as the error texts show it: signed decimal.
inline AnsiString signedText(std::uint8_t value) { return IntToStr(static_cast<std::int8_t>(value)); }

// The error of a stored enumeration value that has no device code.
[[noreturn]] void enumError(const AnsiString& caption, const AnsiString& enumName, const char* file, int line);

// A stored setting must lie in 0..max; else the error "unknown <name> = <value>".
void checkUnknown(std::uint8_t value, int max, const AnsiString& name, const AnsiString& caption, const char* file,
                  int line);

// The text of the device type's key (its type number in decimal) in a section
// of the ETS module's profile; the default when the key is missing. A read
// that fails leaves the text empty.
AnsiString profileText(TCompiler& compiler, const AnsiString& section, const AnsiString& defaultValue);

// The texts and lines of a failed root-chain lookup.
struct ChainErrors {
  const char* caption;
  const char* file;
  const char* rootMissing;
  int rootMissingLine;
  const char* linkMissing;
  int linkMissingLine;
};

// The device root record (Typ 106) and the records its Next column chains to,
// record 1 first. Next = 0 ends the chain; a chain that comes back to a
// record it has passed is reported as an error, since it would never end.
std::vector<TDatenStruktur> readRootChain(TDatenManager<TDatenStruktur>& src, const ChainErrors& errors);

}  // namespace qorcomp
