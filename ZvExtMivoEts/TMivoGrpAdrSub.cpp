#include "TMivoGrpAdrSub.h"

#include "RecordTypes.h"
#include "Sprmivoets.h"
#include "Trace.h"

TMivoGrpAdrSub::TMivoGrpAdrSub(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle,
                               mivoets::IEtsSubGroup* group)
    : TMivoGrpAdrBasis(mainHandle, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TMivoGrpAdrSub::TMivoGrpAdrSub");
  SetGroup(group);
}

TMivoGrpAdrSub::~TMivoGrpAdrSub() { QOR_TRACE("TMivoGrpAdrSub::~TMivoGrpAdrSub"); }

int TMivoGrpAdrSub::GetTyp() {
  QOR_TRACE("TMivoGrpAdrSub::GetTyp");
  return recordtype::kGrpAdrSub;
}

int TMivoGrpAdrSub::ListStyle() {
  QOR_TRACE("TMivoGrpAdrSub::ListStyle");
  return 1;
}

int TMivoGrpAdrSub::GetIcon() {
  QOR_TRACE("TMivoGrpAdrSub::GetIcon");
  return 10;
}

bool TMivoGrpAdrSub::AllowChild(int) {
  QOR_TRACE("TMivoGrpAdrSub::AllowChild");
  return false;
}

// The ETS2 tree is rebuilt on every load; nothing of it is stored.
void TMivoGrpAdrSub::Write(TDatenStruktur&) { QOR_TRACE("TMivoGrpAdrSub::Write"); }

void TMivoGrpAdrSub::InitFromDB(TDatenStruktur&) { QOR_TRACE("TMivoGrpAdrSub::InitFromDB"); }

bool TMivoGrpAdrSub::AllowDrop(TDataBasis* object) {
  QOR_TRACE("TMivoGrpAdrSub::AllowDrop");
  return IsKommunikationsObjekt(object);
}

void TMivoGrpAdrSub::Drop(TDataBasis* object) {
  QOR_TRACE("TMivoGrpAdrSub::Drop");
  if (object == this || !IsKommunikationsObjekt(object)) return;
  MainHandle->GrpAdrLinkObjekt(GetEtsId(), object->GetHandle());
  MainHandle->UpdateTreeNodes(object, nullptr);
}

void TMivoGrpAdrSub::BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool, int, int) {
  QOR_TRACE("TMivoGrpAdrSub::BuildInfoWindow");
  if (list == nullptr) return;
  ShowLinkedObjects(grid, list, false);
}

std::uint16_t TMivoGrpAdrSub::GetGrpAddr() const {
  QOR_TRACE("TMivoGrpAdrSub::GetGrpAddr");
  return Group != nullptr ? Group->storedAddress() : std::uint16_t{65535};
}

std::uint16_t TMivoGrpAdrSub::GetKomplettGrpAdr(long levels) {
  QOR_TRACE("TMivoGrpAdrSub::GetKomplettGrpAdr");
  if (Group == nullptr) return 65535;
  return levels == 0 ? Group->storedAddress() : Group->completeAddress(static_cast<int>(levels));
}

AnsiString TMivoGrpAdrSub::GetKomplettGrpAdrString(long levels) {
  QOR_TRACE("TMivoGrpAdrSub::GetKomplettGrpAdrString");
  return KomplettGrpAdrZahl(levels);
}

int TMivoGrpAdrSub::GetEtsId() {
  QOR_TRACE("TMivoGrpAdrSub::GetEtsId");
  return Group != nullptr ? Group->etsId() : 0;
}

void TMivoGrpAdrSub::SetGroup(mivoets::IEtsSubGroup* group) {
  QOR_TRACE("TMivoGrpAdrSub::SetGroup");
  Group = group;
  if (Group != nullptr) Name = Group->name();
}

mivoets::IEtsSubGroup* TMivoGrpAdrSub::GetGroup() const {
  QOR_TRACE("TMivoGrpAdrSub::GetGroup");
  return Group;
}

int TMivoGrpAdrSub::GetSubAdrTyp() const {
  QOR_TRACE("TMivoGrpAdrSub::GetSubAdrTyp");
  return SubAdrTyp;
}

void TMivoGrpAdrSub::SetSubAdrTyp(int typ) {
  QOR_TRACE("TMivoGrpAdrSub::SetSubAdrTyp");
  SubAdrTyp = typ;
}

AnsiString TMivoGrpAdrSub::GetSubAdrTypString() const {
  QOR_TRACE("TMivoGrpAdrSub::GetSubAdrTypString");
  return Sprmivoets::EtsTypText(SubAdrTyp);
}
