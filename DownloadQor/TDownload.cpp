/*
 * Builds the state of one download and steers it from the first check to the result. The
 * constructor gathers the settings, the images and the version the image was compiled for, and
 * throws if one it needs is missing. Execute then either hands the work to ETS2 or tests
 * connection and target before memory is written. Failures travel as false or as exceptions, and
 * Execute turns the latter into false; a cancel is an exception recognised by its message alone.
 */
#include "TDownload.h"

#include <cstring>

#include "DownloadReport.h"
#include "E_ErrorStr.h"
#include "Exception.h"
#include "Prompt.h"
#include "Sprqorload.h"
#include "TCdiHexData.h"
#include "TDownloadBcu.h"
#include "TDownloadUser.h"
#include "TEibResult.h"
#include "TEts2Cdi.h"
#include "TEtsProgressDialog.h"
#include "TMemoryStream.h"

namespace {
constexpr const char* kUnit = "Download";
}

TDownload::TDownload(TEts2Cdi* ets2Cdi, TMemoryStream* oldData, TMemoryStream* newData, std::uint32_t meterHandle,
                     std::int32_t deviceId, std::uint16_t physAdr, std::uint16_t etsWord, std::uint32_t base0,
                     std::uint32_t base1, std::uint32_t base2, std::uint16_t flags, TEtsDeviceParam* deviceParam,
                     std::uint8_t variante)
    : Profile(this),
      Treiber(this, variante),
      Ets2Cdi(ets2Cdi),
      _OldData(oldData),
      _NewData(newData),
      dwMeterHandle(meterHandle),
      lDeviceId(deviceId),
      wPhysAdr(physAdr),
      wEtsWord(etsWord),
      wFlags(flags),
      bVariante(variante),
      CompilerSection(variante == 0 ? "Compiler7700" : "Compiler7704"),
      FirmwareSection(variante == 0 ? "UserFirmware7700" : "UserFirmware7704"),
      DeviceParam(deviceParam) {
  constexpr const char* caption = "TDownload::TDownload()";
  const std::uint32_t base[3] = {base0, base1, base2};
  // Copies the three words in order, base0 first, as 12 bytes in the machine's own byte order.
  std::memcpy(BaseProgramming.bytes.data(), base, sizeof base);
  if (!Ets2Cdi) qorload::errorReport(caption, "Ets2Cdi == NULL", kUnit, __LINE__);
  // A download by ETS2 from its own database needs no new image, so only the other road insists on
  // one.
  if (!(wFlags & kFlagEtsDownload) && (!_NewData || _NewData->Size() == 0))
    qorload::errorReport(caption, "_NewData->Size() == NULL", kUnit, __LINE__);
  EibResult = std::make_unique<TEibResult>();
  Progress = std::make_unique<TEtsProgressDialog>(Ets2Cdi, MeterHandle());
  DownloadBcu = std::make_unique<TDownloadBcu>(this);
  DownloadUser = std::make_unique<TDownloadUser>(this);
  Treiber.CreateOldHexData();
  Treiber.CreateNewHexData();

  AnsiString version;
  Ets2Cdi->ProfileRead(CompilerSection, "UserFirmwareVersion", "", version);
  // -1 marks a text that is no number. An empty entry, "-5" and "70000" are therefore all refused,
  // and the cast to 16 bits below loses nothing.
  const int number = StrToIntDef(version, -1);
  if (number < 0 || number > 0xFFFF)
    qorload::errorReport(caption, "[" + CompilerSection + "] UserFirmwareVersion = '" + version + "'", kUnit, __LINE__);
  wUserFirmwareVersion = static_cast<std::uint16_t>(number);
  try {
    bEtsModulNummer = Treiber.GetModulNummer();
  } catch (const Exception& e) {
    qorload::errorReport(caption, e.Message, kUnit, __LINE__);
  }
  Profile.ProfileDataInit();
  Profile.ProfileDebugInit();
  Zielsystem = {};
  fTypendatenGeladen = false;
  Ets2Cdi->GetEtsInfo(EtsInfo);
}

// The parts hold a pointer back to this job, so they are released explicitly while its other
// fields still exist.
TDownload::~TDownload() {
  Progress.reset();
  DownloadBcu.reset();
  DownloadUser.reset();
  OldBcuSoftware.reset();
  OldUserSoftware.reset();
  OldUserFirmware.reset();
  NewBcuSoftware.reset();
  NewUserSoftware.reset();
  NewUserFirmware.reset();
  EibResult.reset();
  Treiber.ClearADM1Procedure();
}

void* TDownload::MeterHandle() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(dwMeterHandle)); }

void TDownload::PollAbort() {
  // Comes first so that ETS2's meter is not queried once the program's end was asked.
  PollEnd();
  if (Progress->EtsGetAbortFlag()) throw Exception(qorload::kAbbruch);
}

void TDownload::PollEnd() {
  if (qorload::endAsked()) throw Exception(qorload::kAbbruch);
}

bool TDownload::Execute() {
  try {
    // Tested before the meter is shown or the device is contacted. The report opens no box at this
    // point.
    if (wFlags & kFlagRefused) qorload::quietReport("TDownload::Execute()", Sprqorload::Text(21027), kUnit, __LINE__);
    Progress->EtsMeterSetText1(Sprqorload::Text(21004));
    Progress->EtsMeterSetText2("");
    Progress->EtsShowMeter(true);
    Progress->EtsMeterSetPosition(0);
    Treiber.GetEtsDeviceInfo();
    // The device data above is fetched for both roads; the connection and target checks are left
    // out on this one.
    if (wFlags & kFlagEtsDownload) return EtsDbDownload();
    Progress->EtsMeterSetText2(Sprqorload::Text(21037));
    if (!Treiber.TestBcuVerbindung()) return false;
    Progress->EtsMeterSetText2(Sprqorload::Text(21038));
    if (!Treiber.TestZielsystem()) return false;
    return DoMemDownload();
  } catch (const Exception& e) {
    // The message decides: "Abbruch" is the cancel and gets no box.
    if (e.Message != qorload::kAbbruch) qorload::failureBox(e.Message, "Download-Error");
  } catch (...) {
  }
  return false;
}

bool TDownload::EtsDbDownload() {
  const int code = Ets2Cdi->EibDbDoDownload2(MeterHandle(), lDeviceId, wPhysAdr, wEtsWord, &BaseProgramming, wFlags);
  if (code == 0) return true;
  // 42: the device is of another manufacturer; ETS2 has written nothing it should have.
  qorload::infoBox("ETS: " + EibResult->Text(code) + "\n\n" + Sprqorload::Text(code == 42 ? 21014 : 21015));
  return false;
}

bool TDownload::DoMemDownload() {
  // The short circuit matters: the user images are checked before the BCU is touched, and user
  // memory is written only after the BCU step succeeded.
  bool result = DownloadUser->CheckNewImages() && DownloadBcu->BcuMemApplicationDownload();
  if (result) result = DownloadUser->UserMemApplicationDownload();
  if (result) Progress->EtsMeterSetPosition(100);
  Progress->EtsMeterSetText2(Sprqorload::Text(21020));
  // A cancel seen here throws, so Execute returns false even if both parts were written.
  PollAbort();
  // A part left out by the settings leaves the device without the whole
  // image: the caller must not record the image as the device's content.
  if (!Profile.WriteBcuMemory || !Profile.WriteUserMemory) return false;
  return result;
}
