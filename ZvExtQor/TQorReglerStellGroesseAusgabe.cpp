/*
 * Keeps the settings for sending a controller's heating and cooling control values in one
 * operating mode. A plain setting goes from the grid into its field, then to writeBack and a
 * refresh. Joint or separate sending and the kind of switching also touch the device's objects, so
 * GridComboBoxChange sets the field first and ChangeBetriebsartObjekt then asks the host; a
 * refusal brings the old value back. After a change of mode, Assign copies the general settings
 * directly and the mode-dependent ones by table.
 */
#include "TQorReglerStellGroesseAusgabe.h"

#include <list>

#include "ChangeSupport.h"
#include "ModelSupport.h"
#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "TQorRegler.h"
#include "Trace.h"

namespace {

using qormodel::lowByte;

using Sprqormodel::Text;
using R = T_DB_EnumQorRegler;
using A = T_DB_EnumQorReglerStellGroesseAusgabe;

// The output fields that a new object takes over from the old one.
enum Gruppe : unsigned {
  // Single bits that a table entry can join: kSendenUmschalten | kHeizen | kKuehlen is 16 + 1 + 2
  // = 19. Fields outside these groups do not depend on the mode and are copied by Assign without
  // the table.
  kKeine = 0,
  kHeizen = 1,
  kKuehlen = 2,
  kZusatzHeizen = 4,
  kZusatzKuehlen = 8,
  kSendenUmschalten = 16,  // heating/cooling sending and switching
};

// By the new object's mode (row) and the old object's mode (column), 0 to 5.
constexpr unsigned kUebernahme[6][6] = {
    {kKeine, kKeine, kKeine, kKeine, kKeine, kKeine},
    {kKeine, kHeizen, kKeine, kHeizen, kHeizen, kKeine},
    {kKeine, kKeine, kKuehlen, kKuehlen, kKeine, kKuehlen},
    {kKeine, kHeizen, kKuehlen, kSendenUmschalten | kHeizen | kKuehlen, kHeizen, kKuehlen},
    {kKeine, kHeizen, kKeine, kHeizen, kZusatzHeizen | kHeizen, kKeine},
    {kKeine, kKeine, kKuehlen, kKuehlen, kKeine, kZusatzKuehlen | kKuehlen},
};

// Goes into the list for CheckIfDeleteObjectsAllowed when both control values share the heating
// object.
constexpr int kParamStellgroesse2 = 4300;
constexpr int kParamHeizenKuehlen = 4110;

}  // namespace

// The mode must be the final one before Assign is called, since it selects the table row there.
// InitFromDB replaces it by the stored mode.
TQorReglerStellGroesseAusgabe::TQorReglerStellGroesseAusgabe(IHostWindow* hostWindow, int systemHandle,
                                                             int parentHandle, AnsiString name, int handle,
                                                             TEnumBetriebsart modus)
    : TDataBasis(hostWindow, systemHandle, parentHandle, std::move(name), handle), Betriebsart(modus) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::TQorReglerStellGroesseAusgabe");
  SetGlobalParameter();
}

TQorReglerStellGroesseAusgabe::~TQorReglerStellGroesseAusgabe() {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::~TQorReglerStellGroesseAusgabe");
}

int TQorReglerStellGroesseAusgabe::GetQuickHelpIndexOffset() const {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::GetQuickHelpIndexOffset");
  return QuickHelpIndexOffset;
}

int TQorReglerStellGroesseAusgabe::GetTyp() {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::GetTyp");
  return ncQorReglerStellGroesseAusgabe;
}

int TQorReglerStellGroesseAusgabe::ListStyle() {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::ListStyle");
  return 1;
}

int TQorReglerStellGroesseAusgabe::GetIcon() {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::GetIcon");
  return 36;
}

bool TQorReglerStellGroesseAusgabe::AllowChild(int) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::AllowChild");
  return false;
}

bool TQorReglerStellGroesseAusgabe::IsVisible() {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::IsVisible");
  return Sichtbar;
}

// Lasts until DatenAbgleich next finds the controller and derives the flag from its display
// setting. The flag is not written to the record.
void TQorReglerStellGroesseAusgabe::SetVisible(bool sichtbar) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::SetVisible");
  Sichtbar = sichtbar;
}

