/*
 * Reads bytes, words, dwords, bit fields and whole blocks from a memory stream that stands for an
 * inclusive range of device addresses. Stream byte 0 belongs to the start address, so the FromAddr
 * methods check the address, subtract the start and go on with the offset method. Single values
 * pass through ReadValue, blocks through GetMemoryBlock, and both end in ReadAt. GetFirst and
 * GetNext walk the range in equal sub-blocks and share one block index. A refused read shows a
 * message box and returns false.
 */
#include "TRecoDataManagament.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "DetailMessageBox.h"
#include "FormatText.h"
#include "TMemoryStream.h"
#include "Trace.h"

using recobase::formatText;

namespace {

constexpr const char* kUnit = "RecoDataManagement";

// Only shows the message; the caller must return false itself. The line number is a parameter so
// that __LINE__ is taken at the failing check and not in here.
void refuse(const char* caption, const char* header, const AnsiString& detail, int line, const char* operation) {
  recobase::showDetailMessageBox(caption, header, detail, kUnit, line, operation, recobase::kIconError);
}

}  // namespace

// Both addresses belong to the window, hence the + 1: 0x1000 to 0x1FFF gives a size of 0x1000. An
// end below the start gives size 0, and every offset is then refused.
TRecoDataManagament::TRecoDataManagament(TMemoryStream* stream, std::uint32_t startAddress, std::uint32_t endAddress,
                                         std::uint32_t dataBlockSize, bool littleEndian)
    : m_pMemoryStream(stream),
      m_dwStartAddress(startAddress),
      m_dwEndAddress(endAddress),
      m_dwDataBlockSize(dataBlockSize),
      m_dwSize(endAddress >= startAddress ? endAddress - startAddress + 1 : 0),
      m_bLittleEndian(littleEndian) {
  QOR_TRACE("TRecoDataManagament::TRecoDataManagament");
}

TRecoDataManagament::~TRecoDataManagament() { QOR_TRACE("TRecoDataManagament::~TRecoDataManagament"); }

bool TRecoDataManagament::CheckMemoryStreamExist() {
  QOR_TRACE("TRecoDataManagament::CheckMemoryStreamExist");
  // ReadAt uses the stream without testing it, so this check has to come before any path that
  // leads there.
  if (m_pMemoryStream != nullptr) return true;
  refuse("No valid data area available.", "Error", "", __LINE__, "TRecoDataManagament::CheckMemoryStreamExist");
  return false;
}

bool TRecoDataManagament::CheckDataBlockSize() {
  QOR_TRACE("TRecoDataManagament::CheckDataBlockSize");
  // With a size of 0 every index would map to the start address and a walk over the sub-blocks
  // would never advance.
  if (m_dwDataBlockSize != 0) return true;
  refuse("Size of data subarea is zero.", "Fehler", "Variable m_dwDataBlockSize = 0", __LINE__,
         "TRecoDataManagament::CheckDataBlockSize");
  return false;
}

int TRecoDataManagament::ReadAt(std::uint32_t offset, unsigned char* buffer, int count) {
  // The stream addresses its bytes with an int; an offset beyond that lies beyond any stream.
  if (offset > static_cast<std::uint32_t>(INT_MAX)) return 0;
  // The position is set before each read, so callers need not care where an earlier read left the
  // stream. The result is the count really read, which they must compare with the count they asked
  // for.
  m_pMemoryStream->SetPosition(static_cast<int>(offset));
  return m_pMemoryStream->Read(buffer, count);
}

