#include "TDownloadUserFirmware.h"

#include <cerrno>
#include <memory>
#include <string>

#include "AtomicFile.h"
#include "Cp1252.h"
#include "DownloadReport.h"
#include "Exception.h"
#include "FileNames.h"
#include "FileWriteText.h"
#include "FirmwareFile.h"
#include "Prompt.h"
#include "Sprqorload.h"
#include "TCdiHexData.h"
#include "TDownload.h"
#include "TEts2Cdi.h"
#include "TEtsProgressDialog.h"
#include "TMemoryStream.h"
#include "UserImageFiles.h"

namespace {

constexpr const char* kUnit = "DownloadUserFirmware";

std::unique_ptr<TCdiHexData> firmwareImage(qormemory::Range window, const char* name) {
  auto image = std::make_unique<TCdiHexData>(window.first, window.last, 0, 0xFF, 0);
  image->SetDownloadRules(true);
  image->Name = name;
  return image;
}

// What closes every box of a firmware file refused.
AnsiString downloadStopped() {
  return platform::utf8ToCp1252("\n\nDer Download wird abgebrochen, die Firmware im Gerät bleibt erhalten.");
}

AnsiString firmwareRefused(const AnsiString& path, const AnsiString& fault) {
  return platform::utf8ToCp1252("Die Firmware-Datei \"") + path +
         platform::utf8ToCp1252("\" enthält keine vollständige Firmware: ") + fault + "." + downloadStopped();
}

// The text of a firmware or type-data file; throws platform::FileError with the reason where
// it cannot be read, EFBIG for a file beyond any firmware.
std::string firmwareText(const AnsiString& path) {
  return platform::readNamedFile(platform::systemName(path), qormemory::kFirmwareFileMaxBytes);
}

}  // namespace

TDownloadUserFirmware::TDownloadUserFirmware(TDownload* owner) : TDownloadUserBasis(owner, {qormemory::kFirmware}) {
  enMode = kNein;
}

void TDownloadUserFirmware::SelectFirmwareMode() {
  if (owner_->Profile.UserMemAlles)
    enMode = kAlles;
  else
    enMode = owner_->wUserFirmwareVersion == owner_->Zielsystem.wUserFirmwareVersion ? kNein : kFast;
}

bool TDownloadUserFirmware::UserMemFirmwareDownload() {
  try {
    TDownload& job = *owner_;
    SelectFirmwareMode();
    if (enMode == kNein) return true;
    for (;;) {
      job.Progress->EtsMeterSetPosition(0);
      if (!job.Profile.WriteBcuMemory) return true;
      job.Progress->EtsMeterSetText1(Sprqorload::Text(21007));
      job.PollAbort();
      job.Progress->EtsMeterSetText2(Sprqorload::Text(21022));
      job.PollAbort();
      if (!FirmwareEinlesen()) return false;
      if (enMode == kAlles && !TypendatenEinlesen()) return false;
      if (UserMemDownload(Sprqorload::Text(21007), job.NewUserFirmware.get(), false, job.OldUserFirmware.get()))
        return true;
      if (enMode != kFast)
        qorload::errorReport("TDownloadUserFirmware::UserMemFirmwareDownload()", "MaxRepeat", kUnit, __LINE__);
      enMode = kNormal;
    }
  } catch (...) {
    return false;
  }
}

bool TDownloadUserFirmware::FirmwareEinlesen() {
  if (enMode == kFast) {
    if (!OldFirmwareEinlesen()) return false;
    if (owner_->OldUserFirmware->PatchAnzahl() == 0) enMode = kNormal;
  }
  if (!NewFirmwareEinlesen()) return false;
  if (enMode == kAlles)
    for (std::uint32_t a = qormemory::kFirmware.first; a <= qormemory::kFirmware.last; ++a)
      owner_->NewUserFirmware->SetPatch(a);
  return true;
}

