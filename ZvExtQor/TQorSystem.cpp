/*
 * Represents one Qor device in the project tree: it stores the device settings in a chain of
 * database records, shows them as rows of a property grid and takes the edits back. The member
 * fields are the shared state: InitFromDB fills them through the read methods, Write saves them
 * through the matching write methods, and BuildInfoWindow turns them into rows. An edit comes back
 * with the tag of its row, which picks the field and decides which views are refreshed. Settings
 * tied to a communication object first go through ModifyObject, and the field changes only if that
 * succeeds. The third record and the rows for several displays depend on the variant that
 * IsVersionQor7704 reports.
 */
#include "TQorSystem.h"

#include <memory>

#include "ChangeSupport.h"
#include "E_QorSystem.h"
#include "ErrorBox.h"
#include "ModelSupport.h"
#include "Prompt.h"
#include "RecordChain.h"
#include "RecordTypes.h"
#include "Sprmivobase.h"
#include "Sprqormodel.h"
#include "TComboWert.h"
#include "TStringList.h"
#include "Trace.h"

namespace {

using qormodel::handleIndexText;
using qormodel::lowByte;

using Sprqormodel::Text;
using S = T_DB_EnumQorSystem;

constexpr const char* kSourceFile = "QorSystem";

// Tells whether a lighting mode needs the switching object. ModifyBeleuchtungsObjekt and
// addLcdRows both rely on it, so a new mode that uses the object must be added here for the object
// and its telegram row to stay in step.
bool mitSchaltobjekt(int modus) {
  return modus == S::liBeiSchaltobjekt || modus == S::liBeiTastendruckOderSchaltobjekt;
}

// Inverse of the TCell::IsOpen calls in writeMain: group states are stored as plain flags and
// turned back into open or closed here.
TCell::TEnumGroupTitleState stateFromFlag(bool open) { return open ? TCell::gtsOpen : TCell::gtsClosed; }

}  // namespace

// The ETS ids arrive as long and are narrowed to int for the base class, so they must fit into an
// int. MitLcd set here holds until readMain replaces it with the stored flag.
TQorSystem::TQorSystem(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, long etsId1,
                       long etsId2, int handle, bool mitLcd)
    : TMivoEtsDevice(hostWindow, systemHandle, parentHandle, std::move(name), static_cast<int>(etsId1),
                     static_cast<int>(etsId2), handle),
      MitLcd(mitLcd) {
  QOR_TRACE("TQorSystem::TQorSystem");
  // Runs after the base class is built, because it registers the tags on this object; the call
  // always reaches this class's own version, even when a derived object is being constructed.
  SetGlobalParameter();
}

TQorSystem::~TQorSystem() { QOR_TRACE("TQorSystem::~TQorSystem"); }

int TQorSystem::GetQuickHelpIndexOffset() const {
  QOR_TRACE("TQorSystem::GetQuickHelpIndexOffset");
  return QuickHelpIndexOffset;
}

// The argument is ignored: callers get the base name built with false, even when they pass true as
// Import does.
AnsiString TQorSystem::GetName(bool) const {
  QOR_TRACE("TQorSystem::GetName");
  return TMivoEtsDevice::GetName(false);
}

int TQorSystem::GetTyp() {
  QOR_TRACE("TQorSystem::GetTyp");
  return ncQorSytem;
}

int TQorSystem::ListStyle() {
  QOR_TRACE("TQorSystem::ListStyle");
  return 1;
}

int TQorSystem::GetIcon() {
  QOR_TRACE("TQorSystem::GetIcon");
  return 29;
}

// The device is a leaf in the tree: it accepts no children and no drops, and Drop does nothing.
bool TQorSystem::AllowChild(int) {
  QOR_TRACE("TQorSystem::AllowChild");
  return false;
}

bool TQorSystem::AllowDrop(TDataBasis*) {
  QOR_TRACE("TQorSystem::AllowDrop");
  return false;
}

void TQorSystem::Drop(TDataBasis*) { QOR_TRACE("TQorSystem::Drop"); }

bool TQorSystem::GlobalParameterEnabled() {
  QOR_TRACE("TQorSystem::GlobalParameterEnabled");
  return true;
}

void TQorSystem::BuildOrdner(std::map<int, TDataBasis*>&) { QOR_TRACE("TQorSystem::BuildOrdner"); }

int TQorSystem::GetMaxObjekte() {
  QOR_TRACE("TQorSystem::GetMaxObjekte");
  return -1;
}

void TQorSystem::SetAnzahlTasten(int anzahl) {
  QOR_TRACE("TQorSystem::SetAnzahlTasten");
  AnzahlTasten = anzahl;
}

void TQorSystem::SetTastenAnordnung(unsigned short anordnung) {
  QOR_TRACE("TQorSystem::SetTastenAnordnung");
  TastenAnordnung = anordnung;
}

int TQorSystem::GetAnzahlTasten() const {
  QOR_TRACE("TQorSystem::GetAnzahlTasten");
  return AnzahlTasten;
}

unsigned short TQorSystem::GetTastenAnordnung() const {
  QOR_TRACE("TQorSystem::GetTastenAnordnung");
  return TastenAnordnung;
}

bool TQorSystem::GetMitLcd() const {
  QOR_TRACE("TQorSystem::GetMitLcd");
  return MitLcd;
}

// These nine tags are the same ones that WriteGlobalParameter hands on, four from the main record
// and five from the second. A tag added here needs a matching line there, or its value is not
// carried into the records.
void TQorSystem::SetGlobalParameter() {
  QOR_TRACE("TQorSystem::SetGlobalParameter");
  qormodel::enableGlobalParameters(
      *this, {kTagAnzeigeBedienebene1, kTagErsteAnzeigeBedienebene2, kTagLeuchtdauerBetaetigung, kTagZeitAutoWechsel,
              kTagFunktionBetriebsLed, kTagAutoWechselBedienebene1, kTagWechselBedienebene2,
              kTagSpeichernNachAutoWechsel, kTagSpeichernNachManuellemWechsel});
}

// Asks the Variante helper, which Write and InitFromDB also consult about the third record, so the
// grid and the storage follow the same source.
bool TQorSystem::IsVersionQor7704() {
  QOR_TRACE("TQorSystem::IsVersionQor7704");
  return Variante.is(*this);
}

// Records.

void TQorSystem::writeMain(TDatenStruktur& rec) {
  QOR_TRACE("TQorSystem::writeMain");
  // Slot numbers are the storage format and must mirror readMain exactly; moving one side alone
  // would load old projects into the wrong fields. Param1 to Param6 are not touched here, and
  // Import finds the position id in Param1.
  rec.Param7 = TasteBeimSperren;
  rec.Param8 = TasteBeimFreigeben;
  rec.Param9 = TasteSperrfunktion;
  rec.Param10 = AnzeigeBedienebene1;
  rec.Param11 = ErsteAnzeigeBedienebene2;
  rec.Param12 = LcdBeleuchtung;
  rec.Param13 = DauerLcdBeleuchtung;
  rec.Param14 = Reserve6;
  rec.Param15 = ZeitAutoWechsel;
  rec.Param16 = LeuchtdauerBetaetigung;
  rec.Param17 = SperrenMit;
  rec.Param18 = TelegrammBeimSperren;
  rec.Param19 = TelegrammBeimFreigeben;
  rec.Bool5 = MitLcd;
  // The open or closed state of the groups is saved with the device, so the grid comes back as the
  // user left it.
  rec.Bool6 = TCell::IsOpen(StatusAllgemein);
  rec.Bool7 = TCell::IsOpen(StatusLcd);
  rec.Bool8 = TCell::IsOpen(StatusBedienebene);
  rec.Bool9 = TCell::IsOpen(StatusSperrverhalten);
  rec.Bool10 = TCell::IsOpen(StatusReserve);
}

