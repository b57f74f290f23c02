#pragma once
// One candidate device of the global-parameter transfer: its ETS2 facts and
// the outcome of its write-back, which the status report shows.
#include <cstdint>

#include "AnsiString.h"

struct SDeviceData {
  // The outcomes (TransferStatus) besides the object's own results.
  static constexpr std::uint8_t kNichtBearbeitet = 246;  // listed, never reached
  static constexpr std::uint8_t kFehler = 247;           // its turn began; read or write failed
  static constexpr std::uint8_t kNichtKompatibel = 248;  // the BLOB's version is not accepted
  static constexpr std::uint8_t kLeer = 2;               // the BLOB was read but is empty
  static constexpr std::uint8_t kKeineParametrierung = 0;
  static constexpr std::uint8_t kOk = 3;  // the changed BLOB is stored in ETS2
  static constexpr std::size_t kMaxStatusText = 255;

  std::int32_t EtsDeviceId = 0;
  // Area bits 15-12, line bits 11-8, device bits 7-0; 0 until read.
  std::uint16_t PhysAddress = 0;
  AnsiString ProductName;
  AnsiString DescriptionText;
  std::uint8_t TransferStatus = kNichtBearbeitet;
  // At most kMaxStatusText characters.
  AnsiString StatusText;
};

namespace qoredit {

// "-.-.-" for 0, else area, line and device as "%02d", "%02d" and "%03d" with the separator between.
AnsiString physAddressText(std::uint16_t address, char separator);

}  // namespace qoredit
