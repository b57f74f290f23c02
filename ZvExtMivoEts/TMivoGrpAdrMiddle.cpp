/*
 * Does for an ETS2 middle group what TMivoGrpAdrMain does for a main group: it binds EtsGroupNode
 * to the group type and differs from that class in record type and icon, 9 instead of 8.
 */
#include "TMivoGrpAdrMiddle.h"

#include "RecordTypes.h"
#include "Trace.h"

TMivoGrpAdrMiddle::TMivoGrpAdrMiddle(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name,
                                     int handle, mivoets::IEtsMiddleGroup* group)
    : EtsGroupNode(mainHandle, systemHandle, parentHandle, std::move(name), handle, group) {
  QOR_TRACE("TMivoGrpAdrMiddle::TMivoGrpAdrMiddle");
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
