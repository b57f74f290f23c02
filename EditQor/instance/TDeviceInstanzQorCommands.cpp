// What the Qor model asks of its device: keys and their key functions, key
// LEDs, the controller's parts, default names, the device limits and the
// reconciliation with ETS2.
#include <algorithm>
#include <list>

#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "Prompt.h"
#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "TDeviceInstanzQor.h"
#include "TEts2Cdi.h"
#include "TEtsDeviceParam.h"
#include "TEtsObjekt.h"
#include "TQorRegler.h"
#include "TQorReglerRaumTempMessung.h"
#include "TQorReglerSollWert.h"
#include "TQorReglerStellGroesseAusgabe.h"
#include "TQorSperrverhalten.h"
#include "TQorSystem.h"
#include "TQorTaste.h"
#include "TQorTastenLed.h"
#include "Trace.h"

using Modus = T_DB_EnumQorRegler::TEnumBetriebsart;

// Takes an object out of the device for good. The records go first, because deleting them still
// needs the object; after the second call the pointer must not be used. Null is accepted, so
// callers can pass the result of a search without testing it.
void TDeviceInstanzQor::Remove(TDataBasis* object) {
  if (object == nullptr) return;
  DeleteDatenSatzAndNext(object);
  DeletePointerFromList(object);
}

// Null when the device has no root or the root is of another type; the Create methods then give up
// and return null.
TQorSystem* TDeviceInstanzQor::GetQorSystem() const { return dynamic_cast<TQorSystem*>(Device); }

// Returns the first one in the order of the map's handles. CreateRegler asks here before it makes
// one, so it adds no second controller.
TQorRegler* TDeviceInstanzQor::GetRegler() const {
  for (const auto& [handle, object] : DataMap) {
    if (auto* regler = dynamic_cast<TQorRegler*>(object.get())) return regler;
  }
  return nullptr;
}

// Looks at direct children only and returns the first match in handle order, or null. The object
// stays owned by DataMap, so the pointer ends with its entry there.
TDataBasis* TDeviceInstanzQor::FindChild(int parentHandle, int typ) const {
  for (const auto& [handle, object] : DataMap) {
    if (object->GetParentHandle() == parentHandle && object->GetTyp() == typ) return object.get();
  }
  return nullptr;
}

// Counts over the whole device, not per key: two presence functions under one key count as two.
int TDeviceInstanzQor::PresenceKeys() const {
  int count = 0;
  for (const auto& [handle, object] : DataMap) count += object->GetTyp() == ncQorFunktionPraesenzTaste ? 1 : 0;
  return count;
}

// --- building the model ----------------------------------------------------------

TQorTaste* TDeviceInstanzQor::CreateTaste(int position, int kind) {
  QOR_TRACE("DeviceInstanzQor::CreateTaste");
  TQorSystem* root = GetQorSystem();
  if (root == nullptr) return nullptr;
  // The root's handle is passed twice, once as the system and once as the parent: a key hangs
  // directly below the root.
  auto key = std::make_unique<TQorTaste>(this, root->GetHandle(), root->GetHandle(), "Taste " + IntToStr(position), 0);
  key->SetPosId(position);
  // Adopt takes over the ownership; from here on only the plain pointer is used.
  TQorTaste* taste = Adopt(std::move(key));
  taste->CreateFunction(kind);
  // Written after CreateFunction, so that the record holds the key as the new function left it.
  WriteObject(*taste);
  // The lock record belongs to the key, not to the root, and is made only when the root reports at
  // least one key. It gets position 1 below the key; the status LED made in ModifyTastenLed gets
  // position 2.
  if (root->GetAnzahlTasten() > 0) {
    auto lock = std::make_unique<TQorSperrverhalten>(this, root->GetHandle(), taste->GetHandle(),
                                                     Sprqormodel::Text(Sprqormodel::Sperrverhalten), position,
                                                     root->GetAnzahlTasten(), 0);
    lock->SetPosId(1);
    Adopt(std::move(lock));
  }
  return taste;
}

TQorRegler* TDeviceInstanzQor::CreateRegler() {
  QOR_TRACE("DeviceInstanzQor::CreateRegler");
  TQorSystem* root = GetQorSystem();
  if (root == nullptr) return nullptr;
  // A second call changes nothing and returns the controller that is already there.
  if (TQorRegler* existing = GetRegler()) return existing;
  return Adopt(std::make_unique<TQorRegler>(this, root->GetHandle(), root->GetHandle(),
                                            Sprqormodel::Text(Sprqormodel::StetigreglerName), 0));
}

