#pragma once
// Builds Intel-HEX record lines (":", count, 16-bit address, type, data,
// two's complement checksum, CR LF) with 20-bit extended segment addressing.
// It remembers the segment base of the last segment record it built.
#include <cstdint>

#include "AnsiString.h"

class TAsmIntelHex {
 public:
  TAsmIntelHex() = default;
  ~TAsmIntelHex() = default;

  AnsiString Hex(unsigned char value);
  // Replaces line with one record; only the lowest 16 bits of address count.
  void MakeRecord(AnsiString& line, unsigned char type, std::uint32_t address, const unsigned char* data,
                  unsigned char count);
  // The type-02 record of the 64 KiB segment holding address (at most 0xFFFFF); sets the segment base.
  void Make16ByteOffset(AnsiString& line, std::uint32_t address);
  // A type-00 record at address minus the segment base (at most 0xFFFF).
  void MakeDataRecord(AnsiString& line, std::uint32_t address, const unsigned char* data, unsigned char count);
  // ":00000001FF" CR LF.
  void MakeEndRecord(AnsiString& line);

  std::uint32_t SegmentBase() const { return dwSegment_; }

 private:
  friend class TAssembler;

  std::uint32_t dwSegment_ = 0;
  unsigned char ucChkSumStart_ = 0;
};
