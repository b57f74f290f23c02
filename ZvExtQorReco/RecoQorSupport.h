#pragma once
// Small reading and object helpers shared by the Qor parameter decoders, and
// the box of a file the read-out or the reconstruction could not write.
#include <cstdint>

#include "AnsiString.h"
#include "FileWriteText.h"
#include "Prompt.h"
#include "Sprqormodel.h"
#include "TRecoDataManagament.h"
#include "TRecoObjectManagement.h"

namespace qorreco {

inline const AnsiString& text(int id) { return Sprqormodel::Text(id); }

// count bits from bit first (0 = least significant) of the byte at offset; false when the block refused.
inline bool readBits(TRecoDataManagament* block, std::uint32_t offset, int first, int count, int& value) {
  unsigned char bits = 0;
  if (!block || !block->GetBits(offset, static_cast<unsigned char>(first), static_cast<unsigned char>(count), bits))
    return false;
  value = bits;
  return true;
}

// As readBits, the byte given by its device address.
inline bool readBitsAt(TRecoDataManagament* block, std::uint32_t address, int first, int count, int& value) {
  unsigned char bits = 0;
  if (!block ||
      !block->GetBitsFromAddr(address, static_cast<unsigned char>(first), static_cast<unsigned char>(count), bits))
    return false;
  value = bits;
  return true;
}

inline bool readByte(TRecoDataManagament* block, std::uint32_t offset, int& value) {
  unsigned char byte = 0;
  if (!block || !block->GetByte(offset, byte)) return false;
  value = byte;
  return true;
}

// Every object the Qor decoders create takes the same identifier, group-address
// limit, flag-cell mask, direction and flags; they differ in tree position and
// in the two values that select the ETS object.
inline bool createObject(TRecoObjectManagement* objects, int number, int parent, int param1, int value16, int value17) {
  return objects && objects->CreateObjektDatensatz(number, parent, "", "", param1, 0, -1, value16, value17, 15, false,
                                                   TEnumMemoryDirection{0}, false);
}

// The value's last digits hexadecimal digits, upper case: hex(0x8003, 4) is "8003".
inline AnsiString hex(unsigned value, int digits) {
  static const char* const kDigits = "0123456789ABCDEF";
  AnsiString text(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return text;
}

// Which file could not be written and why, in one box.
inline void showFileNotWritten(const AnsiString& path, int code) {
  platform::messageBox(qortext::fileNotWritten(path, code), text(Sprqormodel::Fehler), platform::Buttons::Ok,
                       platform::Icon::Warning);
}

}  // namespace qorreco
