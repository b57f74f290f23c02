#pragma once
// Reads one section of an x19 image file into the bytes of one memory window.
#include <cstdint>
#include <string_view>

#include "AnsiString.h"

class TMemoryStream;
class TStringList;

class TRecoReadHexFile {
 public:
  TRecoReadHexFile();
  ~TRecoReadHexFile();

  // Appends the bytes of the addresses first + offset to last + offset, as the
  // section's records give them (0xFF where no record writes), at the target's
  // position. Lines may end with CR LF, LF or CR alone, after a byte-order
  // mark or not (platform::fileLinesOf). False when the target is null, the file is missing (shown as a
  // warning), is there but cannot be read (not shown: the caller names it with
  // its reason) or the section cannot be read (shown by the image buffer); the
  // target is then unchanged. The string list is not used.
  bool ReadHexFile(TMemoryStream* target, TStringList*& lines, const AnsiString& file, const AnsiString& section,
                   std::uint32_t first, std::uint32_t last, std::uint32_t offset);
  // The same from the text of an image file its caller has read already, so
  // that what was checked of the file is what is decoded.
  bool ReadHexImage(TMemoryStream* target, std::string_view image, const AnsiString& section, std::uint32_t first,
                    std::uint32_t last, std::uint32_t offset);
};
