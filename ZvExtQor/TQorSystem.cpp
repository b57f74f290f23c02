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

bool mitSchaltobjekt(int modus) {
  return modus == S::liBeiSchaltobjekt || modus == S::liBeiTastendruckOderSchaltobjekt;
}

TCell::TEnumGroupTitleState stateFromFlag(bool open) { return open ? TCell::gtsOpen : TCell::gtsClosed; }

}  // namespace

TQorSystem::TQorSystem(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, long etsId1,
                       long etsId2, int handle, bool mitLcd)
    : TMivoEtsDevice(hostWindow, systemHandle, parentHandle, std::move(name), static_cast<int>(etsId1),
                     static_cast<int>(etsId2), handle),
      MitLcd(mitLcd) {
  QOR_TRACE("TQorSystem::TQorSystem");
  SetGlobalParameter();
}

TQorSystem::~TQorSystem() { QOR_TRACE("TQorSystem::~TQorSystem"); }

int TQorSystem::GetQuickHelpIndexOffset() const {
  QOR_TRACE("TQorSystem::GetQuickHelpIndexOffset");
  return QuickHelpIndexOffset;
}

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

void TQorSystem::SetGlobalParameter() {
  QOR_TRACE("TQorSystem::SetGlobalParameter");
  qormodel::enableGlobalParameters(*this, {1, 2, 27, 11, 9, 10, 13, 12, 14});
}

bool TQorSystem::IsVersionQor7704() {
  QOR_TRACE("TQorSystem::IsVersionQor7704");
  return Variante.is(*this);
}

// Records.

void TQorSystem::writeMain(TDatenStruktur& rec) {
  QOR_TRACE("TQorSystem::writeMain");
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
  rec.Bool6 = TCell::IsOpen(StatusAllgemein);
  rec.Bool7 = TCell::IsOpen(StatusLcd);
  rec.Bool8 = TCell::IsOpen(StatusBedienebene);
  rec.Bool9 = TCell::IsOpen(StatusSperrverhalten);
  rec.Bool10 = TCell::IsOpen(StatusReserve);
}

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

void TQorSystem::readMain(const TDatenStruktur& rec) {
  QOR_TRACE("TQorSystem::readMain");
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
  MitLcd = rec.Bool5;
  StatusAllgemein = stateFromFlag(rec.Bool6);
  StatusLcd = stateFromFlag(rec.Bool7);
  StatusBedienebene = stateFromFlag(rec.Bool8);
  StatusSperrverhalten = stateFromFlag(rec.Bool9);
  StatusReserve = stateFromFlag(rec.Bool10);
}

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

void TQorSystem::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TQorSystem::Write");
  const int alteKette = datensatz.Next;
  // Read before the old chain goes: it tells the variant when the host cannot.
  const int alterDritter = qormodel::Variant7704::storedThird(*this, datensatz);
  TMivoEtsDevice::Write(datensatz);
  writeMain(datensatz);
  if (alteKette > 0) MainHandle->DeleteNextDatenSatz(SystemHandle, Handle, alteKette);
  datensatz.Next = 0;
  TDatenStruktur* zweiter = GetNewNebenDatensatz(datensatz);
  if (zweiter == nullptr) return;
  writeSecond(*zweiter);
  zweiter->Next = 0;
  if (!Variante.withThirdRecord(*this, alterDritter)) return;
  if (TDatenStruktur* dritter = GetNewNebenDatensatz(*zweiter)) {
    writeThird(*dritter);
    dritter->Next = 0;
  }
}

