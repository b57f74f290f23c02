/*
 * Holds the settings of a room temperature controller and keeps three things in step: the members,
 * a chain of up to three records, and the ETS2 parameters that decide which communication objects
 * exist. Grid events arrive in GridComboBoxChange and GridExitCell; a change that affects objects
 * first goes through a Modify or Change method, and the record is then written back and the views
 * are told. The 7704 variant adds fan control, outside temperature and the third record. Some of
 * those methods compare the new value with the member, others read the member, so the moment of
 * assignment matters.
 */
#include "TQorRegler.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>

#include "ChangeSupport.h"
#include "ModelSupport.h"
#include "RecordChain.h"
#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "TComboWert.h"
#include "TStringList.h"
#include "Trace.h"

namespace {

using qormodel::handleIndexText;
using qormodel::lowByte;

using Sprqormodel::Text;
using R = T_DB_EnumQorRegler;

// ETS2 parameters of the controller, by display order.
constexpr int kParamSchaltobjekte[] = {4010, 4020, 4030, 4090};
// Set to 1 together while the controller has a mode and Ausfuehrung is the full one, otherwise to
// 0.
constexpr int kParamVollausfuehrung[] = {4040, 4050, 4060, 4070, 4080};
// Carries the number of the operating mode in the full version and 0 in the simple one.
constexpr int kParamBetriebsart = 4100;
constexpr int kParamHeizenKuehlen = 4110;
// Together with kParamStellgroesse2 selects the actuating value objects; ChangeObjekteStellgroesse
// computes both, from 0 for none up to 6.
constexpr int kParamStellgroesse1 = 4200;
constexpr int kParamStellgroesse2 = 4300;
// Takes the number of the status function, 0 meaning no status object.
constexpr int kParamStatusObjekt = 4400;
// 0 without a fan, 1 for switching objects, 2 for a value object.
constexpr int kParamLuefter = 9010;
// Used only with switching objects and four stages; a value object needs no object per stage.
constexpr int kParamLuefterStufe4 = 9020;
constexpr int kParamStufenbegrenzung = 9030;
constexpr int kParamZwangsstellung = 9040;
constexpr int kParamLuefterEin = 9050;
constexpr int kParamAussenTemperatur = 9060;
// Counterpart of kParamSchaltobjekte: the controller's mode is switched through one value object
// or through the switching objects, not both. It is set in the 7704 variant only.
constexpr int kParamWertobjekt = 9070;

// One line of the tables below, P-band in kelvin and reset time in minutes. The line number is the
// value of the heating or cooling type, so the order must follow the enums: heating type 2,
// electric, gives 4.0 K and 100 min.
struct Preset {
  double pBand;
  int nachstellzeit;
};
// P-band and reset time by heating type; the fan convector's reset time is
// 90 min whatever its combo text says.
constexpr Preset kHeizungPresets[] = {{5.0, 150}, {5.0, 240}, {4.0, 100}, {4.0, 90}, {4.0, 90}, {4.0, 120}};
constexpr Preset kKuehlungPresets[] = {{5.0, 240}, {4.0, 90}, {4.0, 90}, {4.0, 120}};

// The control kinds are numbered 0 continuous PI, 1 switching PI, 2 continuous two-point, 3
// switching two-point, as the grid rows list them. Switching covers 1 and 3, two-point 2 and 3, PI
// 0 and 1.
bool isSwitching(int regelArt) { return regelArt == R::raSchaltendPI || regelArt == R::raSchaltend2Punkt; }
bool isTwoPoint(int regelArt) { return regelArt == R::raStetig2Punkt || regelArt == R::raSchaltend2Punkt; }
bool isPI(int regelArt) { return regelArt == R::raStetigPI || regelArt == R::raSchaltendPI; }

}  // namespace

TQorRegler::TQorRegler(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int handle)
    : TDataBasis(hostWindow, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TQorRegler::TQorRegler");
  // The variant query inside needs the base object with its host and handles, which is complete at
  // this point.
  SetGlobalParameter();
}

TQorRegler::~TQorRegler() { QOR_TRACE("TQorRegler::~TQorRegler"); }

int TQorRegler::GetQuickHelpIndexOffset() const {
  QOR_TRACE("TQorRegler::GetQuickHelpIndexOffset");
  return QuickHelpIndexOffset;
}

AnsiString TQorRegler::GetName(bool) const {
  QOR_TRACE("TQorRegler::GetName");
  // The caller's flag is ignored; the base class is asked with false in every case.
  return TDataBasis::GetName(false);
}

int TQorRegler::GetTyp() {
  QOR_TRACE("TQorRegler::GetTyp");
  return ncQorRegler;
}

int TQorRegler::ListStyle() {
  QOR_TRACE("TQorRegler::ListStyle");
  return 1;
}

int TQorRegler::GetIcon() {
  QOR_TRACE("TQorRegler::GetIcon");
  return 34;
}

// The controller is a leaf in the tree: it accepts neither children nor dropped nodes, and Drop
// therefore does nothing.
bool TQorRegler::AllowChild(int) {
  QOR_TRACE("TQorRegler::AllowChild");
  return false;
}

bool TQorRegler::AllowDrop(TDataBasis*) {
  QOR_TRACE("TQorRegler::AllowDrop");
  return false;
}

void TQorRegler::Drop(TDataBasis*) { QOR_TRACE("TQorRegler::Drop"); }

bool TQorRegler::GlobalParameterEnabled() {
  QOR_TRACE("TQorRegler::GlobalParameterEnabled");
  return true;
}

TQorRegler::TEnumBetriebsart TQorRegler::GetBetriebsart() const {
  QOR_TRACE("TQorRegler::GetBetriebsart");
  return Betriebsart;
}

TQorRegler::TEnumAnzeigeAusfuehrung TQorRegler::GetAnzeigeAusfuehrung() const {
  QOR_TRACE("TQorRegler::GetAnzeigeAusfuehrung");
  return Ausfuehrung;
}

int TQorRegler::MoveDoubleToInt(double value, int decimals) {
  QOR_TRACE("TQorRegler::MoveDoubleToInt");
  return MakeDoubleToInt(value, decimals);
}

double TQorRegler::MoveIntToDouble(int value, int decimals) {
  QOR_TRACE("TQorRegler::MoveIntToDouble");
  return MakeIntToDouble(value, decimals);
}

// The 7704 variant.

bool TQorRegler::IsVersionQor7704() {
  QOR_TRACE("TQorRegler::IsVersionQor7704");
  // Asked anew at each use rather than kept as a flag here. The answer decides on the third
  // record, the fan rows and the parameters from 9010 up.
  return Variante.is(*this);
}

// Records.

void TQorRegler::writeMain(TDatenStruktur& rec) {
  QOR_TRACE("TQorRegler::writeMain");
  // The main record uses Param5 to Param19. readMain has to mirror this assignment exactly; a
  // field moved in one of them only would come back as another setting.
  rec.Param5 = Betriebsart;
  rec.Param6 = FktStatusObjekt;
  rec.Param7 = NachtStandbyAufNull;
  rec.Param8 = KomfortAufNull;
  rec.Param9 = KomfortVerlDauer;
  rec.Param10 = RegelArtHeizen;
  rec.Param11 = RegelArtZusatzHeizen;
  rec.Param12 = RegelArtKuehlen;
  rec.Param13 = RegelArtZusatzKuehlen;
  rec.Param14 = HeizungsArt;
  rec.Param15 = ZusatzHeizungsArt;
  rec.Param16 = KuehlungsArt;
  rec.Param17 = ZusatzKuehlungsArt;
  rec.Param18 = KomfortVerlMinuten;
  rec.Param19 = Ausfuehrung;
}

// The second record holds the control parameters. Hystereses and P-bands are fractional and pass
// through MakeDoubleToInt with Nachkommastellen decimals; readSecond must use the same number of
// decimals or the values change scale. Reset times are whole minutes and are stored as they are.
void TQorRegler::writeSecond(TDatenStruktur& rec) {
  QOR_TRACE("TQorRegler::writeSecond");
  rec.Param1 = MakeDoubleToInt(HystereseHeizen, Nachkommastellen);
  rec.Param2 = MakeDoubleToInt(HystereseZusatzHeizen, Nachkommastellen);
  rec.Param3 = MakeDoubleToInt(HystereseKuehlen, Nachkommastellen);
  rec.Param4 = MakeDoubleToInt(HystereseZusatzKuehlen, Nachkommastellen);
  rec.Param5 = MakeDoubleToInt(PBandHeizen, Nachkommastellen);
  rec.Param6 = MakeDoubleToInt(PBandZusatzHeizen, Nachkommastellen);
  rec.Param7 = MakeDoubleToInt(PBandKuehlen, Nachkommastellen);
  rec.Param8 = MakeDoubleToInt(PBandZusatzKuehlen, Nachkommastellen);
  rec.Param9 = NachstellzeitHeizen;
  rec.Param10 = NachstellzeitZusatzHeizen;
  rec.Param11 = NachstellzeitKuehlen;
  rec.Param12 = NachstellzeitZusatzKuehlen;
  rec.Param13 = AenderungStandbyHeizen;
  rec.Param14 = AenderungStandbyKuehlen;
  rec.Param15 = AenderungNachtHeizen;
  rec.Param16 = AenderungNachtKuehlen;
  rec.Param17 = AenderungKomfort;
}

// The third record holds mainly fan settings. The waiting time has one decimal of its own, fixed
// here, in readThird and in WriteGlobalParameter, and does not follow Nachkommastellen.
void TQorRegler::writeThird(TDatenStruktur& rec) {
  QOR_TRACE("TQorRegler::writeThird");
  rec.Param1 = LuefterBetriebsart;
  rec.Param2 = AnzahlLuefterstufen;
  rec.Param3 = SchwelleAus1;
  rec.Param4 = Schwelle12;
  rec.Param5 = Schwelle23;
  rec.Param6 = Schwelle34;
  rec.Param7 = MakeDoubleToInt(WartezeitStufen, 1);
  rec.Param8 = Stufenbegrenzung;
  rec.Param9 = VerhaltenZwangsstellung;
  rec.Param10 = ObjektwertAutomatik;
  rec.Param11 = LuefterBetriebsmodus;
  rec.Param12 = HystereseSchwellen;
  rec.Param13 = ReglerBetriebsmodus;
  rec.Param14 = AussenTemperatur;
  rec.Param15 = AenderungBetriebsartBedienebene2;
  rec.Param16 = BetriebsmodusNachReset;
}