// Reads a value of size bytes (1, 2 or 4) at the offset; the whole value must lie inside the window.
bool TRecoDataManagament::ReadValue(std::uint32_t offset, int size, std::uint32_t& value, const char* operation) {
  struct Texts {
    const char* outOfRange;
    const char* notRead;
  };
  static constexpr Texts kByte{"The readable byte is out of range.", "The byte could not read."};
  static constexpr Texts kWord{"The readable word is out of range.", "The word could not read."};
  static constexpr Texts kDWord{"The readable dword is out of range.", "The dword could not read."};
  const Texts& texts = size == 1 ? kByte : size == 2 ? kWord : kDWord;
  if (!CheckMemoryStreamExist()) return false;
  // The sum is formed in 64 bits so that an offset near 0xFFFFFFFF cannot wrap to a small number
  // and pass. In a window of 0x10 bytes a dword at offset 0x0C reaches 0x10 and is accepted, one
  // at 0x0D reaches 0x11 and is refused.
  if (std::uint64_t{offset} + static_cast<unsigned>(size) > m_dwSize) {
    refuse(texts.outOfRange, "Error",
           formatText("Auszulesende Byte-Position relativ zur Block-Startadresse: 0x%04X\r\nAdressbereich "
                      "Memory-Stream: 0x%04X - 0x%04X",
                      offset, m_dwStartAddress, m_dwEndAddress),
           __LINE__, operation);
    return false;
  }
  unsigned char bytes[4] = {};
  // The window comes from the addresses given, not from the stream's length, so a value inside the
  // window can still lie beyond the data held.
  if (ReadAt(offset, bytes, size) != size) {
    refuse(texts.notRead, "Error",
           formatText("Auszulesende Byte-Position relativ zur Block-Startadresse: 0x%04X\r\nAdressbereich "
                      "auszulesender Block: 0x%04X - 0x%04X",
                      offset, m_dwStartAddress, m_dwEndAddress),
           __LINE__, operation);
    return false;
  }
  std::uint32_t v = 0;
  // Starts with the last byte, which makes the first one the lowest: bytes 34 12 give 0x12, then
  // 0x1234. The result does not depend on the byte order of the machine running this.
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | bytes[i];
  // For big-endian data the assembled value is turned round, so 34 12 becomes 0x3412. A word is
  // swapped in 16 bits, since a dword swap would push it into the upper half; a single byte has no
  // order.
  if (!m_bLittleEndian && size == 2) {
    auto word = static_cast<unsigned short>(v);
    SwapWord(word);
    v = word;
  } else if (!m_bLittleEndian && size == 4) {
    SwapDWord(v);
  }
  // Assigned only on success, so after a refusal the caller's variable keeps its old value.
  value = v;
  return true;
}

bool TRecoDataManagament::AddressInWindow(std::uint32_t address, int size, const char* operation) {
  // Tests the first and the last byte of the value, again in 64 bits. With a window of 0x1000 to
  // 0x10FF a word at 0x10FE fits, one at 0x10FF does not.
  if (address >= m_dwStartAddress && std::uint64_t{address} + static_cast<unsigned>(size) - 1 <= m_dwEndAddress)
    return true;
  refuse("Data could not read.", "Error",
         formatText("Auszulesende Adresse liegt auserhalb des Speicherblocks!\r\nSpeicherblock:  0x%04X - "
                    "0x%04X\r\nAuszulesende Adresse: 0x%04X",
                    m_dwStartAddress, m_dwEndAddress, address),
         __LINE__, operation);
  return false;
}

bool TRecoDataManagament::GetByte(std::uint32_t offset, unsigned char& value) {
  QOR_TRACE("TRecoDataManagament::GetByte");
  std::uint32_t v = 0;
  if (!ReadValue(offset, 1, v, "TRecoDataManagament::GetByte")) return false;
  value = static_cast<unsigned char>(v);
  return true;
}

bool TRecoDataManagament::GetByteFromAddr(std::uint32_t address, unsigned char& value) {
  QOR_TRACE("TRecoDataManagament::GetByteFromAddr");
  if (!AddressInWindow(address, 1, "TRecoDataManagament::GetByteFromAddr")) return false;
  // The check above guarantees that the address is not below the start, so the subtraction cannot
  // wrap.
  return GetByte(address - m_dwStartAddress, value);
}

bool TRecoDataManagament::GetWord(std::uint32_t offset, unsigned short& value) {
  QOR_TRACE("TRecoDataManagament::GetWord");
  std::uint32_t v = 0;
  if (!ReadValue(offset, 2, v, "TRecoDataManagament::GetWord")) return false;
  value = static_cast<unsigned short>(v);
  return true;
}

bool TRecoDataManagament::GetWordFromAddr(std::uint32_t address, unsigned short& value) {
  QOR_TRACE("TRecoDataManagament::GetWordFromAddr");
  if (!AddressInWindow(address, 2, "TRecoDataManagament::GetWordFromAddr")) return false;
  return GetWord(address - m_dwStartAddress, value);
}

bool TRecoDataManagament::GetDWord(std::uint32_t offset, std::uint32_t& value) {
  QOR_TRACE("TRecoDataManagament::GetDWord");
  return ReadValue(offset, 4, value, "TRecoDataManagament::GetDWord");
}

bool TRecoDataManagament::GetDWordFromAddr(std::uint32_t address, std::uint32_t& value) {
  QOR_TRACE("TRecoDataManagament::GetDWordFromAddr");
  if (!AddressInWindow(address, 4, "TRecoDataManagament::GetDWordFromAddr")) return false;
  return GetDWord(address - m_dwStartAddress, value);
}

