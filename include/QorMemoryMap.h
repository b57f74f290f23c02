#pragma once
// The Qor device's memory map: every address that the compiler lays out, the
// download writes, the read-out reads and the simulated device keeps. Ranges
// are inclusive (first, last).
#include <cstdint>

namespace qormemory {

struct Range {
  std::uint32_t first;
  std::uint32_t last;
  constexpr std::uint32_t size() const { return last - first + 1; }
  constexpr bool contains(std::uint32_t address) const { return address >= first && address <= last; }
};

// BCU memory (16-bit addresses).
inline constexpr std::uint32_t kBcuMemoryLast = 0xFFFF;
inline constexpr Range kBcuEeprom{0x100, 0x1FF};
inline constexpr std::uint16_t kBcuModuleNumber = 0x104;
inline constexpr std::uint16_t kBcuTypeNumber = 0x105;  // two bytes, high byte first
inline constexpr std::uint16_t kBcuDeviceVersion = 0x107;
inline constexpr std::uint16_t kBcuSyncRate = 0x10A;
inline constexpr std::uint16_t kBcuConfigDes = 0x110;
inline constexpr std::uint16_t kBcuAddressTableLength = 0x116;
inline constexpr std::uint16_t kBcuOwnAddress = 0x117;  // two bytes, high byte first
inline constexpr std::uint16_t kBcuErrorFlag = 0x10D;
// The ROM mask version of the device's bus coupling unit.
inline constexpr std::uint16_t kBcuMaskVersion = 0x0012;
// The BCU classes of the compiled image.
inline constexpr Range kBcuData1{0x100, 0x100};
inline constexpr Range kBcuData2{0x105, 0x10C};
inline constexpr Range kBcuData3{0x10E, 0x115};
inline constexpr Range kBcuGroupAddressTable{0x116, 0x1F8};
inline constexpr Range kBcuData5{0x1F9, 0x1FE};

// User memory of the controller. Its requests carry 20-bit addresses, but the
// controller's memory ends where 16 bits do.
inline constexpr std::uint32_t kUserMemoryLast = 0xFFFF;
inline constexpr Range kObjectRam{0x00, 0xFF};
inline constexpr Range kUserImage{0x8000, 0x83FF};
inline constexpr Range kUserChecksum{0x8000, 0x8001};
inline constexpr std::uint32_t kUserGroupAddressTableSize = 0x8002;
inline constexpr Range kUserData{0xEE00, 0xEE7F};
inline constexpr Range kFirmware{0x8400, 0xED7F};
// The most bytes a firmware file has: the firmware's bytes, each in an S1
// record of its own, would take about 370 KB. A file beyond the bound holds
// more than any firmware and is refused before it is read.
inline constexpr std::uintmax_t kFirmwareFileMaxBytes = 512 * 1024;
// The user firmware image: the firmware and the type data behind it.
inline constexpr Range kUserFirmware{0x8400, 0xEDFF};
inline constexpr Range kTypeData{0xED80, 0xEDFF};
// The type-data file holds its 128 bytes at the addresses of kUserData; they
// are stored this far lower, at kTypeData.
inline constexpr std::uint32_t kTypeDataFileOffset = kUserData.first - kTypeData.first;
// Two bytes, high byte first as the download checks the firmware version; the
// read-out takes the same two bytes low byte first as the firmware id.
inline constexpr std::uint32_t kFirmwareVersion = 0xED5A;
inline constexpr Range kFirmwareId{0xED5A, 0xED5B};
inline constexpr std::uint32_t kTypeDataNumber = 0xED80;  // two bytes, high byte first
inline constexpr std::uint32_t kSoftwareId = 0xEE80;      // read-only on the device
inline constexpr std::uint32_t kHardwareId = 0xEE81;      // read-only on the device
// The user memory the download pages through.
inline constexpr Range kUserMemoryWindow{0x8000, 0xEE7F};
// The watchdog block's mode byte: 1 while a "Normal" or "Alles" download runs.
inline constexpr std::uint32_t kDownloadModeByte = 0x7101;

// The six middle areas of the user image; they tile 0x8003 to 0x83FF.
struct UserWindows {
  Range objektTabelle, verbindungsTabelle, tastenSperren, tastenFunktionen, reglerParameter, allgemeineParameter;
};
inline constexpr UserWindows kWindows7700{{0x8003, 0x8153}, {0x8154, 0x82E4}, {0x82E5, 0x8317},
                                          {0x8318, 0x8377}, {0x8378, 0x839E}, {0x839F, 0x83FF}};
inline constexpr UserWindows kWindows7704{{0x8003, 0x8183}, {0x8184, 0x8314}, {0x8315, 0x8347},
                                          {0x8348, 0x83A7}, {0x83A8, 0x83D8}, {0x83D9, 0x83FF}};

// Pages of the user memory: 128 bytes each from 0x8000; the device keeps one
// checksum byte per page at 0x7000 + page.
inline constexpr std::uint32_t kPagesFirst = 0x8000;
inline constexpr std::uint32_t kPageSize = 128;
inline constexpr std::uint32_t kPageChecksums = 0x7000;
inline constexpr Range kWatchdogBlock{0x7100, 0x7102};
inline constexpr Range kEndMarker{0x7110, 0x7111};
// The download writes checksums, watchdog and end marker as one segment.
inline constexpr Range kControlSegment{kPageChecksums, kEndMarker.last};

constexpr std::uint32_t pageOf(std::uint32_t address) { return (address - kPagesFirst) / kPageSize; }
constexpr std::uint32_t pageStart(std::uint32_t page) { return kPagesFirst + page * kPageSize; }

// The map holds together: the middle areas tile the user image behind its
// checksum and table size, and each page's checksum byte lies before the watchdog.
constexpr bool tiles(const UserWindows& w) {
  const Range order[] = {w.objektTabelle,    w.verbindungsTabelle, w.tastenSperren,
                         w.tastenFunktionen, w.reglerParameter,    w.allgemeineParameter};
  std::uint32_t next = kUserGroupAddressTableSize + 1;
  for (const Range& r : order) {
    if (r.first != next || r.last < r.first) return false;
    next = r.last + 1;
  }
  return next == kUserImage.last + 1;
}
static_assert(tiles(kWindows7700) && tiles(kWindows7704));
static_assert(kUserChecksum.first == kUserImage.first && kUserChecksum.last + 1 == kUserGroupAddressTableSize);
static_assert(kFirmware.last + 1 == kTypeData.first && kUserImage.last + 1 == kFirmware.first);
static_assert(kPageChecksums + pageOf(kTypeData.last) < kWatchdogBlock.first);
static_assert(kUserData.size() == kTypeData.size());

}  // namespace qormemory
