#pragma once
// One address window of a device memory image: a data byte and a patch flag
// for every address. A patched byte is image content (given by a record, an
// insert or an explicit set); an unpatched one is only filler. The window can
// be moved by an offset; the bytes keep their indexes when it moves.
//
// Every failed check shows the class's error box and then throws E_ErrorStr
// carrying the same text.
#include <cstdint>
#include <memory>
#include <vector>

#include "AnsiString.h"
#include "E_ErrorStr.h"
#include "SegmentArrays.h"

class TMemoryStream;
struct _EIB_DOWNLOAD_IMAGE_SEGMENT;

class TCdiHexData {
 public:
  // The window dwOrgStart..dwOrgEnd (both inclusive), moved by dwAddrOffset.
  // Refused: an end below the start, a window of 2^32 bytes, a moved window that leaves the 32-bit range.
  TCdiHexData(std::uint32_t dwOrgStart, std::uint32_t dwOrgEnd, std::uint32_t dwAddrOffset, unsigned char ucFillByte,
              unsigned char ucChkSumBase);
  ~TCdiHexData();
  TCdiHexData(const TCdiHexData&) = delete;
  TCdiHexData& operator=(const TCdiHexData&) = delete;

  // Window and mask as a whole.
  void SetOffset(std::uint32_t dwAddrOffset);
  void SetPatchAllData();
  void ClrPatchForData(unsigned char value);
  void ClrPatchForData(unsigned char value, std::uint32_t dwAddrVon, std::uint32_t dwAddrBis);
  std::unique_ptr<TCdiHexData> Dup() const;
  void DupCopyPatchData(std::uint32_t _cbBufferSize, const unsigned char* patch, const unsigned char* daten);

  // Merging: position by position (answers how many patched bytes changed
  // value), or address by address over count addresses from dwAddr.
  std::uint32_t Insert(const TCdiHexData& other);
  void Insert(const TCdiHexData& other, std::uint32_t dwAddr, std::uint32_t count);

  // Addressed access; an address outside the window in effect is reported by GetPointer.
  bool IsValidAddr(std::uint32_t dwAddr) const;
  unsigned char* GetPointer(unsigned char* array, std::uint32_t dwAddr) const;
  [[noreturn]] void ThrowGPE(std::uint32_t dwAddr, const AnsiString& text) const;
  bool GetPatch(std::uint32_t dwAddr) const;
  void SetPatch(std::uint32_t dwAddr);
  void ClrPatch(std::uint32_t dwAddr);
  unsigned char GetData(std::uint32_t dwAddr) const;
  void SetData(std::uint32_t dwAddr, unsigned char value);
  std::uint32_t Size() const { return cbBufferSize; }
  unsigned char* Data() { return pDaten.data(); }
  const unsigned char* Data() const { return pDaten.data(); }
  unsigned char* Patch() { return pPatch.data(); }
  const unsigned char* Patch() const { return pPatch.data(); }
  void Insert(std::uint32_t dwAddr, unsigned char value);
  // High byte at dwAddr, low byte at dwAddr + 1.
  void Insert(std::uint32_t dwAddr, unsigned short word);
  void Insert(std::uint32_t dwAddr, const unsigned char* data, unsigned short count);
  std::uint32_t PatchAnzahl() const;
  std::uint32_t PatchAnzahl(std::uint32_t dwAddr, std::uint32_t count) const;
  // Start value minus the byte sum (patched or not).
  unsigned char Checksumme8Bit(unsigned char start) const;
  unsigned char Checksumme8Bit(std::uint32_t dwAddr, std::uint32_t count, unsigned char start) const;
  unsigned short Checksumme16Bit(unsigned short start) const;
  unsigned short Checksumme16Bit(std::uint32_t dwAddr, std::uint32_t count, unsigned short start) const;
  // The patched bytes of the other image, at their addresses.
  void Add(const TCdiHexData& other);
  // Keeps flagged only the bytes that differ from the earlier image; false after a reported error.
  bool PatchAbgleich(const TCdiHexData* earlier);
  // Hands the window to an ETS2 download segment: its first and last address,
  // a copy of the data and a write mask (0xFF where patched, 0x00 elsewhere).
  // The segment's other fields stay the caller's. The two new arrays belong
  // to the holder answered, which the caller keeps while the segment is used.
  [[nodiscard]] recobase::SegmentArrays MakeSegmentDataUndMask(_EIB_DOWNLOAD_IMAGE_SEGMENT* segment) const;

  // Record lines. The line reader drops every CR and ends a line at LF.
  static bool ReadZeile(TMemoryStream* stream, AnsiString& line);
  unsigned char HexNibble(const char* text) const;
  unsigned char HexByte(const char* text) const;
  unsigned short HexWord(const char* text) const;
  // data must hold 252 bytes.
  bool AuswertungS1(const AnsiString& line, std::uint32_t* address, int* count, unsigned char* data) const;
  // data must hold 255 bytes. Answers the record kind: 0 data, 1 address base set, 2 end of file.
  unsigned char AuswertungIntelHex(const AnsiString& line, std::uint32_t* base, std::uint32_t* address, int* count,
                                   unsigned char* data) const;

