#pragma once
// A user firmware file is taken only whole, since what the download writes
// of it replaces the device's firmware, and what the download compares with
// it stands for the device's firmware: S-records only (S0 as the first
// record, S1 data, S9 as the end), each of the right length and checksum,
// data only inside the firmware area, from its first address on without a
// gap at least through the firmware id and no address twice, and the id the
// version the profile names the file for. A file cut at a record boundary
// ends before the id or carries no id of its version. Lines may end with
// CR LF, LF or CR alone, and a byte-order mark may come first, read as the
// reconstruction's image reader reads them (platform::fileLinesOf). A file
// beyond qormemory::kFirmwareFileMaxBytes holds more than any firmware.
#include <cstdint>
#include <string_view>

#include "AnsiString.h"
#include "QorMemoryMap.h"

namespace qorload {

struct FirmwareFile {
  // Why the file is no whole firmware, as the user reads it; empty when it is whole.
  AnsiString fault;
  // The file's records, each line ended with CR LF; empty when refused.
  AnsiString records;
};

// Where a firmware lies and where it carries its version, two bytes, high
// byte first; both bytes lie inside the area.
struct FirmwareLayout {
  qormemory::Range area;
  std::uint32_t id;
};
inline constexpr FirmwareLayout kQorFirmware{qormemory::kFirmware, qormemory::kFirmwareVersion};
static_assert(kQorFirmware.area.contains(kQorFirmware.id) && kQorFirmware.area.contains(kQorFirmware.id + 1));

// Why a file larger than qormemory::kFirmwareFileMaxBytes is no firmware.
AnsiString firmwareFileSizeFault();

FirmwareFile checkFirmwareFile(std::string_view text, const FirmwareLayout& layout, std::uint16_t version);

}  // namespace qorload
