// The driver layer's checks before anything is written: ETS2's device
// information, the connection test and the identity of the target device.
#include <algorithm>
#include <cstdio>

#include "DownloadReport.h"
#include "E_ErrorStr.h"
#include "Exception.h"
#include "Prompt.h"
#include "QorMemoryMap.h"
#include "Sprqorload.h"
#include "TDownload.h"
#include "TDownloadTreiber.h"
#include "TEts2Cdi.h"
#include "TEtsDeviceParam.h"

namespace {

constexpr const char* kUnit = "DownloadTreiber";

AnsiString format(const char* pattern, const AnsiString& text, long expected, long device) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, pattern, text.c_str(), expected, device);
  return buffer;
}

}  // namespace

std::uint8_t TDownloadTreiber::GetModulNummer() {
  const AnsiString name = owner_->Ets2Cdi->GetModulName();
  const AnsiString digits = name.substr(0, 3);
  if (digits.size() != 3 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw EConvertError("'" + digits + "' ist keine Herstellernummer (Modulname '" + name + "')");
  return static_cast<std::uint8_t>(StrToInt(digits));
}

bool TDownloadTreiber::TestBcuVerbindung() {
  constexpr const char* caption = "TDownloadTreiber::TestBcuVerbindung()";
  TEts2Cdi* cdi = owner_->Ets2Cdi;
  if (cdi->EibSetAddress(1, owner_->wPhysAdr) != 0)
    qorload::errorReport(caption, "Ets2Cdi->EibSetAddress()", kUnit, __LINE__);
  if (cdi->EibStartComm() != 0) {
    qorload::infoBox(Sprqorload::Text(21013));
    return false;
  }
  if (cdi->EibStopComm() != 0) qorload::errorReport(caption, "Ets2Cdi->EibStopComm()", kUnit, __LINE__);
  return true;
}

bool TDownloadTreiber::TestZielsystem() { return TestBcuUserDatenRead() && VergleichZielsystem(); }

bool TDownloadTreiber::TestBcuUserDatenRead() {
  constexpr const char* caption = "TDownloadTreiber::TestBcuUserDatenRead()";
  TEts2Cdi* cdi = owner_->Ets2Cdi;
  TZielsystemInfo& z = owner_->Zielsystem;
  if (cdi->EibSetAddress(1, owner_->wPhysAdr) != 0)
    qorload::quietReport(caption, "Ets2Cdi->EibSetAddress()", kUnit, __LINE__);
  // The phase names the request that failed; 11 the read of the type-data number.
  int phase = 0;
  for (std::uint16_t tries = 0; tries < owner_->Profile.MaxRepeat; ++tries) {
    phase = 0;
    std::uint8_t b[2] = {};
    auto step = [&](int p, int result) {
      if (phase == 0 && result != 0) phase = p;
      return phase == 0;
    };
    if (step(1, cdi->EibStartComm()) && step(3, cdi->EibGetRomMask(&z.wRomMaske)) &&
        step(4, cdi->EibReadMemBlock(&z.bHerstellerCode, qormemory::kBcuModuleNumber, qormemory::kBcuModuleNumber,
                                     qormemory::kBcuModuleNumber))) {
      for (int k = 0; k < 3 && phase == 0; ++k) {
        const auto a = static_cast<std::uint16_t>(0x105 + k);
        step(5 + k, cdi->EibReadMemBlock(&z.abGeraet[k], a, a, a));
      }
      if (phase == 0 && step(8, cdi->EibReadUserMemBlock(b, qormemory::kFirmwareVersion, qormemory::kFirmwareVersion,
                                                         qormemory::kFirmwareVersion + 1)))
        z.wUserFirmwareVersion = static_cast<std::uint16_t>(b[0] << 8 | b[1]);
      if (phase == 0)
        step(9, cdi->EibReadUserMemBlock(&z.bUserSoftwareId, qormemory::kSoftwareId, qormemory::kSoftwareId,
                                         qormemory::kSoftwareId));
      if (phase == 0)
        step(10, cdi->EibReadUserMemBlock(&z.bUserHardwareId, qormemory::kHardwareId, qormemory::kHardwareId,
                                          qormemory::kHardwareId));
      if (phase == 0 && step(11, cdi->EibReadUserMemBlock(b, qormemory::kTypeDataNumber, qormemory::kTypeDataNumber,
                                                          qormemory::kTypeDataNumber + 1)))
        z.wTypenDatenTypenNummer = static_cast<std::uint16_t>(b[0] << 8 | b[1]);
    }
    const int stop = cdi->EibStopComm();
    if (phase == 0 && stop != 0) phase = 2;
    if (phase == 0) return true;
    Delay(owner_->Profile.DelayAfterReadError);
  }
  switch (phase) {
    case 1:
      qorload::infoBox(Sprqorload::Text(21013));
      return false;
    case 0:  // no try made
      qorload::quietReport(caption, "MaxRepeat", kUnit, __LINE__);
    case 2:
      qorload::quietReport(caption, "Ets2Cdi->EibStopComm()", kUnit, __LINE__);
    case 3:
      qorload::quietReport(caption, "Ets2Cdi->EibGetRomMask()", kUnit, __LINE__);
    case 4:
      qorload::quietReport(caption, "Ets2Cdi->EibReadMemBlock(bHerstellerCode)", kUnit, __LINE__);
    case 8:
      qorload::quietReport(caption, "Ets2Cdi->EibReadUserMemBlock(wUserFirmwareVersion)", kUnit, __LINE__);
    case 9:
      qorload::quietReport(caption, "Ets2Cdi->EibReadUserMemBlock(bUserSoftwareId)", kUnit, __LINE__);
    case 10:
      qorload::quietReport(caption, "Ets2Cdi->EibReadUserMemBlock(bUserHardwareId)", kUnit, __LINE__);
    case 11:
      qorload::quietReport(caption, "Ets2Cdi->EibReadUserMemBlock(wTypenDatenTypenNummer)", kUnit, __LINE__);
    default:
      qorload::quietReport(caption, "unknown 'nPhase'", kUnit, __LINE__);
  }
}

bool TDownloadTreiber::VergleichZielsystem() {
  const TZielsystemInfo& z = owner_->Zielsystem;
  const TDownloadProfile& s = owner_->Profile;
  auto mismatch = [](const char* pattern, int id, long expected, long device) {
    qorload::infoBox(format(pattern, Sprqorload::Text(id), expected, device));
    return false;
  };
  if (qormemory::kBcuMaskVersion != z.wRomMaske)
    return mismatch("%s\nETS=%ld   BCU=%ld", 21016, qormemory::kBcuMaskVersion, z.wRomMaske);
  if (s.CBHC && owner_->bEtsModulNummer != z.bHerstellerCode)
    return mismatch("%s\nETS=%ld   BCU=%ld", 21014, owner_->bEtsModulNummer, z.bHerstellerCode);
  if (s.CBHC && owner_->EtsDeviceInfo.wTypenDatenTypenNummer != z.wTypenDatenTypenNummer)
    return mismatch("%s\nETS=%04lX   QOR=%04lX", 21019, owner_->EtsDeviceInfo.wTypenDatenTypenNummer,
                    z.wTypenDatenTypenNummer);
  if (s.CheckUserSwHwId && s.UserSoftwareId != z.bUserSoftwareId)
    return mismatch("%s\nETS=%lu   BCU=%lu", 21018, s.UserSoftwareId, z.bUserSoftwareId);
  if (s.CheckUserSwHwId && s.UserHardwareId != z.bUserHardwareId)
    return mismatch("%s\nETS=%lu   BCU=%lu", 21017, s.UserHardwareId, z.bUserHardwareId);
  if (owner_->wUserFirmwareVersion < z.wUserFirmwareVersion) {
    const auto answer = platform::messageBox(Sprqorload::Text(21035), Sprqorload::Text(21004), platform::Buttons::YesNo,
                                             platform::Icon::Warning);
    if (answer != platform::Answer::Yes) {
      platform::messageBox(Sprqorload::Text(21010), Sprqorload::Text(21004), platform::Buttons::Ok,
                           platform::Icon::Warning);
      return false;
    }
  }
  return true;
}

void TDownloadTreiber::GetEtsDeviceInfo() {
  constexpr const char* caption = "TDownloadTreiber::GetEtsDeviceInfo()";
  try {
    TEtsDeviceInfo& info = owner_->EtsDeviceInfo;
    long value = 0;
    if (!owner_->DeviceParam || owner_->DeviceParam->GetDeviceParamData(60, value) != 0)
      qorload::errorReport(caption, "GetDeviceParamData(wTypenNummer)", kUnit, __LINE__);
    info.wTypenNummer = static_cast<std::uint16_t>(value);
    if (owner_->DeviceParam->GetDeviceParamData(61, value) != 0)
      qorload::errorReport(caption, "GetDeviceParamData(bTastenAnzahl)", kUnit, __LINE__);
    info.bTastenAnzahl = static_cast<std::uint8_t>(value);
    const AnsiString key = IntToStr(info.wTypenNummer);
    auto read = [&](const AnsiString& section, const char* missing) {
      AnsiString text;
      if (!owner_->Ets2Cdi->ProfileRead(section, key, "", text) || text.empty()) {
        char line[128];
        std::snprintf(line, sizeof line, missing, static_cast<unsigned>(info.wTypenNummer));
        qorload::errorReport(caption, line, kUnit, __LINE__);
      }
      return StrToInt(text);
    };
    info.wApplikationsNummer = static_cast<std::uint16_t>(
        read(variante_ == 0 ? "AppNumber7700" : "AppNumber7704", "no [AppNumber] for %u in INI-file"));
    info.wTypenDatenTypenNummer =
        static_cast<std::uint16_t>(read("TypenDatenTypenNumber", "no [TypenDatenTypenNumber] for %u in INI-file"));
    info.bVersionsNummer = static_cast<std::uint8_t>(read("VersionNr", "no [VersionNr] for %u in INI-file"));
  } catch (...) {
    qorload::errorReport(caption, "Read-Error", kUnit, __LINE__);
  }
}