// Enum fields use the low byte of their parameter; the minutes of the comfort extension are a
// plain number and are taken whole. No range check follows, so code that uses a field as a table
// index has to check it itself, as the preset methods do.
void TQorRegler::readMain(const TDatenStruktur& rec) {
  QOR_TRACE("TQorRegler::readMain");
  Betriebsart = static_cast<TEnumBetriebsart>(lowByte(rec.Param5));
  FktStatusObjekt = static_cast<TEnumFktStatusObjekt>(lowByte(rec.Param6));
  NachtStandbyAufNull = static_cast<R::TEnumNachtStandbyToNull>(lowByte(rec.Param7));
  KomfortAufNull = static_cast<R::TEnumKomfortToNull>(lowByte(rec.Param8));
  KomfortVerlDauer = static_cast<R::TEnumKomfortVerlDauer>(lowByte(rec.Param9));
  RegelArtHeizen = static_cast<TEnumRegelArt>(lowByte(rec.Param10));
  RegelArtZusatzHeizen = static_cast<TEnumRegelArt>(lowByte(rec.Param11));
  RegelArtKuehlen = static_cast<TEnumRegelArt>(lowByte(rec.Param12));
  RegelArtZusatzKuehlen = static_cast<TEnumRegelArt>(lowByte(rec.Param13));
  HeizungsArt = static_cast<TEnumHeizungsArt>(lowByte(rec.Param14));
  ZusatzHeizungsArt = static_cast<TEnumHeizungsArt>(lowByte(rec.Param15));
  KuehlungsArt = static_cast<TEnumKuehlungsArt>(lowByte(rec.Param16));
  ZusatzKuehlungsArt = static_cast<TEnumKuehlungsArt>(lowByte(rec.Param17));
  KomfortVerlMinuten = rec.Param18;
  Ausfuehrung = static_cast<TEnumAnzeigeAusfuehrung>(lowByte(rec.Param19));
}

void TQorRegler::readSecond(const TDatenStruktur& rec) {
  QOR_TRACE("TQorRegler::readSecond");
  HystereseHeizen = MakeIntToDouble(rec.Param1, Nachkommastellen);
  HystereseZusatzHeizen = MakeIntToDouble(rec.Param2, Nachkommastellen);
  HystereseKuehlen = MakeIntToDouble(rec.Param3, Nachkommastellen);
  HystereseZusatzKuehlen = MakeIntToDouble(rec.Param4, Nachkommastellen);
  PBandHeizen = MakeIntToDouble(rec.Param5, Nachkommastellen);
  PBandZusatzHeizen = MakeIntToDouble(rec.Param6, Nachkommastellen);
  PBandKuehlen = MakeIntToDouble(rec.Param7, Nachkommastellen);
  PBandZusatzKuehlen = MakeIntToDouble(rec.Param8, Nachkommastellen);
  NachstellzeitHeizen = rec.Param9;
  NachstellzeitZusatzHeizen = rec.Param10;
  NachstellzeitKuehlen = rec.Param11;
  NachstellzeitZusatzKuehlen = rec.Param12;
  AenderungStandbyHeizen = static_cast<TEnumBool>(lowByte(rec.Param13));
  AenderungStandbyKuehlen = static_cast<TEnumBool>(lowByte(rec.Param14));
  AenderungNachtHeizen = static_cast<TEnumBool>(lowByte(rec.Param15));
  AenderungNachtKuehlen = static_cast<TEnumBool>(lowByte(rec.Param16));
  AenderungKomfort = static_cast<TEnumBool>(lowByte(rec.Param17));
}

// Counterpart of writeThird. Thresholds and hysteresis are taken as full integers, the choices as
// low bytes.
void TQorRegler::readThird(const TDatenStruktur& rec) {
  QOR_TRACE("TQorRegler::readThird");
  LuefterBetriebsart = static_cast<TEnumBetriebsart>(lowByte(rec.Param1));
  AnzahlLuefterstufen = static_cast<TEnumAnzahlLuefterstufen>(lowByte(rec.Param2));
  SchwelleAus1 = rec.Param3;
  Schwelle12 = rec.Param4;
  Schwelle23 = rec.Param5;
  Schwelle34 = rec.Param6;
  WartezeitStufen = MakeIntToDouble(rec.Param7, 1);
  Stufenbegrenzung = static_cast<TEnumStufenbegrenzung>(lowByte(rec.Param8));
  VerhaltenZwangsstellung = static_cast<TEnumVerhaltenZwangsstellung>(lowByte(rec.Param9));
  ObjektwertAutomatik = static_cast<TEnumBool>(lowByte(rec.Param10));
  LuefterBetriebsmodus = static_cast<TEnumBetriebsmodus>(lowByte(rec.Param11));
  HystereseSchwellen = rec.Param12;
  ReglerBetriebsmodus = static_cast<TEnumBetriebsmodus>(lowByte(rec.Param13));
  AussenTemperatur = static_cast<TEnumBool>(lowByte(rec.Param14));
  AenderungBetriebsartBedienebene2 = static_cast<TEnumBool>(lowByte(rec.Param15));
  BetriebsmodusNachReset = lowByte(rec.Param16);
}

// Rebuilds the whole chain instead of updating it: main record first, then the old followers are
// deleted, then a second and, for the 7704 variant, a third record are appended. The records are
// not matched with earlier ones, so nothing should hold on to a follower across a call.
void TQorRegler::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TQorRegler::Write");
  // Remembered because Next is cleared further down, while the old chain still has to be found for
  // deletion.
  const int alteKette = datensatz.Next;
  // Read before the old chain goes: it tells the variant when the host cannot.
  const int alterDritter = qormodel::Variant7704::storedThird(*this, datensatz);
  TDataBasis::Write(datensatz);
  writeMain(datensatz);
  if (alteKette > 0) MainHandle->DeleteNextDatenSatz(SystemHandle, Handle, alteKette);
  // The link must be empty before a new follower is requested, as it still names a record just
  // deleted.
  datensatz.Next = 0;
  TDatenStruktur* zweiter = GetNewNebenDatensatz(datensatz);
  // Without a second record the third has nothing to hang on, so writing ends with the main
  // record.
  if (zweiter == nullptr) return;
  writeSecond(*zweiter);
  // Ends the chain here for now; the third record, if there is one, is requested from this one.
  zweiter->Next = 0;
  if (!Variante.withThirdRecord(*this, alterDritter)) return;
  if (TDatenStruktur* dritter = GetNewNebenDatensatz(*zweiter)) {
    writeThird(*dritter);
    dritter->Next = 0;
  }
}

// Reads the chain in the order Write builds it. A missing link ends the reading early, and the
// members of the records not reached keep the values they had, which after construction are the
// defaults.
void TQorRegler::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TQorRegler::InitFromDB");
  TDataBasis::InitFromDB(datensatz);
  readMain(datensatz);
  if (datensatz.Next <= 0) return;
  const TDatenStruktur* zweiter = FindDatensatz(SystemHandle, datensatz.Next);
  if (zweiter == nullptr) return;
  readSecond(*zweiter);
  // The variant helper sees the second record and decides whether a third one is to be read;
  // otherwise the fan members stay as they are.
  if (!Variante.readThird(*this, *zweiter)) return;
  if (const TDatenStruktur* dritter = FindDatensatz(SystemHandle, zweiter->Next)) readThird(*dritter);
}

// Both flags are ignored. The name is replaced by the device's default name; if the device
// services supply none, the current name stays and false is returned.
bool TQorRegler::DatenAbgleich(bool, bool) {
  QOR_TRACE("TQorRegler::DatenAbgleich");
  AnsiString name;
  if (!MainHandle->DeviceServices().GetDefaultName(this, name)) return false;
  SetName(name);
  return true;
}

bool TQorRegler::Einfuegen(std::map<int, TDatenStruktur>& daten) {
  QOR_TRACE("TQorRegler::Einfuegen");
  // Hands the complete set on as soon as one record in it is a controller, so the position of that
  // record does not matter. A set without one, or an empty set, is refused.
  for (const auto& entry : daten) {
    if (entry.second.Typ == ncQorRegler) return TDataBasis::Einfuegen(daten);
  }
  return false;
}

// Global parameters.

void TQorRegler::SetGlobalParameter() {
  QOR_TRACE("TQorRegler::SetGlobalParameter");
  // These nine ids belong to fields of the main and second records, which both variants have.
  if (!IsVersionQor7704()) {
    qormodel::enableGlobalParameters(
        *this, {kTagNachtStandbyAufNull, kTagKomfortAufNull, kTagKomfortVerlDauer, kTagKomfortVerlMinuten,
                kTagAenderungStandbyHeizen, kTagAenderungStandbyKuehlen, kTagAenderungNachtHeizen,
                kTagAenderungNachtKuehlen, kTagAenderungKomfort});
    return;
  }
  // The nine additional ids belong to fields of the third record, which only this variant writes.
  // The number of fan stages is not enabled by itself; it comes along as a dependent of the fourth
  // threshold.
  qormodel::enableGlobalParameters(
      *this, {kTagNachtStandbyAufNull, kTagKomfortAufNull, kTagKomfortVerlDauer, kTagKomfortVerlMinuten,
              kTagAenderungStandbyHeizen, kTagAenderungStandbyKuehlen, kTagAenderungNachtHeizen,
              kTagAenderungNachtKuehlen, kTagAenderungKomfort, kTagBetriebsmodusNachReset, kTagSchwelleAus1,
              kTagSchwelle12, kTagSchwelle23, kTagSchwelle34, kTagHystereseSchwellen, kTagWartezeitStufen,
              kTagObjektwertAutomatik, kTagAenderungBetriebsartBedienebene2});
  // The fourth stage's threshold names the number of stages as its dependent.
  GetGlobalParameterData(kTagSchwelle34)->AddDependentCellTag(kTagAnzahlLuefterstufen);
}

