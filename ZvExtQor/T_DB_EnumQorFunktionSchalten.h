#pragma once
// Stored enumerations of the switching key function (value = combo position).
#include <cstdint>

class T_DB_EnumQorFunktionSchalten {
 public:
  enum TEnumFktTasteGedrueckt : std::uint8_t { tgKeineFunktion = 0, tgEin = 1, tgUm = 2, tgAus = 3 };
  enum TEnumFktTasteLosgelassen : std::uint8_t { tlKeineFunktion = 0, tlEin = 1, tlUm = 2, tlAus = 3 };
};
