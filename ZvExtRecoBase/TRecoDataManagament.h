#pragma once
// A read-only, typed view on the bytes of one memory window held in a memory
// stream (stream position 0 = the window's first address). Values are read
// by offset into the window or by device address; 16- and 32-bit values are
// taken high byte first unless the view is little-endian. A refused read is
// shown in the detail error box and answered with false; the output is then
// left as it was. The stream stays the caller's and must outlive the view.
#include <cstdint>

class TMemoryStream;

class TRecoDataManagament {
 public:
  TRecoDataManagament(TMemoryStream* stream, std::uint32_t startAddress, std::uint32_t endAddress,
                      std::uint32_t dataBlockSize, bool littleEndian);
  ~TRecoDataManagament();

  bool GetByte(std::uint32_t offset, unsigned char& value);
  bool GetByteFromAddr(std::uint32_t address, unsigned char& value);
  bool GetWord(std::uint32_t offset, unsigned short& value);
  bool GetWordFromAddr(std::uint32_t address, unsigned short& value);
  bool GetDWord(std::uint32_t offset, std::uint32_t& value);
  bool GetDWordFromAddr(std::uint32_t address, std::uint32_t& value);
  // count bits whose least significant one is firstBit (bit 7 = most significant of the byte).
  bool GetBits(std::uint32_t offset, unsigned char firstBit, unsigned char count, unsigned char& value);
  bool GetBitsFromAddr(std::uint32_t address, unsigned char firstBit, unsigned char count, unsigned char& value);
  // Appends length bytes from the address on at the target's position; a refused read leaves the target as it was.
  bool GetMemoryBlock(std::uint32_t address, std::uint32_t length, TMemoryStream* target);
  // Sub-blocks of m_dwDataBlockSize bytes, appended to the target.
  bool GetFirst(TMemoryStream* target);
  bool GetNext(TMemoryStream* target);
  bool GetIndex(std::uint32_t index, TMemoryStream* target);
  bool CheckMemoryStreamExist();
  bool CheckDataBlockSize();
  static void SwapWord(unsigned short& value);
  static void SwapDWord(std::uint32_t& value);

 private:
  // Reads up to count bytes at the offset; answers how many were read.
  int ReadAt(std::uint32_t offset, unsigned char* buffer, int count);
  bool ReadValue(std::uint32_t offset, int size, std::uint32_t& value, const char* operation);
  bool AddressInWindow(std::uint32_t address, int size, const char* operation);
  bool GetSubBlock(std::uint64_t index, TMemoryStream* target);
  bool ExtractBits(unsigned char byte, unsigned char firstBit, unsigned char count, const char* header,
                   const char* operation, unsigned char& value);

  TMemoryStream* m_pMemoryStream;
  std::uint32_t m_dwStartAddress;
  std::uint32_t m_dwEndAddress;
  std::uint32_t m_dwDataBlockSize;
  std::uint32_t m_dwBlockIndex = 0;
  // 0 when the window is empty or reversed, so that every read is refused.
  std::uint32_t m_dwSize;
  bool m_bLittleEndian;
};