bool TQorReglerStellGroesseAusgabe::AllowDrop(TDataBasis*) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::AllowDrop");
  return false;
}

void TQorReglerStellGroesseAusgabe::Drop(TDataBasis*) { QOR_TRACE("TQorReglerStellGroesseAusgabe::Drop"); }

bool TQorReglerStellGroesseAusgabe::GlobalParameterEnabled() {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::GlobalParameterEnabled");
  return true;
}

TQorReglerStellGroesseAusgabe::TEnumBetriebsart TQorReglerStellGroesseAusgabe::GetBetriebsart() const {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::GetBetriebsart");
  return Betriebsart;
}

TQorReglerStellGroesseAusgabe::TEnumSendeArt TQorReglerStellGroesseAusgabe::GetHeizenKuehlenSenden() const {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::GetHeizenKuehlenSenden");
  return HeizenKuehlenSenden;
}

TQorReglerStellGroesseAusgabe::TEnumUmschalten TQorReglerStellGroesseAusgabe::GetUmschalten() const {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::GetUmschalten");
  return Umschalten;
}

bool TQorReglerStellGroesseAusgabe::GetSchaltendeStellgroesse() const {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::GetSchaltendeStellgroesse");
  return SchaltendeStellgroesse;
}

// The grid has no row for this flag; it comes from here or from the record. It decides whether
// BuildInfoWindow shows the cycle time and PWM rows and whether Assign copies the cycle time.
void TQorReglerStellGroesseAusgabe::SetSchaltendeStellgroesse(bool schaltend) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::SetSchaltendeStellgroesse");
  SchaltendeStellgroesse = schaltend;
}

// The layout starts at Param5 and has to match InitFromDB, and for the global parameters
// WriteGlobalParameter too. The values go in as they are, without scaling.
void TQorReglerStellGroesseAusgabe::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::Write");
  TDataBasis::Write(datensatz);
  datensatz.Param5 = AutomatischesSenden;
  datensatz.Param6 = AenderungProzent;
  datensatz.Param7 = ZykluszeitSchaltend;
  datensatz.Param8 = ZykluszeitSenden;
  datensatz.Param9 = Telegrammbegrenzung;
  datensatz.Param10 = Regelung;
  datensatz.Param11 = AusgabeHeizen;
  datensatz.Param12 = AusgabeKuehlen;
  datensatz.Param13 = AusgabeZusatzHeizen;
  datensatz.Param14 = AusgabeZusatzKuehlen;
  datensatz.Param15 = HeizenKuehlenSenden;
  datensatz.Param16 = Umschalten;
  datensatz.Param17 = PwmNullBis;
  datensatz.Param18 = PwmHundertAb;
  datensatz.Param19 = Betriebsart;
  datensatz.Bool4 = SchaltendeStellgroesse;
}

void TQorReglerStellGroesseAusgabe::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::InitFromDB");
  TDataBasis::InitFromDB(datensatz);
  // Byte flags and enum values go through lowByte before they are stored. The four int fields,
  // percentage, switching cycle time and the two PWM limits, are read whole.
  AutomatischesSenden = lowByte(datensatz.Param5);
  AenderungProzent = datensatz.Param6;
  ZykluszeitSchaltend = datensatz.Param7;
  ZykluszeitSenden = static_cast<TEnumZykluszeitAutomatisch>(lowByte(datensatz.Param8));
  Telegrammbegrenzung = static_cast<TEnumTelegrammbegrenzung>(lowByte(datensatz.Param9));
  Regelung = lowByte(datensatz.Param10);
  AusgabeHeizen = lowByte(datensatz.Param11);
  AusgabeKuehlen = lowByte(datensatz.Param12);
  AusgabeZusatzHeizen = lowByte(datensatz.Param13);
  AusgabeZusatzKuehlen = lowByte(datensatz.Param14);
  HeizenKuehlenSenden = static_cast<TEnumSendeArt>(lowByte(datensatz.Param15));
  Umschalten = static_cast<TEnumUmschalten>(lowByte(datensatz.Param16));
  PwmNullBis = datensatz.Param17;
  PwmHundertAb = datensatz.Param18;
  // Overrides the mode from the constructor. Any stored number passes the cast; Assign tests the
  // range itself, and BuildInfoWindow leaves out the mode-dependent rows for an unknown mode.
  Betriebsart = static_cast<TEnumBetriebsart>(lowByte(datensatz.Param19));
  SchaltendeStellgroesse = datensatz.Bool4;
}

