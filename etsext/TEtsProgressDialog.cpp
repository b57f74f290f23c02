/*
 * Forwards texts and positions to an ETS2 meter while it is shown, and asks ETS2 on request
 * whether the user has cancelled.
 */
#include "TEtsProgressDialog.h"

#include <cstdint>

#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "TEts2Cdi.h"

TEtsProgressDialog::TEtsProgressDialog(TEts2Cdi* cdi, void* meter) : cdi_(cdi), meter_(meter) {}

TEtsProgressDialog::~TEtsProgressDialog() = default;

void TEtsProgressDialog::EtsShowMeter(bool show) { shown_ = show; }

void TEtsProgressDialog::EtsMeterSetText(AnsiString text) {
  if (Active()) cdi_->CoMeterSetText(meter_, text.c_str());
}

void TEtsProgressDialog::EtsMeterSetText1(AnsiString text) {
  if (Active()) cdi_->CoMeterSetText1(meter_, text.c_str());
}

void TEtsProgressDialog::EtsMeterSetText2(AnsiString text) {
  if (Active()) cdi_->CoMeterSetText2(meter_, text.c_str());
}

void TEtsProgressDialog::EtsMeterSetPosition(unsigned short position) {
  if (Active()) cdi_->CoMeterSetPosition(meter_, position);
}

bool TEtsProgressDialog::EtsGetAbortFlag() {
  // A cancel once seen is answered without another request; hiding the meter does not stop the
  // query.
  if (aborted_ || !cdi_ || !meter_) return aborted_;
  auto r = etsext::emptyRecord<DAL_PROGRAM_DESCRIPTION>();
  // Only the low 16 bits of the meter value are passed: 0x00051234 becomes 0x1234.
  const auto handle = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(meter_) & 0xFFFF);
  // A failed query leaves the flag false, so a later call asks again.
  if (cdi_->DalGetProgramDescriptionData(DAL_BYID, etsext::kMeterStateSelector, handle, &r) == DAL_OK)
    aborted_ = etsext::meterCancelled(r);
  return aborted_;
}