// Must stay the mirror image of readSecond. Note that slots 10 to 13 do not follow the order of
// the rows in the grid, and that the number of keys is kept here, not in the main record.
void TQorSystem::writeSecond(TDatenStruktur& rec) {
  QOR_TRACE("TQorSystem::writeSecond");
  rec.Param6 = LcdBeleuchtungBei;
  rec.Param7 = DatumUhrzeitAnfordern;
  rec.Param8 = DatumUhrzeitAnfordernMit;
  rec.Param9 = FunktionBetriebsLed;
  rec.Param10 = AutoWechselBedienebene1;
  rec.Param11 = SpeichernNachAutoWechsel;
  rec.Param12 = WechselBedienebene2;
  rec.Param13 = SpeichernNachManuellemWechsel;
  rec.Param14 = AlleTastenSperren;
  rec.Param15 = VerhaltenWaehrendSperrung;
  rec.Param16 = AnzahlTasten;
}

// Holds the values of the variant with several displays. Param7 and Param10 are left out on both
// sides, here and in readThird. Display 1 is missing because it shares AnzeigeBedienebene1, which
// writeMain already stores.
void TQorSystem::writeThird(TDatenStruktur& rec) {
  QOR_TRACE("TQorSystem::writeThird");
  rec.Param1 = AnzahlAnzeigenBedienebene1;
  rec.Param2 = Anzeige2;
  rec.Param3 = Anzeige3;
  rec.Param4 = Anzeige4;
  rec.Param5 = Anzeige5;
  rec.Param6 = FormatExternerWert;
  rec.Param8 = EinheitExternerWert;
  rec.Param9 = VorzeichenExternerWert;
  rec.Param11 = ZeitWechselAnzeigen;
}

// Also used by Import, which has to save and restore the fields that must not come from the source
// device.
void TQorSystem::readMain(const TDatenStruktur& rec) {
  QOR_TRACE("TQorSystem::readMain");
  // The three key numbers are taken as full integers, unlike the selections below, which are cut
  // to a byte before they are cast to their enum or stored.
  TasteBeimSperren = rec.Param7;
  TasteBeimFreigeben = rec.Param8;
  TasteSperrfunktion = rec.Param9;
  AnzeigeBedienebene1 = static_cast<TEnumAnzeigeBedienebene>(lowByte(rec.Param10));
  ErsteAnzeigeBedienebene2 = static_cast<TEnumAnzeigeBedienebene>(lowByte(rec.Param11));
  LcdBeleuchtung = static_cast<TEnumLcdIllumination>(lowByte(rec.Param12));
  DauerLcdBeleuchtung = lowByte(rec.Param13);
  Reserve6 = lowByte(rec.Param14);
  ZeitAutoWechsel = lowByte(rec.Param15);
  LeuchtdauerBetaetigung = lowByte(rec.Param16);
  SperrenMit = lowByte(rec.Param17);
  TelegrammBeimSperren = lowByte(rec.Param18);
  TelegrammBeimFreigeben = lowByte(rec.Param19);
  // Overwrites the value given to the constructor, so after loading, the record decides whether
  // the LCD group appears.
  MitLcd = rec.Bool5;
  StatusAllgemein = stateFromFlag(rec.Bool6);
  StatusLcd = stateFromFlag(rec.Bool7);
  StatusBedienebene = stateFromFlag(rec.Bool8);
  StatusSperrverhalten = stateFromFlag(rec.Bool9);
  StatusReserve = stateFromFlag(rec.Bool10);
}

// Counterpart of writeSecond. It overwrites AnzahlTasten too, which is why Import puts the old
// number back afterwards.
void TQorSystem::readSecond(const TDatenStruktur& rec) {
  QOR_TRACE("TQorSystem::readSecond");
  LcdBeleuchtungBei = static_cast<TEnumBool>(lowByte(rec.Param6));
  DatumUhrzeitAnfordern = static_cast<TEnumBool>(lowByte(rec.Param7));
  DatumUhrzeitAnfordernMit = static_cast<TEnumBool>(lowByte(rec.Param8));
  FunktionBetriebsLed = lowByte(rec.Param9);
  AutoWechselBedienebene1 = static_cast<TEnumBool>(lowByte(rec.Param10));
  SpeichernNachAutoWechsel = static_cast<TEnumBool>(lowByte(rec.Param11));
  WechselBedienebene2 = static_cast<TEnumBool>(lowByte(rec.Param12));
  SpeichernNachManuellemWechsel = static_cast<TEnumBool>(lowByte(rec.Param13));
  AlleTastenSperren = static_cast<TEnumBool>(lowByte(rec.Param14));
  VerhaltenWaehrendSperrung = lowByte(rec.Param15);
  AnzahlTasten = rec.Param16;
}

// Counterpart of writeThird; called by InitFromDB only when the variant helper agrees and the
// record is found. Otherwise these fields keep the values they had before.
void TQorSystem::readThird(const TDatenStruktur& rec) {
  QOR_TRACE("TQorSystem::readThird");
  AnzahlAnzeigenBedienebene1 = rec.Param1;
  Anzeige2 = static_cast<TEnumAnzeigeBedienebene>(lowByte(rec.Param2));
  Anzeige3 = static_cast<TEnumAnzeigeBedienebene>(lowByte(rec.Param3));
  Anzeige4 = static_cast<TEnumAnzeigeBedienebene>(lowByte(rec.Param4));
  Anzeige5 = static_cast<TEnumAnzeigeBedienebene>(lowByte(rec.Param5));
  FormatExternerWert = static_cast<TEnumFormatExternerWert>(lowByte(rec.Param6));
  EinheitExternerWert = lowByte(rec.Param8);
  VorzeichenExternerWert = lowByte(rec.Param9);
  ZeitWechselAnzeigen = rec.Param11;
}