int TQorRegler::WriteGlobalParameter(TDatenManager<TDatenStruktur>* store, TDatenStruktur* datensatz,
                                     AnsiString& fehlerText) {
  QOR_TRACE("TQorRegler::WriteGlobalParameter");
  // The result is -9 when the store, the record or the filtered set is missing, 0 when the target
  // does not fit, and 4 when the method has run to its end.
  if (store == nullptr || datensatz == nullptr) return -9;
  WriteParameter(datensatz->Param7, NachtStandbyAufNull, kTagNachtStandbyAufNull);
  WriteParameter(datensatz->Param8, KomfortAufNull, kTagKomfortAufNull);
  WriteParameter(datensatz->Param9, KomfortVerlDauer, kTagKomfortVerlDauer);
  WriteParameter(datensatz->Param18, KomfortVerlMinuten, kTagKomfortVerlMinuten);

  // The filtered set writes its records back into the store when it goes.
  std::unique_ptr<TDatenManager<TDatenStruktur>> extra(store->Filter("Parent", datensatz->Handle));
  // An empty result from the filter is treated like a missing store.
  if (!extra) return -9;
  const std::vector<TDatenStruktur*> kette = qormodel::collectChain(*extra, *datensatz);
  // Position 0 is the main record, so the second needs a chain of at least two. The text is built
  // from the handle and the index of the absent record, here 1.
  if (kette.size() < 2) {
    fehlerText = handleIndexText(datensatz->Handle, 1);
    return 0;
  }
  TDatenStruktur& zweiter = *kette[1];
  WriteParameter(zweiter.Param13, AenderungStandbyHeizen, kTagAenderungStandbyHeizen);
  WriteParameter(zweiter.Param14, AenderungStandbyKuehlen, kTagAenderungStandbyKuehlen);
  WriteParameter(zweiter.Param15, AenderungNachtHeizen, kTagAenderungNachtHeizen);
  WriteParameter(zweiter.Param16, AenderungNachtKuehlen, kTagAenderungNachtKuehlen);
  WriteParameter(zweiter.Param17, AenderungKomfort, kTagAenderungKomfort);

  if (IsVersionQor7704()) {
    // Index 2 is the third record, present only in chains of three or more.
    if (kette.size() < 3) {
      fehlerText = handleIndexText(datensatz->Handle, 2);
      return 0;
    }
    TDatenStruktur& dritter = *kette[2];
    bool luefterWerte = false;
    // Collects whether at least one fan parameter is to be transferred; after the first hit
    // ChangeParameter is not asked again. If none is, the operating mode of the target's fan is
    // irrelevant and the check below lets it pass.
    for (int id : {34, 35, 36, 37, 42, 44, 33, 40}) luefterWerte = luefterWerte || ChangeParameter(id);
    // Fan values only fit a target whose fan runs in the same operating mode.
    if (luefterWerte && dritter.Param1 != LuefterBetriebsart) {
      fehlerText = AnsiString();
      return 0;
    }
    WriteParameter(dritter.Param3, SchwelleAus1, kTagSchwelleAus1);
    WriteParameter(dritter.Param4, Schwelle12, kTagSchwelle12);
    WriteParameter(dritter.Param5, Schwelle23, kTagSchwelle23);
    WriteParameter(dritter.Param6, Schwelle34, kTagSchwelle34);
    WriteParameter(dritter.Param12, HystereseSchwellen, kTagHystereseSchwellen);
    // Converted as in writeThird, with one decimal, so that the target reads the same waiting
    // time.
    WriteParameter(dritter.Param7, MakeDoubleToInt(WartezeitStufen, 1), 44);
    // Goes with the fourth threshold, whose dependent it is.
    WriteParameter(dritter.Param2, AnzahlLuefterstufen, kTagAnzahlLuefterstufen);
    WriteParameter(dritter.Param10, ObjektwertAutomatik, kTagObjektwertAutomatik);
    WriteParameter(dritter.Param15, AenderungBetriebsartBedienebene2, kTagAenderungBetriebsartBedienebene2);
    WriteParameter(dritter.Param16, BetriebsmodusNachReset, kTagBetriebsmodusNachReset);
  }
  fehlerText = AnsiString();
  return 4;
}

// Presets of the heating and cooling types.

bool TQorRegler::ModifyGrundHeizungsArt(TEnumHeizungsArt neu) {
  QOR_TRACE("TQorRegler::ModifyGrundHeizungsArt");
  // The conversion to an unsigned type turns a negative number into a very large one, so this
  // single comparison rejects both ends. False leaves P-band and reset time untouched, and the
  // grid handler then restores the old type.
  if (static_cast<std::size_t>(neu) >= std::size(kHeizungPresets)) return false;
  PBandHeizen = kHeizungPresets[neu].pBand;
  NachstellzeitHeizen = kHeizungPresets[neu].nachstellzeit;
  return true;
}

// Same table as the basic stage, written to the additional stage's own members. The reset time is
// set too, although the additional stage's rows offer P control and show none.
bool TQorRegler::ModifyZusatzHeizungsArt(TEnumHeizungsArt neu) {
  QOR_TRACE("TQorRegler::ModifyZusatzHeizungsArt");
  if (static_cast<std::size_t>(neu) >= std::size(kHeizungPresets)) return false;
  PBandZusatzHeizen = kHeizungPresets[neu].pBand;
  NachstellzeitZusatzHeizen = kHeizungPresets[neu].nachstellzeit;
  return true;
}

// Cooling has four types and a table of its own: type 0, the cooling ceiling, gives 5.0 K and 240
// min, type 3 gives 4.0 K and 120 min as a start for values set by hand.
bool TQorRegler::ModifyGrundKuehlungsArt(TEnumKuehlungsArt neu) {
  QOR_TRACE("TQorRegler::ModifyGrundKuehlungsArt");
  if (static_cast<std::size_t>(neu) >= std::size(kKuehlungPresets)) return false;
  PBandKuehlen = kKuehlungPresets[neu].pBand;
  NachstellzeitKuehlen = kKuehlungPresets[neu].nachstellzeit;
  return true;
}

// Uses the cooling table for the additional stage; a type from 4 up is refused.
bool TQorRegler::ModifyZusatzKuehlungsArt(TEnumKuehlungsArt neu) {
  QOR_TRACE("TQorRegler::ModifyZusatzKuehlungsArt");
  if (static_cast<std::size_t>(neu) >= std::size(kKuehlungPresets)) return false;
  PBandZusatzKuehlen = kKuehlungPresets[neu].pBand;
  NachstellzeitZusatzKuehlen = kKuehlungPresets[neu].nachstellzeit;
  return true;
}

// ETS2 parameters of modes, variant and fan.

bool TQorRegler::CheckObjectsForDelete(std::list<int> parameter) {
  QOR_TRACE("TQorRegler::CheckObjectsForDelete");
  // One question for the whole list. The methods here ask it before the first change and then
  // switch the single parameters without asking again.
  return MainHandle->DeviceServices().CheckIfDeleteObjectsAllowed(this, parameter);
}

// Works through the list in order and stops at the first refusal; parameters before it have been
// switched by then.
bool TQorRegler::modifyAll(int value, std::initializer_list<int> parameter, bool fragen) {
  QOR_TRACE("TQorRegler::modifyAll");
  for (int p : parameter) {
    if (!ModifyObject(value, p, kPositionOffset, fragen)) return false;
  }
  return true;
}

// Tells whether the fan's operating mode can stay when the controller changes to modus. A fan that
// is off fits each real mode; a heating fan fits heating, one or two-stage, and a cooling fan
// likewise cooling.
bool TQorRegler::luefterPasst(TEnumBetriebsart modus) const {
  QOR_TRACE("TQorRegler::luefterPasst");
  switch (modus) {
    case R::baHeizen:
    case R::baZweistufigesHeizen:
      return LuefterBetriebsart == R::baKeineFunktion || LuefterBetriebsart == R::baHeizen;
    case R::baKuehlen:
    case R::baZweistufigesKuehlen:
      return LuefterBetriebsart == R::baKeineFunktion || LuefterBetriebsart == R::baKuehlen;
    case R::baHeizenKuehlen:
      // Heating and cooling together accepts all four fan modes, from 0 off to 3 both.
      return LuefterBetriebsart <= R::baHeizenKuehlen;
    default:
      // This covers "no function" as well: a controller without a mode cannot keep its fan.
      return false;
  }
}

// Moves the ETS2 parameters to the mode neu; the caller assigns Betriebsart afterwards, on
// success. With nurNeuAnwenden the mode itself is unchanged and only the display version differs,
// so the device's mode change and the actuating values are left out while the rest is applied
// again.
bool TQorRegler::ChangeBetriebsart(TEnumBetriebsart neu, bool nurNeuAnwenden) {
  QOR_TRACE("TQorRegler::ChangeBetriebsart");
  mivobase::IDeviceServices& geraet = MainHandle->DeviceServices();
  const bool v7704 = IsVersionQor7704();
  bool voll = false;
  if (neu != R::baKeineFunktion) {
    // An active controller needs some way to switch its operating mode, so "none" becomes the
    // switching objects. An existing choice is kept.
    if (ReglerBetriebsmodus == R::bmKeine) ReglerBetriebsmodus = R::bmSchaltobjekte;
    voll = Ausfuehrung == R::aaAlleObjekteUndParameter;
  } else {
    ReglerBetriebsmodus = R::bmKeine;
  }
  // Also true when neu is "no function" and the fan is off already; the call further down then
  // finds nothing to switch and succeeds.
  const bool luefterAus = v7704 && !luefterPasst(neu);

  std::list<int> parameter;
  // The fan's parameters join the question only if the fan has to go, so the user is not asked
  // about objects that stay.
  if (luefterAus) {
    parameter = {kParamLuefter, kParamLuefterStufe4, kParamStufenbegrenzung, kParamZwangsstellung, kParamLuefterEin};
  }
  for (int p : {4010, 4020, 4030, 4040, 4050, 4060, 4070, 4080, 4090, kParamBetriebsart, kParamHeizenKuehlen,
                kParamStellgroesse1, kParamStellgroesse2, kParamStatusObjekt}) {
    parameter.push_back(p);
  }
  if (v7704) parameter.push_back(kParamAussenTemperatur);
  // Asks once for everything that may lose objects. The calls below pass false for fragen, since
  // the answer covers them.
  if (!CheckObjectsForDelete(parameter)) return false;

  if (luefterAus) {
    // The member is cleared after the call, because the method recognises switching off by the
    // difference between the new mode and the stored one.
    if (!ModifyBetriebsartLuefterstufen(R::baKeineFunktion, false)) return false;
    LuefterBetriebsart = R::baKeineFunktion;
  }
  if (!nurNeuAnwenden && !geraet.ChangeReglerBetriebsart(this, neu)) return false;
  // The objects of the full version depend on Ausfuehrung and on a mode being set; in the simple
  // version they are removed.
  for (int p : kParamVollausfuehrung) {
    if (!ModifyObject(voll ? 1 : 0, p, kPositionOffset, false)) return false;
  }
  if (!ModifyReglerBetriebsModus(ReglerBetriebsmodus, false, false)) return false;
  int wertBetriebsart = 0;
  // Example: heating and cooling in the full version sets 3, the same mode in the simple version
  // 0. The heating modes also clear the outside temperature, which is offered with the cooling
  // rows.
  if (voll) {
    wertBetriebsart = neu;
    if (neu == R::baHeizen || neu == R::baZweistufigesHeizen || neu == R::baZweistufigesKuehlen) {
      AussenTemperatur = T_DB_EnumDataBasis::ebFalse;
    }
  }
  if (!ModifyObject(wertBetriebsart, kParamBetriebsart, kPositionOffset, false)) return false;
  // Two-stage cooling clears the outside temperature as well: ETS2 drops its object with it.
  if (v7704 && (neu == R::baKeineFunktion || neu == R::baHeizen || neu == R::baZweistufigesHeizen ||
                neu == R::baZweistufigesKuehlen)) {
    // Runs after the member was cleared above, so that parameter and member agree.
    if (!ModifyAussenTemperaturErfassung(AussenTemperatur, false)) return false;
  }
  if (!geraet.ChangeBetriebsartObjektHeizenKuehlen(this, kParamHeizenKuehlen, neu, kPositionOffset, false)) {
    return false;
  }
  if (!nurNeuAnwenden && !ChangeObjekteStellgroesse(neu, false)) return false;
  // Modes 1 to 5 keep the chosen status function; for "no function" the status object is removed,
  // while the member retains the choice for later.
  const bool mitModus = neu >= R::baHeizen && neu <= R::baZweistufigesKuehlen;
  if (!ChangeReglerStatusObjekt(mitModus ? FktStatusObjekt : R::fsKeinStatusobjekt, false)) return false;

  // The presets of the current types, also over values set by hand.
  switch (neu) {
    case R::baHeizen:
      ModifyGrundHeizungsArt(HeizungsArt);
      break;
    case R::baKuehlen:
      ModifyGrundKuehlungsArt(KuehlungsArt);
      break;
    case R::baHeizenKuehlen:
      ModifyGrundHeizungsArt(HeizungsArt);
      ModifyGrundKuehlungsArt(KuehlungsArt);
      break;
    case R::baZweistufigesHeizen:
      ModifyGrundHeizungsArt(HeizungsArt);
      ModifyZusatzHeizungsArt(ZusatzHeizungsArt);
      break;
    case R::baZweistufigesKuehlen:
      ModifyGrundKuehlungsArt(KuehlungsArt);
      ModifyZusatzKuehlungsArt(ZusatzKuehlungsArt);
      break;
    default:
      break;
  }
  return true;
}

