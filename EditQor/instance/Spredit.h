#pragma once
// The texts of the main program that the device instance shows (string table ids 9000 to 9199).
#include "AnsiString.h"

namespace Spredit {

inline constexpr int Achtung = 9022;
inline constexpr int Bestaetigen = 9025;
inline constexpr int Fehler = 9029;
inline constexpr int VerbindungFehlgeschlagen = 9031;
inline constexpr int ObjektSchonVerbunden = 9051;
inline constexpr int VerbindungObjektGruppenadresse = 9052;
inline constexpr int VerbindungFalscherTyp = 9053;
inline constexpr int Wiederherstellen = 9071;
inline constexpr int EtsDatenNichtErreicht = 9076;
inline constexpr int NichtAbgeglichen = 9077;
inline constexpr int FehlerLadenGruppenadressen = 9097;
inline constexpr int FehlerSpeichern = 9113;
inline constexpr int FehlerEtsDatenbank = 9117;
inline constexpr int DateiNichtGefunden = 9120;
inline constexpr int Gruppenadressen = 9130;
inline constexpr int LetzteDatensicherung = 9136;
inline constexpr int LadeGruppenadressen = 9139;
inline constexpr int BitteWarten = 9180;

// The text of that id in Windows-1252; empty for an unknown id.
const AnsiString& Text(int id);

}  // namespace Spredit
