/*
 * Turns one choice from a key's list into a live key function, and back. A single table ties each
 * kind to its type number, list text, ETS2 parameter value and factory. The list is filled from
 * that table, and a kind chosen from it indexes the same table when the function is created.
 * Creating first asks the host, then removes the old function, sets the parameter and registers
 * the new object, while deleting clears the parameter before the object goes. The answer about the
 * 7704 variant decides whether fan stages are listed and so whether they can be created.
 */
#include "TQorTaste.h"

#include <memory>

#include "Prompt.h"
#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "TQorFunktionAnalogWertgeber.h"
#include "TQorFunktionDimmen.h"
#include "TQorFunktionJalousie.h"
#include "TQorFunktionKeineFkt.h"
#include "TQorFunktionLichtszenennebenstelle.h"
#include "TQorFunktionLuefterstufen.h"
#include "TQorFunktionPraesenzTaste.h"
#include "TQorFunktionSchalten.h"
#include "TQorFunktionSollwertOffset.h"
#include "TQorFunktionWertgeber.h"
#include "Trace.h"

namespace {

using Sprqormodel::Text;
using K = T_DB_EnumFunktionsContainer;
using IHostWindow = mivobase::IHostWindow;

// Wraps each constructor in one common signature, so that the table can hold plain function
// pointers to it. The handle passed is always 0.
template <class T>
std::unique_ptr<TFunktionBasis> erzeuge(IHostWindow* host, int system, int taste, const AnsiString& name) {
  return std::make_unique<T>(host, system, taste, name, 0);
}

// One row per kind. CreateFunction uses the kind as the row number, so a row's position has to
// equal its kind value, and fan stages have to stay last because the list may end without them.
struct Art {
  int kind;
  int typ;
  int textId;
  int parameterWert;  // 0: the kind brings no communication objects of its own
  std::unique_ptr<TFunktionBasis> (*erzeugen)(IHostWindow*, int, int, const AnsiString&);
};

// The kinds in list order. Light scenes and dimming values share one object set.
constexpr Art kArten[] = {
    {K::fkKeineFunktion, ncQorFunktionKeineFkt, Sprqormodel::TastenfunktionKeine, 0, erzeuge<TQorFunktionKeineFkt>},
    {K::fkSchalten, ncQorFunktionSchalten, Sprqormodel::Schalten, 1, erzeuge<TQorFunktionSchalten>},
    {K::fkDimmen, ncQorFunktionDimmen, Sprqormodel::Dimmen, 2, erzeuge<TQorFunktionDimmen>},
    {K::fkJalousie, ncQorFunktionJalousie, Sprqormodel::Jalousie, 3, erzeuge<TQorFunktionJalousie>},
    {K::fkLichtszenennebenstelle, ncQorFunktionLichtszenennebenstelle, Sprqormodel::Lichtszenennebenstelle, 4,
     erzeuge<TQorFunktionLichtszenennebenstelle>},
    {K::fkWertgeber, ncQorFunktionWertgeber, Sprqormodel::DimmwertgeberEIS6, 4, erzeuge<TQorFunktionWertgeber>},
    {K::fkAnalogWertgeber, ncQorFunktionAnalogWertgeber, Sprqormodel::HelligkeitswertgeberEIS5, 5,
     erzeuge<TQorFunktionAnalogWertgeber>},
    {K::fkPraesenzTaste, ncQorFunktionPraesenzTaste, Sprqormodel::PraesenzTaste, 6, erzeuge<TQorFunktionPraesenzTaste>},
    {K::fkSollwertOffset, ncQorFunktionSollwertOffset, Sprqormodel::SollwertveraenderungStellradfunktion, 7,
     erzeuge<TQorFunktionSollwertOffset>},
    {K::fkLuefterstufen, ncQorFunktionLuefterstufen, Sprqormodel::Luefterstufen, 0, erzeuge<TQorFunktionLuefterstufen>},
};

// Searches by the type number of an existing function, not by kind, and gives null for a type that
// the table does not know.
const Art* artDesTyps(int typ) {
  for (const Art& a : kArten) {
    if (a.typ == typ) return &a;
  }
  return nullptr;
}

void unbekannteFunktion() {
  QOR_TRACE("unbekannteFunktion");
  platform::messageBox("unbekannte Funktion", Text(Sprqormodel::Fehler), platform::Buttons::Ok);
}

}  // namespace

// The list is filled here before any stored record is read. InitFromDB therefore checks it again
// once the stored index is known.
TQorTaste::TQorTaste(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int handle)
    : TFunktionsContainer(hostWindow, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TQorTaste::TQorTaste");
  FillFunctionList();
}

TQorTaste::~TQorTaste() { QOR_TRACE("TQorTaste::~TQorTaste"); }

int TQorTaste::GetTyp() {
  QOR_TRACE("TQorTaste::GetTyp");
  return ncQorTaste;
}

int TQorTaste::GetIcon() {
  QOR_TRACE("TQorTaste::GetIcon");
  return 30;
}

bool TQorTaste::AllowChild(int) {
  QOR_TRACE("TQorTaste::AllowChild");
  return false;
}

bool TQorTaste::AllowDrop(TDataBasis*) {
  QOR_TRACE("TQorTaste::AllowDrop");
  return false;
}

// Without fan stages the list has nine entries, 0 to 8. A stored index of 9 lies beyond them and
// triggers the refill, in which that same index lets IsVersionQor7704 answer yes if the host is
// undecided.
void TQorTaste::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TQorTaste::InitFromDB");
  TFunktionsContainer::InitFromDB(datensatz);
  // A stored fan-stages key needs its kind listed unless the host says otherwise.
  if (FunktionIndex >= FunktionsListe->Count()) FillFunctionList();
}