bool TRecoDataManagament::ExtractBits(unsigned char byte, unsigned char firstBit, unsigned char count,
                                      const char* header, const char* operation, unsigned char& value) {
  // Both operands are promoted to int, so the sum cannot wrap at 256. Start 4 with 4 bits is the
  // last fit; start 5 with 4 bits gives 9 and is refused. A count of 0 passes and yields 0.
  if (firstBit + count > 8) {
    refuse("The bits could not read.\r\nThe stated count of bits at the stated start position is to large.", header,
           formatText("Anzahl ausulesender Bits: %01d\r\nStart-Position(Byte = Bit 7...Bit 0): %01d", count, firstBit),
           __LINE__, operation);
    return false;
  }
  // Bit 0 is the lowest. For byte 0xB4, first bit 2 and count 3 the mask is 7 << 2 = 0x1C, the
  // masked byte 0x14 and the result 5.
  const unsigned mask = ((1u << count) - 1) << firstBit;
  value = static_cast<unsigned char>((byte & mask) >> firstBit);
  return true;
}

bool TRecoDataManagament::GetBits(std::uint32_t offset, unsigned char firstBit, unsigned char count,
                                  unsigned char& value) {
  QOR_TRACE("TRecoDataManagament::GetBits");
  // GetByte would refuse this offset too; testing here makes the message name GetBits as the
  // operation.
  if (offset >= m_dwSize) {
    refuse("The readable byte is out of range.", "Error",
           formatText("Auszulesende Byte-Position relativ zur Block-Startadresse: 0x%04X\r\nAdressbereich "
                      "Memory-Stream: 0x%04X - 0x%04X",
                      offset, m_dwStartAddress, m_dwEndAddress),
           __LINE__, "TRecoDataManagament::GetBits");
    return false;
  }
  unsigned char byte = 0;
  if (!GetByte(offset, byte)) return false;
  return ExtractBits(byte, firstBit, count, "Fehler", "TRecoDataManagament::GetBits", value);
}

bool TRecoDataManagament::GetBitsFromAddr(std::uint32_t address, unsigned char firstBit, unsigned char count,
                                          unsigned char& value) {
  QOR_TRACE("TRecoDataManagament::GetBitsFromAddr");
  if (!AddressInWindow(address, 1, "TRecoDataManagament::GetBitsFromAddr")) return false;
  unsigned char byte = 0;
  // Repeats the address test just passed, which was made first so that a refusal names this
  // method.
  if (!GetByteFromAddr(address, byte)) return false;
  return ExtractBits(byte, firstBit, count, "Error", "TRecoDataManagament::GetBitsFromAddr", value);
}

bool TRecoDataManagament::GetMemoryBlock(std::uint32_t address, std::uint32_t length, TMemoryStream* target) {
  QOR_TRACE("TRecoDataManagament::GetMemoryBlock");
  constexpr const char* op = "TRecoDataManagament::GetMemoryBlock";
  if (!CheckMemoryStreamExist()) return false;
  // Used for the message text alone. It is 32 bits wide and can wrap, so the range test below
  // works from address and length instead.
  const std::uint32_t last = address + length - 1;
  const AnsiString run =
      formatText("Adressbereich Memory-Stream: 0x%04X - 0x%04X \r\nAdressbereich auszulesender Block: 0x%04X - 0x%04X",
                 m_dwStartAddress, m_dwEndAddress, address, last);
  // Compares the positions just behind the block and just behind the window. For 0x1000 to 0x1FFF,
  // address 0x1F00 with length 0x100 gives 0x2000 on both sides and passes; length 0x101 is
  // refused.
  if (address < m_dwStartAddress || std::uint64_t{address} + length > std::uint64_t{m_dwEndAddress} + 1) {
    refuse("The readable data subarea is out of range.", "Error", run, __LINE__, op);
    return false;
  }
  const std::uint32_t offset = address - m_dwStartAddress;
  // Catches an empty block directly behind the window: address 0x2000 with length 0 passes the
  // test above, but its offset 0x1000 equals the size.
  if (offset >= m_dwSize) {
    refuse("The readable data subarea is out of range.", "Error",
           run + formatText("\r\nStart-Position (Offset) zum Blockanfang: 0x%04X", offset), __LINE__, op);
    return false;
  }
  // Only a complete block reaches the target, so a refused read leaves it as it was.
  const std::uint64_t held = static_cast<std::uint64_t>(m_pMemoryStream->Size());
  // Testing the offset first keeps the unsigned subtraction from wrapping when the stream ends
  // before the block begins.
  const std::uint64_t available = offset < held ? held - offset : 0;
  std::vector<unsigned char> bytes;
  int copied = 0;
  if (target != nullptr && available >= length && length <= static_cast<std::uint32_t>(INT_MAX)) {
    bytes.resize(length);
    copied = ReadAt(offset, bytes.data(), static_cast<int>(length));
    // A short write counts as nothing copied, so the comparison below refuses it. The target is
    // neither cleared nor rewound here; that is up to the caller.
    if (copied == static_cast<int>(length) && target->Write(bytes.data(), copied) != copied) copied = 0;
  } else if (target != nullptr) {
    // Nothing is copied in this branch; the number only tells the message how much was there. With
    // 0x80 bytes left for a block of 0x100 it reports 128.
    copied = static_cast<int>(std::min<std::uint64_t>(available, INT_MAX));
  }
  // A null target leaves copied at 0, so any length other than 0 is refused here.
  if (static_cast<std::uint32_t>(copied) != length) {
    refuse("The data subarea could not read complete.", "Error",
           formatText("Gr\xF6sse auszulesender Speicher-Block: %04u\r\nGr\xF6sse ausgelesener Speicher-Block: %04d",
                      length, copied),
           __LINE__, op);
    return false;
  }
  return true;
}