void TQorSystem::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TQorSystem::InitFromDB");
  TMivoEtsDevice::InitFromDB(datensatz);
  readMain(datensatz);
  if (datensatz.Next <= 0) return;
  const TDatenStruktur* zweiter = FindDatensatz(SystemHandle, datensatz.Next);
  if (zweiter == nullptr) return;
  readSecond(*zweiter);
  if (!Variante.readThird(*this, *zweiter)) return;
  if (const TDatenStruktur* dritter = FindDatensatz(SystemHandle, zweiter->Next)) readThird(*dritter);
}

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
  const AnsiString kopf = GetName(true) + ":\n";
  auto fehler = [&](const AnsiString& text) { return E_QorSystem(3, kopf + text, ObjectText, kSourceFile, __LINE__); };
  auto nichtGefunden = [&](int gesucht) {
    return fehler(Sprmivobase::Text(Sprmivobase::DatensatzNichtGefunden) + IntToStr(gesucht));
  };
  const int eigenePosId = GetPosId();

  TDatenStruktur haupt;
  if (handle < 1) {
    std::unique_ptr<TDatenManager<TDatenStruktur>> gefiltert(store != nullptr ? store->Filter("Typ", ncQorSytem)
                                                                              : nullptr);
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
  if (haupt.Next >= 1 && !store->FindDatensatz("Handle", haupt.Next, zweiter)) throw nichtGefunden(haupt.Next);

  bool ergebnis = TMivoEtsDevice::Import(store, mitObjekten, b, fehlerText, haupt.Handle);
  const auto beleuchtung = static_cast<TEnumLcdIllumination>(lowByte(haupt.Param12));
  const auto datumUhrzeit = static_cast<TEnumBool>(lowByte(zweiter.Param7));
  const auto sperren = static_cast<TEnumBool>(lowByte(zweiter.Param14));
  if (mitObjekten) {
    const AnsiString meldung = "\n" + Text(Sprqormodel::FehlerBeimAnlegenDesObjekts) + haupt.Name;
    auto melde = [&]() {
      fehlerText += meldung;
      ergebnis = false;
    };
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

int TQorSystem::WriteGlobalParameter(TDatenManager<TDatenStruktur>* store, TDatenStruktur* datensatz,
                                     AnsiString& fehlerText) {
  QOR_TRACE("TQorSystem::WriteGlobalParameter");
  if (store == nullptr || datensatz == nullptr) return -9;
  WriteParameter(datensatz->Param10, AnzeigeBedienebene1, 1);
  WriteParameter(datensatz->Param11, ErsteAnzeigeBedienebene2, 2);
  WriteParameter(datensatz->Param16, LeuchtdauerBetaetigung, 27);
  WriteParameter(datensatz->Param15, ZeitAutoWechsel, 11);

  // The filtered set writes its records back into the store when it goes.
  std::unique_ptr<TDatenManager<TDatenStruktur>> extra(store->Filter("Parent", datensatz->Handle));
  if (!extra) return -9;
  const std::vector<TDatenStruktur*> kette = qormodel::collectChain(*extra, *datensatz);
  if (kette.size() < 2) {
    fehlerText = handleIndexText(datensatz->Handle, 1);
    return 0;
  }
  TDatenStruktur& zweiter = *kette[1];
  WriteParameter(zweiter.Param9, FunktionBetriebsLed, 9);
  WriteParameter(zweiter.Param10, AutoWechselBedienebene1, 10);
  WriteParameter(zweiter.Param12, WechselBedienebene2, 13);
  WriteParameter(zweiter.Param11, SpeichernNachAutoWechsel, 12);
  WriteParameter(zweiter.Param13, SpeichernNachManuellemWechsel, 14);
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
  const bool altMit = mitSchaltobjekt(alt);
  const bool neuMit = mitSchaltobjekt(neu);
  // A mode outside the list asks for no object.
  const bool neuOhne = neu <= S::liBeiNachtabsenkung || neu == S::liBeiNachtabsenkungOderTastendruck;
  if (neuOhne && altMit) return ModifyObject(0, kParamLcdSchaltobjekt, kPositionOffset, true);
  if (neuMit && !altMit) return ModifyObject(1, kParamLcdSchaltobjekt, kPositionOffset, true);
  return true;
}

bool TQorSystem::ModifyWertObjektBedienebene1(bool anlegen, bool, TEnumFormatExternerWert format) {
  QOR_TRACE("TQorSystem::ModifyWertObjektBedienebene1");
  int wert = 0;
  if (anlegen) wert = format == S::fe2Byte ? 2 : 1;
  return ModifyObject(wert, kParamExternerWert, kPositionOffset, true);
}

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

bool TQorSystem::externerWertAngezeigt() {
  QOR_TRACE("TQorSystem::externerWertAngezeigt");
  for (int nummer = 1; nummer <= 5; ++nummer) {
    if (*anzeige(nummer) == S::abExternerWert) return true;
  }
  return false;
}

bool TQorSystem::ModifyAnzeigenBedienebene1(int tag, TEnumAnzeigeBedienebene neu) {
  QOR_TRACE("TQorSystem::ModifyAnzeigenBedienebene1");
  const TEnumAnzeigeBedienebene* feld = anzeige(tag - 29);
  if (feld == nullptr) return true;
  const TEnumAnzeigeBedienebene alt = *feld;
  if (alt != S::abExternerWert && neu == S::abExternerWert) {
    if (externerWertAngezeigt()) {
      _ShowDetailMessageBox(Text(Sprqormodel::ExternerWertNurEinmal).c_str(),
                            Text(Sprqormodel::AnlegenExternerWert).c_str(),
                            Text(Sprqormodel::ExternerWertSchonVorhanden).c_str(), kSourceFile,
                            IntToStr(__LINE__).c_str(), "TQorSystem::ModifyAnzeigenBedienebene1", 0);
      return false;
    }
    if (!ModifyWertObjektBedienebene1(true, true, S::fe1Byte)) return false;
    FormatExternerWert = S::fe1Byte;
    return true;
  }
  if (alt == S::abExternerWert && neu != S::abExternerWert) {
    return ModifyWertObjektBedienebene1(false, true, S::fe1Byte);
  }
  return true;
}

bool TQorSystem::ModifyAnzahlAnzeigenBedienene1(int anzahl) {
  QOR_TRACE("TQorSystem::ModifyAnzahlAnzeigenBedienene1");
  static constexpr TEnumAnzeigeBedienebene kVorgabe[] = {S::abIstTemperatur, S::abDatum, S::abSollTemperatur,
                                                         S::abSollTemperatur};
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
  TStringList liste;
  for (int id : textIds) liste.Add(Text(id));
  AddRowComboBox(grid, Text(captionId), tag, &liste, index, 0, true);
}

void TQorSystem::addAllgemeinRows(TDrawGridSE* grid, bool erstesAnfuegen) {
  QOR_TRACE("TQorSystem::addAllgemeinRows");
  namespace T = Sprqormodel;
  AddRowCaption(grid, 16, Text(T::Allgemein), AnsiString(), StatusAllgemein, erstesAnfuegen);
  if (!qormodel::groupShown(StatusAllgemein, Printing)) return;
  addIndexRow(grid, T::FunktionDerBetriebsLED, 9, {T::LEDImmerAUS, T::LEDImmerEIN}, FunktionBetriebsLed);
  AddRowComboBoxYes(grid, Text(T::DatumUhrzeitAnfordern), 7, DatumUhrzeitAnfordern, 0, true);
  if (DatumUhrzeitAnfordern == T_DB_EnumDataBasis::ebTrue) {
    AddRowComboBoxTelegram(grid, Text(T::DatumUhrzeitAnfordernMit), 8, DatumUhrzeitAnfordernMit, 0, true);
  }
  addIndexRow(grid, T::LeuchtdauerBetaetigungsanzeige, 27, {T::Zeit750ms, T::Zeit2_25s, T::Zeit3s},
              LeuchtdauerBetaetigung);
}

void TQorSystem::addLcdRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorSystem::addLcdRows");
  namespace T = Sprqormodel;
  if (!MitLcd) return;
  AddRowCaption(grid, 17, Text(T::LCD), AnsiString(), StatusLcd, true);
  if (!qormodel::groupShown(StatusLcd, Printing)) return;
  addIndexRow(grid, T::LCDBeleuchtung, 3,
              {T::ImmerAus, T::ImmerEin, T::BeiTastendruck, T::BeiNachtabsenkung, T::BeiSchaltobjekt,
               T::BeiTastendruckOderSchaltobjekt, T::BeiNachtabsenkungOderTastendruck},
              LcdBeleuchtung);
  if (LcdBeleuchtung == S::liBeiTastendruck || LcdBeleuchtung == S::liBeiTastendruckOderSchaltobjekt ||
      LcdBeleuchtung == S::liBeiNachtabsenkungOderTastendruck) {
    addIndexRow(grid, T::DauerLCDBeleuchtung, 4,
                {T::Zeit15s, T::Zeit30s, T::Zeit45s, T::Zeit1min, T::Zeit1_5min, T::Zeit2min, T::Zeit5min, T::Zeit10min,
                 T::Zeit15min, T::Zeit30min, T::Zeit1h},
                DauerLcdBeleuchtung);
  }
  if (mitSchaltobjekt(LcdBeleuchtung)) {
    AddRowComboBoxTelegram(grid, Text(T::LCDBeleuchtungBei), 5, LcdBeleuchtungBei, 0, true);
  }
}

void TQorSystem::addBedienebeneRows(TDrawGridSE* grid, bool v7704) {
  QOR_TRACE("TQorSystem::addBedienebeneRows");
  namespace T = Sprqormodel;
  AddRowCaption(grid, 15, Text(T::Bedienebene), AnsiString(), StatusBedienebene, true);
  if (!qormodel::groupShown(StatusBedienebene, Printing)) return;
  if (v7704) {
    AddRowSpinEdit(grid, Text(T::AnzahlAnzeigenBedienebene1), 29, 5, 1, 1, AnzahlAnzeigenBedienebene1, 0, true);
    static constexpr int kCaptions[] = {T::Anzeige1, T::Anzeige2, T::Anzeige3, T::Anzeige4, T::Anzeige5};
    for (int nummer = 1; nummer <= 5 && nummer <= AnzahlAnzeigenBedienebene1; ++nummer) {
      std::list<TComboWert> werte{{Text(T::Uhrzeit), S::abUhrzeit},
                                  {Text(T::IstTemperatur), S::abIstTemperatur},
                                  {Text(T::SollTemperatur), S::abSollTemperatur},
                                  {Text(T::Datum), S::abDatum},
                                  {Text(T::ExternerWert), S::abExternerWert}};
      AddRowComboBox(grid, Text(kCaptions[nummer - 1]), 29 + nummer, werte, *anzeige(nummer), 0, true);
    }
    if (AnzahlAnzeigenBedienebene1 > 1) {
      AddRowSpinEdit(grid, Text(T::ZeitWechselAnzeigen), 37, 255, 1, 1, ZeitWechselAnzeigen, 0, true);
    }
    if (externerWertAngezeigt()) {
      std::list<TComboWert> format{{Text(T::Format1Byte), S::fe1Byte}, {Text(T::Format2Byte), S::fe2Byte}};
      AddRowComboBox(grid, Text(T::FormatExternerWert), 35, format, FormatExternerWert, 0, true);
      std::list<TComboWert> einheit{{Text(T::EinheitKeine), 0}, {Text(T::EinheitGradC), 1}, {Text(T::EinheitGradF), 2}};
      AddRowComboBox(grid, Text(T::EinheitFuerExternerWert), 36, einheit, EinheitExternerWert, 0, true);
      AddRowComboBoxYesList(grid, Text(T::VorzeichenExternerWert), 38, VorzeichenExternerWert, 0, true);
    }
  } else {
    addIndexRow(grid, T::AnzeigeErsteBedienebene, 1, {T::Uhrzeit, T::IstTemperatur, T::SollTemperatur, T::Datum},
                AnzeigeBedienebene1);
  }
  AddRowComboBoxEnable(grid, Text(T::WechselInZweiteBedienebene), 13, WechselBedienebene2, 0, true);
  if (WechselBedienebene2 != T_DB_EnumDataBasis::ebTrue) return;
  addIndexRow(grid, T::ErsteAnzeigeZweiteBedienebene, 2, {T::Uhrzeit, T::IstTemperatur, T::SollTemperatur, T::Datum},
              ErsteAnzeigeBedienebene2);
  AddRowComboBoxYes(grid, Text(T::AutomatischerWechsel), 10, AutoWechselBedienebene1, 0, true);
  if (AutoWechselBedienebene1 == T_DB_EnumDataBasis::ebTrue) {
    addIndexRow(grid, T::AutomatischerWechsel, 11, {T::Zeit10s, T::Zeit20s, T::Zeit30s, T::Zeit1min, T::Zeit2min},
                ZeitAutoWechsel);
    AddRowComboBoxYes(grid, Text(T::AenderungNachAutoWechselSpeichern), 12, SpeichernNachAutoWechsel, 0, true);
  }
  AddRowComboBoxYes(grid, Text(T::AenderungNachManuellemWechselSpeichern), 14, SpeichernNachManuellemWechsel, 0, true);
}

void TQorSystem::addSperrRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorSystem::addSperrRows");
  namespace T = Sprqormodel;
  AddRowCaption(grid, 18, Text(T::SperrverhaltenDerTasten), AnsiString(), StatusSperrverhalten, true);
  if (!qormodel::groupShown(StatusSperrverhalten, Printing)) return;
  AddRowComboBoxYes(grid, Text(T::AlleTastenSperren), 19, AlleTastenSperren, 0, true);
  if (AlleTastenSperren != T_DB_EnumDataBasis::ebTrue) return;
  std::list<TComboWert> sperren{{Text(T::SperrenMit0FreigebenMit1), 0}, {Text(T::SperrenMit1FreigebenMit0), 1}};
  AddRowComboBox(grid, Text(T::SperrenDerTasten), 20, sperren, SperrenMit, 0, true);
  std::list<TComboWert> beimSperren{
      {Text(T::KeinTelegramm), 0}, {Text(T::WieTasteXBeimDruecken), 1}, {Text(T::WieTasteXBeimLoslassen), 2}};
  AddRowComboBox(grid, Text(T::TelegrammBeimSperren), 21, beimSperren, TelegrammBeimSperren, 0, true);
  if (TelegrammBeimSperren != 0) {
    AddRowSpinEdit(grid, Text(T::TasteXBeimSperren), 22, AnzahlTasten, 1, 1, TasteBeimSperren, 0, true);
  }
  std::list<TComboWert> beimFreigeben{
      {Text(T::KeinTelegramm), 0}, {Text(T::WieTasteYBeimDruecken), 1}, {Text(T::WieTasteYBeimLoslassen), 2}};
  AddRowComboBox(grid, Text(T::TelegrammBeimFreigeben), 23, beimFreigeben, TelegrammBeimFreigeben, 0, true);
  if (TelegrammBeimFreigeben != 0) {
    AddRowSpinEdit(grid, Text(T::TasteYBeimFreigeben), 24, AnzahlTasten, 1, 1, TasteBeimFreigeben, 0, true);
  }
  std::list<TComboWert> waehrend{{Text(T::KeinTelegramm), 0}, {Text(T::WieTasteZ), 1}};
  AddRowComboBox(grid, Text(T::VerhaltenWaehrendDerSperrung), 25, waehrend, VerhaltenWaehrendSperrung, 0, true);
  if (VerhaltenWaehrendSperrung != 0) {
    AddRowSpinEdit(grid, Text(T::TasteZDerSperrfunktion), 26, AnzahlTasten, 1, 1, TasteSperrfunktion, 0, true);
  }
}