bool TQorReglerStellGroesseAusgabe::Assign(TQorReglerStellGroesseAusgabe* quelle) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::Assign");
  if (quelle == nullptr) return false;
  // The cycle time has a meaning only with a switching control value, so both objects must have
  // the flag. SetSchaltendeStellgroesse therefore has to run on the new object before Assign.
  if (SchaltendeStellgroesse && quelle->SchaltendeStellgroesse) ZykluszeitSchaltend = quelle->ZykluszeitSchaltend;
  // From here to Regelung the values apply in whichever mode, so they are taken over even where
  // the table holds kKeine, as from mode 2 to mode 1.
  AutomatischesSenden = quelle->AutomatischesSenden;
  AenderungProzent = quelle->AenderungProzent;
  ZykluszeitSenden = quelle->ZykluszeitSenden;
  Telegrammbegrenzung = quelle->Telegrammbegrenzung;
  Regelung = quelle->Regelung;
  const unsigned neu = Betriebsart;
  const unsigned alt = quelle->Betriebsart;
  // From mode 3 to mode 4 the entry is kHeizen: the output of the base stage is taken over, while
  // the additional stage keeps its own value. From mode 4 to mode 4 it is 4 | 1 = 5 and both are
  // copied. A mode of 6 or more on either side gives kKeine.
  const unsigned gruppen = neu < 6 && alt < 6 ? kUebernahme[neu][alt] : kKeine;
  // These two fields are offered in the combined mode alone, so the bit is set just for a change
  // from mode 3 to mode 3.
  if (gruppen & kSendenUmschalten) {
    HeizenKuehlenSenden = quelle->HeizenKuehlenSenden;
    Umschalten = quelle->Umschalten;
  }
  if (gruppen & kHeizen) AusgabeHeizen = quelle->AusgabeHeizen;
  if (gruppen & kKuehlen) AusgabeKuehlen = quelle->AusgabeKuehlen;
  if (gruppen & kZusatzHeizen) AusgabeZusatzHeizen = quelle->AusgabeZusatzHeizen;
  if (gruppen & kZusatzKuehlen) AusgabeZusatzKuehlen = quelle->AusgabeZusatzKuehlen;
  return true;
}

// Makes the device's objects follow HeizenKuehlenSenden and Umschalten. The caller sets its field
// first and takes it back on false; this method restores no more than the Umschalten value it
// found on entry.
bool TQorReglerStellGroesseAusgabe::ChangeBetriebsartObjekt() {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::ChangeBetriebsartObjekt");
  mivobase::IDeviceServices& geraet = MainHandle->DeviceServices();
  // The objects hang under the controller; without it nothing can be rebuilt.
  auto* regler = dynamic_cast<TQorRegler*>(GetDataPointerFromHandle(ParentHandle));
  if (regler == nullptr) return false;
  const TEnumUmschalten altUmschalten = Umschalten;
  std::list<int> parameter;
  // With joint sending, switching must go by the heating/cooling object, so Umschalten is forced
  // to that and the second control value is named for the deletion check. With separate sending
  // the list stays empty and Umschalten keeps the caller's choice.
  if (HeizenKuehlenSenden == A::saGemeinsamAufObjektHeizen) {
    Umschalten = A::umMitObjektHeizenKuehlen;
    parameter.push_back(kParamStellgroesse2);
  }
  // The order matters: the check comes first, and a refusal stops the chain before one of the two
  // changing calls runs. The host is passed the mode but not the two settings, so the fields have
  // to be up to date by now.
  const bool ok = geraet.CheckIfDeleteObjectsAllowed(this, parameter) &&
                  geraet.ChangeObjectStellgrKuehlen(regler, Betriebsart, false) &&
                  geraet.ChangeBetriebsartObjektHeizenKuehlen(regler, kParamHeizenKuehlen, Betriebsart,
                                                              TQorRegler::kPositionOffset, false);
  // Undoes the forced value above. If the caller has changed Umschalten itself, altUmschalten
  // already holds the new choice, and the caller needs its own copy of the old one.
  if (!ok) Umschalten = altUmschalten;
  return ok;
}