bool TQorTaste::IsVersionQor7704() {
  QOR_TRACE("TQorTaste::IsVersionQor7704");
  // A definite answer is remembered and replaces an earlier one. The conclusion drawn from the
  // stored key is not remembered, so it is worked out anew on each call and gives way as soon as
  // the host can tell.
  const mivobase::CheckResult antwort = MainHandle->DeviceServices().IsQorVersion7704(this);
  if (antwort != mivobase::CheckResult::Unknown) {
    BekannteVariante7704 = mivobase::isYes(antwort);
    return *BekannteVariante7704;
  }
  if (BekannteVariante7704) return *BekannteVariante7704;
  return FunktionIndex == K::fkLuefterstufen || GetFunctionType() == ncQorFunktionLuefterstufen;
}

// Clears first, so it can be called repeatedly without doubling entries. Fan stages are skipped in
// the loop and appended at the end, which keeps every other entry at the position equal to its
// kind.
void TQorTaste::FillFunctionList() {
  QOR_TRACE("TQorTaste::FillFunctionList");
  FunktionsListe->Clear();
  for (const Art& a : kArten) {
    if (a.kind != K::fkLuefterstufen) FunktionsListe->Add(Text(a.textId));
  }
  if (IsVersionQor7704()) FunktionsListe->Add(Text(Sprqormodel::Luefterstufen));
}

bool TQorTaste::CheckCreateFunction(int kind) {
  QOR_TRACE("TQorTaste::CheckCreateFunction");
  return MainHandle->DeviceServices().CheckCreateKeyFunction(this, kind);
}

// Positions count from 1, so 1 and 3 give side 0, while 2 and 4 give side 1.
int TQorTaste::GetTastenSeite(int position) {
  QOR_TRACE("TQorTaste::GetTastenSeite");
  if (position <= 0) return -1;
  return position % 2 == 1 ? 0 : 1;
}

int TQorTaste::GetFunctionType() {
  QOR_TRACE("TQorTaste::GetFunctionType");
  return Funktion != nullptr ? Funktion->GetTyp() : -1;
}

TQorTaste::TEnumFktStatusLed TQorTaste::GetFktStatusLed() {
  QOR_TRACE("TQorTaste::GetFktStatusLed");
  return Funktion != nullptr ? Funktion->GetFktStatusLed() : T_DB_EnumQorFunktionBasis::slImmerAus;
}

// The checks run from position to kind to the host's consent, all before the old function is
// touched. After that the order is delete, set the parameter, apply side and defaults, register.
bool TQorTaste::CreateFunction(int kind) {
  QOR_TRACE("TQorTaste::CreateFunction");
  const int position = GetPosId();
  const int seite = GetTastenSeite(position);
  if (seite < 0) return false;
  // A kind the list does not offer (fan stages outside the 7704 variant) is
  // refused before anything changes, so the key keeps its key function.
  if (kind < 0 || kind >= FunktionsListe->Count() || kind >= static_cast<int>(std::size(kArten))) {
    unbekannteFunktion();
    return false;
  }
  if (!CheckCreateFunction(kind)) return false;
  // Each key has its own parameter a hundred apart: position 3 uses display order 300.
  const int displayOrder = 100 * position;
  // Refused only while the old key function is still held: once it is gone
  // (its LED could not be removed), the key gets the new one rather than none.
  if (Funktion != nullptr && !DeleteFunction() && Funktion != nullptr) return false;

  const Art& art = kArten[kind];
  std::unique_ptr<TFunktionBasis> neu = art.erzeugen(MainHandle, SystemHandle, Handle, FunktionsListe->Strings(kind));
  // Kinds with the value 0 skip this call, because passing 0 would mean removing objects.
  if (art.parameterWert != 0) ModifyTastenFunktionObjekt(displayOrder, art.parameterWert, kPositionOffset);
  neu->SetTastenSeite(seite);
  neu->SetDefaultFunctionValues();

  TFunktionBasis* funktion = neu.get();
  // On refusal the new object is destroyed when this method returns, so the key must not keep a
  // pointer or handle to it.
  if (!MainHandle->DeviceServices().RegisterKeyFunction(this, funktion)) {
    Funktion = nullptr;
    FunktionHandle = 0;
    FunktionIndex = kind;
    return false;
  }
  // The host owns it from now on.
  neu.release();
  Funktion = funktion;
  FunktionHandle = Funktion->GetHandle();
  FunktionIndex = kind;
  return true;
}

bool TQorTaste::DeleteFunction() {
  QOR_TRACE("TQorTaste::DeleteFunction");
  if (Funktion == nullptr) return false;
  // The parameter is cleared while the function still exists, so a refusal leaves the key as it
  // was. A type outside the table only brings up the message, and the deletion goes on.
  if (artDesTyps(Funktion->GetTyp()) != nullptr) {
    if (!ModifyTastenFunktionObjekt(100 * GetPosId(), 0, 0)) return false;
  } else {
    unbekannteFunktion();
  }
  return TFunktionsContainer::DeleteFunction();
}

bool TQorTaste::ModifyTastenFunktionObjekt(int displayOrder, int value, int positionOffset) {
  QOR_TRACE("TQorTaste::ModifyTastenFunktionObjekt");
  if (value == 0) {
    // The key LED's status object goes with the key function's objects.
    const int ledDisplayOrder = 1700 + 10 * (GetPosId() - 1);
    // Both display orders are asked about in one go. For position 4 these are 400 and 1730, for
    // position 1 they are 100 and 1700. A nonzero value skips this question.
    if (!MainHandle->DeviceServices().CheckIfDeleteObjectsAllowed(this, {displayOrder, ledDisplayOrder})) return false;
  }
  return ModifyObject(value, displayOrder, positionOffset, false);
}