// Rebuilds the chain from scratch instead of updating it: base fields and main record first, then
// the old side records are deleted and new ones appended. The order matters, since each new record
// is created from the one before it.
void TQorSystem::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TQorSystem::Write");
  // Remembered up front because Next is reset below, and the old number is needed to delete the
  // old side records.
  const int alteKette = datensatz.Next;
  // Read before the old chain goes: it tells the variant when the host cannot.
  const int alterDritter = qormodel::Variant7704::storedThird(*this, datensatz);
  TMivoEtsDevice::Write(datensatz);
  writeMain(datensatz);
  // A value of 0 or less means there is no chain yet, as for a device that is saved for the first
  // time.
  if (alteKette > 0) MainHandle->DeleteNextDatenSatz(SystemHandle, Handle, alteKette);
  datensatz.Next = 0;
  TDatenStruktur* zweiter = GetNewNebenDatensatz(datensatz);
  // Without a second record there is nothing to hang a third on, so only the main record has been
  // filled at this point.
  if (zweiter == nullptr) return;
  writeSecond(*zweiter);
  zweiter->Next = 0;
  // Uses the third record noted before the deletion; by now the old chain can no longer be asked.
  if (!Variante.withThirdRecord(*this, alterDritter)) return;
  if (TDatenStruktur* dritter = GetNewNebenDatensatz(*zweiter)) {
    writeThird(*dritter);
    dritter->Next = 0;
  }
}

// Loads as far along the chain as records exist. A missing second or third record is no error: the
// fields it would have supplied simply keep their current values.
void TQorSystem::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TQorSystem::InitFromDB");
  TMivoEtsDevice::InitFromDB(datensatz);
  readMain(datensatz);
  if (datensatz.Next <= 0) return;
  const TDatenStruktur* zweiter = FindDatensatz(SystemHandle, datensatz.Next);
  if (zweiter == nullptr) return;
  readSecond(*zweiter);
  // The helper sees the second record before the third is looked up, so it can judge the variant
  // from it. When it declines, the third record is ignored even if Next points to one.
  if (!Variante.readThird(*this, *zweiter)) return;
  if (const TDatenStruktur* dritter = FindDatensatz(SystemHandle, zweiter->Next)) readThird(*dritter);
}

// Passes the whole set to the base class as soon as one record of this device type is in it; a set
// without one, including an empty set, is refused with false.
bool TQorSystem::Einfuegen(std::map<int, TDatenStruktur>& daten) {
  QOR_TRACE("TQorSystem::Einfuegen");
  for (const auto& entry : daten) {
    if (entry.second.Typ == ncQorSytem) return TMivoEtsDevice::Einfuegen(daten);
  }
  return false;
}

// Import and global parameters.

bool TQorSystem::Import(TDatenManager<TDatenStruktur>* store, bool mitObjekten, bool b, AnsiString& fehlerText,
                        int handle) {
  QOR_TRACE("TQorSystem::Import");
  // Missing source data ends the import with an E_QorSystem exception, while objects that cannot
  // be created are gathered in fehlerText and turn the result to false. All the lookups come
  // before the first change to this device, so a throw from them leaves its fields as they were.
  const AnsiString kopf = GetName(true) + ":\n";
  auto fehler = [&](const AnsiString& text) { return E_QorSystem(3, kopf + text, ObjectText, kSourceFile, __LINE__); };
  auto nichtGefunden = [&](int gesucht) {
    return fehler(Sprmivobase::Text(Sprmivobase::DatensatzNichtGefunden) + IntToStr(gesucht));
  };
  const int eigenePosId = GetPosId();

  TDatenStruktur haupt;
  // Without a usable handle the source is found by position: among the records of this type, the
  // first whose Param1 equals this device's own position id wins. With a handle of 1 or more that
  // exact record is taken.
  if (handle < 1) {
    std::unique_ptr<TDatenManager<TDatenStruktur>> gefiltert(store != nullptr ? store->Filter("Typ", ncQorSytem)
                                                                              : nullptr);
    // Also covers a null store, for which no filter is created. The other branch throws on null as
    // well, so store can be used without a check further down.
    if (!gefiltert) throw fehler(Sprmivobase::Text(Sprmivobase::ImportQuelleFehlt));
    bool gefunden = false;
    for (const auto& entry : gefiltert->Records()) {
      if (entry.second.Param1 == eigenePosId) {
        haupt = entry.second;
        gefunden = true;
        break;
      }
    }
    if (!gefunden) throw fehler(Sprmivobase::Text(Sprmivobase::KeineGueltigenDaten));
  } else if (store == nullptr || !store->FindDatensatz("Handle", handle, haupt)) {
    throw nichtGefunden(handle);
  }

  TDatenStruktur zweiter;
  // A main record without a successor is accepted, and zweiter then stays as it was constructed. A
  // successor that is named but cannot be found ends the import.
  if (haupt.Next >= 1 && !store->FindDatensatz("Handle", haupt.Next, zweiter)) throw nichtGefunden(haupt.Next);

  // The handle found above is passed on, not the parameter, so that the base class imports the
  // same record even when the search went by position.
  bool ergebnis = TMivoEtsDevice::Import(store, mitObjekten, b, fehlerText, haupt.Handle);
  const auto beleuchtung = static_cast<TEnumLcdIllumination>(lowByte(haupt.Param12));
  const auto datumUhrzeit = static_cast<TEnumBool>(lowByte(zweiter.Param7));
  const auto sperren = static_cast<TEnumBool>(lowByte(zweiter.Param14));
  // With objects, each of the three linked settings is taken over only after its object could be
  // adjusted. A failure adds a line to fehlerText and keeps the old value, but the remaining
  // settings are still tried. Without objects the values are copied directly.
  if (mitObjekten) {
    const AnsiString meldung = "\n" + Text(Sprqormodel::FehlerBeimAnlegenDesObjekts) + haupt.Name;
    auto melde = [&]() {
      fehlerText += meldung;
      ergebnis = false;
    };
    // Needs the old mode and the new one, so it must run before LcdBeleuchtung is assigned.
    if (ModifyBeleuchtungsObjekt(LcdBeleuchtung, beleuchtung)) {
      LcdBeleuchtung = beleuchtung;
    } else {
      melde();
    }
    if (ModifyObject(zweiter.Param7, kParamDatumUhrzeit, kPositionOffset, true)) {
      DatumUhrzeitAnfordern = datumUhrzeit;
    } else {
      melde();
    }
    if (ModifyObject(zweiter.Param14, kParamAlleTastenSperren, kPositionOffset, true)) {
      AlleTastenSperren = sperren;
    } else {
      melde();
    }
  } else {
    LcdBeleuchtung = beleuchtung;
    DatumUhrzeitAnfordern = datumUhrzeit;
    AlleTastenSperren = sperren;
  }

  // Everything else of the two records; the device's own LCD and number of
  // keys stay, and so do the three values that went through their objects.
  const bool mitLcd = MitLcd;
  // The reads below overwrite every field of both records, so the values to keep are copied out
  // first and put back after. If the date request was refused above, for example, readSecond would
  // otherwise set it anyway and the setting would no longer match its object.
  const int anzahlTasten = AnzahlTasten;
  const TEnumLcdIllumination lcd = LcdBeleuchtung;
  const TEnumBool datum = DatumUhrzeitAnfordern;
  const TEnumBool alle = AlleTastenSperren;
  readMain(haupt);
  readSecond(zweiter);
  MitLcd = mitLcd;
  AnzahlTasten = anzahlTasten;
  LcdBeleuchtung = lcd;
  DatumUhrzeitAnfordern = datum;
  AlleTastenSperren = alle;
  return ergebnis;
}

