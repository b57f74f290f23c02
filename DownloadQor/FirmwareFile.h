#pragma once
// A user firmware file is taken only whole, since what the download writes
// of it replaces the device's firmware: S-records only (S0 as the first
// record, S1 data, S9 as the end), each of the right length and checksum,
// data only inside the firmware area, from its first address on without a
// gap and no address twice. Lines may end with CR LF, LF or CR alone.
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

FirmwareFile checkFirmwareFile(std::string_view text, qormemory::Range area);

}  // namespace qorload
