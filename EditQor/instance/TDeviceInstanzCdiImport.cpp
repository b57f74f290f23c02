// ETS2's import and copy of a device: the data come with the ETS2 ids of the
// source project or device, and every id of the model is converted to the
// project as it is now.
#include <vector>

#include "DalWalk.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "GroupAddress.h"
#include "Prompt.h"
#include "RecordTypes.h"
#include "TDeviceInstanz.h"
#include "TEts2Cdi.h"
#include "TEtsObjekt.h"
#include "TEtsProgressDialog.h"
#include "TMivoEtsDevice.h"
#include "TMivoGrpAdrSub.h"
#include "Trace.h"

namespace {

// One step of the meter: the position, then whether the user cancelled.
bool stepOn(TEtsProgressDialog* meter, unsigned short position) {
  if (meter == nullptr) return true;
  meter->EtsMeterSetPosition(position);
  return !meter->EtsGetAbortFlag();
}

void meterText(TEtsProgressDialog* meter, const AnsiString& text) {
  if (meter != nullptr) meter->EtsMeterSetText(text);
}

}  // namespace

bool TDeviceInstanz::MivoCdiImport(TMemoryStream* stream, TEtsProgressDialog* meter) {
  QOR_TRACE("DeviceInstanz::MivoCdiImport");
  if (!stepOn(meter, 10) || stream == nullptr) return false;
  // An empty file, or one without the device's records, is refused before the
  // device's data are touched: imported, it would leave an empty device.
  TDatenManager<TDatenStruktur> records;
  if (!LoadDeviceRecords(stream->view(), records) || !HoldsDeviceRoot(records)) return false;
  ClearDatenStream();
  DatenStream.assign(stream->str());
  if (!InitData()) return false;
  meterText(meter, "Lade Gruppenadressen...");
  if (!stepOn(meter, 15)) return false;
  LoadGrpAdrAll();
  meterText(meter, "Konvertiere Ets-Datenbank Eintr\xE4ge ...");
  if (!stepOn(meter, 20)) return false;
  return KonvertEtsIds(0, meter);
}

bool TDeviceInstanz::MivoCdiCopy(TMemoryStream* stream, bool /*option*/, TEtsProgressDialog* meter) {
  QOR_TRACE("DeviceInstanz::MivoCdiCopy");
  if (!stepOn(meter, 10) || stream == nullptr) return false;
  ClearDatenStream();
  DatenStream.assign(stream->str());
  if (!InitData()) return false;
  meterText(meter, "Lade Gruppenadressen...");
  if (meter != nullptr) meter->EtsMeterSetPosition(15);
  GetGrpAdrFromServer();
  meterText(meter, "Konvertiere Ets-Datenbank Eintr\xE4ge ...");
  if (meter != nullptr) meter->EtsMeterSetPosition(20);
  return KonvertEtsIds(1, meter);
}