// Returns -9 when there is no store, record or filtered set, 0 when a needed side record is
// missing, with its position in fehlerText, and 4 when everything was handed over. On 0 the values
// of the records before the gap have already been passed to WriteParameter.
int TQorSystem::WriteGlobalParameter(TDatenManager<TDatenStruktur>* store, TDatenStruktur* datensatz,
                                     AnsiString& fehlerText) {
  QOR_TRACE("TQorSystem::WriteGlobalParameter");
  if (store == nullptr || datensatz == nullptr) return -9;
  WriteParameter(datensatz->Param10, AnzeigeBedienebene1, kTagAnzeigeBedienebene1);
  WriteParameter(datensatz->Param11, ErsteAnzeigeBedienebene2, kTagErsteAnzeigeBedienebene2);
  WriteParameter(datensatz->Param16, LeuchtdauerBetaetigung, kTagLeuchtdauerBetaetigung);
  WriteParameter(datensatz->Param15, ZeitAutoWechsel, kTagZeitAutoWechsel);

  // The filtered set writes its records back into the store when it goes.
  std::unique_ptr<TDatenManager<TDatenStruktur>> extra(store->Filter("Parent", datensatz->Handle));
  if (!extra) return -9;
  // The chain holds pointers into extra, so extra must outlive every use of them. Entry 0 is the
  // main record, entry 1 the second and entry 2 the third.
  const std::vector<TDatenStruktur*> kette = qormodel::collectChain(*extra, *datensatz);
  if (kette.size() < 2) {
    fehlerText = handleIndexText(datensatz->Handle, 1);
    return 0;
  }
  TDatenStruktur& zweiter = *kette[1];
  WriteParameter(zweiter.Param9, FunktionBetriebsLed, kTagFunktionBetriebsLed);
  WriteParameter(zweiter.Param10, AutoWechselBedienebene1, kTagAutoWechselBedienebene1);
  WriteParameter(zweiter.Param12, WechselBedienebene2, kTagWechselBedienebene2);
  WriteParameter(zweiter.Param11, SpeichernNachAutoWechsel, kTagSpeichernNachAutoWechsel);
  WriteParameter(zweiter.Param13, SpeichernNachManuellemWechsel, kTagSpeichernNachManuellemWechsel);
  // The third record carries no global parameter, so nothing is written to it; for this variant
  // its absence still counts as an incomplete chain.
  if (IsVersionQor7704() && kette.size() < 3) {
    fehlerText = handleIndexText(datensatz->Handle, 2);
    return 0;
  }
  fehlerText = AnsiString();
  return 4;
}

// ETS2 parameters.

bool TQorSystem::ModifyBeleuchtungsObjekt(TEnumLcdIllumination alt, TEnumLcdIllumination neu) {
  QOR_TRACE("TQorSystem::ModifyBeleuchtungsObjekt");
  // Only a change between needing and not needing the object calls ModifyObject. From
  // liBeiSchaltobjekt to liBeiTastendruckOderSchaltobjekt both flags are true, so the object stays
  // and the result is true. From liBeiTastendruck to liBeiSchaltobjekt the call is made with 1,
  // and in the other direction with 0.
  const bool altMit = mitSchaltobjekt(alt);
  const bool neuMit = mitSchaltobjekt(neu);
  // A mode outside the list asks for no object.
  const bool neuOhne = neu <= S::liBeiNachtabsenkung || neu == S::liBeiNachtabsenkungOderTastendruck;
  if (neuOhne && altMit) return ModifyObject(0, kParamLcdSchaltobjekt, kPositionOffset, true);
  if (neuMit && !altMit) return ModifyObject(1, kParamLcdSchaltobjekt, kPositionOffset, true);
  return true;
}

// Translates the request into the value for ModifyObject: 0 when no object is wanted, 2 for the
// two-byte format and 1 for any other format. The unnamed flag has no effect.
bool TQorSystem::ModifyWertObjektBedienebene1(bool anlegen, bool, TEnumFormatExternerWert format) {
  QOR_TRACE("TQorSystem::ModifyWertObjektBedienebene1");
  int wert = 0;
  if (anlegen) wert = format == S::fe2Byte ? 2 : 1;
  return ModifyObject(wert, kParamExternerWert, kPositionOffset, true);
}

// Maps display numbers 1 to 5 to their fields and gives null for anything else. Display 1 is the
// same field that the other variant edits as its single display.
TQorSystem::TEnumAnzeigeBedienebene* TQorSystem::anzeige(int nummer) {
  QOR_TRACE("TQorSystem::anzeige");
  switch (nummer) {
    case 1:
      return &AnzeigeBedienebene1;
    case 2:
      return &Anzeige2;
    case 3:
      return &Anzeige3;
    case 4:
      return &Anzeige4;
    case 5:
      return &Anzeige5;
    default:
      return nullptr;
  }
}

// Looks at all five displays, including those beyond the chosen number. That works because
// ModifyAnzahlAnzeigenBedienene1 resets a display that drops out while it shows the external
// value.
bool TQorSystem::externerWertAngezeigt() {
  QOR_TRACE("TQorSystem::externerWertAngezeigt");
  for (int nummer = 1; nummer <= 5; ++nummer) {
    if (*anzeige(nummer) == S::abExternerWert) return true;
  }
  return false;
}

bool TQorSystem::ModifyAnzeigenBedienebene1(int tag, TEnumAnzeigeBedienebene neu) {
  QOR_TRACE("TQorSystem::ModifyAnzeigenBedienebene1");
  // Relies on the five display tags being consecutive: kTagAnzeige3 gives 3 and so Anzeige3. A tag
  // outside the range needs no object and is reported as success.
  const TEnumAnzeigeBedienebene* feld = anzeige(tag - kTagAnzeige1 + 1);
  if (feld == nullptr) return true;
  const TEnumAnzeigeBedienebene alt = *feld;
  if (alt != S::abExternerWert && neu == S::abExternerWert) {
    // The new choice is not stored yet and this display shows something else, so a hit here must
    // be another display. There is a single object for the external value, hence only one display
    // may show it.
    if (externerWertAngezeigt()) {
      _ShowDetailMessageBox(Text(Sprqormodel::ExternerWertNurEinmal).c_str(),
                            Text(Sprqormodel::AnlegenExternerWert).c_str(),
                            Text(Sprqormodel::ExternerWertSchonVorhanden).c_str(), kSourceFile,
                            IntToStr(__LINE__).c_str(), "TQorSystem::ModifyAnzeigenBedienebene1", 0);
      return false;
    }
    if (!ModifyWertObjektBedienebene1(true, true, S::fe1Byte)) return false;
    // The object has just been created with one byte, so the format must follow; an earlier
    // two-byte choice would otherwise no longer fit the object.
    FormatExternerWert = S::fe1Byte;
    return true;
  }
  // The last display showing the external value gives it up, so the object goes as well. Other
  // changes leave the object alone and succeed.
  if (alt == S::abExternerWert && neu != S::abExternerWert) {
    return ModifyWertObjektBedienebene1(false, true, S::fe1Byte);
  }
  return true;
}

