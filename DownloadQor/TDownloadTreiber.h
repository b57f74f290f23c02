#pragma once
// The layer between the download steps and ETS2's bus access: the ADM1
// command list and its download segment that ETS2 runs, the run with its
// result, the end list of the user download, the waits between tries, the
// image objects of the old and the new image, and the checks of the
// connection and of the target device before anything is written.
#include <cstdint>
#include <memory>

#include "EtsRecords.h"
#include "SegmentArrays.h"
#include "TADM1_Programm.h"

class TDownload;

class TDownloadTreiber {
 public:
  static constexpr std::uint32_t kCapacity = 8192;  // entries, the header included

  TDownloadTreiber(TDownload* owner, std::uint8_t variante);
  ~TDownloadTreiber();
  TDownloadTreiber(const TDownloadTreiber&) = delete;
  TDownloadTreiber& operator=(const TDownloadTreiber&) = delete;

  // Waits ms milliseconds on the monotonic clock.
  void Delay(std::uint32_t ms);

  void CreateOldBcuSoftware();
  void CreateOldUserSoftware();
  void CreateNewBcuSoftware();
  void CreateNewUserSoftware();
  void CreateOldHexData();
  void CreateNewHexData();

  void ClearADM1Procedure();
  // A new, empty command list (header only) and the first segment over
  // first..last with its data and mask filled with fill.
  TADM1_Programm& NewProcedure();
  void SetSegment(std::int16_t kind, std::uint32_t first, std::uint32_t last, std::uint8_t dataFill,
                  std::uint8_t maskFill);
  void SetSegment(std::int16_t kind, recobase::SegmentArrays arrays);
  std::uint8_t* SegmentData() { return segmentArrays_.data.get(); }

  bool ADM1_BefehlAusfuehrung();
  bool ADM1_UserMemEndeAufbereitung();

  // Checks of the connection and the device.
  std::uint8_t GetModulNummer();
  bool TestBcuVerbindung();
  bool TestZielsystem();
  bool TestBcuUserDatenRead();
  bool VergleichZielsystem();
  void GetEtsDeviceInfo();

  TADM1_Programm* Procedure() { return procedure_.get(); }
  _EIB_DOWNLOAD_IMAGE_SEGMENT& FirstSegment() { return firstSegment_; }
  std::uint32_t dwBytesToWrite = 0;
  // The EIB result of the last list run (0 before the first).
  std::int32_t iLastResult = 0;

 private:
  TDownload* owner_;
  std::uint8_t variante_;
  std::unique_ptr<TADM1_Programm> procedure_;
  _EIB_DOWNLOAD_IMAGE_SEGMENT firstSegment_{};
  recobase::SegmentArrays segmentArrays_;
};