// --- the model's commands ----------------------------------------------------------

bool TDeviceInstanzQor::AddEtsObjectByDisplayOrder(TDataBasis*, int displayOrder, int value, int, bool) {
  QOR_TRACE("DeviceInstanzQor::AddEtsObjectByDisplayOrder");
  // Required by the call but not read afterwards; the answer depends on the return code alone,
  // where 0 means success.
  std::list<tagDAL_OBJECT_INFO> objects;
  return GetEtsDeviceParam()->SetDeviceParamData(static_cast<short>(displayOrder), value, objects) == 0;
}

// No object is ever held back: the answer is yes whatever the list holds.
bool TDeviceInstanzQor::CheckIfDeleteObjectsAllowed(TDataBasis*, const std::list<int>&) { return true; }

bool TDeviceInstanzQor::RegisterKeyFunction(TDataBasis*, TDataBasis* function) {
  QOR_TRACE("DeviceInstanzQor::RegisterKeyFunction");
  if (function == nullptr) return false;
  // The record is written before the function enters the device's list; a null function is refused
  // before either step.
  WriteObject(*function);
  SetPointer2List(function);
  return true;
}

bool TDeviceInstanzQor::RemoveKeyFunction(TDataBasis*, TDataBasis* function) {
  QOR_TRACE("DeviceInstanzQor::RemoveKeyFunction");
  if (function == nullptr) return false;
  // The record is deleted while the function still exists. If the list did not hold the function,
  // nobody else frees it, so it is deleted here. Either way the caller's pointer is dead after a
  // true answer.
  DeleteDatenSatzAndNext(function);
  if (!DeletePointerFromList(function)) delete function;
  return true;
}

bool TDeviceInstanzQor::CheckCreateKeyFunction(TDataBasis*, int kind) {
  QOR_TRACE("DeviceInstanzQor::CheckCreateKeyFunction");
  // Kind 7 is the only one with a limit, two in the whole device. With one present the answer is
  // still true; with two present the user gets the box and the new function is refused.
  if (kind != 7 || PresenceKeys() < 2) return true;
  platform::messageBox(Sprqormodel::Text(Sprqormodel::PraesenzTasteNurZweimal),
                       Sprqormodel::Text(Sprqormodel::TastenfunktionErstellen), platform::Buttons::Ok);
  return false;
}

bool TDeviceInstanzQor::ModifyTastenLed(TDataBasis*, int keyHandle, bool ask) {
  QOR_TRACE("DeviceInstanzQor::ModifyTastenLed");
  // A handle that leads to no key leaves nothing to adapt and counts as success.
  auto* key = dynamic_cast<TQorTaste*>(FindHandle(keyHandle));
  if (key == nullptr) return true;
  const int position = key->GetPosId();
  const int parameter = TQorTastenLed::statusParameter(position);
  TDataBasis* led = FindChild(key->GetHandle(), ncQorTastenLed);
  // The key's setting decides which way to go: with a status object the LED record has to exist,
  // with another setting it has to be gone.
  if (key->GetFktStatusLed() == T_DB_EnumQorFunktionBasis::slLedStatusobjekt) {
    if (led != nullptr) return false;
    auto created =
        std::make_unique<TQorTastenLed>(this, key->GetSystemHandle(), key->GetHandle(),
                                        Sprqormodel::Text(Sprqormodel::LED) + " " + IntToStr(position), position, 0);
    created->SetPosId(2);
    TQorTastenLed* neu = Adopt(std::move(created));
    // The LED is adopted before ETS2 is asked. If ETS2 refuses the parameter value 1, the new LED
    // is removed again, so that the model holds no LED without its object.
    if (AddEtsObjectByDisplayOrder(neu, parameter, 1, 1, true)) return true;
    Remove(neu);
    return false;
  }
  if (led == nullptr) return true;
  // The other way round: ETS2 is asked first with value 0, and the LED is removed only after it
  // agreed. A refusal leaves the LED where it was.
  if (!AddEtsObjectByDisplayOrder(led, parameter, 0, 1, ask)) return false;
  Remove(led);
  return true;
}