bool TQorSystem::ModifyAnzahlAnzeigenBedienene1(int anzahl) {
  QOR_TRACE("TQorSystem::ModifyAnzahlAnzeigenBedienene1");
  // Defaults for displays 2 to 5, in that order; display 1 has none because at least one display
  // remains.
  static constexpr TEnumAnzeigeBedienebene kVorgabe[] = {S::abIstTemperatur, S::abDatum, S::abSollTemperatur,
                                                         S::abSollTemperatur};
  // Checks just the displays that would be hidden. With anzahl 2 and the external value on display
  // 4, the loop passes 3, removes the object at 4 and sets Anzeige4 to kVorgabe[2],
  // abSollTemperatur. It can stop there, as the external value appears only once. The caller
  // stores the new number, and only if this returns true.
  for (int nummer = anzahl + 1; nummer <= 5; ++nummer) {
    TEnumAnzeigeBedienebene* feld = anzeige(nummer);
    if (nummer < 2 || *feld != S::abExternerWert) continue;
    if (!ModifyWertObjektBedienebene1(false, true, S::fe1Byte)) return false;
    // The hidden display no longer has its object: it shows its default again.
    *feld = kVorgabe[nummer - 2];
    return true;
  }
  return true;
}

// Property grid.

void TQorSystem::addIndexRow(TDrawGridSE* grid, int captionId, int tag, std::initializer_list<int> textIds, int index) {
  QOR_TRACE("TQorSystem::addIndexRow");
  // The position in textIds is the stored value, so the order of the texts in each call is part of
  // the data format. New texts belong at the end; inserting one in the middle would change the
  // meaning of saved settings.
  TStringList liste;
  for (int id : textIds) liste.Add(Text(id));
  AddRowComboBox(grid, Text(captionId), tag, &liste, index, 0, true);
}

// Only this group passes erstesAnfuegen on, since it comes first in the grid; the groups after it
// always pass true.
void TQorSystem::addAllgemeinRows(TDrawGridSE* grid, bool erstesAnfuegen) {
  QOR_TRACE("TQorSystem::addAllgemeinRows");
  namespace T = Sprqormodel;
  AddRowCaption(grid, kTagGruppeAllgemein, Text(T::Allgemein), AnsiString(), StatusAllgemein, erstesAnfuegen);
  // The caption is added before this check, so a closed group keeps its title row and can be
  // opened again. The printing flag is taken into account too.
  if (!qormodel::groupShown(StatusAllgemein, Printing)) return;
  addIndexRow(grid, T::FunktionDerBetriebsLED, kTagFunktionBetriebsLed, {T::LEDImmerAUS, T::LEDImmerEIN},
              FunktionBetriebsLed);
  AddRowComboBoxYes(grid, Text(T::DatumUhrzeitAnfordern), kTagDatumUhrzeitAnfordern, DatumUhrzeitAnfordern, 0, true);
  // Choosing how to request date and time makes sense only while the request is on. This is why a
  // change of that setting has to rebuild the grid.
  if (DatumUhrzeitAnfordern == T_DB_EnumDataBasis::ebTrue) {
    AddRowComboBoxTelegram(grid, Text(T::DatumUhrzeitAnfordernMit), kTagDatumUhrzeitAnfordernMit,
                           DatumUhrzeitAnfordernMit, 0, true);
  }
  addIndexRow(grid, T::LeuchtdauerBetaetigungsanzeige, kTagLeuchtdauerBetaetigung,
              {T::Zeit750ms, T::Zeit2_25s, T::Zeit3s}, LeuchtdauerBetaetigung);
}

void TQorSystem::addLcdRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorSystem::addLcdRows");
  namespace T = Sprqormodel;
  // A device without an LCD gets no caption either, while its stored LCD values stay untouched.
  if (!MitLcd) return;
  AddRowCaption(grid, kTagGruppeLcd, Text(T::LCD), AnsiString(), StatusLcd, true);
  if (!qormodel::groupShown(StatusLcd, Printing)) return;
  addIndexRow(grid, T::LCDBeleuchtung, kTagLcdBeleuchtung,
              {T::ImmerAus, T::ImmerEin, T::BeiTastendruck, T::BeiNachtabsenkung, T::BeiSchaltobjekt,
               T::BeiTastendruckOderSchaltobjekt, T::BeiNachtabsenkungOderTastendruck},
              LcdBeleuchtung);
  // A duration applies only to the three modes in which a key press can switch the light on. The
  // mode that combines key press and switching object shows both this row and the telegram row
  // below.
  if (LcdBeleuchtung == S::liBeiTastendruck || LcdBeleuchtung == S::liBeiTastendruckOderSchaltobjekt ||
      LcdBeleuchtung == S::liBeiNachtabsenkungOderTastendruck) {
    addIndexRow(grid, T::DauerLCDBeleuchtung, kTagDauerLcdBeleuchtung,
                {T::Zeit15s, T::Zeit30s, T::Zeit45s, T::Zeit1min, T::Zeit1_5min, T::Zeit2min, T::Zeit5min, T::Zeit10min,
                 T::Zeit15min, T::Zeit30min, T::Zeit1h},
                DauerLcdBeleuchtung);
  }
  if (mitSchaltobjekt(LcdBeleuchtung)) {
    AddRowComboBoxTelegram(grid, Text(T::LCDBeleuchtungBei), kTagLcdBeleuchtungBei, LcdBeleuchtungBei, 0, true);
  }
}