bool TQorReglerStellGroesseAusgabe::DatenAbgleich(bool a, bool b) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::DatenAbgleich");
  TDataBasis::DatenAbgleich(a, b);
  // Visibility follows the parent's display setting, being off for the simple continuous
  // controller. When no controller is found under the parent handle, it stays unchanged.
  if (auto* regler = dynamic_cast<TQorRegler*>(GetDataPointerFromHandle(ParentHandle))) {
    Sichtbar = regler->GetAnzeigeAusfuehrung() != R::aaEinfacherStetigregler;
  }
  AnsiString name;
  if (MainHandle->DeviceServices().GetDefaultName(this, name)) SetName(name);
  return true;
}

// Looks for at least one record of this type and then passes on the complete map, not just the
// match. An empty map gives false.
bool TQorReglerStellGroesseAusgabe::Einfuegen(std::map<int, TDatenStruktur>& daten) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::Einfuegen");
  for (const auto& entry : daten) {
    if (entry.second.Typ == ncQorReglerStellGroesseAusgabe) return TDataBasis::Einfuegen(daten);
  }
  return false;
}

// Has to list the same seven tags as WriteGlobalParameter. HeizenKuehlenSenden and Umschalten are
// absent from both; a change to them goes through ChangeBetriebsartObjekt, which the global path
// does not call.
void TQorReglerStellGroesseAusgabe::SetGlobalParameter() {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::SetGlobalParameter");
  qormodel::enableGlobalParameters(
      *this, {kTagAutomatischesSenden, kTagAenderungProzent, kTagZykluszeitSenden, kTagTelegrammbegrenzung,
              kTagRegelung, kTagAusgabeHeizen, kTagAusgabeKuehlen});
}

int TQorReglerStellGroesseAusgabe::WriteGlobalParameter(TDatenManager<TDatenStruktur>* store, TDatenStruktur* datensatz,
                                                        AnsiString& text) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::WriteGlobalParameter");
  // Both pointers are required, although the store is not used afterwards. On -9 the text keeps
  // its content, on success it is emptied.
  if (store == nullptr || datensatz == nullptr) return -9;
  WriteParameter(datensatz->Param5, AutomatischesSenden, kTagAutomatischesSenden);
  WriteParameter(datensatz->Param6, AenderungProzent, kTagAenderungProzent);
  WriteParameter(datensatz->Param8, ZykluszeitSenden, kTagZykluszeitSenden);
  WriteParameter(datensatz->Param9, Telegrammbegrenzung, kTagTelegrammbegrenzung);
  WriteParameter(datensatz->Param10, Regelung, kTagRegelung);
  WriteParameter(datensatz->Param11, AusgabeHeizen, kTagAusgabeHeizen);
  WriteParameter(datensatz->Param12, AusgabeKuehlen, kTagAusgabeKuehlen);
  text = AnsiString();
  return 4;
}

// Property grid.

void TQorReglerStellGroesseAusgabe::addAusgabeRow(TDrawGridSE* grid, int captionId, int tag, int value) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::addAusgabeRow");
  // 0 and 1 are the item values that GridComboBoxChange reads back and stores in the byte field,
  // so they are also what the record holds.
  std::list<TComboWert> werte{{Text(Sprqormodel::AusgabeNormal), 0}, {Text(Sprqormodel::Invertiert), 1}};
  AddRowComboBox(grid, Text(captionId), tag, werte, value, 0, true);
}