// Derives the two actuating value parameters from the mode and the control kinds and switches the
// fan off if it no longer fits. The control kinds are read from the members, so a caller changing
// one must assign it first and restore it on false. The mode comes as an argument because
// Betriebsart may still hold the old one.
bool TQorRegler::ChangeObjekteStellgroesse(TEnumBetriebsart modus, bool fragen) {
  QOR_TRACE("TQorRegler::ChangeObjekteStellgroesse");
  mivobase::IDeviceServices& geraet = MainHandle->DeviceServices();
  bool konflikt = false;
  if (IsVersionQor7704()) {
    // The fan needs a continuous PI control as its source, and the mode must include that side.
    // Two-point and switching PI do not count here.
    const bool heizenPasst =
        (modus == R::baHeizen || modus == R::baHeizenKuehlen || modus == R::baZweistufigesHeizen) &&
        RegelArtHeizen == R::raStetigPI;
    const bool kuehlenPasst =
        (modus == R::baKuehlen || modus == R::baHeizenKuehlen || modus == R::baZweistufigesKuehlen) &&
        RegelArtKuehlen == R::raStetigPI;
    // A fan for both sides needs both to fit. Example: fan mode 3 in heating and cooling, then
    // cooling becomes two-point: kuehlenPasst is false and the fan has to go.
    konflikt = (LuefterBetriebsart == R::baHeizen && !heizenPasst) ||
               (LuefterBetriebsart == R::baKuehlen && !kuehlenPasst) ||
               (LuefterBetriebsart == R::baHeizenKuehlen && !(heizenPasst && kuehlenPasst));
    // The user is asked once for the fan's and the actuating values' objects
    // together; without a conflict the question stays with the single changes.
    if (konflikt && fragen) {
      if (!CheckObjectsForDelete({kParamLuefter, kParamLuefterStufe4, kParamStufenbegrenzung, kParamZwangsstellung,
                                  kParamLuefterEin, kParamStellgroesse1, kParamStellgroesse2})) {
        return false;
      }
      // The combined question has been answered, so the single changes below must not ask again.
      fragen = false;
    }
  }

  // The mode gives a base number for continuous control and the switching kinds add 1.
  // Single-stage modes start at 1, two-stage heating at 3 and two-stage cooling at 5: two-stage
  // heating with a continuous basic stage and a switching PI additional stage yields 3 and 4.
  auto stellwert = [](int regelArt, int stetig) { return isSwitching(regelArt) ? stetig + 1 : stetig; };
  int wert1 = 0;
  int wert2 = 0;
  bool pwm = false;
  switch (modus) {
    case R::baHeizen:
      wert1 = stellwert(RegelArtHeizen, 1);
      // pwm follows switching PI alone; switching two-point control also raises the object number
      // but needs no PWM parameter.
      pwm = RegelArtHeizen == R::raSchaltendPI;
      break;
    case R::baKuehlen:
      wert2 = stellwert(RegelArtKuehlen, 1);
      pwm = RegelArtKuehlen == R::raSchaltendPI;
      break;
    case R::baHeizenKuehlen: {
      wert1 = stellwert(RegelArtHeizen, 1);
      wert2 = stellwert(RegelArtKuehlen, 1);
      pwm = RegelArtHeizen == R::raSchaltendPI || RegelArtKuehlen == R::raSchaltendPI;
      bool eigenesKuehlObjekt = false;
      // The device decides whether cooling has an actuating value object of its own. If it does
      // not, the second parameter goes to 0 and the first one remains, computed from the heating
      // side. A failed query ends the change before a parameter is touched.
      if (!geraet.CheckShowObjectStellgrKuehlen(this, eigenesKuehlObjekt)) return false;
      if (!eigenesKuehlObjekt) wert2 = 0;
      break;
    }
    case R::baZweistufigesHeizen:
      wert1 = stellwert(RegelArtHeizen, 3);
      wert2 = stellwert(RegelArtZusatzHeizen, 3);
      pwm = RegelArtHeizen == R::raSchaltendPI || RegelArtZusatzHeizen == R::raSchaltendPI;
      break;
    case R::baZweistufigesKuehlen:
      wert1 = stellwert(RegelArtZusatzKuehlen, 5);
      wert2 = stellwert(RegelArtKuehlen, 5);
      pwm = RegelArtKuehlen == R::raSchaltendPI || RegelArtZusatzKuehlen == R::raSchaltendPI;
      break;
    default:
      break;
  }
  // In "no function" both numbers are still 0, which removes both objects.
  if (!ModifyObject(wert1, kParamStellgroesse1, kPositionOffset, fragen)) return false;
  if (!ModifyObject(wert2, kParamStellgroesse2, kPositionOffset, fragen)) return false;
  if (konflikt) {
    // Called while LuefterBetriebsart still has the old mode, since the method switches nothing
    // off if the member is already cleared.
    if (!ModifyBetriebsartLuefterstufen(R::baKeineFunktion, false)) return false;
    LuefterBetriebsart = R::baKeineFunktion;
    // Stored at once: when another part asks for the rebuild, nobody else
    // writes the controller, and its record would keep the fan on.
    qormodel::writeBack(*this);
  }
  // Last step, so the PWM parameter changes only after the objects have been accepted.
  return geraet.ChangeReglerPWMParam(this, pwm ? 1 : 0);
}

bool TQorRegler::ChangeReglerStatusObjekt(TEnumFktStatusObjekt fkt, bool fragen) {
  QOR_TRACE("TQorRegler::ChangeReglerStatusObjekt");
  // The simple version has no status object, whatever function is chosen.
  const int wert = Ausfuehrung == R::aaEinfacherStetigregler ? 0 : fkt;
  const bool gesetzt = ModifyObject(wert, kParamStatusObjekt, kPositionOffset, fragen);
  // The parts are shown or hidden whatever became of the status object.
  const bool dargestellt = MainHandle->DeviceServices().ChangeReglerDarstellung(this, Ausfuehrung != 0);
  return gesetzt && dargestellt;
}

// The argument is not used: ChangeBetriebsart reads Ausfuehrung from the member, so the caller has
// to assign the new version before this call and take it back on false. The mode is passed on
// unchanged, for applying again only.
bool TQorRegler::ModifyAnzeigeAusfuerung(TEnumAnzeigeAusfuehrung) {
  QOR_TRACE("TQorRegler::ModifyAnzeigeAusfuerung");
  return ChangeBetriebsart(Betriebsart, true);
}

// Chooses between one value object and the group of switching objects; "none" removes both. The
// second argument has no effect. The member is not changed here, that is the caller's part.
bool TQorRegler::ModifyReglerBetriebsModus(TEnumBetriebsmodus neu, bool, bool fragen) {
  QOR_TRACE("TQorRegler::ModifyReglerBetriebsModus");
  int schaltobjekte = 0;
  int wertobjekt = 0;
  switch (neu) {
    case R::bmKeine:
    case R::bmWertobjekt:
      // Both cases drop the switching objects, so the question for them comes first; the loop
      // below then sets them without asking.
      if (fragen && !CheckObjectsForDelete({4010, 4020, 4030, 4090})) return false;
      wertobjekt = neu == R::bmWertobjekt ? 1 : 0;
      break;
    case R::bmSchaltobjekte:
      // The way back drops the value object instead, and the question for it is asked by the
      // ModifyObject call on kParamWertobjekt.
      schaltobjekte = 1;
      break;
    default:
      return false;
  }
  // Outside the 7704 variant there is no value object, so this parameter is left alone.
  if (IsVersionQor7704() && !ModifyObject(wertobjekt, kParamWertobjekt, kPositionOffset, fragen)) return false;
  for (int p : kParamSchaltobjekte) {
    if (!ModifyObject(schaltobjekte, p, kPositionOffset, false)) return false;
  }
  return true;
}

bool TQorRegler::ModifyAussenTemperaturErfassung(TEnumBool wert, bool fragen) {
  QOR_TRACE("TQorRegler::ModifyAussenTemperaturErfassung");
  // Switches the object only; AussenTemperatur is set by the caller, before or after.
  return ModifyObject(wert == T_DB_EnumDataBasis::ebTrue ? 1 : 0, kParamAussenTemperatur, kPositionOffset, fragen);
}

// Acts only on the step between off and on, which it recognises by comparing neu with
// LuefterBetriebsart. The member must therefore still hold the old mode. A change among heating,
// cooling and both needs no other objects and succeeds at once.
bool TQorRegler::ModifyBetriebsartLuefterstufen(TEnumBetriebsart neu, bool fragen) {
  QOR_TRACE("TQorRegler::ModifyBetriebsartLuefterstufen");
  // A fan has no two-stage modes, so values above 3 are refused.
  if (neu > R::baHeizenKuehlen) return false;
  const bool einschalten = neu != R::baKeineFunktion && LuefterBetriebsart == R::baKeineFunktion;
  const bool ausschalten = neu == R::baKeineFunktion && LuefterBetriebsart != R::baKeineFunktion;
  if (einschalten) {
    // Switching on restores the objects from the stored fan settings. With a value object the main
    // parameter becomes 2 and stage four is left out even if four stages are set.
    const int luefter = LuefterBetriebsmodus == R::bmWertobjekt ? 2 : 1;
    const bool stufe4 = LuefterBetriebsmodus != R::bmWertobjekt && AnzahlLuefterstufen == R::alVierStufen;
    // Parameters that stay 0 are not set.
    if (!ModifyObject(luefter, kParamLuefter, kPositionOffset, false)) return false;
    if (stufe4 && !ModifyObject(1, kParamLuefterStufe4, kPositionOffset, false)) return false;
    if (Stufenbegrenzung != R::sbKeine && !ModifyObject(1, kParamStufenbegrenzung, kPositionOffset, false)) {
      return false;
    }
    if (!ModifyObject(1, kParamLuefterEin, kPositionOffset, false)) return false;
    if (VerhaltenZwangsstellung != R::vzKeineZwangsstellung &&
        !ModifyObject(1, kParamZwangsstellung, kPositionOffset, false)) {
      return false;
    }
    return true;
  }
  if (ausschalten) {
    // A caller that has already asked, such as ChangeBetriebsart, passes false and skips this
    // question.
    if (fragen && !CheckObjectsForDelete({kParamLuefter, kParamLuefterStufe4, kParamStufenbegrenzung,
                                          kParamZwangsstellung, kParamLuefterEin})) {
      return false;
    }
    // Clears the five parameters whether or not they were set, so the earlier settings need not be
    // known. The settings themselves stay in the members and return when the fan is switched on
    // again.
    return modifyAll(
        0, {kParamLuefter, kParamLuefterStufe4, kParamStufenbegrenzung, kParamZwangsstellung, kParamLuefterEin}, false);
  }
  return true;
}