void TQorSystem::addBedienebeneRows(TDrawGridSE* grid, bool v7704) {
  QOR_TRACE("TQorSystem::addBedienebeneRows");
  namespace T = Sprqormodel;
  AddRowCaption(grid, kTagGruppeBedienebene, Text(T::Bedienebene), AnsiString(), StatusBedienebene, true);
  if (!qormodel::groupShown(StatusBedienebene, Printing)) return;
  if (v7704) {
    AddRowSpinEdit(grid, Text(T::AnzahlAnzeigenBedienebene1), kTagAnzahlAnzeigenBedienebene1, 5, 1, 1,
                   AnzahlAnzeigenBedienebene1, 0, true);
    static constexpr int kCaptions[] = {T::Anzeige1, T::Anzeige2, T::Anzeige3, T::Anzeige4, T::Anzeige5};
    // The bound of 5 matters beside the stored number, which is loaded without a range check:
    // kCaptions has five entries and anzeige returns null above 5.
    for (int nummer = 1; nummer <= 5 && nummer <= AnzahlAnzeigenBedienebene1; ++nummer) {
      std::list<TComboWert> werte{{Text(T::Uhrzeit), S::abUhrzeit},
                                  {Text(T::IstTemperatur), S::abIstTemperatur},
                                  {Text(T::SollTemperatur), S::abSollTemperatur},
                                  {Text(T::Datum), S::abDatum},
                                  {Text(T::ExternerWert), S::abExternerWert}};
      // Uses explicit item values, matching the entries in comboRow that are not read by index.
      // The tag runs along with the number, as ModifyAnzeigenBedienebene1 expects.
      AddRowComboBox(grid, Text(kCaptions[nummer - 1]), kTagAnzeige1 + nummer - 1, werte, *anzeige(nummer), 0, true);
    }
    if (AnzahlAnzeigenBedienebene1 > 1) {
      AddRowSpinEdit(grid, Text(T::ZeitWechselAnzeigen), kTagZeitWechselAnzeigen, 255, 1, 1, ZeitWechselAnzeigen, 0,
                     true);
    }
    // Format, unit and sign appear once for the whole device, because at most one display can show
    // the external value.
    if (externerWertAngezeigt()) {
      std::list<TComboWert> format{{Text(T::Format1Byte), S::fe1Byte}, {Text(T::Format2Byte), S::fe2Byte}};
      AddRowComboBox(grid, Text(T::FormatExternerWert), kTagFormatExternerWert, format, FormatExternerWert, 0, true);
      std::list<TComboWert> einheit{{Text(T::EinheitKeine), 0}, {Text(T::EinheitGradC), 1}, {Text(T::EinheitGradF), 2}};
      AddRowComboBox(grid, Text(T::EinheitFuerExternerWert), kTagEinheitExternerWert, einheit, EinheitExternerWert, 0,
                     true);
      AddRowComboBoxYesList(grid, Text(T::VorzeichenExternerWert), kTagVorzeichenExternerWert, VorzeichenExternerWert,
                            0, true);
    }
  } else {
    // The single display of the other variant offers four choices without the external value and
    // is stored by list position, under its own tag but in the same field as display 1.
    addIndexRow(grid, T::AnzeigeErsteBedienebene, kTagAnzeigeBedienebene1,
                {T::Uhrzeit, T::IstTemperatur, T::SollTemperatur, T::Datum}, AnzeigeBedienebene1);
  }
  AddRowComboBoxEnable(grid, Text(T::WechselInZweiteBedienebene), kTagWechselBedienebene2, WechselBedienebene2, 0,
                       true);
  // Everything below concerns the second operating level and is left out while switching to it is
  // disabled.
  if (WechselBedienebene2 != T_DB_EnumDataBasis::ebTrue) return;
  addIndexRow(grid, T::ErsteAnzeigeZweiteBedienebene, kTagErsteAnzeigeBedienebene2,
              {T::Uhrzeit, T::IstTemperatur, T::SollTemperatur, T::Datum}, ErsteAnzeigeBedienebene2);
  AddRowComboBoxYes(grid, Text(T::AutomatischerWechsel), kTagAutoWechselBedienebene1, AutoWechselBedienebene1, 0, true);
  if (AutoWechselBedienebene1 == T_DB_EnumDataBasis::ebTrue) {
    addIndexRow(grid, T::AutomatischerWechsel, kTagZeitAutoWechsel,
                {T::Zeit10s, T::Zeit20s, T::Zeit30s, T::Zeit1min, T::Zeit2min}, ZeitAutoWechsel);
    AddRowComboBoxYes(grid, Text(T::AenderungNachAutoWechselSpeichern), kTagSpeichernNachAutoWechsel,
                      SpeichernNachAutoWechsel, 0, true);
  }
  AddRowComboBoxYes(grid, Text(T::AenderungNachManuellemWechselSpeichern), kTagSpeichernNachManuellemWechsel,
                    SpeichernNachManuellemWechsel, 0, true);
}

void TQorSystem::addSperrRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorSystem::addSperrRows");
  namespace T = Sprqormodel;
  AddRowCaption(grid, kTagGruppeSperrverhalten, Text(T::SperrverhaltenDerTasten), AnsiString(), StatusSperrverhalten,
                true);
  if (!qormodel::groupShown(StatusSperrverhalten, Printing)) return;
  AddRowComboBoxYes(grid, Text(T::AlleTastenSperren), kTagAlleTastenSperren, AlleTastenSperren, 0, true);
  if (AlleTastenSperren != T_DB_EnumDataBasis::ebTrue) return;
  // The pairs in this method must keep value equal to position: comboRow marks these tags as read
  // by index, so GridComboBoxChange takes the position in the list and not the value given here.
  std::list<TComboWert> sperren{{Text(T::SperrenMit0FreigebenMit1), 0}, {Text(T::SperrenMit1FreigebenMit0), 1}};
  AddRowComboBox(grid, Text(T::SperrenDerTasten), kTagSperrenMit, sperren, SperrenMit, 0, true);
  std::list<TComboWert> beimSperren{
      {Text(T::KeinTelegramm), 0}, {Text(T::WieTasteXBeimDruecken), 1}, {Text(T::WieTasteXBeimLoslassen), 2}};
  AddRowComboBox(grid, Text(T::TelegrammBeimSperren), kTagTelegrammBeimSperren, beimSperren, TelegrammBeimSperren, 0,
                 true);
  // The key number is needed only if a telegram is sent, so 0 hides the row. The same pattern
  // follows for release and for the time during the lock, each time with AnzahlTasten for the
  // range of keys.
  if (TelegrammBeimSperren != 0) {
    AddRowSpinEdit(grid, Text(T::TasteXBeimSperren), kTagTasteBeimSperren, AnzahlTasten, 1, 1, TasteBeimSperren, 0,
                   true);
  }
  std::list<TComboWert> beimFreigeben{
      {Text(T::KeinTelegramm), 0}, {Text(T::WieTasteYBeimDruecken), 1}, {Text(T::WieTasteYBeimLoslassen), 2}};
  AddRowComboBox(grid, Text(T::TelegrammBeimFreigeben), kTagTelegrammBeimFreigeben, beimFreigeben,
                 TelegrammBeimFreigeben, 0, true);
  if (TelegrammBeimFreigeben != 0) {
    AddRowSpinEdit(grid, Text(T::TasteYBeimFreigeben), kTagTasteBeimFreigeben, AnzahlTasten, 1, 1, TasteBeimFreigeben,
                   0, true);
  }
  std::list<TComboWert> waehrend{{Text(T::KeinTelegramm), 0}, {Text(T::WieTasteZ), 1}};
  AddRowComboBox(grid, Text(T::VerhaltenWaehrendDerSperrung), kTagVerhaltenWaehrendSperrung, waehrend,
                 VerhaltenWaehrendSperrung, 0, true);
  if (VerhaltenWaehrendSperrung != 0) {
    AddRowSpinEdit(grid, Text(T::TasteZDerSperrfunktion), kTagTasteSperrfunktion, AnzahlTasten, 1, 1,
                   TasteSperrfunktion, 0, true);
  }
}

// Builds the whole grid from the current fields. It runs again after changes that add or remove
// rows, which is what the refresh flag of posts is for.
void TQorSystem::BuildInfoWindow(TDrawGridSE* grid, TListView*, bool erstesAnfuegen, int col, int row) {
  QOR_TRACE("TQorSystem::BuildInfoWindow");
  if (grid == nullptr) return;
  grid->SetColCount(GlobalParameterMode ? 3 : 2);
  qormodel::bindGridEvents(*grid, *this);
  // Asked once and passed on, so that one build cannot mix rows of both variants.
  const bool v7704 = IsVersionQor7704();
  addAllgemeinRows(grid, erstesAnfuegen);
  addLcdRows(grid);
  addBedienebeneRows(grid, v7704);
  addSperrRows(grid);
  // With both at -1 the selection is left alone; a rebuild after an edit passes the cell so that
  // the user stays where he was.
  if (col >= 0 || row >= 0) MainHandle->SetActiveCell(col, row);
}

