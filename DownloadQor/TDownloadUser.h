#pragma once
// The user memory part of the download: the user firmware, then the user
// software, then the end list that hands the device back to its program.
#include <memory>

class TDownload;
class TDownloadUserFirmware;
class TDownloadUserSoftware;

class TDownloadUser {
 public:
  explicit TDownloadUser(TDownload* owner);
  ~TDownloadUser();

  // Lets only the user's cancel ("Abbruch") out.
  bool UserMemApplicationDownload();
  bool UserMemDownloadEnde();
  // Reads the new user software and, when the firmware is to be written, the
  // new firmware, so that a bad image is refused before anything is written.
  bool CheckNewImages();

  TDownloadUserFirmware* Firmware() { return firmware_.get(); }
  TDownloadUserSoftware* Software() { return software_.get(); }

 private:
  TDownload* owner_;
  std::unique_ptr<TDownloadUserFirmware> firmware_;
  std::unique_ptr<TDownloadUserSoftware> software_;
};