// Exchanges one part of the controller for a new one of the given mode and carries the settings
// over. The old part is looked up before the new one is adopted, since afterwards two children of
// the same type exist and FindChild could return either. It is removed last because Assign reads
// from it. When there was no old part, Remove has nothing to do.
template <class T>
void TDeviceInstanzQor::ReplacePart(TQorRegler& regler, int typ, const AnsiString& name, Modus modus) {
  T* old = dynamic_cast<T*>(FindChild(regler.GetHandle(), typ));
  auto neu = std::make_unique<T>(this, regler.GetSystemHandle(), regler.GetHandle(), name, 0, modus);
  neu->Assign(old);
  Adopt(std::move(neu));
  Remove(old);
}

bool TDeviceInstanzQor::ChangeReglerBetriebsart(TDataBasis* controller, int mode) {
  QOR_TRACE("DeviceInstanzQor::ChangeReglerBetriebsart");
  auto* regler = dynamic_cast<TQorRegler*>(controller);
  // The check comes before the cast to Modus further down, so only 1 to 5 reach the parts.
  if (regler == nullptr || mode < 0 || mode > 5) return false;
  const int h = regler->GetHandle();
  // Mode 0 leaves the controller itself in place but without its three parts; a part that is
  // already missing is no error.
  if (mode == 0) {
    Remove(FindChild(h, ncQorReglerSollWert));
    Remove(FindChild(h, ncQorReglerStellGroesseAusgabe));
    Remove(FindChild(h, ncQorReglerRaumTempMessung));
    return true;
  }
  const auto modus = static_cast<Modus>(mode);
  ReplacePart<TQorReglerSollWert>(*regler, ncQorReglerSollWert, Sprqormodel::Text(Sprqormodel::Sollwerte), modus);
  ReplacePart<TQorReglerStellGroesseAusgabe>(*regler, ncQorReglerStellGroesseAusgabe,
                                             Sprqormodel::Text(Sprqormodel::StellgroessenAusgabe), modus);
  // This part takes no mode, so an existing one is kept with its settings when the mode changes,
  // and one is made only if it is missing, for example after mode 0.
  if (FindChild(h, ncQorReglerRaumTempMessung) == nullptr) {
    Adopt(std::make_unique<TQorReglerRaumTempMessung>(this, regler->GetSystemHandle(), h,
                                                      Sprqormodel::Text(Sprqormodel::Raumtemperaturmessung), 0));
  }
  return true;
}

bool TDeviceInstanzQor::ChangeReglerDarstellung(TDataBasis* controller, bool show) {
  QOR_TRACE("DeviceInstanzQor::ChangeReglerDarstellung");
  if (controller == nullptr) return false;
  // Each part is handled on its own: one that is missing is passed over and the answer is still
  // true. Only a null controller gives false.
  if (auto* s = dynamic_cast<TQorReglerSollWert*>(FindChild(controller->GetHandle(), ncQorReglerSollWert))) {
    s->SetVisible(show);
  }
  if (auto* a = dynamic_cast<TQorReglerStellGroesseAusgabe*>(
          FindChild(controller->GetHandle(), ncQorReglerStellGroesseAusgabe))) {
    a->SetVisible(show);
  }
  return true;
}

// Sets the ETS2 parameter behind the heating/cooling object to 3 or 0. It is 3 only in mode 3 and
// when the output part either sends both values on the heating object or switches over with the
// heating/cooling object. Mode 3 with separate sending and another way of switching gives 0, as
// does mode 2 in any case. Without an output part the value is 0 too.
bool TDeviceInstanzQor::ChangeBetriebsartObjektHeizenKuehlen(TDataBasis* controller, int displayOrder, int mode,
                                                             int positionOffset, bool ask) {
  QOR_TRACE("DeviceInstanzQor::ChangeBetriebsartObjektHeizenKuehlen");
  if (dynamic_cast<TQorRegler*>(controller) == nullptr) return false;
  auto* ausgabe =
      dynamic_cast<TQorReglerStellGroesseAusgabe*>(FindChild(controller->GetHandle(), ncQorReglerStellGroesseAusgabe));
  const bool gemeinsam =
      ausgabe != nullptr &&
      (ausgabe->GetHeizenKuehlenSenden() == T_DB_EnumQorReglerStellGroesseAusgabe::saGemeinsamAufObjektHeizen ||
       ausgabe->GetUmschalten() == T_DB_EnumQorReglerStellGroesseAusgabe::umMitObjektHeizenKuehlen);
  const int wert = mode == 3 && gemeinsam ? 3 : 0;
  return AddEtsObjectByDisplayOrder(controller, displayOrder, wert, positionOffset, ask);
}

