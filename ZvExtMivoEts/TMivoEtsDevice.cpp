/*
 * Keeps the ETS2 identity of a device root and the count of its communication objects. The count
 * is taken from a record by InitFromDB, Einfuegen and MivoImport, then moved one at a time by
 * ObjektCountIncr and ObjektCountDecr; the objects themselves are not counted here. Reset and
 * Import pass the work on to TSystem.
 */
#include "TMivoEtsDevice.h"

#include "Trace.h"

TMivoEtsDevice::TMivoEtsDevice(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name,
                               int etsDeviceId, int additionalEtsId, int handle)
    : TSystem(mainHandle, systemHandle, parentHandle, std::move(name), handle, true),
      EtsDeviceId(etsDeviceId),
      AdditionalEtsId(additionalEtsId) {
  QOR_TRACE("TMivoEtsDevice::TMivoEtsDevice");
}

TMivoEtsDevice::~TMivoEtsDevice() { QOR_TRACE("TMivoEtsDevice::~TMivoEtsDevice"); }

AnsiString TMivoEtsDevice::GetName(bool withPosId) const {
  QOR_TRACE("TMivoEtsDevice::GetName");
  // The brackets are added even when the address is empty: "Pumpe" with 1.1.5 gives "Pumpe
  // [1.1.5]", without an address "Pumpe []".
  return TDataBasis::GetName(withPosId) + " [" + PhysAdr + "]";
}

void TMivoEtsDevice::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TMivoEtsDevice::Write");
  TSystem::Write(datensatz);
  datensatz.Param4 = EtsDeviceId;
  datensatz.Param5 = AdditionalEtsId;
  datensatz.Param6 = ObjektCount;
  // Written with the record, but InitFromDB does not read this column back; it asks the host
  // instead.
  datensatz.String2 = PhysAdr;
}

void TMivoEtsDevice::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TMivoEtsDevice::InitFromDB");
  TDataBasis::InitFromDB(datensatz);
  // Has to be set before the host call below, which finds the address by this id.
  EtsDeviceId = datensatz.Param4;
  AdditionalEtsId = datensatz.Param5;
  ObjektCount = datensatz.Param6;
  // The address may have changed in ETS2 since the record was written.
  MainHandle->GetPhysAdr(EtsDeviceId, PhysAdr);
}

const TDatenStruktur* TMivoEtsDevice::FirstOwnRecord(const std::map<int, TDatenStruktur>& daten) {
  QOR_TRACE("TMivoEtsDevice::FirstOwnRecord");
  // GetTyp is virtual, so the concrete device root decides which record is its own. The result
  // points into the caller's map and is valid only while that entry exists.
  const auto typ = static_cast<short>(GetTyp());
  for (const auto& entry : daten) {
    if (entry.second.Typ == typ) return &entry.second;
  }
  return nullptr;
}

bool TMivoEtsDevice::Einfuegen(std::map<int, TDatenStruktur>& daten) {
  QOR_TRACE("TMivoEtsDevice::Einfuegen");
  const TDatenStruktur* eigener = FirstOwnRecord(daten);
  if (eigener == nullptr) return false;
  // Copied before the base call, which gets the map by non-const reference and could change or
  // remove the entry behind the pointer.
  const int count = eigener->Param6;
  if (!TDataBasis::Einfuegen(daten)) return false;
  // Assigned last, so the record's figure replaces any counting done while the base inserts: with
  // 12 in Param6 the count ends at 12.
  ObjektCount = count;
  return true;
}

bool TMivoEtsDevice::MivoImport(std::map<int, TDatenStruktur>& daten, bool flag) {
  QOR_TRACE("TMivoEtsDevice::MivoImport");
  const TDatenStruktur* eigener = FirstOwnRecord(daten);
  if (eigener == nullptr) return false;
  // Same order as in Einfuegen: copy the count, let the base import, then assign.
  const int count = eigener->Param6;
  if (!TDataBasis::MivoImport(daten, flag)) return false;
  ObjektCount = count;
  return true;
}

bool TMivoEtsDevice::Reset(AnsiString& messages) {
  QOR_TRACE("TMivoEtsDevice::Reset");
  TSystem::Reset(messages);
  return true;
}

bool TMivoEtsDevice::Import(TDatenManager<TDatenStruktur>* store, bool flag1, bool flag2, AnsiString& messages,
                            int handle) {
  QOR_TRACE("TMivoEtsDevice::Import");
  return TSystem::Import(store, flag1, flag2, messages, handle);
}

bool TMivoEtsDevice::GlobalParameterEnabled() {
  QOR_TRACE("TMivoEtsDevice::GlobalParameterEnabled");
  return false;
}

void TMivoEtsDevice::BuildOrdner(std::map<int, TDataBasis*>&) { QOR_TRACE("TMivoEtsDevice::BuildOrdner"); }

int TMivoEtsDevice::GetMaxObjekte() {
  QOR_TRACE("TMivoEtsDevice::GetMaxObjekte");
  return -1;
}

int TMivoEtsDevice::ObjektCountIncr() {
  QOR_TRACE("TMivoEtsDevice::ObjektCountIncr");
  // Returns the count after the step, so 4 becomes 5 and 5 is returned. GetMaxObjekte is not
  // consulted here.
  return ++ObjektCount;
}

int TMivoEtsDevice::ObjektCountDecr() {
  QOR_TRACE("TMivoEtsDevice::ObjektCountDecr");
  return --ObjektCount;
}

void TMivoEtsDevice::SetPhysAdr(AnsiString text) {
  QOR_TRACE("TMivoEtsDevice::SetPhysAdr");
  PhysAdr = std::move(text);
}

AnsiString TMivoEtsDevice::GetPhysAdr() const {
  QOR_TRACE("TMivoEtsDevice::GetPhysAdr");
  return PhysAdr;
}

int TMivoEtsDevice::GetSystemDeviceId() const {
  QOR_TRACE("TMivoEtsDevice::GetSystemDeviceId");
  return EtsDeviceId;
}

void TMivoEtsDevice::SetSystemDeviceId(int id) {
  QOR_TRACE("TMivoEtsDevice::SetSystemDeviceId");
  // Changes the id alone; PhysAdr keeps its text until SetPhysAdr or InitFromDB renews it.
  EtsDeviceId = id;
}

int TMivoEtsDevice::GetAdditionalEtsId() const {
  QOR_TRACE("TMivoEtsDevice::GetAdditionalEtsId");
  return AdditionalEtsId;
}

int TMivoEtsDevice::GetObjektCount() const {
  QOR_TRACE("TMivoEtsDevice::GetObjektCount");
  return ObjektCount;
}
