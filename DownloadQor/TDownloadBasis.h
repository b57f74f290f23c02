#pragma once
// The download mode of a user-memory download and its display text.
#include <cstdint>

#include "AnsiString.h"

class TDownload;

class TDownloadBasis {
 public:
  // 0 "Nein": nothing is written; 1 "Normal": every byte other than 0xFF,
  // the device erasing each page it is given; 2 "Fast": the bytes that differ
  // from the last download; 3 "Alles": every byte the image defines.
  enum : std::uint8_t { kNein = 0, kNormal = 1, kFast = 2, kAlles = 3 };

  explicit TDownloadBasis(TDownload* owner) : owner_(owner) {}

  AnsiString GetModeText(const AnsiString& prefix) const;
  static void SplitTime(std::uint32_t seconds, std::uint16_t& hours, std::uint16_t& minutes, std::uint16_t& rest);

  std::uint8_t enMode = kNormal;

 protected:
  TDownload* owner_;
};