// Changes between value object, 2, and switching objects, 1. The fourth stage's object exists only
// for the latter and only with four stages; "none" is not a valid choice for a fan and is refused.
bool TQorRegler::ModifyLuefterBetriebsModus(TEnumBetriebsmodus neu) {
  QOR_TRACE("TQorRegler::ModifyLuefterBetriebsModus");
  int luefter = 0;
  int stufe4 = 0;
  if (neu == R::bmWertobjekt) {
    luefter = 2;
  } else if (neu == R::bmSchaltobjekte) {
    luefter = 1;
    stufe4 = AnzahlLuefterstufen == R::alVierStufen ? 1 : 0;
  } else {
    return false;
  }
  // Either direction can remove objects, so both parameters are covered by one question before the
  // first is set.
  if (!CheckObjectsForDelete({kParamLuefter, kParamLuefterStufe4})) return false;
  if (!ModifyObject(luefter, kParamLuefter, kPositionOffset, false)) return false;
  return ModifyObject(stufe4, kParamLuefterStufe4, kPositionOffset, false);
}

// Adapts the fourth stage's object and the choices that depend on it; the caller stores neu itself
// after success.
bool TQorRegler::ModifyAnzahlLuefterstufen(TEnumAnzahlLuefterstufen neu) {
  QOR_TRACE("TQorRegler::ModifyAnzahlLuefterstufen");
  if (neu == R::alDreiStufen) {
    // Refused here means nothing below is adjusted, so limit and forced position stay consistent
    // with the four stages that remain.
    if (!ModifyObject(0, kParamLuefterStufe4, kPositionOffset, true)) return false;
    // A fourth stage no longer exists to limit to or to force.
    if (Stufenbegrenzung == R::sbStufe3) Stufenbegrenzung = R::sbStufe2;
    if (VerhaltenZwangsstellung == R::vzStufe4) VerhaltenZwangsstellung = R::vzStufe3;
    return true;
  }
  if (neu == R::alVierStufen) {
    // With a value object there is no object per stage to create. The count is only stored, and
    // ModifyLuefterBetriebsModus takes it into account on a later change to switching objects.
    if (LuefterBetriebsmodus != R::bmSchaltobjekte) return true;
    return ModifyObject(1, kParamLuefterStufe4, kPositionOffset, true);
  }
  return false;
}

// The parameter says only whether a limit exists, not which stage it is. From stage 1 to stage 2
// nothing is switched; from "none" to a stage it is set to 1, and back to 0. The comparison needs
// the old value still in the member.
bool TQorRegler::ModifyStufenbegrenzung(TEnumStufenbegrenzung neu) {
  QOR_TRACE("TQorRegler::ModifyStufenbegrenzung");
  if (neu > R::sbStufe3) return false;
  if (neu != R::sbKeine && Stufenbegrenzung == R::sbKeine) {
    return ModifyObject(1, kParamStufenbegrenzung, kPositionOffset, true);
  }
  if (neu == R::sbKeine && Stufenbegrenzung != R::sbKeine) {
    return ModifyObject(0, kParamStufenbegrenzung, kPositionOffset, true);
  }
  return true;
}

// Same scheme as the stage limit: the object appears with the first forced behaviour and goes with
// "none". Which stage is forced has no influence on the object, and the member must not be
// assigned before the call.
bool TQorRegler::ModifyVerhaltenZwangsstellung(TEnumVerhaltenZwangsstellung neu) {
  QOR_TRACE("TQorRegler::ModifyVerhaltenZwangsstellung");
  if (neu > R::vzStufe4) return false;
  if (neu != R::vzKeineZwangsstellung && VerhaltenZwangsstellung == R::vzKeineZwangsstellung) {
    return ModifyObject(1, kParamZwangsstellung, kPositionOffset, true);
  }
  if (neu == R::vzKeineZwangsstellung && VerhaltenZwangsstellung != R::vzKeineZwangsstellung) {
    return ModifyObject(0, kParamZwangsstellung, kPositionOffset, true);
  }
  return true;
}

// Property grid.

void TQorRegler::addValueRow(TDrawGridSE* grid, const AnsiString& caption, int tag,
                             std::initializer_list<TComboWert> werte, int value) {
  // Each entry carries its own value, so lists may have gaps or another order. Rows built here
  // must not be marked as index rows in comboRow.
  QOR_TRACE("TQorRegler::addValueRow");
  std::list<TComboWert> liste(werte);
  AddRowComboBox(grid, caption, tag, liste, value, 0, true);
}

// Here the position in the list is the stored value, so the order of textIds is part of the saved
// format. comboRow marks these rows with true.
void TQorRegler::addIndexRow(TDrawGridSE* grid, const AnsiString& caption, int tag, std::initializer_list<int> textIds,
                             int index) {
  QOR_TRACE("TQorRegler::addIndexRow");
  TStringList liste;
  for (int id : textIds) liste.Add(Text(id));
  AddRowComboBox(grid, caption, tag, &liste, index, 0, true);
}

// Takes the limits as min, max, whereas AddRowSpinEditComma expects the maximum first; the call
// below swaps them.
void TQorRegler::addCommaRow(TDrawGridSE* grid, int captionId, int tag, double min, double max, double value) {
  QOR_TRACE("TQorRegler::addCommaRow");
  AddRowSpinEditComma(grid, Text(captionId), tag, max, min, 1, value, Nachkommastellen, 0, true);
}

void TQorRegler::addHeizenRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorRegler::addHeizenRows");
  namespace S = Sprqormodel;
  addValueRow(grid, Text(S::ArtDerHeizregelung), kTagRegelArtHeizen,
              {{Text(S::StetigePIRegelung), 0},
               {Text(S::SchaltendePIRegelungPWM), 1},
               {Text(S::Stetige2PunktRegelung), 2},
               {Text(S::Schaltende2PunktRegelung), 3}},
              RegelArtHeizen);
  // Two-point control knows a hysteresis instead of a heating type. Its row reuses the tag of the
  // type row, which works because the two never appear together and their editors differ: the
  // combo box reports to GridComboBoxChange, the spin edit to GridExitCell.
  if (isTwoPoint(RegelArtHeizen)) {
    addCommaRow(grid, S::HystereseHeizenK, kTagHeizungsArt, 0.0, 25.5, HystereseHeizen);
    return;
  }
  addValueRow(grid, Text(S::ArtDerHeizung), kTagHeizungsArt,
              {{Text(S::HeizungWarmwasser), 0},
               {Text(S::HeizungFussboden), 1},
               {Text(S::HeizungElektro), 2},
               {Text(S::HeizungGeblaesekonvektor), 3},
               {Text(S::HeizungSplitUnit), 4},
               {Text(S::HeizungUeberRegelparameter), 5}},
              HeizungsArt);
  // P-band and reset time can be edited only for the type "through control parameters"; for the
  // others the preset values apply unseen.
  if (HeizungsArt != R::haUeberRegelparameter) return;
  addCommaRow(grid, S::ProportionalbereichHeizenK, kTagPBandHeizen, 1.0, 25.5, PBandHeizen);
  AddRowSpinEdit(grid, Text(S::NachstellzeitHeizenMin), kTagNachstellzeitHeizen, 255, 0, 1, NachstellzeitHeizen, 0,
                 true);
}

void TQorRegler::addZusatzHeizenRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorRegler::addZusatzHeizenRows");
  namespace S = Sprqormodel;
  addValueRow(grid, Text(S::ArtDerZusatzstufe), kTagRegelArtZusatzHeizen,
              {{Text(S::StetigePRegelung), 0},
               {Text(S::SchaltendePRegelungPWM), 1},
               {Text(S::Stetige2PunktRegelung), 2},
               {Text(S::Schaltende2PunktRegelung), 3}},
              RegelArtZusatzHeizen);
  // As with the basic stage, the hysteresis takes the place of the type and borrows its tag.
  if (isTwoPoint(RegelArtZusatzHeizen)) {
    addCommaRow(grid, S::HystereseZusatzHeizenK, kTagZusatzHeizungsArt, 0.0, 25.5, HystereseZusatzHeizen);
    return;
  }
  // Electric heating, value 2, is not offered for the additional stage, so the values jump from 1
  // to 3. Since the values are explicit, they still match the rows of the preset table.
  addValueRow(grid, Text(S::ArtDerZusatzheizung), kTagZusatzHeizungsArt,
              {{Text(S::ZusatzHeizungWarmwasser), 0},
               {Text(S::ZusatzHeizungFussboden), 1},
               {Text(S::ZusatzHeizungGeblaesekonvektor), 3},
               {Text(S::ZusatzHeizungSplitUnit), 4},
               {Text(S::HeizungUeberRegelparameter), 5}},
              ZusatzHeizungsArt);
  // The additional stage is a P control, so a P-band is offered and no reset time.
  if (ZusatzHeizungsArt == R::haUeberRegelparameter) {
    addCommaRow(grid, S::ProportionalbereichZusatzheizenK, kTagPBandZusatzHeizen, 1.0, 25.5, PBandZusatzHeizen);
  }
}

void TQorRegler::addKuehlenRows(TDrawGridSE* grid, bool v7704) {
  QOR_TRACE("TQorRegler::addKuehlenRows");
  namespace S = Sprqormodel;
  addValueRow(grid, Text(S::ArtDerKuehlregelung), kTagRegelArtKuehlen,
              {{Text(S::StetigePIRegelung), 0},
               {Text(S::SchaltendePIRegelungPWM), 1},
               {Text(S::Stetige2PunktRegelung), 2},
               {Text(S::Schaltende2PunktRegelung), 3}},
              RegelArtKuehlen);
  // No early return here, unlike the heating rows: the outside temperature row at the end belongs
  // to both branches.
  if (isTwoPoint(RegelArtKuehlen)) {
    addCommaRow(grid, S::HystereseKuehlenK, kTagKuehlungsArt, 0.0, 25.5, HystereseKuehlen);
  } else {
    addValueRow(grid, Text(S::ArtDerKuehlung), kTagKuehlungsArt,
                {{Text(S::KuehlungKuehldecke), 0},
                 {Text(S::KuehlungGeblaesekonvektor), 1},
                 {Text(S::KuehlungSplitUnit), 2},
                 {Text(S::KuehlungUeberRegelparameter), 3}},
                KuehlungsArt);
    // Value 3, the last cooling type, opens the control parameters for editing.
    if (KuehlungsArt == R::kaUeberRegelparameter) {
      addCommaRow(grid, S::ProportionalbereichKuehlenK, kTagPBandKuehlen, 1.0, 25.5, PBandKuehlen);
      AddRowSpinEdit(grid, Text(S::NachstellzeitKuehlenMin), kTagNachstellzeitKuehlen, 255, 0, 1, NachstellzeitKuehlen,
                     0, true);
    }
  }
  // The outside temperature exists in the 7704 variant only and is independent of the kind of
  // control.
  if (v7704)
    AddRowComboBoxYesList(grid, Text(S::BeruecksichtigungAussentemperatur), kTagAussenTemperatur, AussenTemperatur, 0,
                          true);
}

