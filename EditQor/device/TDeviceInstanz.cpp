/*
 * Sets up an opened ETS2 device and manages its records, its model objects and the notices to the
 * main window. The constructor derives the file names and section tags; InitData then lets the
 * derived class read the records, builds the handle registry from the handles found and has the
 * model built on it. Records sit in DatenBySystem and three lookup maps, while DataMap owns the
 * objects by handle and Device merely points at one of them. For that reason Device is reset, and
 * the main window told, before registered objects are removed.
 */
#include "TDeviceInstanz.h"

#include <exception>
#include <filesystem>
#include <new>

#include "CaseInsensitivePath.h"
#include "E_InstVerw.h"
#include "ErrorBox.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "IEtsGroup.h"
#include "Recovery.h"
#include "TEts2Cdi.h"
#include "TEtsDeviceParam.h"
#include "TEtsGruppenAdressen.h"
#include "TMivoGrpAdrBasis.h"
#include "Trace.h"

namespace {
// Names the source in exceptions and detail boxes in place of the file's path.
constexpr const char* kSourceFile = "DevInst";
}

TDeviceInstanz::TDeviceInstanz(IMainWindow& formMain, TEts2Cdi* cdi, const DAL_DEVICE& device)
    : FormMain(formMain), Cdi(cdi), DalDevice(device), DeviceId(device.lDeviceId) {
  QOR_TRACE("DeviceInstanz::DeviceInstanz");
  const AnsiString data = FormMain.dataFolder();
  // The folder name is appended without a separator, so dataFolder() has to end with one.
  AutoSaveDir = data + "AutoSave/";
  // The project's id and name come with its record; a project ETS2 cannot
  // name keeps its id only, and its copy is found by no other project's name.
  Project = ReadProject(Cdi, DalDevice.lProjectId);
  // The read-out and its reconstruction carry the project as the copy does:
  // another project's device of the same id reads out at the same time.
  const AnsiString stem = qoredit::deviceStem(DeviceId, Project);
  AutoSaveFile = AutoSaveDir + stem + ".qvs";
  RecoDataFile = data + "Reconstruction/" + stem + ".qvr";
  RecoImageFile = data + "Reconstruction/" + stem + ".x19";
  auto tags = [](const AnsiString& name, AnsiString& open, AnsiString& close) {
    open = "<" + name + ">";
    close = "</" + name + ">";
  };
  // TagDB holds "DB", so its pair becomes "<DB>" and "</DB>".
  tags(TagDB, TagDBOpen, TagDBClose);
  tags(TagVersion, TagVersionOpen, TagVersionClose);
  tags(TagCompData, TagCompDataOpen, TagCompDataClose);
  tags(TagGlobalParam, TagGlobalParamOpen, TagGlobalParamClose);
}

// Device 17 gives "17.qvs" in the auto-save folder; no project takes part in this name.
AnsiString TDeviceInstanz::GetUnqualifiedAutoSaveFile() const { return AutoSaveDir + IntToStr(DeviceId) + ".qvs"; }

// Without an ETS2 connection, or with project id 0, ETS2 is not asked. A result other than DAL_OK
// leaves the name empty just as an exception does, so the constructor carries on either way.
qoredit::EtsProject TDeviceInstanz::ReadProject(TEts2Cdi* cdi, std::int32_t projectId) {
  qoredit::EtsProject project{projectId, {}};
  if (cdi == nullptr || projectId == 0) return project;
  try {
    auto record = etsext::emptyRecord<DAL_PROJECT>();
    if (cdi->DalGetProjectData(DAL_BYID, projectId, &record) == DAL_OK)
      project.name = etsbridge::dalText(record.szName);
  } catch (const std::exception&) {
    // ETS2 gone: the id alone names the project.
  }
  return project;
}

bool TDeviceInstanz::TakeUnqualifiedAutoSave() {
  return qoredit::Recovery::adoptPlainCopy(AutoSaveDir, DeviceId, Project);
}

AnsiString TDeviceInstanz::GetDeviceName() const { return etsbridge::dalText(DalDevice.szName); }

TDeviceInstanz::~TDeviceInstanz() {
  QOR_TRACE("DeviceInstanz::~DeviceInstanz");
  // The model objects go before the nodes and the ETS2 objects they may refer to.
  Device = nullptr;
  DataMap.clear();
  DatenBySystem.clear();
  ClearGroupNodes();
  GrpAdrOrdner.reset();
  EtsGruppenAdressen.reset();
  EtsDeviceParam.reset();
  HandleRegistry.reset();
}