void TQorSystem::BuildInfoWindow(TDrawGridSE* grid, TListView*, bool erstesAnfuegen, int col, int row) {
  QOR_TRACE("TQorSystem::BuildInfoWindow");
  if (grid == nullptr) return;
  grid->SetColCount(GlobalParameterMode ? 3 : 2);
  qormodel::bindGridEvents(*grid, *this);
  const bool v7704 = IsVersionQor7704();
  addAllgemeinRows(grid, erstesAnfuegen);
  addLcdRows(grid);
  addBedienebeneRows(grid, v7704);
  addSperrRows(grid);
  if (col >= 0 || row >= 0) MainHandle->SetActiveCell(col, row);
}

// Grid handlers.

void TQorSystem::posts(bool formSync, bool refresh, bool otherViews, int col, int row) {
  QOR_TRACE("TQorSystem::posts");
  qormodel::postViews(*this, formSync, refresh, otherViews, col, row);
}

void TQorSystem::storeAndPost(int tag, int value, bool formSync, bool refresh, bool otherViews, int col, int row) {
  QOR_TRACE("TQorSystem::storeAndPost");
  setComboValue(tag, value);
  qormodel::writeBack(*this);
  posts(formSync, refresh, otherViews, col, row);
}

int TQorSystem::comboValue(int tag) {
  QOR_TRACE("TQorSystem::comboValue");
  switch (tag) {
    case 1:
      return AnzeigeBedienebene1;
    case 2:
      return ErsteAnzeigeBedienebene2;
    case 3:
      return LcdBeleuchtung;
    case 4:
      return DauerLcdBeleuchtung;
    case 5:
      return LcdBeleuchtungBei;
    case 6:
      return Reserve6;
    case 7:
      return DatumUhrzeitAnfordern;
    case 8:
      return DatumUhrzeitAnfordernMit;
    case 9:
      return FunktionBetriebsLed;
    case 10:
      return AutoWechselBedienebene1;
    case 11:
      return ZeitAutoWechsel;
    case 12:
      return SpeichernNachAutoWechsel;
    case 13:
      return WechselBedienebene2;
    case 14:
      return SpeichernNachManuellemWechsel;
    case 19:
      return AlleTastenSperren;
    case 20:
      return SperrenMit;
    case 21:
      return TelegrammBeimSperren;
    case 23:
      return TelegrammBeimFreigeben;
    case 25:
      return VerhaltenWaehrendSperrung;
    case 27:
      return LeuchtdauerBetaetigung;
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
      return *anzeige(tag - 29);
    case 35:
      return FormatExternerWert;
    case 36:
      return EinheitExternerWert;
    case 38:
      return VorzeichenExternerWert;
    default:
      return -1;
  }
}

