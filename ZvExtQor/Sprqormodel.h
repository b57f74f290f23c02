/*
 * Gives each string table id of one text unit a named int constant and declares the lookup that
 * turns an id into its text. A caller hands a constant to Text and gets a reference into a table
 * that exists only between the balanced calls of UnitStart and UnitEnd. TFunktionBasis.cpp shows
 * the usual path: it keeps ids next to stored values and calls Text when a grid row is built or a
 * message is put together, so the table has to be loaded by then, not earlier. The constants are
 * grouped by the place that uses them and not by number.
 */
#pragma once
// The texts of the device model (string table ids 11000 to 11411): every
// caption, combo entry and message the device model shows, and the texts the
// main program and the reconstruction take from the same unit. The table is
// loaded when the library loads (UnitStart) and freed when it unloads
// (UnitEnd); start and end are counted, so a unit started by several modules
// loads once and is freed by the last end.
#include "AnsiString.h"

namespace Sprqormodel {

// Device root.
inline constexpr int AnzeigeErsteBedienebene = 11000;
// An id names a text and is not what a record stores. TFunktionBasis.cpp keeps the two apart:
// kLedTexte pairs the stored mode 0 with LEDImmerAUS (11078). Renumbering an id therefore has to
// go along with the string table, while stored records stay as they are.
inline constexpr int ErsteAnzeigeZweiteBedienebene = 11001;
// The numbers jump here from 11001 to 11007, since 11002 to 11006 stand in the controller group. A
// loop over a numeric range can thus run into texts of another group; name the ids one by one
// unless a run is known to be closed.
inline constexpr int Uhrzeit = 11007;
inline constexpr int IstTemperatur = 11008;
inline constexpr int SollTemperatur = 11009;
inline constexpr int Datum = 11010;
inline constexpr int LCDBeleuchtung = 11011;
inline constexpr int ImmerEin = 11012;
inline constexpr int ImmerAus = 11013;
inline constexpr int BeiTastendruck = 11014;
inline constexpr int BeiSchaltobjekt = 11015;
inline constexpr int DauerLCDBeleuchtung = 11016;
// The times do not form one run: Zeit15s to Zeit1h are 11017 to 11027, but Zeit10s and Zeit20s are
// 11034 and 11035, and Zeit750ms is 11234. A list sorted by duration has to name its ids, because
// counting upwards gives neither a complete nor a sorted list.
inline constexpr int Zeit15s = 11017;
inline constexpr int Zeit30s = 11018;
inline constexpr int Zeit45s = 11019;
inline constexpr int Zeit1min = 11020;
inline constexpr int Zeit1_5min = 11021;
inline constexpr int Zeit2min = 11022;
inline constexpr int Zeit5min = 11023;
inline constexpr int Zeit10min = 11024;
inline constexpr int Zeit15min = 11025;
inline constexpr int Zeit30min = 11026;
inline constexpr int Zeit1h = 11027;
inline constexpr int LCDBeleuchtungBei = 11028;
inline constexpr int DatumUhrzeitAnfordern = 11030;
inline constexpr int DatumUhrzeitAnfordernMit = 11031;
inline constexpr int FunktionDerBetriebsLED = 11032;
inline constexpr int AutomatischerWechsel = 11033;
inline constexpr int Zeit10s = 11034;
inline constexpr int Zeit20s = 11035;
inline constexpr int AenderungNachAutoWechselSpeichern = 11037;
inline constexpr int WechselInZweiteBedienebene = 11038;
inline constexpr int AenderungNachManuellemWechselSpeichern = 11039;
inline constexpr int Allgemein = 11050;
inline constexpr int LCD = 11051;
inline constexpr int Bedienebene = 11053;
// Text of LED mode 0 in kLedTexte, with mode 1 on the next id. The other modes take their ids from
// other groups: 2, 3 and 4 use 11083 to 11085, 5 uses 11080, and 6 and 7 use 11405 and 11406. A
// mode can therefore not be computed as id minus 11078.
inline constexpr int LEDImmerAUS = 11078;
inline constexpr int LEDImmerEIN = 11079;
// This id and the next differ only in polarity. Exchanging them in a combo list would reverse what
// the user reads while the stored value keeps its effect, so their order has to match the value
// each entry stands for.
inline constexpr int SperrenMit0FreigebenMit1 = 11212;
inline constexpr int SperrenMit1FreigebenMit0 = 11213;
inline constexpr int KeinTelegramm = 11215;
// The WieTasteY pair is 11216 and 11217, the WieTasteX pair 11303 and 11304, and WieTasteZ is the
// single id 11222. No fixed step leads from one key letter to another.
inline constexpr int WieTasteYBeimDruecken = 11216;
inline constexpr int WieTasteYBeimLoslassen = 11217;
inline constexpr int TelegrammBeimSperren = 11218;
inline constexpr int TasteXBeimSperren = 11219;
inline constexpr int TelegrammBeimFreigeben = 11220;
inline constexpr int TasteYBeimFreigeben = 11221;
inline constexpr int WieTasteZ = 11222;
inline constexpr int VerhaltenWaehrendDerSperrung = 11223;
inline constexpr int TasteZDerSperrfunktion = 11224;
inline constexpr int BeiNachtabsenkung = 11230;
inline constexpr int AlleTastenSperren = 11231;
inline constexpr int SperrverhaltenDerTasten = 11232;
inline constexpr int LeuchtdauerBetaetigungsanzeige = 11233;
inline constexpr int Zeit750ms = 11234;
inline constexpr int Zeit2_25s = 11235;
inline constexpr int Zeit3s = 11236;
inline constexpr int WieTasteXBeimDruecken = 11303;
inline constexpr int WieTasteXBeimLoslassen = 11304;
inline constexpr int SperrenDerTasten = 11310;
inline constexpr int FehlerBeimAnlegenDesObjekts = 11345;
inline constexpr int BeiTastendruckOderSchaltobjekt = 11347;
inline constexpr int BeiNachtabsenkungOderTastendruck = 11348;
// Anzeige1 to Anzeige5 are a closed run, so number n has the id 11356 + n: n = 3 gives 11359,
// which is Anzeige3. The run ends there; n = 6 would give 11362, the id of
// AnzahlAnzeigenBedienebene1.
inline constexpr int Anzeige1 = 11357;
inline constexpr int Anzeige2 = 11358;
inline constexpr int Anzeige3 = 11359;
inline constexpr int Anzeige4 = 11360;
inline constexpr int Anzeige5 = 11361;
inline constexpr int AnzahlAnzeigenBedienebene1 = 11362;
inline constexpr int ZeitWechselAnzeigen = 11363;
inline constexpr int FormatExternerWert = 11364;
inline constexpr int EinheitFuerExternerWert = 11365;
inline constexpr int VorzeichenExternerWert = 11366;
inline constexpr int ExternerWertNurEinmal = 11368;
inline constexpr int AnlegenExternerWert = 11369;
inline constexpr int ExternerWertSchonVorhanden = 11370;
inline constexpr int ExternerWert = 11371;
inline constexpr int Format1Byte = 11372;
inline constexpr int Format2Byte = 11373;
inline constexpr int EinheitKeine = 11374;
inline constexpr int EinheitGradC = 11375;
inline constexpr int EinheitGradF = 11376;

// Controller.
inline constexpr int AenderungStandbyTemperaturHeizen = 11002;
inline constexpr int AenderungStandbyTemperaturKuehlen = 11003;
inline constexpr int AenderungNachtabsenkungTemperaturHeizen = 11004;
inline constexpr int AenderungNachtabsenkungTemperaturKuehlen = 11005;
inline constexpr int AenderungKomforttemperatur = 11006;
// Separate from SchaltenKeineFunktion (11088) and TastenfunktionKeine (11093). Each has its own
// table entry, so a change to one text does not reach the others; take the id of the group the row
// belongs to.
inline constexpr int KeineFunktion = 11043;
inline constexpr int Heizen = 11044;
inline constexpr int Kuehlen = 11045;
inline constexpr int HeizenUndKuehlen = 11046;
inline constexpr int ZweistufigesHeizen = 11047;
inline constexpr int ZweistufigesKuehlen = 11048;
inline constexpr int Betriebsart = 11049;
// Not the same entry as StetigreglerName (11042), which stands in the group for the main program
// and the reconstruction. Exchanging the two compiles without a warning, as both are plain int
// constants.
inline constexpr int Stetigregler = 11052;
inline constexpr int KomfortBetrieb = 11054;
inline constexpr int StandbyBetrieb = 11055;
inline constexpr int NachtBetrieb = 11056;
inline constexpr int FrostHitzeschutz = 11057;
inline constexpr int ReglerGesperrt = 11058;
inline constexpr int Heizbetrieb = 11059;
inline constexpr int ReglerAus = 11060;
inline constexpr int Frostalarm = 11061;
inline constexpr int FunktionDesStatusobjekts = 11062;
inline constexpr int VerhaltenBeiNachtStandbyAuf0 = 11063;
inline constexpr int VerhaltenBeiKomfortBetriebAuf0 = 11064;
inline constexpr int ZustandDesPraesenztastersLoeschen = 11065;
inline constexpr int ZustandDesPraesenztastersWiederherstellen = 11066;
inline constexpr int ZustandDesPraesenztastersUnveraendert = 11067;
inline constexpr int ZeitEinstellen = 11068;
inline constexpr int Unendlich = 11069;
inline constexpr int VerlaengerungsdauerDesKomfortbetriebs = 11070;
inline constexpr int DauerDerKomfortverlaengerungMinuten = 11071;
// The kinds from here to Schaltende2PunktRegelung are 11161 to 11164, but StetigePRegelung and
// SchaltendePRegelungPWM are 11342 and 11343. A list that offers both sorts cannot be filled by
// counting up: the id after 11164 is already ArtDerHeizregelung.
inline constexpr int StetigePIRegelung = 11161;
inline constexpr int SchaltendePIRegelungPWM = 11162;
inline constexpr int Stetige2PunktRegelung = 11163;
inline constexpr int Schaltende2PunktRegelung = 11164;
inline constexpr int ArtDerHeizregelung = 11165;
inline constexpr int HystereseHeizenK = 11166;
inline constexpr int HystereseKuehlenK = 11167;
// The order of this run differs from that of the ZusatzHeizung ids. Here it is Warmwasser,
// Fussboden, Geblaesekonvektor, SplitUnit (11168 to 11171), there Fussboden, Geblaesekonvektor,
// SplitUnit, Warmwasser (11333 to 11336). Adding 165 to HeizungWarmwasser gives 11333, which is
// ZusatzHeizungFussboden, so map the entries by name.
inline constexpr int HeizungWarmwasser = 11168;
inline constexpr int HeizungFussboden = 11169;
inline constexpr int HeizungGeblaesekonvektor = 11170;
inline constexpr int HeizungSplitUnit = 11171;
inline constexpr int HeizungUeberRegelparameter = 11172;
inline constexpr int HeizungElektro = 11173;
inline constexpr int ArtDerHeizung = 11174;
inline constexpr int ArtDerZusatzstufe = 11175;
inline constexpr int HystereseZusatzHeizenK = 11176;
inline constexpr int ArtDerZusatzheizung = 11177;
inline constexpr int ArtDerKuehlregelung = 11178;
// For the three ids from here to KuehlungSplitUnit the ZusatzKuehlung counterpart lies 150 higher:
// 11179 + 150 = 11329. The step stops working at KuehlungUeberRegelparameter, where 11182 + 150 =
// 11332 is ZusatzHeizungElektro.
inline constexpr int KuehlungKuehldecke = 11179;
inline constexpr int KuehlungGeblaesekonvektor = 11180;
inline constexpr int KuehlungSplitUnit = 11181;
inline constexpr int KuehlungUeberRegelparameter = 11182;
inline constexpr int RegelartDerZusatzkuehlung = 11183;
inline constexpr int HystereseZusatzKuehlenK = 11184;
inline constexpr int ArtDerZusatzkuehlung = 11185;
inline constexpr int ArtDerKuehlung = 11209;
inline constexpr int ProportionalbereichHeizenK = 11282;
inline constexpr int NachstellzeitHeizenMin = 11283;
inline constexpr int ProportionalbereichZusatzheizenK = 11284;
inline constexpr int ProportionalbereichKuehlenK = 11286;
inline constexpr int NachstellzeitKuehlenMin = 11287;
inline constexpr int ProportionalbereichZusatzkuehlenK = 11288;
inline constexpr int Funktionalitaet = 11312;
inline constexpr int Ausfuehrung = 11313;
inline constexpr int EinfacherStetigregler = 11314;
inline constexpr int AlleObjekteUndParameter = 11315;
inline constexpr int ZweiteBedienebene = 11317;
inline constexpr int ZusatzKuehlungKuehldecke = 11329;
inline constexpr int ZusatzKuehlungGeblaesekonvektor = 11330;
inline constexpr int ZusatzKuehlungSplitUnit = 11331;
inline constexpr int ZusatzHeizungFussboden = 11333;
inline constexpr int ZusatzHeizungGeblaesekonvektor = 11334;
inline constexpr int ZusatzHeizungSplitUnit = 11335;
inline constexpr int ZusatzHeizungWarmwasser = 11336;
inline constexpr int StetigePRegelung = 11342;
inline constexpr int SchaltendePRegelungPWM = 11343;
inline constexpr int AenderungBetriebsartInBedienebene2 = 11367;
inline constexpr int Lueftersteuerung = 11377;
inline constexpr int LuefterBetriebsart = 11378;
inline constexpr int AnzahlLuefterstufen = 11379;
inline constexpr int Luefterstufen3 = 11380;
inline constexpr int Luefterstufen4 = 11381;
inline constexpr int UeberWertobjektKonnex = 11382;
inline constexpr int UeberSchaltobjekte1Bit = 11383;
inline constexpr int LuefterBetriebsmodusUmschaltung = 11384;
inline constexpr int SchwellwertAus1 = 11385;
inline constexpr int SchwellwertStufe12 = 11386;
inline constexpr int SchwellwertStufe23 = 11387;
inline constexpr int SchwellwertStufe34 = 11388;
inline constexpr int HystereseSchwellwerte = 11389;
inline constexpr int WartezeitStufenumschaltung = 11390;
inline constexpr int Stufenbegrenzung = 11391;
inline constexpr int StufenbegrenzungKeine = 11392;
// Stufe1 to Stufe3 are 11393 to 11395, but Stufe4 is 11398. Computing 11392 + n works for n = 1 to
// 3 only; n = 4 gives 11396, which is KeineZwangsstellung. Code that handles four stages has to
// name Stufe4 itself.
inline constexpr int Stufe1 = 11393;
inline constexpr int Stufe2 = 11394;
inline constexpr int Stufe3 = 11395;
inline constexpr int KeineZwangsstellung = 11396;
inline constexpr int ZwangsstellungAUS = 11397;
inline constexpr int Stufe4 = 11398;
inline constexpr int VerhaltenBeiZwangsstellung = 11399;
inline constexpr int ObjektwertFuerAutomatikbetrieb = 11400;
inline constexpr int UeberWertobjektEis14 = 11407;
inline constexpr int BeruecksichtigungAussentemperatur = 11408;
inline constexpr int BetriebsmodusUmschaltung = 11409;
inline constexpr int BetriebsmodusNachReset = 11410;

// Controller set-points.
inline constexpr int KomfortbetriebGradC = 11238;
inline constexpr int AbsenkungStandbybetriebK = 11239;
inline constexpr int AbsenkungNachtbetriebK = 11240;
inline constexpr int FrostschutzGradC = 11241;
inline constexpr int TotzoneK = 11242;
inline constexpr int AnhebungStandbybetriebK = 11243;
inline constexpr int AnhebungNachtbetriebK = 11244;
inline constexpr int HitzeschutzGradC = 11245;
inline constexpr int Stufenabstand = 11311;

// Room temperature measurement.
inline constexpr int AbgleichwertK = 11246;
// A different id from Zeit1h (11027), although both names give the same length of time. The two
// table entries are independent, so one row can show minutes while another shows hours.
inline constexpr int Zeit60min = 11247;
inline constexpr int Zeit90min = 11248;
inline constexpr int Zeit120min = 11249;
inline constexpr int Sturz3KProMin = 11250;
inline constexpr int Sturz4KProMin = 11251;
inline constexpr int Sturz5KProMin = 11252;
inline constexpr int SendenAenderungUmK = 11253;
inline constexpr int SendenBeiAenderung = 11254;
inline constexpr int WertungExternerEingang = 11255;
inline constexpr int Temperatursturzerkennung = 11256;
inline constexpr int TemperatursturzerkennungNach = 11257;
inline constexpr int RueckkehrAusTemperatursturzerkennung = 11258;

// Actuating-value output.
inline constexpr int Invertiert = 11225;
inline constexpr int AusgabeNormal = 11260;
inline constexpr int AutomatischesSendenBeiAenderungUm = 11261;
inline constexpr int AutomatischesSenden = 11262;
inline constexpr int ZykluszeitStellgroesseSenden = 11263;
inline constexpr int AusgabeZusatzstufeHeizen = 11264;
inline constexpr int AusgabeDerStellgroesseHeizen = 11265;
inline constexpr int AusgabeZusatzstufeKuehlen = 11266;
inline constexpr int AusgabeDerStellgroesseKuehlen = 11267;
inline constexpr int Telegrammratenbegrenzung = 11268;
inline constexpr int HeizenUndKuehlenSenden = 11269;
inline constexpr int UmschaltenZwischenHeizenUndKuehlen = 11270;
inline constexpr int Regelung = 11271;
inline constexpr int ZykluszeitSchaltendeStellgroesse = 11272;
inline constexpr int Zeit40min = 11273;
inline constexpr int Getrennt = 11274;
inline constexpr int GemeinsamAufObjektHeizen = 11275;
inline constexpr int Automatisch = 11276;
inline constexpr int MitObjektHeizenKuehlen = 11277;
inline constexpr int EinTelegrammProMinute = 11327;
inline constexpr int TelegrammbegrenzungGesperrt = 11328;
inline constexpr int PwmZyklus0Bis = 11349;
inline constexpr int PwmZyklus100Ab = 11350;

// Key LED.
inline constexpr int Taste = 11186;
inline constexpr int LedBezeichnung = 11210;
// By number this is the neighbour of Invertiert (11225), which is listed with the actuating-value
// output. Both belong to a normal and inverted choice, so look in both groups before adding
// another id for it.
inline constexpr int NichtInvertiert = 11226;
inline constexpr int TypDesStatusobjektes = 11227;

// Lock behaviour.
inline constexpr int TasteSperren = 11211;
inline constexpr int SperrenDerTaste = 11214;
inline constexpr int Sperrobjekt = 11346;

// Key and function container.
inline constexpr int Tastenfunktion = 11074;
// Names as short as Fehler, LED, Ja or Wert can easily meet a local name or a member.
// TFunktionBasis.cpp brings in only Text with a using declaration and writes the constants with
// their namespace, which keeps such clashes out.
inline constexpr int Fehler = 11075;
inline constexpr int TastenfunktionUnbekannt = 11076;
inline constexpr int ErzeugeTastenfunktion = 11077;
// The key function names are scattered: 11093 to 11095, 11123, 11154 to 11157, 11187 and 11404.
// Going from a function kind to its text needs a table or a switch, not an offset from this id.
inline constexpr int TastenfunktionKeine = 11093;
inline constexpr int Schalten = 11094;
inline constexpr int Dimmen = 11095;
inline constexpr int Jalousie = 11123;
inline constexpr int DimmwertgeberEIS6 = 11154;
inline constexpr int HelligkeitswertgeberEIS5 = 11155;
inline constexpr int PraesenzTaste = 11156;
inline constexpr int Lichtszenennebenstelle = 11157;
inline constexpr int SollwertveraenderungStellradfunktion = 11187;
inline constexpr int Tastenbezeichnung = 11281;
inline constexpr int Luefterstufen = 11404;

// Key function: no function.
inline constexpr int LEDStatusobjekt = 11080;
// Caption of the row TFunktionBasis::BuildInfoWindow adds after the function's own rows. The
// entries below that caption come from kLedTexte.
inline constexpr int FunktionDerStatusLED = 11082;
// TFunktionBasis::Paste appends this text, after a line break, to its message when the copied LED
// mode needs an object that cannot be made. The old mode is back in place at that point.
inline constexpr int LEDKonnteNichtErzeugtWerden = 11344;

// Key function: switching.
inline constexpr int Statusanzeige = 11083;
// LED mode 3 in kLedTexte; the ids before and after it are modes 2 and 4. StatusLedWerte of
// TFunktionBasis offers mode 4 but neither 2 nor 3, so these two reach a combo only through a list
// that asks for them.
inline constexpr int InvertierteStatusanzeige = 11084;
inline constexpr int Betaetigungsanzeige = 11085;
inline constexpr int FunktionTasteLosgelassen = 11086;
inline constexpr int FunktionTasteGedrueckt = 11087;
inline constexpr int SchaltenKeineFunktion = 11088;
inline constexpr int SchaltenEIN = 11089;
inline constexpr int SchaltenUM = 11090;
inline constexpr int SchaltenAUS = 11091;

// Key function: dimming.
inline constexpr int Nein = 11096;
// Nein comes before Ja. A row built by AddIndexRow with the two in this order stores the position,
// thus 0 for Nein and 1 for Ja; listing Ja first would turn the meaning of stored values round.
inline constexpr int Ja = 11097;
inline constexpr int Telegrammwiederholung = 11098;
inline constexpr int Stoptelegramm = 11099;
inline constexpr int DunklerAUS = 11100;
inline constexpr int HellerEIN = 11101;
inline constexpr int HellerDunklerUM = 11102;
inline constexpr int DimmenTastenfunktion = 11103;
// The seven Prozent ids are a closed run, so position p from 0 to 6 has the id 11104 + p: p = 3
// gives 11107, Prozent12_5. The percentage itself does not follow from the id by a constant step.
inline constexpr int Prozent1_5 = 11104;
inline constexpr int Prozent3 = 11105;
inline constexpr int Prozent6 = 11106;
inline constexpr int Prozent12_5 = 11107;
inline constexpr int Prozent25 = 11108;
inline constexpr int Prozent50 = 11109;
inline constexpr int Prozent100 = 11110;
inline constexpr int HellerDimmenUm = 11111;
inline constexpr int DunklerDimmenUm = 11112;
inline constexpr int ZeitZwischenSchaltenUndDimmenFaktor = 11113;
inline constexpr int Zeit200ms = 11114;
inline constexpr int Zeit300ms = 11115;
inline constexpr int Zeit400ms = 11116;
inline constexpr int Zeit500ms = 11117;
inline constexpr int Zeit800ms = 11118;
inline constexpr int Zeit1s = 11119;
inline constexpr int Zeit1_5s = 11120;
inline constexpr int Zeit2s = 11121;
inline constexpr int ZeitZwischenZweiDimmtelegrammen = 11122;

// Key function: blinds.
inline constexpr int StepMoveStep = 11124;
inline constexpr int MoveStep = 11125;
inline constexpr int StepMove = 11126;
inline constexpr int MoveStepOderStep = 11127;
inline constexpr int Bedienkonzept = 11128;
inline constexpr int JalousieAUF = 11129;
inline constexpr int JalousieAB = 11130;
inline constexpr int JalousieUM = 11131;
inline constexpr int JalousieTastenfunktion = 11132;
inline constexpr int Zeit8ms = 11133;
inline constexpr int Zeit130ms = 11134;
inline constexpr int Zeit2_1s = 11135;
inline constexpr int Zeit33s = 11136;
inline constexpr int LamellenverstellzeitBasis = 11137;
inline constexpr int LamellenverstellzeitFaktor = 11138;
inline constexpr int ZeitZwischenStepUndMoveBasis = 11139;
inline constexpr int ZeitZwischenStepUndMoveFaktor = 11140;

// Key function: light-scene extension.
inline constexpr int OhneSpeicherfunktion = 11141;
inline constexpr int MitSpeicherfunktion = 11142;
inline constexpr int Lichtszenenabruf = 11143;
inline constexpr int Lichtszene1Bis64 = 11144;

// Key function: value transmitter.
inline constexpr int WertverstellungGesperrt = 11145;
inline constexpr int WertverstellungFreigegeben = 11146;
inline constexpr int WerteverstellungLangerTastendruck = 11147;
// A separate id from Zeit500ms (11117) of the dimming group. The names give the same time, but
// each group refers to its own table entry.
inline constexpr int Zeit0_5s = 11150;
inline constexpr int ZeitZwischenZweiTelegrammen = 11151;
inline constexpr int Schrittweite = 11152;
inline constexpr int Wert = 11153;

// Key function: brightness value transmitter.
inline constexpr int Helligkeit = 11160;

// Key function: presence key.
inline constexpr int InternEIN = 11193;
inline constexpr int InternAUS = 11194;
inline constexpr int InternUM = 11195;
// The three ids from here repeat the order EIN, AUS, UM of InternEIN, InternAUS and InternUM, with
// a telegram added. The step is 3: InternUM is 11195, and 11195 + 3 = 11198 is
// UMTelegrammUndInternUM.
inline constexpr int EinsTelegrammUndInternEIN = 11196;
inline constexpr int NullTelegrammUndInternAUS = 11197;
inline constexpr int UMTelegrammUndInternUM = 11198;
inline constexpr int FunktionPraesenztastendruck = 11199;

// Key function: set-point shift.
inline constexpr int NachUntenNegativ = 11189;
inline constexpr int NachObenPositiv = 11190;
inline constexpr int ToggelnBeiTastendruck = 11191;
inline constexpr int RichtungDerSollwertveraenderung = 11192;
inline constexpr int Kelvin0_5 = 11200;
inline constexpr int Kelvin1 = 11201;
inline constexpr int Kelvin1_5 = 11202;
inline constexpr int Kelvin2 = 11203;
inline constexpr int SchrittweiteDerSollwertveraenderung = 11204;
inline constexpr int AUSTelegramm = 11205;
inline constexpr int EINTelegramm = 11206;
inline constexpr int EINUndAUSTelegramm = 11207;
inline constexpr int SollwertveraenderungLoeschen = 11208;

// Key function: fan stages.
inline constexpr int Automatik = 11401;
inline constexpr int Manuell = 11402;
inline constexpr int FunktionTastendruck = 11403;
// LED mode 6 in kLedTexte, followed by mode 7. The list from TFunktionBasis::StatusLedWerte leaves
// both out, so a combo shows them only when LedWerte is called with 6 or 7.
inline constexpr int EinWennAutomatik = 11405;
inline constexpr int EinWennManuell = 11406;

// Used only by the main program (device instance, main window, dialogs)
// and by the reconstruction.
inline constexpr int StetigreglerName = 11042;
// Not to be confused with Taste (11186) in the key LED group; the two ids lead to different table
// entries.
inline constexpr int TasteName = 11072;
inline constexpr int BetriebsartUnbekannt = 11092;
inline constexpr int Sperrverhalten = 11228;
inline constexpr int LED = 11229;
inline constexpr int Sollwerte = 11237;
inline constexpr int Raumtemperaturmessung = 11259;
inline constexpr int StellgroessenAusgabe = 11278;
inline constexpr int QorDeuRtf = 11279;
inline constexpr int QorHlp = 11280;
inline constexpr int VorschauMenue = 11290;
inline constexpr int Vorschau = 11291;
inline constexpr int AlleDateienFilter = 11292;
inline constexpr int ExportBeendet = 11293;
inline constexpr int EtsObjektLoeschenFehler = 11294;
inline constexpr int LoescheEtsObjekte = 11295;
inline constexpr int ErzeugeEtsObjekte = 11296;
inline constexpr int InitialisierungsdateiAuswaehlen = 11297;
inline constexpr int DataWurdeNichtGespeichert = 11298;
inline constexpr int Initialisierungsvorlage = 11299;
inline constexpr int InitialisierungKeine = 11300;
inline constexpr int BenutzerFragen = 11301;
inline constexpr int FolgendeDateiBenutzen = 11302;
inline constexpr int GeraetErzeugen = 11305;
inline constexpr int InitialisierungOhneWeitereDaten = 11306;
inline constexpr int PraesenzTasteNurZweimal = 11308;
inline constexpr int TastenfunktionErstellen = 11309;
inline constexpr int Hardware = 11318;
inline constexpr int Compiler = 11319;
inline constexpr int QorFirmwareVersion = 11320;
inline constexpr int QorFirmwareDatei = 11321;
inline constexpr int Download = 11322;
inline constexpr int Wiederholungen = 11323;
inline constexpr int NaechsterDownloadAlles = 11324;
inline constexpr int ZuruecksetzenMenue = 11325;
inline constexpr int FehlerInitialisierungsdatei = 11326;
inline constexpr int MaximaleAnzahlGruppenadressen = 11337;
inline constexpr int MaximaleAnzahlVerbindungen = 11338;
inline constexpr int InitialisierungKeineFunktionHinweis = 11339;
inline constexpr int InitialisierungBenutzerFragenHinweis = 11340;
inline constexpr int InitialisierungDateiHinweis = 11341;
inline constexpr int RaumControllerAuslesen = 11351;
inline constexpr int RaumController = 11352;
inline constexpr int AuslesenFehler = 11354;
inline constexpr int RekonstruktionReglerFehler = 11355;
inline constexpr int RekonstruktionTastenFehler = 11356;
inline constexpr int UnbekannteApplikation = 11411;

// Held in the table, shown nowhere.
inline constexpr int HelligkeitDerLCDBeleuchtung = 11029;
inline constexpr int AutomatischerWechselNach = 11036;
inline constexpr int HelligkeitNormal = 11040;
inline constexpr int HelligkeitHell = 11041;
inline constexpr int Leer = 11073;
inline constexpr int InvertiertesLEDStatusobjekt = 11081;
// The names in this group keep the numbering free of holes: this id and the next fill the space
// between 11147 and 11150. Their numbers are taken, so a new text needs an id beyond them.
inline constexpr int WertgeberEIS14 = 11148;
inline constexpr int WertgeberTastenfunktion = 11149;
inline constexpr int HelligkeitswertgeberEIS5Alt = 11158;
inline constexpr int AnalogwertgeberTastenfunktion = 11159;
inline constexpr int ReglerBedienungTastenfunktion = 11188;
inline constexpr int NachstellzeitZusatzheizenMin = 11285;
inline constexpr int NachstellzeitZusatzkuehlenMin = 11289;
inline constexpr int LadeUndInitialisiereGeraet = 11307;
inline constexpr int ObjektauswahlUndAlleParameter = 11316;
inline constexpr int ZusatzHeizungElektro = 11332;
inline constexpr int GeraeteerkennungFehler = 11353;

// Equal to AnzeigeErsteBedienebene, the lowest id above. Both bounds are inclusive, so the range
// spans 11411 - 11000 + 1 = 412 ids, and each of them has exactly one name in this namespace.
inline constexpr int kErsteId = 11000;
// Equal to UnbekannteApplikation. A text added behind it has to raise this bound too, or the range
// no longer covers every named id.
inline constexpr int kLetzteId = 11411;

// The text of an id (Windows-1252); empty for an id the table does not hold
// and while the unit is not loaded. The reference stays valid until the unit ends.
const AnsiString& Text(int id);

// Counted start and end of the unit: the first start loads the table, the
// end that balances the first start frees it.
void UnitStart();
// Has to be called once for each UnitStart. After two starts the first end leaves the table loaded
// and the second frees it; from then on references obtained from Text are invalid, so a text
// needed longer has to be copied.
void UnitEnd();
// Lets a caller tell the two reasons for an empty result of Text apart: an id that the table does
// not hold, or a unit that is not loaded.
bool IsLoaded();

}  // namespace Sprqormodel
