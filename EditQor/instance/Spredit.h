/*
 * Gives names to the numbers of the program's texts, so that callers write Text(Spredit::Fehler)
 * and not Text(9029). The constants are plain int values and Text takes an int, so the compiler
 * accepts a number that has no constant. The wording is kept apart from the names in Spredit.cpp,
 * and a change of wording there leaves the callers as they are.
 */
#pragma once
// The texts of the main program and its dialogs (ids 9000 to 9247).
// The unit loads when the program loads (UnitStart) and is freed when it
// unloads (UnitEnd); start and end are counted. An id the table does not hold
// gives an empty text.
#include "AnsiString.h"

namespace Spredit {

// The list is not sorted by number; look through all of it before giving a number to a new text,
// since two names with the same value compile without a warning.
inline constexpr int Assoziationen = 9001;
inline constexpr int AnwendungSchliessen = 9012;
inline constexpr int Fehler = 9029;
inline constexpr int Export = 9033;
inline constexpr int Gruppenadressen = 9072;
inline constexpr int ParameterNichtGefunden = 9087;
inline constexpr int ParameterNichtGelesen = 9088;
inline constexpr int ParameterNichtGeschrieben = 9089;
inline constexpr int ExportFehler = 9092;
inline constexpr int ImportDateiNichtGefunden = 9093;
inline constexpr int KopierenFehler = 9080;
inline constexpr int ImportFehlerGeraet = 9081;
inline constexpr int LadeEtsDaten = 9138;
inline constexpr int EtsGeraetKopieren = 9175;
inline constexpr int EtsProjektImport = 9177;
inline constexpr int DatenabgleichBitteWarten = 9185;
// A caption for message boxes, like Bestaetigen and Fehler; Bestaetigen, for example, is 9025 and
// fetches "Bestätigen".
inline constexpr int Achtung = 9022;
inline constexpr int Bestaetigen = 9025;
inline constexpr int VerbindungFehlgeschlagen = 9031;
inline constexpr int ObjektSchonVerbunden = 9051;
inline constexpr int VerbindungObjektGruppenadresse = 9052;
inline constexpr int VerbindungFalscherTyp = 9053;
inline constexpr int Wiederherstellen = 9071;
inline constexpr int EtsDatenNichtErreicht = 9076;
inline constexpr int NichtAbgeglichen = 9077;
inline constexpr int FehlerLadenGruppenadressen = 9097;
inline constexpr int FehlerSpeichern = 9113;
inline constexpr int FehlerSchreibenDatei = 9114;
inline constexpr int Hinweis = 9008;
inline constexpr int FehlerEtsDatenbank = 9117;
inline constexpr int DateiNichtGefunden = 9120;
// Not the same number as Gruppenadressen (9072): this one, 9130, fetches the entry
// "Gruppenadressen".
inline constexpr int GruppenadressenTitel = 9130;
inline constexpr int LetzteDatensicherung = 9136;
inline constexpr int LadeGruppenadressen = 9139;
inline constexpr int BitteWarten = 9180;
inline constexpr int Projektierung = 9193;
inline constexpr int AbbrechenKnopf = 9005;
inline constexpr int OkKnopf = 9006;
inline constexpr int HilfeKnopf = 9007;
inline constexpr int AdresseSpalte = 9034;
inline constexpr int HinweisZugewiesen = 9036;
inline constexpr int HinweisAuswaehlbar = 9038;
inline constexpr int ZugewieseneGruppenadressen = 9039;
inline constexpr int AuswaehlbareGruppenadressen = 9040;
inline constexpr int NameSpalte = 9041;
inline constexpr int GruppenadresseEingabe = 9042;
inline constexpr int SuchenHinzufuegen = 9043;
inline constexpr int MitGruppenadresseVerbinden = 9047;
inline constexpr int NeueOderExistierende = 9048;
inline constexpr int AdresseLabel = 9049;
inline constexpr int NameLabel = 9050;
inline constexpr int GruppenadresseNichtGefunden = 9125;
inline constexpr int GruppenadresseNichtGeeignet = 9126;
inline constexpr int NameDerGruppenadresse = 9127;
inline constexpr int GruppenadresseAnlegen = 9128;
inline constexpr int GruppenadresseNichtAngelegt = 9129;
inline constexpr int MaximaleAnzahlErreicht = 9142;
inline constexpr int Objekt = 9174;
inline constexpr int UngueltigeGruppenadresse = 9188;
// First and last number of the range, both included; the constants above lie between them, from
// 9001 to 9193.
inline constexpr int kErsteId = 9000;
inline constexpr int kLetzteId = 9247;

// The text of an id (Windows-1252); valid until the unit ends.
const AnsiString& Text(int id);
// Because starts are counted, each start needs its own end; a reference got from Text is not to be
// used after the last one.
void UnitStart();
void UnitEnd();
bool IsLoaded();

}  // namespace Spredit
