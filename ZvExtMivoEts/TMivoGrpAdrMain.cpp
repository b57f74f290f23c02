#include "TMivoGrpAdrMain.h"

#include "RecordTypes.h"
#include "Trace.h"

TMivoGrpAdrMain::TMivoGrpAdrMain(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name,
                                 int handle, mivoets::IEtsMainGroup* group)
    : TMivoGrpAdrBasis(mainHandle, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TMivoGrpAdrMain::TMivoGrpAdrMain");
  SetGroup(group);
}

TMivoGrpAdrMain::~TMivoGrpAdrMain() { QOR_TRACE("TMivoGrpAdrMain::~TMivoGrpAdrMain"); }

int TMivoGrpAdrMain::GetTyp() {
  QOR_TRACE("TMivoGrpAdrMain::GetTyp");
  return recordtype::kGrpAdrMain;
}

int TMivoGrpAdrMain::ListStyle() {
  QOR_TRACE("TMivoGrpAdrMain::ListStyle");
  return 0;
}

int TMivoGrpAdrMain::GetIcon() {
  QOR_TRACE("TMivoGrpAdrMain::GetIcon");
  return 8;
}

bool TMivoGrpAdrMain::AllowChild(int) {
  QOR_TRACE("TMivoGrpAdrMain::AllowChild");
  return false;
}

// The ETS2 tree is rebuilt on every load; nothing of it is stored.
void TMivoGrpAdrMain::Write(TDatenStruktur&) { QOR_TRACE("TMivoGrpAdrMain::Write"); }

void TMivoGrpAdrMain::InitFromDB(TDatenStruktur&) { QOR_TRACE("TMivoGrpAdrMain::InitFromDB"); }

std::uint16_t TMivoGrpAdrMain::GetGrpAddr() const {
  QOR_TRACE("TMivoGrpAdrMain::GetGrpAddr");
  return Group != nullptr ? Group->storedAddress() : std::uint16_t{65535};
}

std::uint16_t TMivoGrpAdrMain::GetKomplettGrpAdr(long levels) {
  QOR_TRACE("TMivoGrpAdrMain::GetKomplettGrpAdr");
  if (levels == 0 || Group == nullptr) return 65535;
  return Group->completeAddress(static_cast<int>(levels));
}

AnsiString TMivoGrpAdrMain::GetKomplettGrpAdrString(long levels) {
  QOR_TRACE("TMivoGrpAdrMain::GetKomplettGrpAdrString");
  return KomplettGrpAdrZahl(levels);
}

int TMivoGrpAdrMain::GetEtsId() {
  QOR_TRACE("TMivoGrpAdrMain::GetEtsId");
  return Group != nullptr ? Group->etsId() : 0;
}

void TMivoGrpAdrMain::SetGroup(mivoets::IEtsMainGroup* group) {
  QOR_TRACE("TMivoGrpAdrMain::SetGroup");
  Group = group;
  if (Group != nullptr) Name = Group->name();
}

mivoets::IEtsMainGroup* TMivoGrpAdrMain::GetGroup() const {
  QOR_TRACE("TMivoGrpAdrMain::GetGroup");
  return Group;
}