// Follows the pattern of the additional heating stage: either a hysteresis under the type's tag,
// or a type and, for value 3, a P-band.
void TQorRegler::addZusatzKuehlenRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorRegler::addZusatzKuehlenRows");
  namespace S = Sprqormodel;
  addValueRow(grid, Text(S::RegelartDerZusatzkuehlung), kTagRegelArtZusatzKuehlen,
              {{Text(S::StetigePRegelung), 0},
               {Text(S::SchaltendePRegelungPWM), 1},
               {Text(S::Stetige2PunktRegelung), 2},
               {Text(S::Schaltende2PunktRegelung), 3}},
              RegelArtZusatzKuehlen);
  if (isTwoPoint(RegelArtZusatzKuehlen)) {
    addCommaRow(grid, S::HystereseZusatzKuehlenK, kTagZusatzKuehlungsArt, 0.0, 25.5, HystereseZusatzKuehlen);
    return;
  }
  addValueRow(grid, Text(S::ArtDerZusatzkuehlung), kTagZusatzKuehlungsArt,
              {{Text(S::ZusatzKuehlungKuehldecke), 0},
               {Text(S::ZusatzKuehlungGeblaesekonvektor), 1},
               {Text(S::ZusatzKuehlungSplitUnit), 2},
               {Text(S::KuehlungUeberRegelparameter), 3}},
              ZusatzKuehlungsArt);
  if (ZusatzKuehlungsArt == R::kaUeberRegelparameter) {
    addCommaRow(grid, S::ProportionalbereichZusatzkuehlenK, kTagPBandZusatzKuehlen, 1.0, 25.5, PBandZusatzKuehlen);
  }
}

// Picks the blocks for the mode. Two-stage modes show the basic stage first and the additional one
// below; "no function" adds no rows.
void TQorRegler::addStageRows(TDrawGridSE* grid, bool v7704) {
  QOR_TRACE("TQorRegler::addStageRows");
  switch (Betriebsart) {
    case R::baHeizen:
      addHeizenRows(grid);
      break;
    case R::baKuehlen:
      addKuehlenRows(grid, v7704);
      break;
    case R::baHeizenKuehlen:
      addHeizenRows(grid);
      addKuehlenRows(grid, v7704);
      break;
    case R::baZweistufigesHeizen:
      addHeizenRows(grid);
      addZusatzHeizenRows(grid);
      break;
    case R::baZweistufigesKuehlen:
      addKuehlenRows(grid, v7704);
      addZusatzKuehlenRows(grid);
      break;
    default:
      break;
  }
}

void TQorRegler::addLuefterRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorRegler::addLuefterRows");
  namespace S = Sprqormodel;
  AddRowCaption(grid, kTagGruppeLuefter, Text(S::Lueftersteuerung), AnsiString(), StatusLuefter, true);
  // The caption stays visible when the group is closed, so that it can be opened again.
  if (!qormodel::groupShown(StatusLuefter, Printing)) return;
  // The fan is offered for a side only if the mode includes it and its control is a PI. With
  // heating and cooling set and cooling on two-point control, the list below contains "no
  // function" and "heating", not "both".
  const bool heizen = (Betriebsart == R::baHeizen || Betriebsart == R::baHeizenKuehlen) && isPI(RegelArtHeizen);
  const bool kuehlen = (Betriebsart == R::baKuehlen || Betriebsart == R::baHeizenKuehlen) && isPI(RegelArtKuehlen);
  std::list<TComboWert> betriebsarten{{Text(S::KeineFunktion), 0}};
  if (heizen) betriebsarten.emplace_back(Text(S::Heizen), 1);
  if (kuehlen) betriebsarten.emplace_back(Text(S::Kuehlen), 2);
  if (heizen && kuehlen) betriebsarten.emplace_back(Text(S::HeizenUndKuehlen), 3);
  AddRowComboBox(grid, Text(S::LuefterBetriebsart), kTagLuefterBetriebsart, betriebsarten, LuefterBetriebsart, 0, true);
  // The other fan rows need a side that qualifies and a fan that is switched on, modes 1 to 3.
  if (!(heizen || kuehlen) || LuefterBetriebsart < R::baHeizen || LuefterBetriebsart > R::baHeizenKuehlen) return;

  const bool vierStufen = AnzahlLuefterstufen == R::alVierStufen;
  addValueRow(grid, Text(S::AnzahlLuefterstufen), kTagAnzahlLuefterstufen,
              {{Text(S::Luefterstufen3), 0}, {Text(S::Luefterstufen4), 1}}, AnzahlLuefterstufen);
  addValueRow(grid, Text(S::LuefterBetriebsmodusUmschaltung), kTagLuefterBetriebsmodus,
              {{Text(S::UeberWertobjektEis14), 1}, {Text(S::UeberSchaltobjekte1Bit), 2}}, LuefterBetriebsmodus);
  // Maximum precedes minimum: 1 to 30 for the first threshold, 10 to 90, 30 to 90 and 60 to 90 for
  // the following ones. The ranges overlap, and the rows do not enforce a rising order.
  AddRowSpinEdit(grid, Text(S::SchwellwertAus1), kTagSchwelleAus1, 30, 1, 1, SchwelleAus1, 0, true);
  AddRowSpinEdit(grid, Text(S::SchwellwertStufe12), kTagSchwelle12, 90, 10, 1, Schwelle12, 0, true);
  AddRowSpinEdit(grid, Text(S::SchwellwertStufe23), kTagSchwelle23, 90, 30, 1, Schwelle23, 0, true);
  if (vierStufen) AddRowSpinEdit(grid, Text(S::SchwellwertStufe34), kTagSchwelle34, 90, 60, 1, Schwelle34, 0, true);
  AddRowSpinEdit(grid, Text(S::HystereseSchwellwerte), kTagHystereseSchwellen, 50, 1, 1, HystereseSchwellen, 0, true);
  AddRowSpinEditComma(grid, Text(S::WartezeitStufenumschaltung), kTagWartezeitStufen, 25.5, 1.0, 1, WartezeitStufen, 1,
                      0, true);
  // The limit's value is the stage number. It ends one stage below the maximum, so stage 3 is
  // offered with four stages only; ModifyAnzahlLuefterstufen lowers a stored 3 to match.
  std::list<TComboWert> begrenzung{{Text(S::StufenbegrenzungKeine), 0}, {Text(S::Stufe1), 1}, {Text(S::Stufe2), 2}};
  if (vierStufen) begrenzung.emplace_back(Text(S::Stufe3), 3);
  AddRowComboBox(grid, Text(S::Stufenbegrenzung), kTagStufenbegrenzung, begrenzung, Stufenbegrenzung, 0, true);
  // Values are shifted by one against the stages because 1 means forced off: stage 3 is 4 and
  // stage 4 is 5.
  std::list<TComboWert> zwang{{Text(S::KeineZwangsstellung), 0},
                              {Text(S::ZwangsstellungAUS), 1},
                              {Text(S::Stufe1), 2},
                              {Text(S::Stufe2), 3},
                              {Text(S::Stufe3), 4}};
  if (vierStufen) zwang.emplace_back(Text(S::Stufe4), 5);
  AddRowComboBox(grid, Text(S::VerhaltenBeiZwangsstellung), kTagVerhaltenZwangsstellung, zwang, VerhaltenZwangsstellung,
                 0, true);
  AddRowComboBoxTelegramList(grid, Text(S::ObjektwertFuerAutomatikbetrieb), kTagObjektwertAutomatik,
                             ObjektwertAutomatik, 0, true);
}

