#pragma once
// The user software step: the section "UserSoftware" of the new image
// against that of the old one, in the mode the settings and the old image
// select; a failed "Fast" download is repeated once in "Normal".
#include "TDownloadUserBasis.h"

class TDownloadUserSoftware : public TDownloadUserBasis {
 public:
  explicit TDownloadUserSoftware(TDownload* owner);

  // Never throws.
  bool UserMemSoftwareDownload();
  bool SoftwareEinlesen();
  bool OldSoftwareEinlesen();
  bool NewSoftwareEinlesen();
};