// The order matters: CopyDBDatenToStruktur fills the handle list the registry is made from, and a
// false from it returns before the present registry is replaced. Only a failed allocation is
// turned into E_InstVerw; other exceptions reach the caller unchanged.
bool TDeviceInstanz::InitData() {
  QOR_TRACE("DeviceInstanz::InitData");
  try {
    std::list<int> handles;
    if (!CopyDBDatenToStruktur(handles)) return false;
    HandleRegistry = std::make_unique<TEibHandle>(handles);
    HandleRegistry->BuildNewTable();
    InitDataMainStruktur();
    return true;
  } catch (const std::bad_alloc&) {
    throw E_InstVerw(2, "InitData: ram allocation", ObjektText, kSourceFile, __LINE__);
  }
}

// --- records and objects ---------------------------------------------------

void TDeviceInstanz::FillDataMaps(const TDatenStruktur& record) {
  QOR_TRACE("DeviceInstanz::FillDataMaps");
  // The handle map acts as the gate: if two records carry handle 7, the first stays and the second
  // enters none of the stores.
  if (!DatenByHandle.emplace(record.Handle, record).second) return;
  // These maps hold copies, so a later change to a record in DatenBySystem does not show in them.
  DatenByTyp.emplace(record.Typ, record);
  DatenByParent.emplace(record.Parent, record);
  DatenBySystem.add(record);
}

void TDeviceInstanz::ClearDataMaps() {
  QOR_TRACE("DeviceInstanz::ClearDataMaps");
  DatenByHandle.clear();
  DatenByTyp.clear();
  DatenByParent.clear();
  // Device does not own its object, so it must be null before DataMap frees that object.
  Device = nullptr;
  // Has to run while DataMap still holds the objects, because it collects their addresses from it.
  ObjectsGoing(DataMap);
  DataMap.clear();
  DatenBySystem.clear();
}

// On a miss the output pointer is set to null, so an earlier value in it is lost.
bool TDeviceInstanz::GetDataPointer(int handle, TDataBasis*& object) {
  object = FindHandle(handle);
  return object != nullptr;
}

TDataBasis* TDeviceInstanz::FindHandle(int handle) const {
  const auto it = DataMap.find(handle);
  return it == DataMap.end() ? nullptr : it->second.get();
}

TDatenStruktur* TDeviceInstanz::GetDatenSatz(TDataBasis* object) {
  QOR_TRACE("DeviceInstanz::GetDatenSatz");
  if (object == nullptr) return nullptr;
  // Null comes back for a null object only; otherwise the result is the address of the store's own
  // record, and writing through it changes the store.
  return &DatenBySystem.obtain(object->GetSystemHandle(), object->GetParentHandle(), object->GetHandle());
}

TDatenStruktur* TDeviceInstanz::GetDatenSatz(int systemHandle, int parentHandle, int handle) {
  QOR_TRACE("DeviceInstanz::GetDatenSatz");
  return &DatenBySystem.obtain(systemHandle, parentHandle, handle);
}

TDatenStruktur* TDeviceInstanz::GetDatenSatzByHandle(int systemHandle, int handle) {
  // kAnyParent stands in for the parent, for callers that know only system and handle.
  return GetDatenSatz(systemHandle, kAnyParent, handle);
}

TDatenStruktur* TDeviceInstanz::FindDatenSatz(int systemHandle, int parentHandle, int handle) {
  return DatenBySystem.find(systemHandle, parentHandle, handle);
}

void TDeviceInstanz::DeleteDatenSatzAndNext(TDataBasis* object) {
  QOR_TRACE("DeviceInstanz::DeleteDatenSatzAndNext");
  if (object == nullptr) return;
  // The object supplies just the three keys; it stays registered in DataMap.
  DeleteDatenSatzAndNext(object->GetSystemHandle(), object->GetParentHandle(), object->GetHandle());
}

void TDeviceInstanz::DeleteDatenSatzAndNext(int systemHandle, int parentHandle, int handle) {
  QOR_TRACE("DeviceInstanz::DeleteDatenSatzAndNext");
  // Guarded: a chain that comes back to a handle throws before anything goes.
  DatenBySystem.eraseWithChain(systemHandle, parentHandle, handle);
}

void TDeviceInstanz::DeleteNextDatenSatz(int systemHandle, int parentHandle, int handle) {
  QOR_TRACE("DeviceInstanz::DeleteNextDatenSatz");
  DatenBySystem.eraseChain(systemHandle, parentHandle, handle);
}

