/*
 * Ties the EtsGroupNode template to an ETS2 main group and supplies what marks this level in the
 * tree: record type, list style 0 and icon 8. The group pointer goes straight to the base; no
 * address logic is added here.
 */
#include "TMivoGrpAdrMain.h"

#include "RecordTypes.h"
#include "Trace.h"

TMivoGrpAdrMain::TMivoGrpAdrMain(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name,
                                 int handle, mivoets::IEtsMainGroup* group)
    : EtsGroupNode(mainHandle, systemHandle, parentHandle, std::move(name), handle, group) {
  QOR_TRACE("TMivoGrpAdrMain::TMivoGrpAdrMain");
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