bool TRecoDataManagament::GetSubBlock(std::uint64_t index, TMemoryStream* target) {
  // The product is formed in 64 bits, which a 32-bit index and block size cannot overflow. Start
  // 0x1000, size 0x20 and index 3 give 0x1060.
  const std::uint64_t address = m_dwStartAddress + index * m_dwDataBlockSize;
  // The cast below keeps only the low 32 bits, so 0x100001000 would turn into 0x1000 and could
  // read a wrong block that lies inside the window.
  if (address > UINT32_MAX) {
    refuse("The readable data subarea is out of range.", "Error",
           formatText("Adressbereich Memory-Stream: 0x%04X - 0x%04X \r\nAdressbereich auszulesender Block: 0x%04llX - "
                      "0x%04llX",
                      m_dwStartAddress, m_dwEndAddress, static_cast<unsigned long long>(address),
                      static_cast<unsigned long long>(address + m_dwDataBlockSize - 1)),
           __LINE__, "TRecoDataManagament::GetMemoryBlock");
    return false;
  }
  return GetMemoryBlock(static_cast<std::uint32_t>(address), m_dwDataBlockSize, target);
}

bool TRecoDataManagament::GetFirst(TMemoryStream* target) {
  QOR_TRACE("TRecoDataManagament::GetFirst");
  if (!CheckMemoryStreamExist() || !CheckDataBlockSize()) return false;
  // Reset before the read, so if the first block is refused, GetNext tries block 0 again; after a
  // success it continues with block 1.
  m_dwBlockIndex = 0;
  if (!GetSubBlock(0, target)) return false;
  m_dwBlockIndex = 1;
  return true;
}

bool TRecoDataManagament::GetNext(TMemoryStream* target) {
  QOR_TRACE("TRecoDataManagament::GetNext");
  if (!CheckMemoryStreamExist() || !CheckDataBlockSize()) return false;
  // The index moves on only after a complete read, so a failed call stays at the same block. An
  // incomplete last block is refused: with a window of 0x100 and blocks of 0x30, indexes 0 to 4
  // succeed and 5 would end at 0x120. Running past the end shows a message box too, so a caller
  // that wants none must count the blocks.
  if (!GetSubBlock(m_dwBlockIndex, target)) return false;
  ++m_dwBlockIndex;
  return true;
}

bool TRecoDataManagament::GetIndex(std::uint32_t index, TMemoryStream* target) {
  QOR_TRACE("TRecoDataManagament::GetIndex");
  if (!CheckMemoryStreamExist() || !CheckDataBlockSize()) return false;
  // Leaves the block index alone, so single blocks can be fetched in the middle of a GetFirst and
  // GetNext walk.
  return GetSubBlock(index, target);
}

void TRecoDataManagament::SwapWord(unsigned short& value) {
  QOR_TRACE("TRecoDataManagament::SwapWord");
  value = static_cast<unsigned short>(((value & 0xFF) << 8) | (value >> 8));
}

void TRecoDataManagament::SwapDWord(std::uint32_t& value) {
  QOR_TRACE("TRecoDataManagament::SwapDWord");
  // Each term moves one byte to its mirrored place: 0x11223344 gives 0x44000000, 0x330000, 0x2200
  // and 0x11, together 0x44332211.
  value = ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
}