// A null object (code 5) or a system handle the store does not know (code 4) throws instead of
// giving an empty list. The object's own handle serves as the parent key, so its parent plays no
// part.
std::vector<TDatenStruktur*> TDeviceInstanz::GetChildRecords(TDataBasis* object) {
  QOR_TRACE("DeviceInstanz::GetChildIteratorPair");
  if (object == nullptr)
    throw E_InstVerw(5, "GetGeschwisterIteratorPair: No Data Pointer", ObjektText, kSourceFile, __LINE__);
  if (!DatenBySystem.hasSystem(object->GetSystemHandle())) {
    throw E_InstVerw(4, "GetGeschwisterIteratorPair: unknown systemhandle: " + IntToStr(object->GetSystemHandle()),
                     ObjektText, kSourceFile, __LINE__);
  }
  return DatenBySystem.children(object->GetSystemHandle(), object->GetHandle());
}

// Ownership passes with the call. Registering the same object twice changes nothing, but a
// different object under a taken handle is destroyed here, so the caller must not go on using its
// pointer without checking what FindHandle returns for that handle.
void TDeviceInstanz::SetPointer2List(TDataBasis* object) {
  QOR_TRACE("DeviceInstanz::SetPointer2List");
  if (object == nullptr) throw E_InstVerw(6, "Pointer2List: invalid Pointer: ", ObjektText, kSourceFile, __LINE__);
  // Indexing creates an empty slot for a new handle, which the next test recognises.
  auto& slot = DataMap[object->GetHandle()];
  if (!slot) {
    slot.reset(object);
  } else if (slot.get() != object) {
    // The map keeps the earlier object; the newcomer is not ours to keep.
    delete object;
  }
}

bool TDeviceInstanz::DeletePointerFromList(TDataBasis* object) {
  QOR_TRACE("DeviceInstanz::DeletePointerFromList");
  if (object == nullptr) return false;
  const auto it = DataMap.find(object->GetHandle());
  // Comparing the address as well as the handle keeps an unregistered object from removing the
  // registered one that shares its handle.
  if (it == DataMap.end() || it->second.get() != object) return false;
  if (Device == object) Device = nullptr;
  // The window is told before the erase, which destroys the object; the caller's pointer is
  // dangling once this method returns true.
  FormMain.objectsGone({object});
  DataMap.erase(it);
  return true;
}

void TDeviceInstanz::ObjectsGoing(const std::map<int, std::unique_ptr<TDataBasis>>& objects) {
  qoredit::ObjectSet gone;
  for (const auto& [handle, object] : objects) gone.insert(object.get());
  FormMain.objectsGone(gone);
}

// Searches GrpAdrMap only, so an id held just in GrpAdrMainMap is not found. On a miss node keeps
// its old value, unlike in GetDataPointer, so callers must test the result.
bool TDeviceInstanz::GetGrpAdrDataPointer(int etsId, TMivoGrpAdrBasis*& node) {
  QOR_TRACE("DeviceInstanz::GetGrpAdrDataPointer");
  GetEtsGruppenAdressen();
  const auto it = GrpAdrMap.find(etsId);
  if (it == GrpAdrMap.end()) return false;
  node = it->second.node.get();
  return true;
}

std::vector<AnsiString> TDeviceInstanz::RecordLines() const {
  std::vector<AnsiString> lines;
  DatenBySystem.forEach([&](const TDatenStruktur& r) { lines.push_back(r.GetDatensatz(AnsiString())); });
  return lines;
}

void TDeviceInstanz::WriteObject(TDataBasis& object) {
  if (TDatenStruktur* record = GetDatenSatz(&object)) object.Write(*record);
}

// --- posts -----------------------------------------------------------------

void TDeviceInstanz::post(const char* name, int first, int second, TDataBasis* a, TDataBasis* b) {
  // The notice is given plain object pointers, which is why objects are reported through
  // objectsGone before they are freed.
  FormMain.post(MainNotice{name, first, second, a, b});
}

void TDeviceInstanz::DataChanged() {
  // Set before the post, so whoever handles the notice already finds IsModified() true.
  Modified = true;
  post("DataChanged");
}

void TDeviceInstanz::UpdateTreeNodes(TDataBasis* first, TDataBasis* second) {
  post("UpdateTreeNodes", 0, 0, first, second);
}

void TDeviceInstanz::ShowDetail(const AnsiString& caption, const AnsiString& text, const char* function, int line,
                                unsigned icon) {
  _ShowDetailMessageBox(caption.c_str(), "QOR7700", text.c_str(), kSourceFile, IntToStr(line).c_str(), function, icon);
}

void TDeviceInstanz::EnsureRegistry() {
  // An existing registry is kept with the handles it knows; only a missing one is created,
  // starting from an empty handle list.
  if (!HandleRegistry) {
    HandleRegistry = std::make_unique<TEibHandle>(std::list<int>{});
    HandleRegistry->BuildNewTable();
  }
}
