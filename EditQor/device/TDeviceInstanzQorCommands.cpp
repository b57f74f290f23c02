// What the Qor model asks of its device: keys and their key functions, key
// LEDs, the controller's parts, default names, the device limits and the
// reconciliation with ETS2.
#include <algorithm>
#include <list>

#include "Ets2Codes.h"
#include "EtsName.h"
#include "EtsRecordConventions.h"
#include "Prompt.h"
#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "TDeviceInstanzQor.h"
#include "TEts2Cdi.h"
#include "TEtsDeviceParam.h"
#include "TEtsObjekt.h"
#include "TQorRegler.h"
#include "TQorSperrverhalten.h"
#include "TQorSystem.h"
#include "TQorTaste.h"
#include "Trace.h"

// --- the holder of the model objects -------------------------------------------------

TDataBasis* TDeviceInstanzQor::Adopt(std::unique_ptr<TDataBasis> object) {
  // The record is written while the unique_ptr still owns the object, so an exception from
  // WriteObject frees it. Only then does the object list take it over; the caller must not delete
  // the returned pointer.
  TDataBasis* raw = object.get();
  WriteObject(*raw);
  SetPointer2List(object.release());
  return raw;
}

// The record goes first, because DeleteDatenSatzAndNext still needs the object, and the list entry
// last. After the call the pointer must not be used. Null is ignored.
void TDeviceInstanzQor::Remove(TDataBasis* object) {
  if (object == nullptr) return;
  DeleteDatenSatzAndNext(object);
  DeletePointerFromList(object);
}

// Searches the whole map; with several matching children the first in map order wins, and nullptr
// means there is none.
TDataBasis* TDeviceInstanzQor::FindChild(int parentHandle, int typ) {
  for (const auto& [handle, object] : DataMap) {
    if (object->GetParentHandle() == parentHandle && object->GetTyp() == typ) return object.get();
  }
  return nullptr;
}

int TDeviceInstanzQor::PresenceKeys() {
  int count = 0;
  for (const auto& [handle, object] : DataMap) count += object->GetTyp() == ncQorFunktionPraesenzTaste ? 1 : 0;
  return count;
}

TQorSystem* TDeviceInstanzQor::GetQorSystem() const { return dynamic_cast<TQorSystem*>(Device); }

// Looks for the class, not a type number, and stops at the first hit. CreateRegler relies on this
// to keep the model at one controller.
TQorRegler* TDeviceInstanzQor::GetRegler() const {
  for (const auto& [handle, object] : DataMap) {
    if (auto* regler = dynamic_cast<TQorRegler*>(object.get())) return regler;
  }
  return nullptr;
}

// --- building the model ----------------------------------------------------------

TQorTaste* TDeviceInstanzQor::CreateTaste(int position, int kind) {
  QOR_TRACE("DeviceInstanzQor::CreateTaste");
  TQorSystem* root = GetQorSystem();
  if (root == nullptr) return nullptr;
  auto key = std::make_unique<TQorTaste>(this, root->GetHandle(), root->GetHandle(), "Taste " + IntToStr(position), 0);
  key->SetPosId(position);
  TQorTaste* taste = AdoptAs(std::move(key));
  taste->CreateFunction(kind);
  // Written after CreateFunction, so the record holds the key as that call left it.
  WriteObject(*taste);
  if (root->GetAnzahlTasten() > 0) {
    auto lock = std::make_unique<TQorSperrverhalten>(this, root->GetHandle(), taste->GetHandle(),
                                                     Sprqormodel::Text(Sprqormodel::Sperrverhalten), position,
                                                     root->GetAnzahlTasten(), 0);
    lock->SetPosId(1);
    AdoptAs(std::move(lock));
  }
  // A key function that shows its state on the key LED needs the LED with its status object.
  if (taste->GetFktStatusLed() == T_DB_EnumQorFunktionBasis::slLedStatusobjekt) {
    qoredit::modifyTastenLed(*this, *taste, true, true);
  }
  return taste;
}

// A second call returns the controller the first one made. Null comes back only when the device
// has no TQorSystem.
TQorRegler* TDeviceInstanzQor::CreateRegler() {
  QOR_TRACE("DeviceInstanzQor::CreateRegler");
  TQorSystem* root = GetQorSystem();
  if (root == nullptr) return nullptr;
  if (TQorRegler* existing = GetRegler()) return existing;
  auto regler = std::make_unique<TQorRegler>(this, root->GetHandle(), root->GetHandle(),
                                             Sprqormodel::Text(Sprqormodel::StetigreglerName), 0);
  // The controller takes the position behind the keys: with 4 keys it gets 5.
  regler->SetPosId(root->GetAnzahlTasten() + 1);
  return AdoptAs(std::move(regler));
}

// --- default names ---------------------------------------------------------------------