void TQorReglerStellGroesseAusgabe::BuildInfoWindow(TDrawGridSE* grid, TListView*, bool newRow, int col, int row) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::BuildInfoWindow");
  namespace S = Sprqormodel;
  if (grid == nullptr) return;
  // Global parameter mode needs a third column, set before the first row is added.
  grid->SetColCount(GlobalParameterMode ? 3 : 2);
  qormodel::bindGridEvents(*grid, *this);
  const auto modus = Betriebsart;
  // This first row is the one that gets newRow; the rows below pass true.
  AddRowComboBoxEnable(grid, Text(S::AutomatischesSenden), kTagAutomatischesSenden,
                       static_cast<T_DB_EnumDataBasis::TEnumBool>(AutomatischesSenden), 0, newRow);
  // The percentage belongs to automatic sending and has no row while that is off. Changing the
  // setting thus alters the set of rows.
  if (AutomatischesSenden == 1) {
    AddRowSpinEdit(grid, Text(S::AutomatischesSendenBeiAenderungUm), kTagAenderungProzent, 100, 1, 1, AenderungProzent,
                   0, true);
  }
  std::list<TComboWert> zyklus{
      {Text(S::KeineFunktion), 0}, {Text(S::Zeit2min), 1}, {Text(S::Zeit10min), 2}, {Text(S::Zeit40min), 3}};
  AddRowComboBox(grid, Text(S::ZykluszeitStellgroesseSenden), kTagZykluszeitSenden, zyklus, ZykluszeitSenden, 0, true);
  // The additional stage comes before the base stage. Two-stage heating shows this row and the
  // heating output, the combined mode one output row for heating and one for cooling.
  if (modus == R::baZweistufigesHeizen)
    addAusgabeRow(grid, S::AusgabeZusatzstufeHeizen, kTagAusgabeZusatzHeizen, AusgabeZusatzHeizen);
  if (modus == R::baHeizen || modus == R::baHeizenKuehlen || modus == R::baZweistufigesHeizen) {
    addAusgabeRow(grid, S::AusgabeDerStellgroesseHeizen, kTagAusgabeHeizen, AusgabeHeizen);
  }
  if (modus == R::baZweistufigesKuehlen)
    addAusgabeRow(grid, S::AusgabeZusatzstufeKuehlen, kTagAusgabeZusatzKuehlen, AusgabeZusatzKuehlen);
  if (modus == R::baKuehlen || modus == R::baHeizenKuehlen || modus == R::baZweistufigesKuehlen) {
    addAusgabeRow(grid, S::AusgabeDerStellgroesseKuehlen, kTagAusgabeKuehlen, AusgabeKuehlen);
  }
  std::list<TComboWert> begrenzung{{Text(S::TelegrammbegrenzungGesperrt), 0}, {Text(S::EinTelegrammProMinute), 1}};
  AddRowComboBox(grid, Text(S::Telegrammratenbegrenzung), kTagTelegrammbegrenzung, begrenzung, Telegrammbegrenzung, 0,
                 true);
  if (modus == R::baHeizenKuehlen) {
    std::list<TComboWert> senden{{Text(S::Getrennt), 0}, {Text(S::GemeinsamAufObjektHeizen), 1}};
    AddRowComboBox(grid, Text(S::HeizenUndKuehlenSenden), kTagHeizenKuehlenSenden, senden, HeizenKuehlenSenden, 0,
                   true);
    // Joint sending fixes Umschalten in ChangeBetriebsartObjekt, so there is a choice to offer for
    // separate sending only.
    if (HeizenKuehlenSenden == A::saGetrennt) {
      std::list<TComboWert> umschalten{{Text(S::Automatisch), 0}, {Text(S::MitObjektHeizenKuehlen), 1}};
      AddRowComboBox(grid, Text(S::UmschaltenZwischenHeizenUndKuehlen), kTagUmschalten, umschalten, Umschalten, 0,
                     true);
    }
  }
  AddRowComboBoxEnable(grid, Text(S::Regelung), kTagRegelung, static_cast<T_DB_EnumDataBasis::TEnumBool>(Regelung), 0,
                       true);
  if (SchaltendeStellgroesse) {
    AddRowSpinEdit(grid, Text(S::ZykluszeitSchaltendeStellgroesse), kTagZykluszeitSchaltend, 255, 1, 1,
                   ZykluszeitSchaltend, 0, true);
    // The ranges 0 to 50 here and 50 to 100 in the next row meet at 50, which keeps the lower
    // threshold from passing the upper one when both are entered in the grid.
    AddRowSpinEdit(grid, Text(S::PwmZyklus0Bis), kTagPwmNullBis, 50, 0, 1, PwmNullBis, 0, true);
    AddRowSpinEdit(grid, Text(S::PwmZyklus100Ab), kTagPwmHundertAb, 100, 50, 1, PwmHundertAb, 0, true);
  }
  // Either index from 0 upwards sets the active cell; -1 for both leaves it as it is.
  if (col >= 0 || row >= 0) MainHandle->SetActiveCell(col, row);
}