// Rebuilds the property grid from the members. Rows depend on variant, mode, display version and
// group state, so a change to one of these has to be followed by a rebuild, which the handlers
// request through posts.
void TQorRegler::BuildInfoWindow(TDrawGridSE* grid, TListView*, bool erstesAnfuegen, int col, int row) {
  QOR_TRACE("TQorRegler::BuildInfoWindow");
  namespace S = Sprqormodel;
  if (grid == nullptr) return;
  // The global parameter mode needs a third column.
  grid->SetColCount(GlobalParameterMode ? 3 : 2);
  qormodel::bindGridEvents(*grid, *this);
  // Queried once, so that all rows of one build go by the same answer.
  const bool v7704 = IsVersionQor7704();

  AddRowCaption(grid, kTagGruppeStetigregler, Text(S::Stetigregler), AnsiString(), StatusStetigregler, erstesAnfuegen);
  // A closed group keeps its caption and loses its rows; groupShown also takes printing into
  // account.
  if (qormodel::groupShown(StatusStetigregler, Printing)) {
    addValueRow(grid, Text(S::Ausfuehrung), kTagAusfuehrung,
                {{Text(S::EinfacherStetigregler), 0}, {Text(S::AlleObjekteUndParameter), 1}}, Ausfuehrung);
  }

  AddRowCaption(grid, kTagGruppeBetriebsart, Text(S::Betriebsart), AnsiString(), StatusBetriebsart, true);
  if (qormodel::groupShown(StatusBetriebsart, Printing)) {
    addValueRow(grid, Text(S::Betriebsart), kTagBetriebsart,
                {{Text(S::KeineFunktion), 0},
                 {Text(S::Heizen), 1},
                 {Text(S::Kuehlen), 2},
                 {Text(S::HeizenUndKuehlen), 3},
                 {Text(S::ZweistufigesHeizen), 4},
                 {Text(S::ZweistufigesKuehlen), 5}},
                Betriebsart);
    // Outside the 7704 variant there is no choice between value object and switching objects, so
    // the row is left out.
    if (v7704 && Betriebsart != R::baKeineFunktion) {
      addValueRow(grid, Text(S::BetriebsmodusUmschaltung), kTagReglerBetriebsmodus,
                  {{Text(S::UeberWertobjektKonnex), 1}, {Text(S::UeberSchaltobjekte1Bit), 2}}, ReglerBetriebsmodus);
    }
    addStageRows(grid, v7704);
  }

  if (v7704) addLuefterRows(grid);

  // The rows of "Funktionalität" are listed whatever the group's state.
  if (Betriebsart != R::baKeineFunktion && Ausfuehrung != R::aaEinfacherStetigregler) {
    AddRowCaption(grid, kTagGruppeFunktionalitaet, Text(S::Funktionalitaet), AnsiString(), StatusFunktionalitaet, true);
    if (v7704) {
      addValueRow(grid, Text(S::BetriebsmodusNachReset), kTagBetriebsmodusNachReset,
                  {{Text(S::KomfortBetrieb), 0},
                   {Text(S::StandbyBetrieb), 1},
                   {Text(S::NachtBetrieb), 2},
                   {Text(S::FrostHitzeschutz), 3}},
                  BetriebsmodusNachReset);
    }
    // The entries are sorted for the reader, with the frost alarm, value 1, at the end. The
    // numbers are what is stored and what kParamStatusObjekt receives, hence a value row.
    addValueRow(grid, Text(S::FunktionDesStatusobjekts), kTagFktStatusObjekt,
                {{Text(S::KomfortBetrieb), 2},
                 {Text(S::StandbyBetrieb), 3},
                 {Text(S::NachtBetrieb), 4},
                 {Text(S::FrostHitzeschutz), 5},
                 {Text(S::ReglerGesperrt), 6},
                 {Text(S::Heizbetrieb), 7},
                 {Text(S::ReglerAus), 8},
                 {Text(S::Frostalarm), 1}},
                FktStatusObjekt);
    addIndexRow(grid, Text(S::VerhaltenBeiNachtStandbyAuf0), kTagNachtStandbyAufNull,
                {S::ZustandDesPraesenztastersLoeschen, S::ZustandDesPraesenztastersWiederherstellen},
                NachtStandbyAufNull);
    addIndexRow(grid, Text(S::VerhaltenBeiKomfortBetriebAuf0), kTagKomfortAufNull,
                {S::ZustandDesPraesenztastersLoeschen, S::ZustandDesPraesenztastersUnveraendert}, KomfortAufNull);
    addIndexRow(grid, Text(S::VerlaengerungsdauerDesKomfortbetriebs), kTagKomfortVerlDauer,
                {S::ZeitEinstellen, S::Unendlich}, KomfortVerlDauer);
    // The minutes apply only to a limited extension. With an unlimited one the row is hidden and
    // the number kept.
    if (KomfortVerlDauer == R::kvZeitEinstellen) {
      AddRowSpinEdit(grid, Text(S::DauerDerKomfortverlaengerungMinuten), kTagKomfortVerlMinuten, 255, 1, 1,
                     KomfortVerlMinuten, 0, true);
    }
  }

  if (Betriebsart != R::baKeineFunktion) {
    AddRowCaption(grid, kTagGruppeZweiteBedienebene, Text(S::ZweiteBedienebene), AnsiString(), StatusZweiteBedienebene,
                  true);
    if (qormodel::groupShown(StatusZweiteBedienebene, Printing)) {
      AddRowComboBoxEnable(grid, Text(S::AenderungStandbyTemperaturHeizen), kTagAenderungStandbyHeizen,
                           AenderungStandbyHeizen, 0, true);
      AddRowComboBoxEnable(grid, Text(S::AenderungStandbyTemperaturKuehlen), kTagAenderungStandbyKuehlen,
                           AenderungStandbyKuehlen, 0, true);
      AddRowComboBoxEnable(grid, Text(S::AenderungNachtabsenkungTemperaturHeizen), kTagAenderungNachtHeizen,
                           AenderungNachtHeizen, 0, true);
      AddRowComboBoxEnable(grid, Text(S::AenderungNachtabsenkungTemperaturKuehlen), kTagAenderungNachtKuehlen,
                           AenderungNachtKuehlen, 0, true);
      AddRowComboBoxEnable(grid, Text(S::AenderungKomforttemperatur), kTagAenderungKomfort, AenderungKomfort, 0, true);
      if (v7704) {
        AddRowComboBoxEnableList(grid, Text(S::AenderungBetriebsartInBedienebene2),
                                 kTagAenderungBetriebsartBedienebene2, AenderungBetriebsartBedienebene2, 0, true);
      }
    }
  }

  // Sets the cell again after the rebuild; a caller without a position passes negative values for
  // both.
  if (col >= 0 || row >= 0) MainHandle->SetActiveCell(col, row);
}

// Grid handlers.

void TQorRegler::posts(bool formSync, bool refresh, bool otherViews, int col, int row) {
  QOR_TRACE("TQorRegler::posts");
  // The three flags are, in order, form synchronisation, refresh of the grid and notice to the
  // other views; the handlers below choose them by what a change affects.
  qormodel::postViews(*this, formSync, refresh, otherViews, col, row);
}

const qormodel::ComboField<TQorRegler>* TQorRegler::comboRow(int tag) {
  QOR_TRACE("TQorRegler::comboRow");
  using qormodel::comboField;
  // Maps a row's tag to its member and serves for reading, writing and restoring a value. The
  // extra true marks rows whose selection is read as list position instead of entry value; it has
  // to match the way BuildInfoWindow creates the row, or a wrong number would be stored.
  static const qormodel::ComboField<TQorRegler> kFields[] = {
      comboField<TQorRegler, &TQorRegler::Betriebsart>(kTagBetriebsart),
      comboField<TQorRegler, &TQorRegler::FktStatusObjekt>(kTagFktStatusObjekt),
      comboField<TQorRegler, &TQorRegler::NachtStandbyAufNull>(kTagNachtStandbyAufNull, true),
      comboField<TQorRegler, &TQorRegler::KomfortAufNull>(kTagKomfortAufNull, true),
      comboField<TQorRegler, &TQorRegler::KomfortVerlDauer>(kTagKomfortVerlDauer, true),
      comboField<TQorRegler, &TQorRegler::RegelArtHeizen>(kTagRegelArtHeizen),
      comboField<TQorRegler, &TQorRegler::RegelArtZusatzHeizen>(kTagRegelArtZusatzHeizen),
      comboField<TQorRegler, &TQorRegler::RegelArtKuehlen>(kTagRegelArtKuehlen),
      comboField<TQorRegler, &TQorRegler::RegelArtZusatzKuehlen>(kTagRegelArtZusatzKuehlen),
      comboField<TQorRegler, &TQorRegler::HeizungsArt>(kTagHeizungsArt),
      comboField<TQorRegler, &TQorRegler::ZusatzHeizungsArt>(kTagZusatzHeizungsArt),
      comboField<TQorRegler, &TQorRegler::KuehlungsArt>(kTagKuehlungsArt),
      comboField<TQorRegler, &TQorRegler::ZusatzKuehlungsArt>(kTagZusatzKuehlungsArt),
      comboField<TQorRegler, &TQorRegler::AenderungStandbyHeizen>(kTagAenderungStandbyHeizen, true),
      comboField<TQorRegler, &TQorRegler::AenderungStandbyKuehlen>(kTagAenderungStandbyKuehlen, true),
      comboField<TQorRegler, &TQorRegler::AenderungNachtHeizen>(kTagAenderungNachtHeizen, true),
      comboField<TQorRegler, &TQorRegler::AenderungNachtKuehlen>(kTagAenderungNachtKuehlen, true),
      comboField<TQorRegler, &TQorRegler::AenderungKomfort>(kTagAenderungKomfort, true),
      comboField<TQorRegler, &TQorRegler::Ausfuehrung>(kTagAusfuehrung),
      comboField<TQorRegler, &TQorRegler::LuefterBetriebsart>(kTagLuefterBetriebsart),
      comboField<TQorRegler, &TQorRegler::AnzahlLuefterstufen>(kTagAnzahlLuefterstufen),
      comboField<TQorRegler, &TQorRegler::Stufenbegrenzung>(kTagStufenbegrenzung),
      comboField<TQorRegler, &TQorRegler::VerhaltenZwangsstellung>(kTagVerhaltenZwangsstellung),
      comboField<TQorRegler, &TQorRegler::ObjektwertAutomatik>(kTagObjektwertAutomatik),
      comboField<TQorRegler, &TQorRegler::LuefterBetriebsmodus>(kTagLuefterBetriebsmodus),
      comboField<TQorRegler, &TQorRegler::ReglerBetriebsmodus>(kTagReglerBetriebsmodus),
      comboField<TQorRegler, &TQorRegler::AussenTemperatur>(kTagAussenTemperatur),
      comboField<TQorRegler, &TQorRegler::AenderungBetriebsartBedienebene2>(kTagAenderungBetriebsartBedienebene2),
      comboField<TQorRegler, &TQorRegler::BetriebsmodusNachReset>(kTagBetriebsmodusNachReset),
  };
  return qormodel::findComboField(kFields, tag);
}

int TQorRegler::comboValue(int tag) const {
  QOR_TRACE("TQorRegler::comboValue");
  const auto* f = comboRow(tag);
  // -1 cannot be confused with a setting, as these are stored as bytes.
  return f != nullptr ? f->get(*this) : -1;
}

void TQorRegler::setComboValue(int tag, int value) {
  QOR_TRACE("TQorRegler::setComboValue");
  // Cut to a byte, the form in which the record is read back; tags without a member are ignored.
  if (const auto* f = comboRow(tag)) f->set(*this, lowByte(value));
}

// Loads the P-band and reset time that belong to the type just stored in the member, so the
// assignment must come first. False means the type has no preset or the tag is not a type row.
bool TQorRegler::applyTypePreset(int tag) {
  QOR_TRACE("TQorRegler::applyTypePreset");
  switch (tag) {
    case kTagHeizungsArt:
      return ModifyGrundHeizungsArt(HeizungsArt);
    case kTagZusatzHeizungsArt:
      return ModifyZusatzHeizungsArt(ZusatzHeizungsArt);
    case kTagKuehlungsArt:
      return ModifyGrundKuehlungsArt(KuehlungsArt);
    case kTagZusatzKuehlungsArt:
      return ModifyZusatzKuehlungsArt(ZusatzKuehlungsArt);
    default:
      return false;
  }
}