  // Sections of an x19 image. An empty section name reads the records from the start of the stream.
  bool Read(TMemoryStream* stream, const AnsiString& section);
  bool MakePatchData(TMemoryStream* stream);
  bool ReadAdd(TMemoryStream* stream, const AnsiString& section);

  // The patched bytes as Intel-HEX, optionally inside the tag lines of a section.
  bool Write(TMemoryStream* stream, const AnsiString& section, const AnsiString& extraLine);
  void WriteData(TMemoryStream* stream, std::uint32_t& runStart, std::uint32_t& base, unsigned char& checksum,
                 AnsiString& hexText);
  void WriteOffset(TMemoryStream* stream, std::uint32_t address, std::uint32_t& base);
  bool WriteZeile(TMemoryStream* stream, AnsiString& line);

  // The download's rules, chosen when the download creates its images: no
  // Intel-HEX, an S1 record below the window is an error (not clipped), the
  // record pass answers false instead of throwing, and the reports are
  // captioned "<operation>()-Error" and name the unit CdiHexData.
  void SetDownloadRules(bool on) { downloadRules_ = on; }
  bool DownloadRules() const { return downloadRules_; }

  // Pages of 128 bytes from 0x8000, copied out of the window: page iPage
  // starts at 0x8000 + 128 x iPage; its checksum byte lies in the device at
  // 0x7000 + its page number. Blocks are the page's runs of flagged bytes,
  // cut into pieces of at most 11 bytes.
  static constexpr std::uint32_t kPageSize = 128;
  static constexpr std::uint32_t kBlockSize = 11;
  bool SetPage(std::int32_t iPage);
  bool LoadPage();
  unsigned char PageCheckSumme() const;
  unsigned char PageNumber() const;
  std::uint32_t PageCheckSummeAddr() const;
  bool FirstPageBlock();
  bool NextPageBlock();
  std::uint32_t PageStart() const { return dwPageStart; }
  std::uint32_t BlockStart() const { return dwBlockStart; }
  std::uint32_t BlockEnd() const { return dwBlockEnd; }
  std::uint32_t BlockLength() const { return cbBlock; }
  const unsigned char* BlockData() const { return abBlock; }

  // Read access to the window and the state of the last section read.
  std::uint32_t AddrStart() const { return dwAddrStart; }
  std::uint32_t AddrEnd() const { return dwAddrEnd; }
  std::uint32_t AddrOffset() const { return dwAddrOffset; }
  std::uint32_t OrgStart() const { return dwOrgStart; }
  std::uint32_t OrgEnd() const { return dwOrgEnd; }
  unsigned char FillByte() const { return ucFillByte; }
  unsigned char ChkSumBase() const { return ucChkSumBase; }
  std::uint32_t SectionPos() const { return dwSectionPos; }
  std::uint32_t LineCount() const { return dwLineCount; }

  AnsiString Name;
  AnsiString Info;

 private:
  // The class's error report: box, then E_ErrorStr with the same text.
  [[noreturn]] void Report(const char* operation, const AnsiString& firstLine, int sourceLine) const;
  // Up to width hexadecimal digits; a record field (whole) must be exactly width digits.
  unsigned ScanHex(const char* text, int width, bool whole, const char* operation) const;
  unsigned char RecordByte(const AnsiString& line, std::size_t pos) const;
  unsigned short RecordWord(const AnsiString& line, std::size_t pos) const;
  std::uint32_t CheckedIndex(std::uint32_t dwAddr) const;
  void Store(std::uint32_t address, const unsigned char* data, int count);
  bool PatchPass(TMemoryStream* stream);

  std::uint32_t dwAddrStart = 0;
  std::uint32_t dwAddrEnd = 0;
  std::uint32_t dwAddrOffset = 0;
  unsigned char ucFillByte = 0;
  unsigned char ucChkSumBase = 0;
  std::uint32_t dwSectionPos = 0;
  std::uint32_t dwOrgStart = 0;
  std::uint32_t dwOrgEnd = 0;
  std::uint32_t cbBufferSize = 0;
  std::vector<unsigned char> pPatch;
  std::vector<unsigned char> pDaten;
  std::uint32_t dwLineCount = 0;
  bool downloadRules_ = false;
  // The current page and block.
  std::vector<unsigned char> pageDaten;
  std::vector<unsigned char> pagePatch;
  std::uint32_t dwPageStart = 0;
  std::uint32_t dwBlockStart = 0;
  std::uint32_t dwBlockEnd = 0;
  unsigned char abBlock[kBlockSize] = {};
  std::uint32_t cbBlock = 0;
  std::uint32_t blockCursor = 0;
};
