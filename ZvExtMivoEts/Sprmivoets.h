#pragma once
// The texts of the ETS object model (string table ids 1000 to 1047), loaded
// once from the library's string table and held for its lifetime.
#include "AnsiString.h"

namespace Sprmivoets {

inline constexpr int Unsichtbar = 1000;
inline constexpr int Bit1 = 1001;
inline constexpr int Bit2 = 1002;
inline constexpr int Bit3 = 1003;
inline constexpr int Bit4 = 1004;
inline constexpr int Bit5 = 1005;
inline constexpr int Bit6 = 1006;
inline constexpr int Bit7 = 1007;
inline constexpr int Byte1 = 1008;
inline constexpr int Byte2 = 1009;
inline constexpr int Byte3 = 1010;
inline constexpr int Byte4 = 1011;
inline constexpr int Byte5 = 1012;
inline constexpr int Byte6 = 1013;
inline constexpr int Byte7 = 1014;
inline constexpr int Byte8 = 1015;
inline constexpr int Byte10 = 1016;
inline constexpr int VarData = 1017;
inline constexpr int UnbekannterObjekttyp = 1018;
inline constexpr int Nummer = 1019;
inline constexpr int Objektname = 1020;
inline constexpr int Gruppenadressen = 1021;
inline constexpr int SendendeGruppenadresse = 1022;
inline constexpr int Objekttyp = 1023;
inline constexpr int Kommunikation = 1024;
inline constexpr int BuchstabeK = 1025;
inline constexpr int Lesen = 1026;
inline constexpr int BuchstabeL = 1027;
inline constexpr int Schreiben = 1028;
inline constexpr int BuchstabeS = 1029;
inline constexpr int Uebertragen = 1030;
inline constexpr int BuchstabeUe = 1031;
inline constexpr int Statusabfrage = 1032;
inline constexpr int Byte14 = 1033;
inline constexpr int Aktualisieren = 1034;
inline constexpr int Frei = 1035;
inline constexpr int PhysAdr = 1036;
inline constexpr int Produkt = 1037;
inline constexpr int Funktion = 1038;
inline constexpr int Ein = 1039;
inline constexpr int Aus = 1040;
inline constexpr int MaxGruppenadressen = 1041;
inline constexpr int Fehler = 1042;
inline constexpr int GruppeAllgemein = 1043;
inline constexpr int GruppeGruppenadressen = 1044;
inline constexpr int GruppeFlags = 1045;
inline constexpr int Adresse = 1046;
inline constexpr int NameMitFunktion = 1047;

// The text of an id (Windows-1252); empty for an id the table does not hold.
const AnsiString& Text(int id);

// The size text of an ETS2 object type code: -1 "Frei", 0 "1 Bit" to 15
// "VARDATA", any other code "unbekannter Objekttyp".
const AnsiString& EtsTypText(int code);

}  // namespace Sprmivoets
