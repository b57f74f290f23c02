#pragma once
// An x19 image file as the read-out of a Qor device writes it, the only kind
// the reconstruction decodes: where the file lacks a byte, the section reader
// gives 0xFF, which the decoders would take for the device's own (an erased
// table, no application). So a file serves only whole:
// - the sections "<UserSoftware>", "<BcuSoftware>" and "<FirmwareId>", each
//   once and closed by its "</Name>" line, giving every byte of the user image
//   (0x8000-0x83FF), of the BCU window (0x116-0x1F8) and of the firmware id
//   (0xED5A-0xED5B), none outside it and none twice;
// - in them S-records (S0, S1, S9) or Intel-HEX records (data, end, address
//   base), each of the right length and checksum, an end record last;
// - at most kReadOutImageMaxBytes long;
// - lines ended with CR LF, LF or CR alone, a byte-order mark first or not,
//   as every reader of the project's text files reads them
//   (platform::fileLinesOf); other sections and lines outside the sections
//   are not read.
#include <cstdint>
#include <string_view>

#include "AnsiString.h"

namespace recobase {

// The most bytes a read-out image file has. The read-out writes about 4 KB;
// the sections' 1253 bytes, each in a record of its own behind a record of
// its address, would take about 40 KB. A file beyond the bound holds more
// than any image, whatever else it carries, and is refused before it is read.
inline constexpr std::uintmax_t kReadOutImageMaxBytes = 256 * 1024;
// Why a file of the size is no read-out image, as readOutImageFault says it;
// empty when it is within the bound.
AnsiString readOutImageSizeFault(std::uintmax_t size);

// Why the text is no whole read-out image, as the user reads it after the
// file's name; empty when it is one.
AnsiString readOutImageFault(std::string_view image);

}  // namespace recobase
