#pragma once
// The texts of the object base (string table ids 200 to 214), loaded once
// from the library's string table and held for its lifetime.
#include "AnsiString.h"

namespace Sprmivobase {

inline constexpr int Nein = 200;
inline constexpr int Ja = 201;
inline constexpr int Aus = 202;
inline constexpr int Ein = 203;
inline constexpr int Gesperrt = 204;
inline constexpr int Freigegeben = 205;
inline constexpr int EinsTelegramm = 206;
inline constexpr int NullTelegramm = 207;
inline constexpr int ImportQuelleFehlt = 208;
inline constexpr int KeineGueltigenDaten = 209;
inline constexpr int DatensatzNichtGefunden = 210;
inline constexpr int NichtAendern = 211;
inline constexpr int Aendern = 212;
inline constexpr int GlobalParameterZelle = 213;
inline constexpr int GlobalParameterMarke = 214;

// The text of an id (Windows-1252); empty for an id the table does not hold.
const AnsiString& Text(int id);

}  // namespace Sprmivobase
