#pragma once
// The image of a device's last download (an x19 text, kept in the device's
// BLOB) is the download's picture of what the device holds: the next download
// writes only the bytes that differ from it. A damaged picture would leave
// wrong bytes in the device or fail the download, so it serves only whole, as
// the compiler writes it:
// - sections "<Name>" ... "</Name>", each tag on a line of its own, nothing
//   but blank lines between them; BcuSoftware, UserSoftware, UserFirmware and
//   FirmwareId, each at most once, UserSoftware always;
// - in a section: its "SX" line first, then S-records only (an S0 header
//   first at most, S1 data, an S9 end record last), each of the right length
//   and checksum, its data inside the section's memory and no address twice;
//   UserFirmware holds the firmware file's text as the file has it (the
//   download that writes a firmware checks its file), so only its tags count;
// - UserSoftware's lines end with LF or CR LF, as the download's line reader
//   reads them; the other sections may end lines with a CR alone, as a
//   firmware file may;
// - and, for a whole image, UserSoftware gives every byte of the user image
//   (0x8000-0x83FF) and the user data (0xEE00-0xEE7F): where a picture has
//   no byte, the download takes the device's byte for erased.
#include <string_view>

#include "AnsiString.h"

namespace recobase {

// Why the text is no whole image of a download; empty when it is one.
AnsiString imageFault(std::string_view image);
// Why the download could not read the text as an image to compare against
// (its reader would refuse it with an error box); empty when it can. The
// same as imageFault, but the user software need not give every byte.
AnsiString readFault(std::string_view image);

}  // namespace recobase
