// ETS2's import and copy of a device: the data come with the ETS2 ids of the
// source project or device, and every id of the model is converted to the
// project as it is now.
#include <vector>

#include "DalWalk.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "GroupAddress.h"
#include "Prompt.h"
#include "QorVariant.h"
#include "RecordTypes.h"
#include "Spredit.h"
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

// The device's data and model; the objects stay the same objects when they
// come back (windows may show them). The objects go before their records.
struct TDeviceInstanz::ModelState {
  AnsiString DatenText;
  AnsiString CompDataText;
  bool GlobalParamFlag = false;
  bool Modified = false;
  std::unique_ptr<TEibHandle> HandleRegistry;
  mivobase::RecordStore DatenBySystem;
  std::multimap<int, TDatenStruktur> DatenByParent;
  std::map<int, TDatenStruktur> DatenByHandle;
  std::multimap<short, TDatenStruktur> DatenByTyp;
  TDataBasis* Device = nullptr;
  std::map<int, std::unique_ptr<TDataBasis>> DataMap;
};

void TDeviceInstanz::SwapModelState(ModelState& other) {
  AnsiString text = DatenStream.str();
  DatenStream.assign(other.DatenText);
  other.DatenText = std::move(text);
  text = CompDataStream.str();
  CompDataStream.assign(other.CompDataText);
  other.CompDataText = std::move(text);
  std::swap(GlobalParamFlag, other.GlobalParamFlag);
  std::swap(Modified, other.Modified);
  std::swap(HandleRegistry, other.HandleRegistry);
  std::swap(DatenBySystem, other.DatenBySystem);
  std::swap(DatenByParent, other.DatenByParent);
  std::swap(DatenByHandle, other.DatenByHandle);
  std::swap(DatenByTyp, other.DatenByTyp);
  std::swap(Device, other.Device);
  std::swap(DataMap, other.DataMap);
  FlagCache.clear();
}

void TDeviceInstanz::WithModelAside(const std::function<void()>& build) {
  ModelState own;
  // However `build` ends, the built objects go with `own` and no queued notice outlives them.
  struct Back {
    TDeviceInstanz& device;
    ModelState& state;
    ~Back() {
      device.SwapModelState(state);
      device.ObjectsGoing(state.DataMap);
    }
  } back{*this, own};
  SwapModelState(own);
  DatenStream.assign(own.DatenText);
  CompDataStream.assign(own.CompDataText);
  GlobalParamFlag = own.GlobalParamFlag;
  Modified = own.Modified;
  build();
}

bool TDeviceInstanz::ReplaceModelOrKeep(TMemoryStream* stream, const std::function<bool()>& convert) {
  ModelState own;
  // Whichever model goes with `own`, no queued notice outlives its objects.
  struct Forget {
    TDeviceInstanz& device;
    ModelState& state;
    ~Forget() { device.ObjectsGoing(state.DataMap); }
  } forget{*this, own};
  SwapModelState(own);
  bool done = false;
  try {
    ClearDatenStream();
    DatenStream.assign(stream->str());
    done = InitData() && convert();
  } catch (...) {
    SwapModelState(own);
    throw;
  }
  // Success drops the device's former model with `own`; failure drops the half-converted one.
  if (!done) SwapModelState(own);
  return done;
}

bool TDeviceInstanz::TakeWholeDevice(TMemoryStream* stream, const AnsiString& caption,
                                     const std::function<bool()>& convert) {
  // Data without the device's records are refused before the device's data
  // are touched: taken, they would leave an empty device.
  TDatenManager<TDatenStruktur> records;
  if (!LoadDeviceRecords(stream->view(), records) || !HoldsOneDevice(stream->view(), records)) return false;
  if (!KnowsAllRecords(records, caption)) return false;
  return ReplaceModelOrKeep(stream, [&] {
    // The model built from the data is checked before a link in ETS2 changes.
    TDatenManager<TDatenStruktur> held;
    DatenBySystem.copyTo(held);
    const bool v7704 = Cdi != nullptr && mivobase::isYes(qoredit::readQorVersion7704(*Cdi, DeviceId));
    if (!HoldsWholeDevice(held, v7704, caption)) return false;
    return convert();
  });
}

bool TDeviceInstanz::MivoCdiImport(TMemoryStream* stream, TEtsProgressDialog* meter) {
  QOR_TRACE("DeviceInstanz::MivoCdiImport");
  RefusedWithBox = false;
  if (!stepOn(meter, 10) || stream == nullptr) return false;
  return TakeWholeDevice(stream, Spredit::Text(Spredit::EtsProjektImport), [&] {
    meterText(meter, "Lade Gruppenadressen...");
    if (!stepOn(meter, 15)) return false;
    LoadGrpAdrAll();
    meterText(meter, "Konvertiere Ets-Datenbank Eintr\xE4ge ...");
    if (!stepOn(meter, 20)) return false;
    return KonvertEtsIds(0, meter);
  });
}

bool TDeviceInstanz::MivoCdiCopy(TMemoryStream* stream, bool /*option*/, TEtsProgressDialog* meter) {
  QOR_TRACE("DeviceInstanz::MivoCdiCopy");
  RefusedWithBox = false;
  if (!stepOn(meter, 10) || stream == nullptr) return false;
  return TakeWholeDevice(stream, Spredit::Text(Spredit::EtsGeraetKopieren), [&] {
    // The source's last download pictures the source device, not this one:
    // the copy's first download writes every page.
    CompDataStream.Clear();
    meterText(meter, "Lade Gruppenadressen...");
    if (meter != nullptr) meter->EtsMeterSetPosition(15);
    GetGrpAdrFromServer();
    meterText(meter, "Konvertiere Ets-Datenbank Eintr\xE4ge ...");
    if (meter != nullptr) meter->EtsMeterSetPosition(20);
    return KonvertEtsIds(1, meter);
  });
}