// Gives the byte fields that several combo rows share in one code path. Settings with an enum type
// of their own are missing here and are handled by GridComboBoxChange; they and unknown tags yield
// null.
std::uint8_t* TQorReglerStellGroesseAusgabe::comboField(int tag) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::comboField");
  switch (tag) {
    case kTagAutomatischesSenden:
      return &AutomatischesSenden;
    case kTagRegelung:
      return &Regelung;
    case kTagAusgabeHeizen:
      return &AusgabeHeizen;
    case kTagAusgabeKuehlen:
      return &AusgabeKuehlen;
    case kTagAusgabeZusatzHeizen:
      return &AusgabeZusatzHeizen;
    case kTagAusgabeZusatzKuehlen:
      return &AusgabeZusatzKuehlen;
    default:
      return nullptr;
  }
}

// Three kinds of rows meet here: enable combos, where the index is the value, plain combos with
// item values, and the two settings that need the host's consent. A missing editor or an unchanged
// value ends the handler before anything is written.
void TQorReglerStellGroesseAusgabe::GridComboBoxChange(TObject* sender, TCell& cell, int col, int row) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::GridComboBoxChange");
  TDrawGridSEComboBox* combo = qormodel::comboEditor(sender);
  if (combo == nullptr) return;
  const int tag = cell.Tag;
  int neu = 0;
  switch (tag) {
    case kTagAutomatischesSenden:
    case kTagRegelung: {
      // The enable combo: its index is the value.
      if (!qormodel::selectedIndex(*combo, neu) || neu > 1) return;
      // Both tags of this branch are known to comboField, so the result is not null. A tag added
      // to the case list needs an entry there as well.
      std::uint8_t& feld = *comboField(tag);
      if (feld == neu) return;
      feld = static_cast<std::uint8_t>(neu);
      qormodel::writeBack(*this);
      // Refreshes the own view too, because the percentage row depends on AutomatischesSenden.
      MainHandle->RefreshViews(col, row);
      return;
    }
    case kTagZykluszeitSenden:
    case kTagTelegrammbegrenzung:
    case kTagAusgabeHeizen:
    case kTagAusgabeKuehlen:
    case kTagAusgabeZusatzHeizen:
    case kTagAusgabeZusatzKuehlen: {
      // The bound protects the narrowing below: 256 would turn into 0 as a byte and pass for a
      // valid choice.
      if (!combo->ItemValue(neu) || neu < 0 || neu > 0xFF) return;
      const auto wert = static_cast<std::uint8_t>(neu);
      if (tag == kTagZykluszeitSenden) {
        if (wert == ZykluszeitSenden) return;
        ZykluszeitSenden = static_cast<TEnumZykluszeitAutomatisch>(wert);
      } else if (tag == kTagTelegrammbegrenzung) {
        if (wert == Telegrammbegrenzung) return;
        Telegrammbegrenzung = static_cast<TEnumTelegrammbegrenzung>(wert);
      } else {
        // The four output tags are left at this point, and comboField knows them all.
        std::uint8_t& feld = *comboField(tag);
        if (wert == feld) return;
        feld = wert;
      }
      qormodel::writeBack(*this);
      // No row appears or vanishes through these settings, so the other views are enough.
      MainHandle->RefreshOtherViews();
      return;
    }
    case kTagHeizenKuehlenSenden: {
      if (!combo->ItemValue(neu) || neu < 0 || neu > 0xFF || neu == HeizenKuehlenSenden) return;
      const TEnumSendeArt alt = HeizenKuehlenSenden;
      // Must be set before the call, since ChangeBetriebsartObjekt reads the field to tell joint
      // from separate sending.
      HeizenKuehlenSenden = static_cast<TEnumSendeArt>(neu);
      MainHandle->TreeUpdate(1);
      const bool ok = ChangeBetriebsartObjekt();
      // Stands before the test of ok so that the tree update begun with TreeUpdate is followed up
      // on refusal as well.
      MainHandle->PostTreeUpdate(0);
      if (!ok) {
        // Umschalten has already been restored by ChangeBetriebsartObjekt. The refresh brings the
        // old choice back into the combo, and nothing is written.
        HeizenKuehlenSenden = alt;
        MainHandle->RefreshViews(col, row);
        return;
      }
      // Comes after the host's consent and covers both fields, as Umschalten may have been changed
      // along with the sending.
      qormodel::writeBack(*this);
      MainHandle->RefreshViews(col, row);
      MainHandle->RefreshOtherViews();
      MainHandle->AbgleichFormVerw(col, row);
      return;
    }
    case kTagUmschalten: {
      if (!combo->ItemValue(neu) || neu < 0 || neu > 0xFF || neu == Umschalten) return;
      const TEnumUmschalten alt = Umschalten;
      Umschalten = static_cast<TEnumUmschalten>(neu);
      // The old value is kept here because ChangeBetriebsartObjekt saw the new one on entry and
      // cannot bring it back. The refreshes below run in either case, so the combo shows the value
      // in force.
      if (!ChangeBetriebsartObjekt()) Umschalten = alt;
      qormodel::writeBack(*this);
      MainHandle->RefreshViews(col, row);
      MainHandle->RefreshOtherViews();
      MainHandle->AbgleichFormVerw(col, row);
      return;
    }
    default:
      return;
  }
}