// Handles the choice in a combo row in three steps: find the member for the tag, read the new
// value, then act by tag. Where ETS2 objects are involved, the matching method must agree before
// the record is written; after a refusal the grid is refreshed so that it shows the value still in
// force.
void TQorRegler::GridComboBoxChange(TObject* sender, TCell& cell, int col, int row) {
  QOR_TRACE("TQorRegler::GridComboBoxChange");
  TDrawGridSEComboBox* combo = qormodel::comboEditor(sender);
  if (combo == nullptr) return;
  const int tag = cell.Tag;
  const qormodel::ComboField<TQorRegler>* field = comboRow(tag);
  if (field == nullptr) return;
  const int alt = field->get(*this);
  if (alt < 0) return;
  int neu = 0;
  // The way of reading depends on the kind of row; without a valid selection nothing happens.
  if (field->byIndex ? !qormodel::selectedIndex(*combo, neu) : !combo->ItemValue(neu)) return;
  // Every stored value of these rows is a byte.
  if (neu < 0 || neu > 0xFF) return;
  // Nothing to store when the value is the same, so no question is asked and no record written.
  // Only the row for the automatic object value is redrawn.
  if (neu == alt) {
    if (tag == kTagObjektwertAutomatik) posts(false, true, false, col, row);
    return;
  }
  switch (tag) {
    case kTagBetriebsart: {
      // Brackets the change, which may add and remove many objects, so that the tree is updated
      // afterwards.
      MainHandle->TreeUpdate(1);
      const bool ok = ChangeBetriebsart(static_cast<TEnumBetriebsart>(neu), false);
      // Betriebsart is set only now, because ChangeBetriebsart receives the new mode as an
      // argument. Without success the old mode stays and only the grid is refreshed.
      if (ok) {
        setComboValue(tag, neu);
        qormodel::writeBack(*this);
      }
      posts(ok, true, false, col, row);
      MainHandle->PostTreeUpdate(0);
      break;
    }
    case kTagFktStatusObjekt:
      // The function is handed over as an argument and stored only after it was accepted.
      if (ChangeReglerStatusObjekt(static_cast<TEnumFktStatusObjekt>(neu), true)) {
        setComboValue(tag, neu);
        qormodel::writeBack(*this);
        posts(true, true, false, col, row);
      } else {
        posts(false, true, false, col, row);
      }
      break;
    case kTagNachtStandbyAufNull:
    case kTagKomfortAufNull:
    case kTagAenderungStandbyHeizen:
    case kTagAenderungStandbyKuehlen:
    case kTagAenderungNachtHeizen:
    case kTagAenderungNachtKuehlen:
    case kTagAenderungKomfort:
    case kTagObjektwertAutomatik:
    case kTagAenderungBetriebsartBedienebene2:
    case kTagBetriebsmodusNachReset:
      // These settings have no ETS2 object and do not affect other rows, so they are stored
      // directly and only the other views are told.
      setComboValue(tag, neu);
      qormodel::writeBack(*this);
      posts(false, false, true, col, row);
      break;
    case kTagKomfortVerlDauer:
      setComboValue(tag, neu);
      qormodel::writeBack(*this);
      // Refreshes the grid because the row for the minutes appears or disappears with this choice.
      posts(false, true, false, col, row);
      break;
    case kTagRegelArtHeizen:
    case kTagRegelArtZusatzHeizen:
    case kTagRegelArtKuehlen:
    case kTagRegelArtZusatzKuehlen:
      // Set before the call, since ChangeObjekteStellgroesse reads the control kinds from the
      // members; a refusal puts the old one back.
      setComboValue(tag, neu);
      if (ChangeObjekteStellgroesse(Betriebsart, true)) {
        qormodel::writeBack(*this);
      } else {
        setComboValue(tag, alt);
      }
      posts(true, true, false, col, row);
      break;
    case kTagHeizungsArt:
    case kTagZusatzHeizungsArt:
    case kTagKuehlungsArt:
    case kTagZusatzKuehlungsArt:
      // The preset is looked up by the member, so it is set first. The refresh afterwards is
      // needed because the rows for P-band and reset time depend on the type.
      setComboValue(tag, neu);
      if (applyTypePreset(tag)) {
        qormodel::writeBack(*this);
      } else {
        setComboValue(tag, alt);
      }
      posts(false, true, false, col, row);
      break;
    case kTagAusfuehrung:
      // Must precede the call: ModifyAnzeigeAusfuerung ignores its argument and works with the
      // member.
      setComboValue(tag, neu);
      MainHandle->TreeUpdate(1);
      if (!ModifyAnzeigeAusfuerung(static_cast<TEnumAnzeigeAusfuehrung>(neu))) setComboValue(tag, alt);
      MainHandle->PostTreeUpdate(0);
      qormodel::writeBack(*this);
      posts(true, true, false, col, row);
      break;
    case kTagLuefterBetriebsart:
      // Here the order is reversed. The method compares the new mode with the stored one, and
      // setting the member first would make it see no change.
      if (ModifyBetriebsartLuefterstufen(static_cast<TEnumBetriebsart>(neu), true)) {
        setComboValue(tag, neu);
        qormodel::writeBack(*this);
      }
      posts(false, true, false, col, row);
      break;
    case kTagAnzahlLuefterstufen:
      // Stage limit and forced position may have been lowered as well, and the rows for stage four
      // come or go, so the whole grid is refreshed.
      if (ModifyAnzahlLuefterstufen(static_cast<TEnumAnzahlLuefterstufen>(neu))) {
        setComboValue(tag, neu);
        qormodel::writeBack(*this);
      }
      posts(false, true, false, col, row);
      break;
    case kTagStufenbegrenzung:
    case kTagVerhaltenZwangsstellung:
    case kTagLuefterBetriebsmodus:
    case kTagReglerBetriebsmodus:
    case kTagAussenTemperatur: {
      // These five compare against or leave alone the stored value, so it is assigned after the
      // agreement. Success concerns the other views; after a refusal the grid is redrawn to drop
      // the rejected selection.
      bool ok = false;
      if (tag == kTagStufenbegrenzung) ok = ModifyStufenbegrenzung(static_cast<TEnumStufenbegrenzung>(neu));
      if (tag == kTagVerhaltenZwangsstellung)
        ok = ModifyVerhaltenZwangsstellung(static_cast<TEnumVerhaltenZwangsstellung>(neu));
      if (tag == kTagLuefterBetriebsmodus) ok = ModifyLuefterBetriebsModus(static_cast<TEnumBetriebsmodus>(neu));
      if (tag == kTagReglerBetriebsmodus)
        ok = ModifyReglerBetriebsModus(static_cast<TEnumBetriebsmodus>(neu), true, true);
      if (tag == kTagAussenTemperatur) ok = ModifyAussenTemperaturErfassung(static_cast<TEnumBool>(neu), true);
      if (ok) {
        setComboValue(tag, neu);
        qormodel::writeBack(*this);
        posts(false, false, true, col, row);
      } else {
        posts(false, true, false, col, row);
      }
      break;
    }
    default:
      break;
  }
}

// Takes over a number when its cell is left, not at every step of the spin edit. Cells with other
// editors are ignored. Exactly one of the two pointers is set, ganz for whole numbers and komma
// for fractional ones.
void TQorRegler::GridExitCell(TDrawGridSE*, TObject* editor, TCell& cell, int col, int row) {
  QOR_TRACE("TQorRegler::GridExitCell");
  TZvSpinEdit* spin = qormodel::spinEditor(editor);
  if (spin == nullptr) return;
  int* ganz = nullptr;
  double* komma = nullptr;
  switch (cell.Tag) {
    case kTagKomfortVerlMinuten:
      ganz = &KomfortVerlMinuten;
      break;
    // The tag of the type row stands for the hysteresis here, since a spin edit under it exists
    // only with two-point control. The same holds for the other three type tags.
    case kTagHeizungsArt:
      komma = &HystereseHeizen;
      break;
    case kTagZusatzHeizungsArt:
      komma = &HystereseZusatzHeizen;
      break;
    case kTagKuehlungsArt:
      komma = &HystereseKuehlen;
      break;
    case kTagZusatzKuehlungsArt:
      komma = &HystereseZusatzKuehlen;
      break;
    case kTagPBandHeizen:
      komma = &PBandHeizen;
      break;
    case kTagNachstellzeitHeizen:
      ganz = &NachstellzeitHeizen;
      break;
    case kTagPBandZusatzHeizen:
      komma = &PBandZusatzHeizen;
      break;
    case kTagNachstellzeitZusatzHeizen:
      ganz = &NachstellzeitZusatzHeizen;
      break;
    case kTagPBandKuehlen:
      komma = &PBandKuehlen;
      break;
    case kTagNachstellzeitKuehlen:
      ganz = &NachstellzeitKuehlen;
      break;
    case kTagPBandZusatzKuehlen:
      komma = &PBandZusatzKuehlen;
      break;
    case kTagNachstellzeitZusatzKuehlen:
      ganz = &NachstellzeitZusatzKuehlen;
      break;
    case kTagSchwelleAus1:
      ganz = &SchwelleAus1;
      break;
    case kTagSchwelle12:
      ganz = &Schwelle12;
      break;
    case kTagSchwelle23:
      ganz = &Schwelle23;
      break;
    case kTagSchwelle34:
      ganz = &Schwelle34;
      break;
    case kTagHystereseSchwellen:
      ganz = &HystereseSchwellen;
      break;
    case kTagWartezeitStufen:
      komma = &WartezeitStufen;
      break;
    default:
      return;
  }
  if (ganz != nullptr) {
    const int neu = spin->GetPosition();
    // Passing through a cell without changing it writes nothing and notifies nobody.
    if (neu == *ganz) return;
    *ganz = neu;
  } else {
    const double neu = spin->FloatValue;
    if (neu == *komma) return;
    *komma = neu;
  }
  // Numbers have no ETS2 objects and no rows depending on them, so the record and the other views
  // are enough.
  qormodel::writeBack(*this);
  posts(false, false, true, col, row);
}

void TQorRegler::GridGroupTitleClick(TObject*, TCell& cell, int a, int b, int) {
  QOR_TRACE("TQorRegler::GridGroupTitleClick");
  // Only an event that finds the flag cleared switches the group, and each event flips the flag.
  // Of two events in a row one therefore acts; without this the second would close the group the
  // first had opened.
  if (!GruppenKlickUmschalter) {
    TCell::TEnumGroupTitleState* status = nullptr;
    switch (cell.Tag) {
      case kTagGruppeStetigregler:
        status = &StatusStetigregler;
        break;
      case kTagGruppeBetriebsart:
        status = &StatusBetriebsart;
        break;
      case kTagGruppeFunktionalitaet:
        status = &StatusFunktionalitaet;
        break;
      case kTagGruppeZweiteBedienebene:
        status = &StatusZweiteBedienebene;
        break;
      case kTagGruppeLuefter:
        status = &StatusLuefter;
        break;
      default:
        break;
    }
    // The views are redrawn only if the state really changed; a title with an unknown tag leaves
    // the pointer null.
    if (status != nullptr && ChangeGroupTitleState(*status)) MainHandle->RefreshViews(a, b);
  }
  // The grid raises the event twice for one click.
  GruppenKlickUmschalter = !GruppenKlickUmschalter;
}

void TQorRegler::GridEllipseClick(TObject*, TCell& cell, int col, int row) {
  QOR_TRACE("TQorRegler::GridEllipseClick");
  // Reacts only to cells whose data is a controller; for other or missing data the cast gives
  // null.
  if (dynamic_cast<TQorRegler*>(cell.Data) == nullptr) return;
  qormodel::writeBack(*this);
  posts(false, true, false, col, row);
}

void TQorRegler::GridEditChange(TObject*, TCell&, int, int) { QOR_TRACE("TQorRegler::GridEditChange"); }

// Intermediate values are not stored; GridExitCell takes the final one.
void TQorRegler::GridSpinEditChange(TObject*, TCell&, int, int) { QOR_TRACE("TQorRegler::GridSpinEditChange"); }

void TQorRegler::GridSpinEditOverflow(TDrawGridSE*, TObject*, TCell&, int, int, double) {
  QOR_TRACE("TQorRegler::GridSpinEditOverflow");
}

void TQorRegler::GridSpinEditUnderflow(TDrawGridSE*, TObject*, TCell&, int, int, double) {
  QOR_TRACE("TQorRegler::GridSpinEditUnderflow");
}

void TQorRegler::GridExit(TDrawGridSE*, TObject*, TCell&, int, int) { QOR_TRACE("TQorRegler::GridExit"); }