bool TDeviceInstanzQor::GetDefaultName(TDataBasis* object, AnsiString& name) {
  QOR_TRACE("DeviceInstanzQor::GetDefaultName");
  if (object == nullptr) return false;
  if (object->GetTyp() != recordtype::kEtsObjekt) return qoredit::defaultPartName(object->GetTyp(), name);
  auto* ets = dynamic_cast<TEtsObjekt*>(object);
  if (ets == nullptr) return false;
  auto r = etsext::emptyRecord<DAL_COMM_OBJECT>();
  // Without ETS2's data there is no name to give: the object keeps its own.
  if (Cdi->DalGetCommunicationObjectData(DAL_BYID, ets->GetObjectId(), -1, -1, &r) != DAL_OK) return false;
  // Besides filling name, a successful call changes the object itself: its function name is
  // replaced by the one from ETS2. When the query fails, neither is touched.
  ets->SetObjFunctionName(qoredit::oneLineName(etsbridge::dalText(r.szFunction)));
  name = qoredit::oneLineName(etsbridge::dalText(r.szName));
  return true;
}

// --- limits and reconciliation ---------------------------------------------------------

void TDeviceInstanzQor::GetAllUsedGAIds(std::list<int>& ids) {
  // Appends one id per link and neither clears ids nor drops duplicates. The two callers below
  // depend on that: the raw size is the number of connections, and only the size without
  // duplicates is the number of group addresses.
  for (const auto& [handle, object] : DataMap) {
    if (object->GetTyp() != recordtype::kEtsObjekt) continue;
    auto* ets = dynamic_cast<TEtsObjekt*>(object.get());
    if (ets == nullptr) continue;
    for (const auto& link : ets->GetSubGroupLinks()) ids.push_back(link.SubGroupId);
  }
}

// Answers whether one more link to subGroupId would still fit. The new id is added as if the link
// already existed, so links to 5, 7 and 5 plus a new one to 7 count as 4 connections but 2
// addresses. A count equal to its limit still passes; when both limits are exceeded, the text
// names the connections.
bool TDeviceInstanzQor::DeviceRessourceCheckVerbindungen(int subGroupId, bool showMessage) {
  QOR_TRACE("DeviceInstanzQor::DeviceRessourceCheckVerbindungen");
  std::list<int> ids;
  GetAllUsedGAIds(ids);
  ids.push_back(subGroupId);
  const std::size_t connections = ids.size();
  // The connections are counted before this, and the sort must come before unique, which drops
  // only neighbouring duplicates.
  ids.sort();
  ids.unique();
  AnsiString text;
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
  TEtsDeviceParam::Hold hold(GetEtsDeviceParam());
  FlagCacheOn = true;
  // The destructor ends the cache on each way out of the method, also by an exception, so no
  // cached flags outlive this run.
  struct FlagCacheEnd {
    TDeviceInstanzQor& device;
    ~FlagCacheEnd() {
      device.FlagCacheOn = false;
      device.FlagCache.clear();
    }
  } flagCacheEnd{*this};
  for (const int handle : handles) {
    TDataBasis* x = FindHandle(handle);
    // An earlier step may have removed this object, so its handle no longer finds anything.
    if (x == nullptr) continue;
    const bool ok = x->DatenAbgleich(a, b != 0);
    auto* comm = dynamic_cast<TObjektBasis*>(x);
    if (ok && comm != nullptr) {
      // Only the low byte of the identifier counts, read as signed: 0x102 gives 2 and goes to
      // Reserved1, 0xFF gives -1 and goes to SetObjFktToData.
      const auto v = static_cast<std::int8_t>(comm->GetIdentifier() & 0xFF);
      if (v == 2 || v == 3) {
        Reserved1(v);
      } else {
        SetObjFktToData(x->GetParentHandle(), v);
      }
    } else if (!ok && x->GetTyp() == recordtype::kEtsObjekt) {
      // The name is fetched before the deletion, since x may be gone afterwards.
      const AnsiString name = x->GetName(true);
      const AnsiString text = "Beim Abgleich der Daten sind Fehler aufgetreten.\n" + name;
      NoConfirm = true;
      const bool deleted = DeleteEtsObjekt(x);
      NoConfirm = false;
      if (!deleted) {
        platform::messageBox(text + "\nTDeviceInstanz::DatenAbgleich", "Fehler: Datenabgleich", platform::Buttons::Ok,
                             platform::Icon::Error);
      }
      // The user is told which object did not match ETS2. One that ETS2 no
      // longer has went from the model, which now matches ETS2; any other
      // stays with its data and the reconciliation failed.
      platform::messageBox(text, "Fehler: Datenabgleich", platform::Buttons::Ok, platform::Icon::Error);
      if (!deleted) result = false;
    }
  }
  post("SetStatusBar");
  return result;
}
