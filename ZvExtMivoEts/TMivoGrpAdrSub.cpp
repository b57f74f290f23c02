/*
 * Represents one group address and links communication objects to it. Drop hands the group's ETS2
 * id and the object's handle to the host, and BuildInfoWindow lists what is linked through
 * ShowLinkedObjects. The sub-address type is a value set from outside, -1 until then.
 */
#include "TMivoGrpAdrSub.h"

#include "BusyCursor.h"
#include "RecordTypes.h"
#include "Sprmivoets.h"
#include "Trace.h"

TMivoGrpAdrSub::TMivoGrpAdrSub(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle,
                               mivoets::IEtsSubGroup* group)
    : EtsGroupNode(mainHandle, systemHandle, parentHandle, std::move(name), handle, group) {
  QOR_TRACE("TMivoGrpAdrSub::TMivoGrpAdrSub");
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

bool TMivoGrpAdrSub::AllowDrop(TDataBasis* object) {
  QOR_TRACE("TMivoGrpAdrSub::AllowDrop");
  return IsKommunikationsObjekt(object);
}

void TMivoGrpAdrSub::Drop(TDataBasis* object) {
  QOR_TRACE("TMivoGrpAdrSub::Drop");
  // Checked again because Drop can arrive without AllowDrop, as from TLink::Drop. Null is refused
  // here too, before GetHandle is called.
  if (object == this || !IsKommunikationsObjekt(object)) return;
  MainHandle->GrpAdrLinkObjekt(GetEtsId(), object->GetHandle());
  // Comes after the linking and names the dropped object, not this node, as the one to refresh.
  MainHandle->UpdateTreeNodes(object, nullptr);
}

void TMivoGrpAdrSub::BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool, int, int) {
  QOR_TRACE("TMivoGrpAdrSub::BuildInfoWindow");
  // Asking the host for the linked objects may take a while.
  platform::BusyCursor busy;
  // Without a list the grid is left as it is.
  if (list == nullptr) return;
  ShowLinkedObjects(grid, list, false);
}

std::uint16_t TMivoGrpAdrSub::GetKomplettGrpAdr(long levels) {
  QOR_TRACE("TMivoGrpAdrSub::GetKomplettGrpAdr");
  if (Group_ == nullptr) return kNoAddress;
  // Level 0 takes the stored word as it is; other values are passed to the group as the level
  // form.
  return levels == 0 ? Group_->storedAddress() : Group_->completeAddress(static_cast<int>(levels));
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