// Takes over the four int settings when their cell is left. The tag selects the field; other tags
// return before feld is used, and an unchanged value causes neither a write nor a refresh.
void TQorReglerStellGroesseAusgabe::GridExitCell(TDrawGridSE*, TObject* editor, TCell& cell, int, int) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::GridExitCell");
  TZvSpinEdit* spin = qormodel::spinEditor(editor);
  if (spin == nullptr) return;
  int* feld = nullptr;
  switch (cell.Tag) {
    case kTagAenderungProzent:
      feld = &AenderungProzent;
      break;
    case kTagZykluszeitSchaltend:
      feld = &ZykluszeitSchaltend;
      break;
    case kTagPwmNullBis:
      feld = &PwmNullBis;
      break;
    case kTagPwmHundertAb:
      feld = &PwmHundertAb;
      break;
    default:
      return;
  }
  const int neu = spin->GetPosition();
  if (neu == *feld) return;
  *feld = neu;
  qormodel::writeBack(*this);
  MainHandle->RefreshOtherViews();
}

// Nothing to do, as BuildInfoWindow creates combo and spin rows but no text rows.
void TQorReglerStellGroesseAusgabe::GridEditChange(TObject*, TCell&, int, int) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::GridEditChange");
}

void TQorReglerStellGroesseAusgabe::GridEllipseClick(TObject*, TCell&, int, int) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::GridEllipseClick");
}

void TQorReglerStellGroesseAusgabe::GridExit(TDrawGridSE*, TObject*, TCell&, int, int) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::GridExit");
}

// Values are not taken while the user is still changing them; GridExitCell reads the final one.
void TQorReglerStellGroesseAusgabe::GridSpinEditChange(TObject*, TCell&, int, int) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::GridSpinEditChange");
}

// A value beyond the limits is not stored from here, and the same holds for the underflow handler.
void TQorReglerStellGroesseAusgabe::GridSpinEditOverflow(TDrawGridSE*, TObject*, TCell&, int, int, double) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::GridSpinEditOverflow");
}

void TQorReglerStellGroesseAusgabe::GridSpinEditUnderflow(TDrawGridSE*, TObject*, TCell&, int, int, double) {
  QOR_TRACE("TQorReglerStellGroesseAusgabe::GridSpinEditUnderflow");
}