// Grid handlers.

void TQorSystem::posts(bool formSync, bool refresh, bool otherViews, int col, int row) {
  QOR_TRACE("TQorSystem::posts");
  qormodel::postViews(*this, formSync, refresh, otherViews, col, row);
}

// The order is fixed: field first, then the database, then the messages, so that views which
// reload find the new value.
void TQorSystem::storeAndPost(int tag, int value, bool formSync, bool refresh, bool otherViews, int col, int row) {
  QOR_TRACE("TQorSystem::storeAndPost");
  setComboValue(tag, value);
  qormodel::writeBack(*this);
  posts(formSync, refresh, otherViews, col, row);
}

const qormodel::ComboField<TQorSystem>* TQorSystem::comboRow(int tag) {
  QOR_TRACE("TQorSystem::comboRow");
  using qormodel::comboField;
  // One table ties each combo tag to its field and says whether the list position or the item
  // value is stored. AnzeigeBedienebene1 appears twice, by position under its own tag and by value
  // under kTagAnzeige1. A new combo row needs an entry here and a case in GridComboBoxChange;
  // without either, its edits are dropped.
  static const qormodel::ComboField<TQorSystem> kFields[] = {
      comboField<TQorSystem, &TQorSystem::AnzeigeBedienebene1>(kTagAnzeigeBedienebene1, true),
      comboField<TQorSystem, &TQorSystem::ErsteAnzeigeBedienebene2>(kTagErsteAnzeigeBedienebene2, true),
      comboField<TQorSystem, &TQorSystem::LcdBeleuchtung>(kTagLcdBeleuchtung, true),
      comboField<TQorSystem, &TQorSystem::DauerLcdBeleuchtung>(kTagDauerLcdBeleuchtung, true),
      comboField<TQorSystem, &TQorSystem::LcdBeleuchtungBei>(kTagLcdBeleuchtungBei, true),
      comboField<TQorSystem, &TQorSystem::Reserve6>(kTagReserve6, true),
      comboField<TQorSystem, &TQorSystem::DatumUhrzeitAnfordern>(kTagDatumUhrzeitAnfordern, true),
      comboField<TQorSystem, &TQorSystem::DatumUhrzeitAnfordernMit>(kTagDatumUhrzeitAnfordernMit, true),
      comboField<TQorSystem, &TQorSystem::FunktionBetriebsLed>(kTagFunktionBetriebsLed, true),
      comboField<TQorSystem, &TQorSystem::AutoWechselBedienebene1>(kTagAutoWechselBedienebene1, true),
      comboField<TQorSystem, &TQorSystem::ZeitAutoWechsel>(kTagZeitAutoWechsel, true),
      comboField<TQorSystem, &TQorSystem::SpeichernNachAutoWechsel>(kTagSpeichernNachAutoWechsel, true),
      comboField<TQorSystem, &TQorSystem::WechselBedienebene2>(kTagWechselBedienebene2, true),
      comboField<TQorSystem, &TQorSystem::SpeichernNachManuellemWechsel>(kTagSpeichernNachManuellemWechsel, true),
      comboField<TQorSystem, &TQorSystem::AlleTastenSperren>(kTagAlleTastenSperren, true),
      comboField<TQorSystem, &TQorSystem::SperrenMit>(kTagSperrenMit, true),
      comboField<TQorSystem, &TQorSystem::TelegrammBeimSperren>(kTagTelegrammBeimSperren, true),
      comboField<TQorSystem, &TQorSystem::TelegrammBeimFreigeben>(kTagTelegrammBeimFreigeben, true),
      comboField<TQorSystem, &TQorSystem::VerhaltenWaehrendSperrung>(kTagVerhaltenWaehrendSperrung, true),
      comboField<TQorSystem, &TQorSystem::LeuchtdauerBetaetigung>(kTagLeuchtdauerBetaetigung, true),
      comboField<TQorSystem, &TQorSystem::AnzeigeBedienebene1>(kTagAnzeige1),
      comboField<TQorSystem, &TQorSystem::Anzeige2>(kTagAnzeige2),
      comboField<TQorSystem, &TQorSystem::Anzeige3>(kTagAnzeige3),
      comboField<TQorSystem, &TQorSystem::Anzeige4>(kTagAnzeige4),
      comboField<TQorSystem, &TQorSystem::Anzeige5>(kTagAnzeige5),
      comboField<TQorSystem, &TQorSystem::FormatExternerWert>(kTagFormatExternerWert),
      comboField<TQorSystem, &TQorSystem::EinheitExternerWert>(kTagEinheitExternerWert),
      comboField<TQorSystem, &TQorSystem::VorzeichenExternerWert>(kTagVorzeichenExternerWert),
  };
  return qormodel::findComboField(kFields, tag);
}

// Gives -1 for a tag without a table entry, which cannot be confused with a stored byte.
int TQorSystem::comboValue(int tag) {
  QOR_TRACE("TQorSystem::comboValue");
  const auto* f = comboRow(tag);
  return f != nullptr ? f->get(*this) : -1;
}

// Unknown tags are ignored. This only changes the field; saving and notifying are up to the
// caller.
void TQorSystem::setComboValue(int tag, int value) {
  QOR_TRACE("TQorSystem::setComboValue");
  if (const auto* f = comboRow(tag)) f->set(*this, lowByte(value));
}

