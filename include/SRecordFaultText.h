#pragma once
// What a user reads of an S-record line the reader refused, after the line's
// place ("Zeile 7"): the same words for every file of S-records.
#include <cstdint>
#include <cstdio>

#include "AnsiString.h"
#include "Cp1252.h"
#include "SRecordLine.h"

namespace srecord {

inline AnsiString faultText(Fault fault) {
  switch (fault) {
    case Fault::kNone:
      return {};
    case Fault::kNotARecord:
      return platform::utf8ToCp1252(" ist kein S-Record");
    case Fault::kLength:
      return platform::utf8ToCp1252(": die Länge des S-Records passt nicht zu seiner Byte-Anzahl");
    case Fault::kDigit:
      return platform::utf8ToCp1252(": der S-Record enthält Zeichen, die keine Hex-Ziffern sind");
    case Fault::kChecksum:
      break;
  }
  return platform::utf8ToCp1252(": die Prüfsumme des S-Records stimmt nicht");
}

// An address of a record as the words above name it: "0x8400".
inline AnsiString addressText(std::uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", address);
  return text;
}

}  // namespace srecord