// The answer says whether show was set. Without a controller or its output part it is false and
// show keeps the caller's value.
bool TDeviceInstanzQor::CheckShowObjectStellgrKuehlen(TDataBasis* controller, bool& show) {
  QOR_TRACE("DeviceInstanzQor::CheckShowObjectStellgrKuehlen");
  if (controller == nullptr) return false;
  auto* ausgabe =
      dynamic_cast<TQorReglerStellGroesseAusgabe*>(FindChild(controller->GetHandle(), ncQorReglerStellGroesseAusgabe));
  if (ausgabe == nullptr) return false;
  show = ausgabe->GetHeizenKuehlenSenden() == T_DB_EnumQorReglerStellGroesseAusgabe::saGetrennt;
  return true;
}

// Passes the work to the controller, which changes its own objects; an object of another type
// gives false.
bool TDeviceInstanzQor::ChangeObjectStellgrKuehlen(TDataBasis* controller, int mode, bool ask) {
  QOR_TRACE("DeviceInstanzQor::ChangeObjectStellgrKuehlen");
  auto* regler = dynamic_cast<TQorRegler*>(controller);
  return regler != nullptr && regler->ChangeObjekteStellgroesse(static_cast<Modus>(mode), ask);
}

bool TDeviceInstanzQor::ChangeReglerPWMParam(TDataBasis* controller, int schaltendeStellgroesse) {
  QOR_TRACE("DeviceInstanzQor::ChangeReglerPWMParam");
  if (controller == nullptr) return false;
  // Any value but 0 switches it on. The part is written at once, so the record follows the change;
  // a controller without this part is left alone and still answered with true.
  if (auto* ausgabe = dynamic_cast<TQorReglerStellGroesseAusgabe*>(
          FindChild(controller->GetHandle(), ncQorReglerStellGroesseAusgabe))) {
    ausgabe->SetSchaltendeStellgroesse(schaltendeStellgroesse != 0);
    WriteObject(*ausgabe);
  }
  return true;
}

// --- default names ---------------------------------------------------------------------

bool TDeviceInstanzQor::GetDefaultName(TDataBasis* object, AnsiString& name) {
  QOR_TRACE("DeviceInstanzQor::GetDefaultName");
  if (object == nullptr) return false;
  // Only ETS2 objects have their name looked up in ETS2; the controller parts and the lock take a
  // fixed text. For other types the answer is false and name is not touched.
  switch (object->GetTyp()) {
    case recordtype::kEtsObjekt: {
      auto* ets = dynamic_cast<TEtsObjekt*>(object);
      if (ets == nullptr) return false;
      auto r = etsext::emptyRecord<DAL_COMM_OBJECT>();
      // The one call yields two results: the function text goes straight into the object, the name
      // to the caller. If ETS2 has no data, both keep their old values, and the answer is true all
      // the same.
      if (Cdi->DalGetCommunicationObjectData(DAL_BYID, ets->GetObjectId(), -1, -1, &r) == DAL_OK) {
        ets->SetObjFunctionName(etsbridge::dalText(r.szFunction));
        name = etsbridge::dalText(r.szName);
      }
      return true;
    }
    case ncQorSperrverhalten:
      name = Sprqormodel::Text(Sprqormodel::Sperrverhalten);
      return true;
    case ncQorRegler:
      name = Sprqormodel::Text(Sprqormodel::StetigreglerName);
      return true;
    case ncQorReglerSollWert:
      name = Sprqormodel::Text(Sprqormodel::Sollwerte);
      return true;
    case ncQorReglerRaumTempMessung:
      name = Sprqormodel::Text(Sprqormodel::Raumtemperaturmessung);
      return true;
    case ncQorReglerStellGroesseAusgabe:
      name = Sprqormodel::Text(Sprqormodel::StellgroessenAusgabe);
      return true;
    default:
      return false;
  }
}

// --- limits and reconciliation ---------------------------------------------------------

