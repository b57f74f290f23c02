#pragma once
// The texts of the main program and its dialogs (ids 9000 to 9247).
// The unit loads when the program loads (UnitStart) and is freed when it
// unloads (UnitEnd); start and end are counted. An id the table does not hold
// gives "[Text <id>]".
#include "AnsiString.h"

namespace Spredit {

// The constants are not in numeric order (9022 comes after 9187), so search for the number, not
// the place, before adding a name for an id.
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
// The text ends by announcing the device that could not be restored ("Folgendes Gerät ..."), so
// the caller has to add which one it is.
inline constexpr int ImportFehlerGeraet = 9081;
inline constexpr int LadeEtsDaten = 9138;
inline constexpr int EtsGeraetKopieren = 9175;
inline constexpr int EtsProjektImport = 9177;
inline constexpr int DatenabgleichBitteWarten = 9185;
inline constexpr int PlugInStarten = 9187;
// Also used outside the dialogs: writeSettings passes this text to its warning box when the
// settings file cannot be written.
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
// Same word as Gruppenadressen (9072) under an id of its own, so a change to one text leaves the
// other as it was.
inline constexpr int GruppenadressenTitel = 9130;
inline constexpr int LetzteDatensicherung = 9136;
inline constexpr int LadeGruppenadressen = 9139;
inline constexpr int BitteWarten = 9180;
// The device's objects against ETS2's: the check and the display-order parameters.
inline constexpr int UeberpruefeDaten = 9011;
inline constexpr int UeberpruefungBeendet = 9016;
inline constexpr int UeberpruefungKorrigiert = 9017;
inline constexpr int DatenbankKorrigiert = 9018;
inline constexpr int DisplayOrder = 9020;
inline constexpr int AssoziationenLoeschen = 9026;
inline constexpr int EtsDatenbankUeberpruefen = 9032;
inline constexpr int DatenbankNichtRepariert = 9085;
inline constexpr int UeberzaehligeDaten = 9090;
inline constexpr int ObjektNichtInEts = 9091;
inline constexpr int FehlerLadenParameter = 9096;
inline constexpr int FehlerErzeugenObjekt = 9102;
inline constexpr int ObjektNichtGefunden = 9103;
inline constexpr int ObjektNichtErzeugt = 9104;
inline constexpr int LadeDaten = 9137;
inline constexpr int ParameterValue = 9179;
// The global-parameter transfer and the options dialog.
inline constexpr int FeldaktivierungTitel = 9002;
inline constexpr int AutomatischeAktivierung = 9003;
inline constexpr int AktivierungZeile = 9004;
// The texts of 9005 to 9007 contain an "&" for the access key; where a control or a drawing call
// does not interpret it, the sign itself would show.
inline constexpr int Abbrechen = 9005;
inline constexpr int Ok = 9006;
inline constexpr int Hilfe = 9007;
inline constexpr int Import = 9009;
inline constexpr int Geraet = 9019;
inline constexpr int Minuten = 9055;
inline constexpr int OptionenTitel = 9056;
inline constexpr int DatenbankUeberpruefen = 9057;
inline constexpr int AutomatischSpeichern = 9058;
inline constexpr int Farbeinstellungen = 9059;
inline constexpr int FarbeZelle = 9060;
inline constexpr int FarbeReadOnly = 9061;
inline constexpr int FarbeHintergrund = 9062;
inline constexpr int FarbeTitel = 9063;
inline constexpr int Vorschau = 9064;
inline constexpr int StandardSpaltenbreite = 9065;
inline constexpr int AutomatischeSpaltenbreite = 9066;
inline constexpr int Spalten = 9067;
inline constexpr int GitternetzlinienAnzeigen = 9068;
inline constexpr int TabTabelle = 9069;
// Reads "Optionen" just as OptionenTitel (9056) does; the two can be reworded separately.
inline constexpr int TabOptionen = 9070;
inline constexpr int UnbekannteVersion = 9112;
inline constexpr int Projekt = 9181;
inline constexpr int Start = 9186;
inline constexpr int Version = 9190;
inline constexpr int VersionsUeberpruefung = 9191;
inline constexpr int ErwarteteVersion = 9192;
inline constexpr int SpeichernUnter = 9205;
inline constexpr int AlleDateien = 9206;
inline constexpr int TextDateien = 9207;
inline constexpr int GlobaleParameter = 9208;
inline constexpr int Weiter = 9209;
inline constexpr int Zurueck = 9210;
inline constexpr int Alle = 9211;
inline constexpr int StatusDruckTitel = 9218;
inline constexpr int Drucken = 9220;
inline constexpr int Beschreibung = 9224;
inline constexpr int NichtGeaenderteProdukte = 9225;
inline constexpr int ErfolgreichGeaenderteProdukte = 9226;
// The text is "-.-.-", a pattern of dashes and not a word, so there is nothing in it to translate.
inline constexpr int AdresseLeer = 9227;
inline constexpr int RtfDateien = 9231;
inline constexpr int Status = 9232;
inline constexpr int GeraeteAuswaehlen = 9233;
inline constexpr int PhysAdr = 9234;
inline constexpr int Produkt = 9235;
inline constexpr int GlobaleParameterGruppe = 9236;
inline constexpr int KennungAnzeigen = 9237;
inline constexpr int Projektierung = 9193;
inline constexpr int SeitenAnsicht = 9166;
inline constexpr int ParameterHilfe = 9178;
// This and the next two are second names for 9005 to 9007 (Abbrechen, Ok, Hilfe). A change to one
// of these texts shows under both names, and the two names of a pair cannot both be case labels of
// one switch.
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
// Holds a %s for the address and ends in a question, whether to create it, so the box that shows
// it needs a yes and a no.
inline constexpr int GruppenadresseNichtGefunden = 9125;
inline constexpr int GruppenadresseNichtGeeignet = 9126;
inline constexpr int NameDerGruppenadresse = 9127;
inline constexpr int GruppenadresseAnlegen = 9128;
// Holds a %s for the address too, but only states the failure.
inline constexpr int GruppenadresseNichtAngelegt = 9129;
inline constexpr int MaximaleAnzahlErreicht = 9142;
inline constexpr int Objekt = 9174;
inline constexpr int UngueltigeGruppenadresse = 9188;
// Lower bound of the id range, not an entry: the first text is 9001. A loop from here to kLetzteId
// also meets the gaps, for which Text answers the substitute with the id.
inline constexpr int kErsteId = 9000;
// The last entry of the table; a text added above it has to raise this bound.
inline constexpr int kLetzteId = 9247;

// The text of an id (Windows-1252); valid until the unit ends.
const AnsiString& Text(int id);
// Starts and ends are counted, so calls must come in pairs: an end too many would take away a load
// that someone else still relies on.
void UnitStart();
void UnitEnd();
bool IsLoaded();

}  // namespace Spredit
