#pragma once
// The BCU part of the download: every byte of the new image's section
// "BcuSoftware" (0x100 to 0x1FF) is written with verify by an ADM1 command
// list, between the error flag 0x10D at 0x00 and back at 0xFF and with the
// address-table length 0x116 held at 0x01; then a finale of direct requests
// clears the error flag, restores the table length and resets the BCU.
#include <cstdint>

class TDownload;

class TDownloadBcu {
 public:
  explicit TDownloadBcu(TDownload* owner) : owner_(owner) {}

  // True when the BCU part is done or has nothing to do; never throws.
  bool BcuMemApplicationDownload();
  bool BcuAppDatenEinlesen();
  bool ADM1_MemBefehlAufbereitung();
  bool BcuDownloadFinale();

  std::uint8_t bAdressTabelleLaenge = 0;

 private:
  void SetText2(int id);
  TDownload* owner_;
};