// Works in three steps: read the new choice in the way the table prescribes, drop it if it is
// invalid or unchanged, then act by tag. Settings with an object try ModifyObject first and are
// stored only if it succeeds.
void TQorSystem::GridComboBoxChange(TObject* sender, TCell& cell, int col, int row) {
  QOR_TRACE("TQorSystem::GridComboBoxChange");
  TDrawGridSEComboBox* combo = qormodel::comboEditor(sender);
  if (combo == nullptr) return;
  const int tag = cell.Tag;
  const qormodel::ComboField<TQorSystem>* field = comboRow(tag);
  if (field == nullptr) return;
  const int alt = field->get(*this);
  if (alt < 0) return;
  int neu = 0;
  // No entry chosen changes nothing.
  if (field->byIndex ? !qormodel::selectedIndex(*combo, neu) : !combo->ItemValue(neu)) return;
  // Every stored value of these rows is a byte.
  if (neu < 0 || neu > 0xFF || neu == alt) return;
  switch (tag) {
    // No other row depends on these, so this grid is not rebuilt and only the other views are
    // told.
    case kTagAnzeigeBedienebene1:
    case kTagErsteAnzeigeBedienebene2:
    case kTagDauerLcdBeleuchtung:
    case kTagLcdBeleuchtungBei:
    case kTagReserve6:
    case kTagDatumUhrzeitAnfordernMit:
    case kTagFunktionBetriebsLed:
    case kTagZeitAutoWechsel:
    case kTagSpeichernNachAutoWechsel:
    case kTagSpeichernNachManuellemWechsel:
    case kTagSperrenMit:
    case kTagLeuchtdauerBetaetigung:
    case kTagEinheitExternerWert:
    case kTagVorzeichenExternerWert:
      storeAndPost(tag, neu, false, false, true, col, row);
      break;
    // These decide which further rows are shown, so the grid itself must be rebuilt.
    case kTagAutoWechselBedienebene1:
    case kTagWechselBedienebene2:
    case kTagTelegrammBeimSperren:
    case kTagTelegrammBeimFreigeben:
    case kTagVerhaltenWaehrendSperrung:
      storeAndPost(tag, neu, false, true, false, col, row);
      break;
    case kTagLcdBeleuchtung:
      if (ModifyBeleuchtungsObjekt(LcdBeleuchtung, static_cast<TEnumLcdIllumination>(neu))) {
        storeAndPost(tag, neu, true, true, false, col, row);
      } else {
        // The old value can serve as list position because this row is read by index. The editor
        // thus shows the setting that is still in force.
        combo->ItemIndex = alt;
      }
      break;
    case kTagDatumUhrzeitAnfordern:
      if (ModifyObject(neu == 1 ? 1 : 0, kParamDatumUhrzeit, kPositionOffset, true)) {
        storeAndPost(tag, neu, true, true, false, col, row);
      } else {
        // The field was not changed, so rebuilding the grid brings the old choice back.
        posts(false, true, false, col, row);
      }
      break;
    case kTagAlleTastenSperren:
      if (ModifyObject(neu == 1 ? 1 : 0, kParamAlleTastenSperren, kPositionOffset, true)) {
        storeAndPost(tag, neu, true, true, false, col, row);
      }
      break;
    case kTagAnzeige1:
    case kTagAnzeige2:
    case kTagAnzeige3:
    case kTagAnzeige4:
    case kTagAnzeige5:
      // The check must come before the assignment, because it reads the old choice from the field.
      // The record is written and the grid rebuilt in either case: after a refusal this restores
      // the old text, after success it shows or hides the external value rows.
      if (ModifyAnzeigenBedienebene1(tag, static_cast<TEnumAnzeigeBedienebene>(neu))) setComboValue(tag, neu);
      qormodel::writeBack(*this);
      posts(false, true, false, col, row);
      break;
    case kTagFormatExternerWert:
      // The row exists only while a display shows the external value, so the object is wanted and
      // just its size changes. The format is stored after the object has accepted it.
      if (ModifyWertObjektBedienebene1(true, true, static_cast<TEnumFormatExternerWert>(neu))) {
        storeAndPost(tag, neu, false, false, true, col, row);
      } else {
        posts(false, true, false, col, row);
      }
      break;
    default:
      break;
  }
}

// Spin values are taken over when the cell is left, not at each step, so one edit leads to a
// single write.
void TQorSystem::GridExitCell(TDrawGridSE*, TObject* editor, TCell& cell, int col, int row) {
  QOR_TRACE("TQorSystem::GridExitCell");
  TZvSpinEdit* spin = qormodel::spinEditor(editor);
  if (spin == nullptr) return;
  const int neu = spin->GetPosition();
  int* feld = nullptr;
  switch (cell.Tag) {
    case kTagTasteBeimSperren:
      feld = &TasteBeimSperren;
      break;
    case kTagTasteBeimFreigeben:
      feld = &TasteBeimFreigeben;
      break;
    case kTagTasteSperrfunktion:
      feld = &TasteSperrfunktion;
      break;
    case kTagZeitWechselAnzeigen:
      feld = &ZeitWechselAnzeigen;
      break;
    case kTagAnzahlAnzeigenBedienebene1:
      // Handled apart from the others because fewer displays can cost the object of the external
      // value. If its removal fails the old number stays, and the rebuilt grid shows it again.
      if (neu == AnzahlAnzeigenBedienebene1) return;
      if (ModifyAnzahlAnzeigenBedienene1(neu)) AnzahlAnzeigenBedienebene1 = neu;
      qormodel::writeBack(*this);
      posts(false, true, false, col, row);
      return;
    default:
      return;
  }
  // Each case that reaches this point has set feld; the others have returned. An unchanged value
  // causes no write and no messages.
  if (neu == *feld) return;
  *feld = neu;
  qormodel::writeBack(*this);
  posts(false, false, true, col, row);
}

void TQorSystem::GridGroupTitleClick(TObject*, TCell& cell, int a, int b, int) {
  QOR_TRACE("TQorSystem::GridGroupTitleClick");
  // Only the first event of each pair acts. The flag is flipped after every event, also for an
  // unknown tag, because skipping one would make the next click act on the wrong half of its pair.
  if (!GruppenKlickUmschalter) {
    TCell::TEnumGroupTitleState* status = nullptr;
    switch (cell.Tag) {
      case kTagGruppeBedienebene:
        status = &StatusBedienebene;
        break;
      case kTagGruppeAllgemein:
        status = &StatusAllgemein;
        break;
      case kTagGruppeLcd:
        status = &StatusLcd;
        break;
      case kTagGruppeSperrverhalten:
        status = &StatusSperrverhalten;
        break;
      default:
        break;
    }
    if (status != nullptr && ChangeGroupTitleState(*status)) MainHandle->RefreshViews(a, b);
  }
  // The grid raises the event twice for one click.
  GruppenKlickUmschalter = !GruppenKlickUmschalter;
}

void TQorSystem::GridEllipseClick(TObject*, TCell& cell, int col, int row) {
  QOR_TRACE("TQorSystem::GridEllipseClick");
  // A null or foreign Data pointer fails the cast, so clicks on cells that belong to something
  // else do not write this device.
  if (dynamic_cast<TQorSystem*>(cell.Data) == nullptr) return;
  qormodel::writeBack(*this);
  posts(false, true, false, col, row);
}

// Only gives a sound when a step goes beyond the range, and likewise for the lower end below; no
// field is changed.
void TQorSystem::GridSpinEditOverflow(TDrawGridSE*, TObject* editor, TCell&, int, int, double) {
  QOR_TRACE("TQorSystem::GridSpinEditOverflow");
  if (editor != nullptr) platform::beep();
}

void TQorSystem::GridSpinEditUnderflow(TDrawGridSE*, TObject* editor, TCell&, int, int, double) {
  QOR_TRACE("TQorSystem::GridSpinEditUnderflow");
  if (editor != nullptr) platform::beep();
}

// Nothing to do, as no row built here is a free text field.
void TQorSystem::GridEditChange(TObject*, TCell&, int, int) { QOR_TRACE("TQorSystem::GridEditChange"); }

// Left empty because GridExitCell takes over the final value.
void TQorSystem::GridSpinEditChange(TObject*, TCell&, int, int) { QOR_TRACE("TQorSystem::GridSpinEditChange"); }

void TQorSystem::GridExit(TDrawGridSE*, TObject*, TCell&, int, int) { QOR_TRACE("TQorSystem::GridExit"); }