void TDeviceInstanzQor::GetAllUsedGAIds(std::list<int>& ids) {
  // Appends one id per link without clearing the list first. An address linked to three objects
  // appears three times, which the callers need to count connections.
  for (const auto& [handle, object] : DataMap) {
    if (object->GetTyp() != recordtype::kEtsObjekt) continue;
    auto* ets = dynamic_cast<TEtsObjekt*>(object.get());
    if (ets == nullptr) continue;
    for (const auto& link : ets->GetSubGroupLinks()) ids.push_back(link.SubGroupId);
  }
}

bool TDeviceInstanzQor::DeviceRessourceCheckVerbindungen(int subGroupId, bool showMessage) {
  QOR_TRACE("DeviceInstanzQor::DeviceRessourceCheckVerbindungen");
  std::list<int> ids;
  GetAllUsedGAIds(ids);
  // The new address is counted as if it were already linked, so the check tells whether one more
  // link fits.
  ids.push_back(subGroupId);
  // Taken before the duplicates go. With links to 5, 7 and 5 and a new link to 7, there are 4
  // connections but only 2 addresses.
  const std::size_t connections = ids.size();
  // unique drops only neighbouring duplicates, so the list must be sorted first.
  ids.sort();
  ids.unique();
  AnsiString text;
  // Reaching a limit exactly is still allowed; only going past it is refused. If both limits are
  // passed, the text about the connections replaces the one about the addresses.
  if (ids.size() > static_cast<std::size_t>(kMaxGroupAddresses)) {
    text = "Maximale Anzahl der Gruppenadressen erreicht:" + IntToStr(kMaxGroupAddresses);
  }
  if (connections > static_cast<std::size_t>(kMaxConnections)) {
    text = "Maximale Anzahl der Verbindungen erreicht:" + IntToStr(kMaxConnections);
  }
  if (text.empty()) return true;
  if (showMessage) platform::messageBox(text, "Fehler", platform::Buttons::Ok, platform::Icon::Warning);
  return false;
}

void TDeviceInstanzQor::GetGroupAddressInfo(int& groupAddresses, int& connections) {
  std::list<int> ids;
  GetAllUsedGAIds(ids);
  // The order matters here as well: links to 5, 7 and 5 give 3 connections, and only after sort
  // and unique 2 addresses.
  connections = static_cast<int>(ids.size());
  ids.sort();
  ids.unique();
  groupAddresses = static_cast<int>(ids.size());
}

bool TDeviceInstanzQor::DatenAbgleich(bool a, std::uint8_t b) {
  QOR_TRACE("DeviceInstanzQor::DatenAbgleich");
  bool result = true;
  // Reconciling may create or remove objects: walk a snapshot of the handles.
  std::vector<int> handles;
  for (const auto& [handle, object] : DataMap) handles.push_back(handle);
  // Lives to the end of the method and so spans the reconciliation of all objects.
  TEtsDeviceParam::Hold hold(GetEtsDeviceParam());
  for (const int handle : handles) {
    // Looked up afresh by handle, since an earlier round may have removed the object; its handle
    // is then skipped.
    TDataBasis* x = FindHandle(handle);
    if (x == nullptr) continue;
    const bool ok = x->DatenAbgleich(a, b != 0);
    auto* comm = dynamic_cast<TObjektBasis*>(x);
    if (ok && comm != nullptr) {
      // Only the low byte of the identifier counts, read as a signed number: 0x0102 gives 2,
      // 0x00FF gives -1. The values 2 and 3 go to Reserved1, the others to the parent's data.
      const auto v = static_cast<std::int8_t>(comm->GetIdentifier() & 0xFF);
      if (v == 2 || v == 3) {
        Reserved1(v);
      } else {
        SetObjFktToData(x->GetParentHandle(), v);
      }
    } else if (!ok && x->GetTyp() == recordtype::kEtsObjekt) {
      // The object stays with its data; the user is told which one did not match ETS2.
      platform::messageBox("Beim Abgleich der Daten sind Fehler aufgetreten.\n" + x->GetName(true),
                           "Fehler: Datenabgleich", platform::Buttons::Ok, platform::Icon::Error);
      // Only a failed ETS2 object turns the result to false, and the loop goes on with the rest. A
      // failure of another kind of object is passed over without a message.
      result = false;
    }
  }
  post("SetStatusBar");
  return result;
}
