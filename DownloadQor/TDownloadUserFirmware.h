#pragma once
// The user firmware step: the firmware file of the version the image was
// compiled for (and in mode "Alles" the device's type data) against the file
// of the version the device reports, in the mode the versions and the
// settings select; a failed "Fast" download is repeated once in "Normal".
#include "TDownloadUserBasis.h"

class TDownloadUserFirmware : public TDownloadUserBasis {
 public:
  explicit TDownloadUserFirmware(TDownload* owner);

  // Never throws.
  bool UserMemFirmwareDownload();
  void SelectFirmwareMode();
  bool FirmwareEinlesen();
  bool OldFirmwareEinlesen();
  bool NewFirmwareEinlesen();
  bool TypendatenEinlesen();
};
