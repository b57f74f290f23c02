#pragma once
// The version text of the device data: "SX Version:%2d.%2d Typ:%s".
#include <optional>

#include "AnsiString.h"

namespace qoredit {

struct DataVersion {
  int major = 0;
  int minor = 0;
  AnsiString type;
};

// Each number right-aligned in two places ("SX Version: 1. 4 Typ:mivo/Qor12").
AnsiString formatVersion(int major, int minor, const AnsiString& type);

// Reads what the format reads: two decimal numbers of up to two characters
// each (blanks before them skipped), the literal text between them, then the
// type up to the first white space (at most 258 characters). None when an
// item is missing.
std::optional<DataVersion> parseVersion(const AnsiString& text);

// Whether the program version ("1.1.0.0") names no later program than
// running: both read as dot-separated decimal numbers, compared one by one, a
// missing one counting 0. False where either does not read.
bool programVersionAtMost(const AnsiString& version, const AnsiString& running);

// Whether the program version reads as programVersionAtMost reads it ("1.x" does not).
bool programVersionReads(const AnsiString& version);

}  // namespace qoredit
