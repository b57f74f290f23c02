#pragma once
// One simulated Qor device on the bus: the BCU memory (16-bit addresses; the
// EEPROM 0x100 to 0x1FF starts as 0xFF, the rest as 0x00) and the user
// memory of its controller (16-bit addresses, sparse, unset bytes read
// 0xFF), with the identity bytes in place:
//   BCU  0x104 module number, 0x105-0x106 type number (high byte first),
//        0x107 device version, 0x10A sync rate, 0x110 ConfigDes,
//        0x117-0x118 its own physical address (read-only: the line knows
//        the device by its address, which no memory write changes)
//   user 0xED5A-0xED5B firmware version, 0xED80-0xED81 type-data number
//        (high bytes first), 0xEE80 software id, 0xEE81 hardware id (both
//        read-only: writes leave them as they are)
// Page checksums live at 0x7000 + page, the watchdog block at 0x7100-0x7102
// and the end marker at 0x7110-0x7111; the device stores what is written there.
// While the watchdog block's mode byte 0x7101 is 1 ("Normal" and "Alles"
// downloads), the first write of a request into a page of the user program
// (0x8000 to 0xEE7F) erases that page to 0xFF before the bytes land; with
// 0 ("Fast") bytes are written in place.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "ProjectDatabase.h"
#include "QorMemoryMap.h"

namespace ets2sim {

using qormemory::kPageChecksums;
using qormemory::kPageSize;
using qormemory::kUserMemoryLast;
inline constexpr std::uint32_t kUserPagesFirst = qormemory::kPagesFirst;
inline constexpr std::uint32_t kUserPagesLast = qormemory::kUserMemoryWindow.last;
inline constexpr std::uint32_t kModeByte = qormemory::kDownloadModeByte;

class SimQorDevice {
 public:
  explicit SimQorDevice(const BusDeviceConfig& config);

  std::uint16_t address() const { return address_; }
  const QorIdentity& identity() const { return identity_; }

  bool powered() const { return powered_; }
  void setPowered(bool on) { powered_ = on; }
  // Whether its programming button has put it into programming mode: only
  // then does it answer what is asked of the line as a whole.
  bool programmingMode() const { return programmingMode_; }
  void setProgrammingMode(bool on) { programmingMode_ = on; }
  int restarts() const { return restarts_; }
  void restart() { ++restarts_; }

  std::uint8_t bcu(std::uint16_t address) const { return bcu_[address]; }
  // Read-only bytes keep their value.
  void writeBcu(std::uint16_t address, std::uint8_t value) {
    if (!bcuReadOnly(address)) bcu_[address] = value;
  }
  static bool bcuReadOnly(std::uint32_t address) {
    return address == qormemory::kBcuOwnAddress || address == qormemory::kBcuOwnAddress + 1u;
  }
  std::uint8_t user(std::uint32_t address) const;
  // Read-only bytes keep their value.
  void writeUser(std::uint32_t address, std::uint8_t value);
  static bool userReadOnly(std::uint32_t address) {
    return address == qormemory::kSoftwareId || address == qormemory::kHardwareId;
  }

  std::vector<std::uint8_t> bcuBytes(std::uint16_t first, std::size_t count) const;
  std::vector<std::uint8_t> userBytes(std::uint32_t first, std::size_t count) const;

  // The checksum byte of a user page (0x8000 + 128 x page): the byte that
  // makes the page's bytes sum to 0 modulo 256.
  std::uint8_t pageChecksum(std::uint32_t page) const;

  // The memory as it stands, for the project file: the BCU EEPROM window and
  // the set runs of the user memory.
  BusDeviceConfig config() const;

 private:
  std::uint16_t address_;
  QorIdentity identity_;
  bool powered_ = true;
  bool programmingMode_ = false;
  int restarts_ = 0;
  std::array<std::uint8_t, 0x10000> bcu_{};
  std::map<std::uint32_t, std::uint8_t> user_;
};

}  // namespace ets2sim
