#pragma once
// Records that pass between the link and its callers: ETS2's information,
// the programming record of the download command, ADM1 procedure entries and
// download image segments.
#include <array>
#include <cstdint>

#include "AnsiString.h"

// Facts ETS2 gives about itself (GetEtsInfo).
struct tagETSINFO {
  int EtsVersion = 0;
  AnsiString EtsWorkDir;
  AnsiString ModulName;
  AnsiString DllWorkDir;
  int FirstNumber = 0;
  int SecondNumber = 0;
  // ETS2's file version record as ETS2 sent it: thirteen 32-bit words of the
  // fixed file-information layout; words 2 and 3 hold the file version.
  std::array<std::uint8_t, 52> FileVersion{};
};

// What ETS2 shall program from its own database; carried whole, never read.
struct tagEIB_BASE_PROGRAMMING {
  std::array<std::uint8_t, 12> bytes{};
};

// One 16-byte entry of an ADM1 command list: byte 0 the command code, the
// rest its operands. A list is the header entry, Connect, the commands, End.
struct EIB_PROCEDURE {
  std::uint8_t abEntry[16] = {};
};
static_assert(sizeof(EIB_PROCEDURE) == 16);
inline constexpr std::uint8_t ADM1_Connect = 0x0E;
inline constexpr std::uint8_t ADM1_End = 0xFF;

// One segment of a memory image; segments form a chain. On the wire it is a
// 26-byte record whose pointer fields are sent as zero (they mean nothing in
// another process), followed by the data and the mask bytes.
struct _EIB_DOWNLOAD_IMAGE_SEGMENT {
  _EIB_DOWNLOAD_IMAGE_SEGMENT* lpNext = nullptr;
  std::int16_t snSegmentType = 0;
  std::int16_t snReserved1 = 0;
  std::int16_t snReserved2 = 0;
  std::uint32_t dwStartAddress = 0;
  std::uint32_t dwEndAddress = 0;  // inclusive
  std::uint8_t* lpData = nullptr;  // dwEndAddress - dwStartAddress + 1 bytes
  std::uint8_t* lpMask = nullptr;  // as many: 0xFF write the byte, 0x00 leave it
};
inline constexpr std::uint32_t kEibSegmentRecordSize = 26;