void TQorSystem::setComboValue(int tag, int value) {
  QOR_TRACE("TQorSystem::setComboValue");
  const std::uint8_t v = lowByte(value);
  switch (tag) {
    case 1:
      AnzeigeBedienebene1 = static_cast<TEnumAnzeigeBedienebene>(v);
      break;
    case 2:
      ErsteAnzeigeBedienebene2 = static_cast<TEnumAnzeigeBedienebene>(v);
      break;
    case 3:
      LcdBeleuchtung = static_cast<TEnumLcdIllumination>(v);
      break;
    case 4:
      DauerLcdBeleuchtung = v;
      break;
    case 5:
      LcdBeleuchtungBei = static_cast<TEnumBool>(v);
      break;
    case 6:
      Reserve6 = v;
      break;
    case 7:
      DatumUhrzeitAnfordern = static_cast<TEnumBool>(v);
      break;
    case 8:
      DatumUhrzeitAnfordernMit = static_cast<TEnumBool>(v);
      break;
    case 9:
      FunktionBetriebsLed = v;
      break;
    case 10:
      AutoWechselBedienebene1 = static_cast<TEnumBool>(v);
      break;
    case 11:
      ZeitAutoWechsel = v;
      break;
    case 12:
      SpeichernNachAutoWechsel = static_cast<TEnumBool>(v);
      break;
    case 13:
      WechselBedienebene2 = static_cast<TEnumBool>(v);
      break;
    case 14:
      SpeichernNachManuellemWechsel = static_cast<TEnumBool>(v);
      break;
    case 19:
      AlleTastenSperren = static_cast<TEnumBool>(v);
      break;
    case 20:
      SperrenMit = v;
      break;
    case 21:
      TelegrammBeimSperren = v;
      break;
    case 23:
      TelegrammBeimFreigeben = v;
      break;
    case 25:
      VerhaltenWaehrendSperrung = v;
      break;
    case 27:
      LeuchtdauerBetaetigung = v;
      break;
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
      *anzeige(tag - 29) = static_cast<TEnumAnzeigeBedienebene>(v);
      break;
    case 35:
      FormatExternerWert = static_cast<TEnumFormatExternerWert>(v);
      break;
    case 36:
      EinheitExternerWert = v;
      break;
    case 38:
      VorzeichenExternerWert = v;
      break;
    default:
      break;
  }
}