bool TDownloadUserFirmware::OldFirmwareEinlesen() {
  try {
    TDownload& job = *owner_;
    job.OldUserFirmware = firmwareImage(qormemory::kUserFirmware, "OldUserFirmware");
    AnsiString name;
    job.Ets2Cdi->ProfileRead(job.FirmwareSection, IntToStr(job.Zielsystem.wUserFirmwareVersion), "", name);
    if (name.empty()) return true;
    const std::string file = firmwareText(qorload::workFile(job.EtsInfo, name));
    job.Progress->EtsMeterSetText2(Sprqorload::Text(21031));
    job.PollAbort();
    // The download writes only what differs from this file, so it must be the
    // whole firmware the device reports; any other file is no picture of the
    // device: compare against nothing, so every page is written ("Normal").
    const qorload::FirmwareFile checked =
        qorload::checkFirmwareFile(file, qorload::kQorFirmware, job.Zielsystem.wUserFirmwareVersion);
    if (!checked.fault.empty()) return true;
    TMemoryStream stream;
    stream.assign(checked.records);
    if (!job.OldUserFirmware->Read(&stream, "") ||
        !qorload::definesOnlyIn(*job.OldUserFirmware, {qormemory::kFirmware}))
      job.OldUserFirmware = firmwareImage(qormemory::kUserFirmware, "OldUserFirmware");
    return true;
  } catch (const Exception& e) {
    if (e.Message == qorload::kAbbruch) throw;
    // An old firmware file that cannot be loaded leaves nothing to compare against.
    owner_->OldUserFirmware = firmwareImage(qormemory::kUserFirmware, "OldUserFirmware");
    return true;
  } catch (...) {
    return false;
  }
}

bool TDownloadUserFirmware::NewFirmwareEinlesen() {
  try {
    TDownload& job = *owner_;
    job.NewUserFirmware = firmwareImage(qormemory::kUserFirmware, "NewUserFirmware");
    AnsiString name;
    job.Ets2Cdi->ProfileRead(job.FirmwareSection, IntToStr(job.wUserFirmwareVersion), "", name);
    if (name.empty()) return false;
    const AnsiString path = qorload::workFile(job.EtsInfo, name);
    const auto refuse = [](const AnsiString& text) {
      platform::messageBox(text, Sprqorload::Text(21004), platform::Buttons::Ok, platform::Icon::Error);
      return false;
    };
    std::string file;
    try {
      file = firmwareText(path);
    } catch (const platform::FileError& e) {
      if (e.Code == EFBIG) return refuse(firmwareRefused(path, qorload::firmwareFileSizeFault()));
      return refuse(qortext::fileNotRead(path, e) + downloadStopped());
    }
    job.Progress->EtsMeterSetText2(Sprqorload::Text(21029));
    job.PollAbort();
    // What is written of the file replaces the device's firmware: a file that
    // holds no whole firmware is refused before anything goes to the device.
    const qorload::FirmwareFile checked =
        qorload::checkFirmwareFile(file, qorload::kQorFirmware, job.wUserFirmwareVersion);
    if (!checked.fault.empty()) return refuse(firmwareRefused(path, checked.fault));
    TMemoryStream stream;
    stream.assign(checked.records);
    if (!job.NewUserFirmware->Read(&stream, "")) return false;
    // The type data at 0xED80 come from their own file, never from the firmware's.
    if (!qorload::definesOnlyIn(*job.NewUserFirmware, {qormemory::kFirmware}))
      qorload::errorReport("TDownloadUserFirmware::NewFirmwareEinlesen()",
                           "NewUserFirmware: bytes outside 0x8400-0xED7F in '" + name + "'", kUnit, __LINE__);
    return true;
  } catch (...) {
    return false;
  }
}

bool TDownloadUserFirmware::TypendatenEinlesen() {
  try {
    TDownload& job = *owner_;
    AnsiString name;
    job.Ets2Cdi->ProfileRead("Typendaten", IntToStr(job.EtsDeviceInfo.wTypenNummer), "", name);
    if (name.empty()) return true;
    const AnsiString path = qorload::workFile(job.EtsInfo, name);
    // A file that is not there leaves the device's type data; one that is
    // there but cannot be read stops the download before the firmware is written.
    if (platform::fileMissing(platform::systemName(path))) return true;
    TMemoryStream stream;
    try {
      stream.assign(firmwareText(path));
    } catch (const platform::FileError& e) {
      platform::messageBox(qortext::fileNotRead(path, e) + downloadStopped(), Sprqorload::Text(21004),
                           platform::Buttons::Ok, platform::Icon::Error);
      return false;
    }
    job.fTypendatenGeladen = true;
    auto typeData = firmwareImage(qormemory::kTypeData, "Typendaten");
    typeData->SetOffset(qormemory::kTypeData.size());
    // A type-data file that does not read whole would give the device half its type data.
    if (!typeData->Read(&stream, "")) return false;
    typeData->SetOffset(0);
    job.NewUserFirmware->Insert(*typeData, qormemory::kTypeData.first, qormemory::kTypeData.size());
    return true;
  } catch (...) {
    return false;
  }
}
