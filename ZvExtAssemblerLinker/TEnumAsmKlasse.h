#pragma once
// Kind of a memory class. Only blocks of classes of kind eAsmKlasseAusgabe are
// written by the S-record and Intel-HEX writers; all kinds are placed and linked.
#include <cstdint>

enum TEnumAsmKlasse : std::uint8_t {
  eAsmKlasseOhneAusgabe = 0,
  eAsmKlasseAusgabe = 1,
};
