#include "TMivoGrpAdrMiddle.h"

#include "RecordTypes.h"
#include "Trace.h"

TMivoGrpAdrMiddle::TMivoGrpAdrMiddle(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name,
                                     int handle, mivoets::IEtsMiddleGroup* group)
    : TMivoGrpAdrBasis(mainHandle, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TMivoGrpAdrMiddle::TMivoGrpAdrMiddle");
  SetGroup(group);
}

TMivoGrpAdrMiddle::~TMivoGrpAdrMiddle() { QOR_TRACE("TMivoGrpAdrMiddle::~TMivoGrpAdrMiddle"); }

int TMivoGrpAdrMiddle::GetTyp() {
  QOR_TRACE("TMivoGrpAdrMiddle::GetTyp");
  return recordtype::kGrpAdrMiddle;
}

int TMivoGrpAdrMiddle::ListStyle() {
  QOR_TRACE("TMivoGrpAdrMiddle::ListStyle");
  return 0;
}

int TMivoGrpAdrMiddle::GetIcon() {
  QOR_TRACE("TMivoGrpAdrMiddle::GetIcon");
  return 9;
}

bool TMivoGrpAdrMiddle::AllowChild(int) {
  QOR_TRACE("TMivoGrpAdrMiddle::AllowChild");
  return false;
}

// The ETS2 tree is rebuilt on every load; nothing of it is stored.
void TMivoGrpAdrMiddle::Write(TDatenStruktur&) { QOR_TRACE("TMivoGrpAdrMiddle::Write"); }

void TMivoGrpAdrMiddle::InitFromDB(TDatenStruktur&) { QOR_TRACE("TMivoGrpAdrMiddle::InitFromDB"); }

std::uint16_t TMivoGrpAdrMiddle::GetGrpAddr() const {
  QOR_TRACE("TMivoGrpAdrMiddle::GetGrpAddr");
  return Group != nullptr ? Group->storedAddress() : std::uint16_t{65535};
}

std::uint16_t TMivoGrpAdrMiddle::GetKomplettGrpAdr(long levels) {
  QOR_TRACE("TMivoGrpAdrMiddle::GetKomplettGrpAdr");
  if (levels == 0 || Group == nullptr) return 65535;
  return Group->completeAddress(static_cast<int>(levels));
}

AnsiString TMivoGrpAdrMiddle::GetKomplettGrpAdrString(long levels) {
  QOR_TRACE("TMivoGrpAdrMiddle::GetKomplettGrpAdrString");
  return KomplettGrpAdrZahl(levels);
}

int TMivoGrpAdrMiddle::GetEtsId() {
  QOR_TRACE("TMivoGrpAdrMiddle::GetEtsId");
  return Group != nullptr ? Group->etsId() : 0;
}

void TMivoGrpAdrMiddle::SetGroup(mivoets::IEtsMiddleGroup* group) {
  QOR_TRACE("TMivoGrpAdrMiddle::SetGroup");
  Group = group;
  if (Group != nullptr) Name = Group->name();
}

mivoets::IEtsMiddleGroup* TMivoGrpAdrMiddle::GetGroup() const {
  QOR_TRACE("TMivoGrpAdrMiddle::GetGroup");
  return Group;
}
