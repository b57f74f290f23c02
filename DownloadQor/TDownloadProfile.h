#pragma once
// The settings of one download, from the sections "Download" and
// "Debug: Download" of the module's profile. Every key is read with its
// current value as the default and written straight back, so the profile
// always lists every key; "UserMemAlles" and "fForceUserFirmwareDownload"
// act for one download and are reset in the profile once read.
#include <cstdint>

#include "AnsiString.h"

class TDownload;

class TDownloadProfile {
 public:
  // The expected ids of the user controller, unless the profile names others.
  static constexpr std::uint8_t kDefaultUserSoftwareId = 1;
  static constexpr std::uint8_t kDefaultUserHardwareId = 1;

  explicit TDownloadProfile(TDownload* owner) : owner_(owner) {}

  // True when every key was read and written back; a failure keeps the keys
  // read so far and leaves the rest at their defaults.
  bool ProfileDataInit();
  bool ProfileDebugInit();

  std::uint8_t WatchDogTime = 30;
  std::uint8_t WatchDogReset = 3;
  std::uint8_t UserSoftwareId = kDefaultUserSoftwareId;
  std::uint8_t UserHardwareId = kDefaultUserHardwareId;
  bool UseOldData = true;
  bool WriteBcuMemory = true;
  bool WriteUserMemory = true;
  bool CheckUserSwHwId = true;
  bool CBHC = true;
  bool UserMemAlles = false;
  bool DownloadNormalKorrektur = true;
  std::uint16_t MaxRepeat = 3;
  std::uint16_t InfoAnzeigeFormat = 0;
  std::uint32_t DelayErrUserMemWrite = 20;
  std::uint32_t DelayErrBcuWrite = 20;
  std::uint32_t DelayErrFirmwareWrite = 1000;
  std::uint32_t DelayErrSoftwareWrite = 1000;
  std::uint32_t DelayAfterReadError = 1000;
  std::uint32_t DelayAfterADM1Error = 1000;
  bool fForceUserFirmwareDownload = false;
  bool fOldDataToFile = false;
  bool fNewDataToFile = false;
  bool fFortschrittProtokoll = false;
  AnsiString sOldDataFile = "_OldData.x19";
  AnsiString sNewDataFile = "_NewData.x19";
  AnsiString sFortschrittProtokoll = "QorFortschritt";

 private:
  TDownload* owner_;
};