void TQorSystem::GridComboBoxChange(TObject* sender, TCell& cell, int col, int row) {
  QOR_TRACE("TQorSystem::GridComboBoxChange");
  TDrawGridSEComboBox* combo = qormodel::comboEditor(sender);
  if (combo == nullptr) return;
  const int tag = cell.Tag;
  const int alt = comboValue(tag);
  if (alt < 0) return;
  const bool nachWert = (tag >= 30 && tag <= 36) || tag == 38;
  int neu = 0;
  // No entry chosen changes nothing.
  if (nachWert ? !combo->ItemValue(neu) : !qormodel::selectedIndex(*combo, neu)) return;
  // Every stored value of these rows is a byte.
  if (neu < 0 || neu > 0xFF || neu == alt) return;
  switch (tag) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
    case 11:
    case 12:
    case 14:
    case 20:
    case 27:
    case 36:
    case 38:
      storeAndPost(tag, neu, false, false, true, col, row);
      break;
    case 10:
    case 13:
    case 21:
    case 23:
    case 25:
      storeAndPost(tag, neu, false, true, false, col, row);
      break;
    case 3:
      if (ModifyBeleuchtungsObjekt(LcdBeleuchtung, static_cast<TEnumLcdIllumination>(neu))) {
        storeAndPost(tag, neu, true, true, false, col, row);
      } else {
        combo->ItemIndex = alt;
      }
      break;
    case 7:
      if (ModifyObject(neu == 1 ? 1 : 0, kParamDatumUhrzeit, kPositionOffset, true)) {
        storeAndPost(tag, neu, true, true, false, col, row);
      } else {
        posts(false, true, false, col, row);
      }
      break;
    case 19:
      if (ModifyObject(neu == 1 ? 1 : 0, kParamAlleTastenSperren, kPositionOffset, true)) {
        storeAndPost(tag, neu, true, true, false, col, row);
      }
      break;
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
      if (ModifyAnzeigenBedienebene1(tag, static_cast<TEnumAnzeigeBedienebene>(neu))) setComboValue(tag, neu);
      qormodel::writeBack(*this);
      posts(false, true, false, col, row);
      break;
    case 35:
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

void TQorSystem::GridExitCell(TDrawGridSE*, TObject* editor, TCell& cell, int col, int row) {
  QOR_TRACE("TQorSystem::GridExitCell");
  TZvSpinEdit* spin = qormodel::spinEditor(editor);
  if (spin == nullptr) return;
  const int neu = spin->GetPosition();
  int* feld = nullptr;
  switch (cell.Tag) {
    case 22:
      feld = &TasteBeimSperren;
      break;
    case 24:
      feld = &TasteBeimFreigeben;
      break;
    case 26:
      feld = &TasteSperrfunktion;
      break;
    case 37:
      feld = &ZeitWechselAnzeigen;
      break;
    case 29:
      if (neu == AnzahlAnzeigenBedienebene1) return;
      if (ModifyAnzahlAnzeigenBedienene1(neu)) AnzahlAnzeigenBedienebene1 = neu;
      qormodel::writeBack(*this);
      posts(false, true, false, col, row);
      return;
    default:
      return;
  }
  if (neu == *feld) return;
  *feld = neu;
  qormodel::writeBack(*this);
  posts(false, false, true, col, row);
}

void TQorSystem::GridGroupTitleClick(TObject*, TCell& cell, int a, int b, int) {
  QOR_TRACE("TQorSystem::GridGroupTitleClick");
  if (!GruppenKlickUmschalter) {
    TCell::TEnumGroupTitleState* status = nullptr;
    switch (cell.Tag) {
      case 15:
        status = &StatusBedienebene;
        break;
      case 16:
        status = &StatusAllgemein;
        break;
      case 17:
        status = &StatusLcd;
        break;
      case 18:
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
  if (dynamic_cast<TQorSystem*>(cell.Data) == nullptr) return;
  qormodel::writeBack(*this);
  posts(false, true, false, col, row);
}

void TQorSystem::GridSpinEditOverflow(TDrawGridSE*, TObject* editor, TCell&, int, int, double) {
  QOR_TRACE("TQorSystem::GridSpinEditOverflow");
  if (editor != nullptr) platform::beep();
}

void TQorSystem::GridSpinEditUnderflow(TDrawGridSE*, TObject* editor, TCell&, int, int, double) {
  QOR_TRACE("TQorSystem::GridSpinEditUnderflow");
  if (editor != nullptr) platform::beep();
}

void TQorSystem::GridEditChange(TObject*, TCell&, int, int) { QOR_TRACE("TQorSystem::GridEditChange"); }

void TQorSystem::GridSpinEditChange(TObject*, TCell&, int, int) { QOR_TRACE("TQorSystem::GridSpinEditChange"); }

void TQorSystem::GridExit(TDrawGridSE*, TObject*, TCell&, int, int) { QOR_TRACE("TQorSystem::GridExit"); }
