/*
 * Keeps a memory image as two parallel arrays, data bytes and patch flags, both indexed by address
 * minus window start, and moves it between hex text, other images and download segments. Reading
 * goes from the section search through a line loop to one of two record parsers, and bytes are
 * stored once their range is checked. Writing walks the flags and gathers runs into Intel-HEX
 * records. The page calls work on a copied page, so a page must be loaded before its checksum or
 * blocks are asked for. Failed checks go through Report, which does not return.
 */
#include "TCdiHexData.h"

#include <algorithm>
#include <climits>

#include "Bytes.h"
#include "EtsRecords.h"
#include "FormatText.h"
#include "Prompt.h"
#include "SRecordLine.h"
#include "TMemoryStream.h"

using recobase::formatText;

namespace {

// The source unit named in every report of the class.
constexpr const char* kUnit = "CdiHexData2";
constexpr const char* kDownloadUnit = "CdiHexData";
// Kept in 64 bits so that sums of addresses can be compared with it before they are cut to 32
// bits.
constexpr std::uint64_t kAddressSpace = std::uint64_t{1} << 32;

// Space and the codes 0x09 to 0x0D, tested directly so that the result does not depend on the
// locale.
constexpr bool isScanBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

AnsiString hexPair(unsigned char value) { return formatText("%02X", value); }

}  // namespace

// ---------------------------------------------------------------------------
// Construction, window and error report

TCdiHexData::TCdiHexData(std::uint32_t orgStart, std::uint32_t orgEnd, std::uint32_t addrOffset, unsigned char fillByte,
                         unsigned char chkSumBase)
    : dwAddrStart(orgStart + addrOffset),
      dwAddrEnd(orgEnd + addrOffset),
      dwAddrOffset(addrOffset),
      ucFillByte(fillByte),
      ucChkSumBase(chkSumBase),
      dwOrgStart(orgStart),
      dwOrgEnd(orgEnd) {
  if (orgEnd < orgStart)
    Report("TCdiHexData::TCdiHexData", formatText("dwOrgEnd=0x%06X < dwOrgStart=0x%06X", orgEnd, orgStart), __LINE__);
  // The full range 0 to 0xFFFFFFFF would need a size of 2^32, which becomes 0 in the 32-bit
  // cbBufferSize and would leave the arrays empty.
  if (std::uint64_t{orgEnd} - orgStart + 1 >= kAddressSpace)
    Report("TCdiHexData::TCdiHexData",
           formatText("dwOrgEnd=0x%06X - dwOrgStart=0x%06X: window of 2^32 bytes", orgEnd, orgStart), __LINE__);
  if (std::uint64_t{orgEnd} + addrOffset >= kAddressSpace)
    Report("TCdiHexData::TCdiHexData",
           formatText("dwOrgEnd=0x%06X + dwAddrOffset=0x%06X > 0xFFFFFFFF", orgEnd, addrOffset), __LINE__);
  // Both ends are inclusive: 0x4000 to 0x40FF gives 256 bytes. The size never changes afterwards,
  // so an index below cbBufferSize fits both arrays for the life of the object.
  cbBufferSize = dwAddrEnd - dwAddrStart + 1;
  pPatch.assign(cbBufferSize, 0);
  pDaten.assign(cbBufferSize, ucFillByte);
}

TCdiHexData::~TCdiHexData() = default;

void TCdiHexData::Report(const char* operation, const AnsiString& firstLine, int sourceLine) const {
  AnsiString caption = operation;
  // Under the download rules a range error is captioned with GetPointer in place of ThrowGPE, and
  // every operation name gets a pair of parentheses.
  if (downloadRules_) caption = (caption == "TCdiHexData::ThrowGPE" ? "TCdiHexData::GetPointer" : caption) + "()";
  AnsiString text = firstLine + "\n";
  text += "TCdiHexData::Name: '" + Name + "'\n";
  text += "TCdiHexData::Info: '" + Info + "'\n";
  text += "\n";
  text += AnsiString("File: ") + (downloadRules_ ? kDownloadUnit : kUnit) + "\n";
  text += "Line: " + IntToStr(sourceLine) + "\n";
  platform::messageBox(text, caption + "-Error", platform::Buttons::Ok, platform::Icon::Error);
  throw E_ErrorStr(text);
}

void TCdiHexData::SetOffset(std::uint32_t addrOffset) {
  // A window moved past the end of the address space would wrap and alias other addresses.
  if (std::uint64_t{dwOrgEnd} + addrOffset >= kAddressSpace)
    Report("TCdiHexData::SetOffset",
           formatText("dwOrgEnd=0x%06X + dwAddrOffset=0x%06X > 0xFFFFFFFF", dwOrgEnd, addrOffset), __LINE__);
  // Reached only after the check, so a refused offset leaves the old window in effect. The arrays
  // are not touched: the byte at index 5 simply answers to a new address. Addresses a caller
  // computed before the move no longer fit.
  dwAddrOffset = addrOffset;
  dwAddrStart = dwOrgStart + addrOffset;
  dwAddrEnd = dwOrgEnd + addrOffset;
}

void TCdiHexData::SetPatchAllData() { std::fill(pPatch.begin(), pPatch.end(), 1); }

// Unflags every byte holding the given value, for instance filler that should not count as
// content. The data bytes stay as they are.
void TCdiHexData::ClrPatchForData(unsigned char value) {
  for (std::uint32_t i = 0; i < cbBufferSize; ++i)
    if (pDaten[i] == value) pPatch[i] = 0;
}

void TCdiHexData::ClrPatchForData(unsigned char value, std::uint32_t dwAddrVon, std::uint32_t dwAddrBis) {
  constexpr const char* op = "TCdiHexData::ClrPatchForData";
  if (dwAddrVon > dwAddrBis) Report(op, "dwAddrVon > dwAddrBis", __LINE__);
  if (dwAddrVon < dwAddrStart) Report(op, "dwAddrVon < dwAddrStart", __LINE__);
  if (dwAddrVon > dwAddrEnd) Report(op, "dwAddrVon > dwAddrEnd", __LINE__);
  if (dwAddrBis < dwAddrStart) Report(op, "dwAddrBis < dwAddrStart", __LINE__);
  if (dwAddrBis > dwAddrEnd) Report(op, "dwAddrBis > dwAddrEnd", __LINE__);
  // Addresses become indexes here: with the window at 0x4000, the range 0x4010 to 0x401F runs over
  // indexes 16 to 31. The inclusive end cannot make the counter wrap, because the window is
  // smaller than 2^32 bytes.
  for (std::uint32_t i = dwAddrVon - dwAddrStart; i <= dwAddrBis - dwAddrStart; ++i)
    if (pDaten[i] == value) pPatch[i] = 0;
}

// Rebuilds the window from the unmoved bounds plus the offset, then overwrites the fresh arrays.
// Only window, bytes, flags and labels go across; the download rules, section position and page
// state start at their defaults in the copy.
std::unique_ptr<TCdiHexData> TCdiHexData::Dup() const {
  auto copy = std::make_unique<TCdiHexData>(dwOrgStart, dwOrgEnd, dwAddrOffset, ucFillByte, ucChkSumBase);
  copy->Name = "Dup: " + Name;
  copy->Info = "Dup: " + Info;
  copy->DupCopyPatchData(cbBufferSize, pPatch.data(), pDaten.data());
  return copy;
}

void TCdiHexData::DupCopyPatchData(std::uint32_t _cbBufferSize, const unsigned char* patch,
                                   const unsigned char* daten) {
  // The given size may be larger than this window, in which case only the leading cbBufferSize
  // bytes are taken. A smaller one is refused because the copy would read past its end.
  if (cbBufferSize > _cbBufferSize) Report("TCdiHexData::DupCopyPatchData", "cbBufferSize > _cbBufferSize", __LINE__);
  if (patch == nullptr || daten == nullptr)
    Report("TCdiHexData::DupCopyPatchData", "pPatch == NULL || pDaten == NULL", __LINE__);
  std::copy(patch, patch + cbBufferSize, pPatch.begin());
  std::copy(daten, daten + cbBufferSize, pDaten.begin());
}

// ---------------------------------------------------------------------------
// Merging

std::uint32_t TCdiHexData::Insert(const TCdiHexData& other) {
  // Only the sizes must agree. Bytes are paired by index, so two windows at different addresses
  // merge position by position.
  if (cbBufferSize != other.cbBufferSize)
    Report("TCdiHexData::Insert", "this->cbBufferSize != Insert->cbBufferSize", __LINE__);
  std::uint32_t changed = 0;
  for (std::uint32_t i = 0; i < cbBufferSize; ++i) {
    if (other.pPatch[i] == 0) continue;
    // Counts a real conflict: flagged on both sides with different values. It must be tested
    // before the next two lines overwrite this side. If 0x12 meets 0x34 the count rises; a byte
    // that was unflagged here is taken over without being counted.
    if (pPatch[i] != 0 && pDaten[i] != other.pDaten[i]) ++changed;
    pPatch[i] = other.pPatch[i];
    pDaten[i] = other.pDaten[i];
  }
  return changed;
}

void TCdiHexData::Insert(const TCdiHexData& other, std::uint32_t dwAddr, std::uint32_t count) {
  for (std::uint32_t k = 0; k < count; ++k) {
    // Here bytes are paired by address, and both windows are range-checked. An address outside the
    // other window throws even where nothing is flagged, while this window is checked only for
    // flagged bytes. Bytes merged before the throw stay merged.
    const std::uint32_t a = dwAddr + k;
    if (other.GetPatch(a)) Insert(a, other.GetData(a));
  }
}

// ---------------------------------------------------------------------------
// Addressed access

bool TCdiHexData::IsValidAddr(std::uint32_t dwAddr) const {
  return cbBufferSize != 0 && dwAddr >= dwAddrStart && dwAddr <= dwAddrEnd;
}

// The gate for single-address access: it turns an address into an index or throws. Testing the
// lower bound first keeps the subtraction from wrapping.
std::uint32_t TCdiHexData::CheckedIndex(std::uint32_t dwAddr) const {
  if (dwAddr < dwAddrStart) ThrowGPE(dwAddr, "dwAddr < dwAddrStart");
  if (dwAddr > dwAddrEnd) ThrowGPE(dwAddr, "dwAddr > dwAddrEnd");
  return dwAddr - dwAddrStart;
}

unsigned char* TCdiHexData::GetPointer(unsigned char* array, std::uint32_t dwAddr) const {
  // A null array is answered with null before the address is looked at, so even an address outside
  // the window raises no report in that case.
  if (array == nullptr) return nullptr;
  return array + CheckedIndex(dwAddr);
}

void TCdiHexData::ThrowGPE(std::uint32_t dwAddr, const AnsiString& text) const {
  Report("TCdiHexData::ThrowGPE",
         "* " + text + " *\n\n" +
             formatText("dwAddr \t\t= 0x%08X\ndwAddrStart \t= 0x%08X\ndwAddrEnd \t= 0x%08X\n", dwAddr, dwAddrStart,
                        dwAddrEnd),
         __LINE__);
}

bool TCdiHexData::GetPatch(std::uint32_t dwAddr) const { return pPatch[CheckedIndex(dwAddr)] != 0; }

void TCdiHexData::SetPatch(std::uint32_t dwAddr) { pPatch[CheckedIndex(dwAddr)] = 1; }

void TCdiHexData::ClrPatch(std::uint32_t dwAddr) { pPatch[CheckedIndex(dwAddr)] = 0; }

unsigned char TCdiHexData::GetData(std::uint32_t dwAddr) const { return pDaten[CheckedIndex(dwAddr)]; }

void TCdiHexData::SetData(std::uint32_t dwAddr, unsigned char value) { pDaten[CheckedIndex(dwAddr)] = value; }

void TCdiHexData::Insert(std::uint32_t dwAddr, unsigned char value) {
  // Flag and byte go together, and the range check in SetPatch comes first, so an invalid address
  // changes neither.
  SetPatch(dwAddr);
  SetData(dwAddr, value);
}

// The word 0x1234 at 0x4000 puts 0x12 at 0x4000 and 0x34 at 0x4001. If dwAddr is the last address
// of the window, the high byte is already stored when the second call throws.
void TCdiHexData::Insert(std::uint32_t dwAddr, unsigned short word) {
  Insert(dwAddr, static_cast<unsigned char>(word >> 8));
  Insert(dwAddr + 1, static_cast<unsigned char>(word & 0xFF));
}

void TCdiHexData::Insert(std::uint32_t dwAddr, const unsigned char* data, unsigned short count) {
  for (unsigned short i = 0; i < count; ++i) Insert(dwAddr + i, data[i]);
}

std::uint32_t TCdiHexData::PatchAnzahl() const {
  return static_cast<std::uint32_t>(std::count_if(pPatch.begin(), pPatch.end(), [](unsigned char f) { return f; }));
}

std::uint32_t TCdiHexData::PatchAnzahl(std::uint32_t dwAddr, std::uint32_t count) const {
  std::uint32_t n = 0;
  for (std::uint32_t k = 0; k < count; ++k)
    if (GetPatch(dwAddr + k)) ++n;
  return n;
}

unsigned char TCdiHexData::Checksumme8Bit(unsigned char start) const {
  return Checksumme8Bit(dwAddrStart, cbBufferSize, start);
}

// Start value minus the byte sum: the low byte of the same sum taken 16 bits wide.
unsigned char TCdiHexData::Checksumme8Bit(std::uint32_t dwAddr, std::uint32_t count, unsigned char start) const {
  return static_cast<unsigned char>(Checksumme16Bit(dwAddr, count, start));
}

unsigned short TCdiHexData::Checksumme16Bit(unsigned short start) const {
  return Checksumme16Bit(dwAddrStart, cbBufferSize, start);
}

unsigned short TCdiHexData::Checksumme16Bit(std::uint32_t dwAddr, std::uint32_t count, unsigned short start) const {
  unsigned short sum = start;
  // The cast keeps the running value modulo 65536, so it may pass below zero: start 0 with the
  // single byte 0x01 gives 0xFFFF. Flags play no part, so filler bytes count as well.
  for (std::uint32_t k = 0; k < count; ++k) sum = static_cast<unsigned short>(sum - GetData(dwAddr + k));
  return sum;
}

// The other image may have a different window, since its indexes are turned back into addresses. A
// flagged byte outside this window throws, and the bytes before it stay added.
void TCdiHexData::Add(const TCdiHexData& other) {
  for (std::uint32_t i = 0; i < other.cbBufferSize; ++i)
    if (other.pPatch[i] != 0) Insert(other.dwAddrStart + i, other.pDaten[i]);
}

bool TCdiHexData::PatchAbgleich(const TCdiHexData* earlier) {
  // With nothing to compare against, the flags stay untouched and the whole image counts as
  // changed.
  if (earlier == nullptr || earlier->PatchAnzahl() == 0) return true;
  const std::uint32_t from = std::max(dwAddrStart, earlier->dwAddrStart);
  const std::uint32_t to = std::min(dwAddrEnd, earlier->dwAddrEnd);
  if (from > to) return true;
  try {
    // The counter is 64 bits wide because a 32-bit one would wrap at an end of 0xFFFFFFFF and
    // never leave the loop. Flags outside the overlap of both windows are kept as they are.
    for (std::uint64_t a = from; a <= to; ++a) {
      const auto addr = static_cast<std::uint32_t>(a);
      // A byte the earlier image set but this one lacks must be flagged so that the old value gets
      // replaced. If 0x12 was flagged earlier and here an unflagged 0xFF stands, the 0xFF ends up
      // flagged. The comparison below has to follow, since it takes the flag away again where both
      // values agree.
      if (earlier->GetPatch(addr) && !GetPatch(addr)) SetPatch(addr);
      if (GetData(addr) == earlier->GetData(addr)) ClrPatch(addr);
    }
  } catch (...) {
    return false;
  }
  return true;
}

recobase::SegmentArrays TCdiHexData::MakeSegmentDataUndMask(_EIB_DOWNLOAD_IMAGE_SEGMENT* segment) const {
  if (segment == nullptr) Report("TCdiHexData::MakeSegmentDataUndMask", "pSegment == NULL", __LINE__);
  recobase::SegmentArrays arrays{std::make_unique<std::uint8_t[]>(cbBufferSize),
                                 std::make_unique<std::uint8_t[]>(cbBufferSize)};
  std::copy(pDaten.begin(), pDaten.end(), arrays.data.get());
  // Tests for non-zero and not for 1, because callers can write flag values directly through
  // Patch().
  std::transform(pPatch.begin(), pPatch.end(), arrays.mask.get(),
                 [](unsigned char flag) { return static_cast<std::uint8_t>(flag != 0 ? 0xFF : 0x00); });
  segment->dwStartAddress = dwAddrStart;
  segment->dwEndAddress = dwAddrEnd;
  segment->lpData = arrays.data.get();
  segment->lpMask = arrays.mask.get();
  return arrays;
}

// ---------------------------------------------------------------------------
// Record lines

bool TCdiHexData::ReadZeile(TMemoryStream* stream, AnsiString& line) {
  line.clear();
  unsigned char c = 0;
  while (stream->Read(&c, 1) == 1) {
    if (c == '\n') return true;
    if (c != '\r') line.push_back(static_cast<char>(c));
  }
  // A last line without LF still counts as a line. A blank line inside the stream answers true
  // with an empty text, so only the end of the stream stops a reading loop.
  return !line.empty();
}

// Reads digits from the left until width is reached or a non-digit appears. With width 2 the text
// "1G" yields 1 in the loose mode and is refused when whole is set; leading blanks are skipped in
// the loose mode only. No digit at all is an error in both modes.
unsigned TCdiHexData::ScanHex(const char* text, int width, bool whole, const char* operation) const {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  if (!whole)
    while (isScanBlank(*p)) ++p;
  unsigned value = 0;
  int digits = 0;
  for (; digits < width; ++digits) {
    const int v = platform::hexValue(p[digits]);
    if (v < 0) break;
    value = value * 16 + static_cast<unsigned>(v);
  }
  if (digits == 0 || (whole && digits != width)) Report(operation, "Convert-Error", __LINE__);
  return value;
}

unsigned char TCdiHexData::HexNibble(const char* text) const {
  return static_cast<unsigned char>(ScanHex(text, 1, false, "TCdiHexData::HexNibble"));
}

unsigned char TCdiHexData::HexByte(const char* text) const {
  return static_cast<unsigned char>(ScanHex(text, 2, false, "TCdiHexData::HexByte"));
}

unsigned short TCdiHexData::HexWord(const char* text) const {
  return static_cast<unsigned short>(ScanHex(text, 4, false, "TCdiHexData::HexWord"));
}

// The parsers test the line's length before they read a field, so a field
// never starts beyond the line; one cut short meets the terminating zero and is refused.
unsigned char TCdiHexData::RecordByte(const AnsiString& line, std::size_t pos) const {
  return static_cast<unsigned char>(ScanHex(line.c_str() + pos, 2, true, "TCdiHexData::HexByte"));
}

unsigned short TCdiHexData::RecordWord(const AnsiString& line, std::size_t pos) const {
  return static_cast<unsigned short>(ScanHex(line.c_str() + pos, 4, true, "TCdiHexData::HexWord"));
}

bool TCdiHexData::AuswertungS1(const AnsiString& line, std::uint32_t* address, int* count, unsigned char* data) const {
  constexpr const char* op = "TCdiHexData::AuswertungS1";
  const AnsiString tooShort = "Motorola-S1-Record too short '" + line + "'!";
  // Twelve characters are the shortest record with data: "S1", two for the count, four for the
  // address, two for one data byte and two for the checksum.
  if (line.size() < 12) Report(op, tooShort, __LINE__);
  *count = 0;
  *address = 0;
  srecord::Record record;
  const srecord::Fault fault = srecord::readFields(line, 2, record);
  if (fault == srecord::Fault::kLength || (fault == srecord::Fault::kNone && record.count < 1))
    Report(op, tooShort, __LINE__);
  if (fault == srecord::Fault::kDigit) Report("TCdiHexData::HexByte", "Convert-Error", __LINE__);
  *count = static_cast<int>(record.count);
  *address = record.address;
  std::copy(record.data.begin(), record.data.begin() + static_cast<std::ptrdiff_t>(record.count), data);
  // The checksum fault is raised last, so address, count and data are already filled in when the
  // exception leaves.
  if (fault == srecord::Fault::kChecksum) Report(op, "Motorola-S1-Record ChkSum-Error '" + line + "'!", __LINE__);
  return true;
}

unsigned char TCdiHexData::AuswertungIntelHex(const AnsiString& line, std::uint32_t* base, std::uint32_t* address,
                                              int* count, unsigned char* data) const {
  constexpr const char* op = "TCdiHexData::AuswertungIntelHex";
  const AnsiString tail = line + "!\nName=\"" + Name + "\"\nInfo=\"" + Info + "\"\n";
  if (line.size() < 11) Report(op, "IntelHex-Record too short '" + tail, __LINE__);
  *count = 0;
  *address = 0;
  const unsigned char countByte = RecordByte(line, 1);
  unsigned sum = countByte;
  *count = countByte;
  // The fixed characters are the colon, count (2), address (4), type (2) and checksum (2), 11 in
  // all, and each data byte adds two. A count of 16 needs exactly 43 characters; longer lines are
  // refused as well.
  if (line.size() != static_cast<std::size_t>(2 * *count + 11))
    Report(op, "IntelHex-Record too short '" + tail, __LINE__);
  sum += RecordByte(line, 3);
  sum += RecordByte(line, 5);
  *address = RecordWord(line, 3) + *base;
  const unsigned char type = RecordByte(line, 7);
  sum += type;
  unsigned char kind = 3;
  switch (type) {
    case 0x00:
      for (int i = 0; i < *count; ++i) {
        data[i] = RecordByte(line, 9 + 2 * static_cast<std::size_t>(i));
        sum += data[i];
      }
      sum += RecordByte(line, 9 + 2 * static_cast<std::size_t>(*count));
      kind = 0;
      break;
    case 0x01:
      sum += RecordByte(line, 9);
      kind = 2;
      break;
    case 0x02:
    case 0x04: {
      // The value and the checksum sit at fixed places; a record too short to hold them is refused.
      if (*count < 2) Report(op, "IntelHex-Record too short '" + tail, __LINE__);
      sum += RecordByte(line, 9);
      sum += RecordByte(line, 11);
      // Type 02 carries a segment and type 04 the upper half of the address, so 0x1000 under type
      // 02 and 0x0001 under type 04 both give the base 0x10000. The base is the caller's variable
      // and holds for the records that follow.
      const std::uint32_t value = RecordWord(line, 9);
      *base = type == 0x02 ? value * 16 : value * 65536;
      sum += RecordByte(line, 13);
      kind = 1;
      break;
    }
    default:
      Report(op, "unknown code '" + tail, __LINE__);
  }
  // The sum includes the record's own checksum byte, so a good record ends at the base value. With
  // base 0, ":00000001FF" adds up to 0x01 + 0xFF = 0x100, whose low byte is 0.
  if ((sum & 0xFF) != ucChkSumBase) Report(op, "checksumme-error '" + tail, __LINE__);
  return kind;
}

// ---------------------------------------------------------------------------
// Sections

bool TCdiHexData::Read(TMemoryStream* stream, const AnsiString& section) {
  if (stream == nullptr) Report("TCdiHexData::Read", "stream == NULL", __LINE__);
  dwLineCount = 0;
  stream->SetPosition(0);
  if (!section.empty()) {
    const AnsiString tag = "<" + section + ">";
    AnsiString line;
    bool found = false;
    while (ReadZeile(stream, line)) {
      // The tag must be the whole line, without blanks around it; the line reader has already
      // dropped the CR.
      if (line == tag) {
        found = true;
        break;
      }
    }
    if (!found) Report("TCdiHexData::Read", "TCdiHexData::Read: " + tag + " not found!", __LINE__);
  }
  // Remembers the place just behind the tag, so that MakePatchData can be called again later and
  // reread the same section without searching.
  dwSectionPos = static_cast<std::uint32_t>(stream->Position());
  return MakePatchData(stream);
}

// Does no range check of its own. The caller must have made sure that the address lies in the
// window and that address plus count does not pass its end.
void TCdiHexData::Store(std::uint32_t address, const unsigned char* data, int count) {
  const std::uint32_t index = address - dwAddrStart;
  std::copy(data, data + count, pDaten.begin() + index);
  std::fill(pPatch.begin() + index, pPatch.begin() + index + count, 1);
}

bool TCdiHexData::MakePatchData(TMemoryStream* stream) {
  if (!downloadRules_) return PatchPass(stream);
  // The download's pass reports a bad line and answers false; it throws nothing.
  try {
    return PatchPass(stream);
  } catch (const Exception& e) {
    platform::messageBox(e.Message, "ERROR: TCdiHexData", platform::Buttons::Ok, platform::Icon::Error);
  } catch (...) {
  }
  return false;
}

bool TCdiHexData::PatchPass(TMemoryStream* stream) {
  constexpr const char* op = "TCdiHexData::MakePatchData";
  if (stream == nullptr) Report(op, "stream == NULL", __LINE__);
  dwLineCount = 0;
  // Each pass starts from an empty image, so a reread replaces the content. This is why ReadAdd
  // reads into a separate image before merging.
  std::fill(pPatch.begin(), pPatch.end(), 0);
  std::fill(pDaten.begin(), pDaten.end(), 0xFF);
  // The stream position is an int, so a larger stored position is limited to INT_MAX to keep it
  // from turning negative.
  stream->SetPosition(static_cast<int>(std::min<std::uint32_t>(dwSectionPos, INT_MAX)));
  std::uint32_t base = 0;
  unsigned char data[512];
  // One past the last address, in 64 bits: for a window ending at 0xFFFFFFFF a 32-bit value would
  // be 0 and every record would seem too long.
  const std::uint64_t windowEnd = std::uint64_t{dwAddrEnd} + 1;
  AnsiString line;
  while (ReadZeile(stream, line)) {
    ++dwLineCount;
    // An empty line gets the code 0, matches none of the branches and is skipped, as is a line
    // starting with some other character. Such lines still raise the line count.
    const unsigned char first = static_cast<unsigned char>(line.empty() ? 0 : line[0]);
    if (first == ':' && downloadRules_) Report(op, "Intel-Hex not supported", __LINE__);
    if (first == ':') {
      std::uint32_t address = 0;
      int count = 0;
      const unsigned char kind = AuswertungIntelHex(line, &base, &address, &count, data);
      if (kind == 2) return true;
      // An address-base record has done its work by changing base and carries no bytes to store.
      if (kind != 0) continue;
      const std::uint64_t end = std::uint64_t{address} + static_cast<std::uint32_t>(count);
      auto where = [&] {
        return formatText("Buffer[0x%04X-0x%04X]\n", dwAddrStart, dwAddrEnd) + "Name=\"" + Name + "\"\n" + "Info=\"" +
               Info + "\"\n" + line +
               formatText("\ndwStart=0x%06X\ncbSize=0x%06X\ndwStart+cbSize=0x%06llX\n", address,
                          static_cast<unsigned>(count), static_cast<unsigned long long>(end));
      };
      if (address < dwAddrStart) Report(op, "Hex-Addr lower than Buffer-Start!\n" + where(), __LINE__);
      if (end > windowEnd) Report(op, "Hex-Data bigger than Buffer-Size!\n" + where(), __LINE__);
      Store(address, data, count);
    } else if (first == '<') {
      // A line opening with '<' is the next tag, opening or closing, and ends the section like an
      // end record does.
      return true;
    } else if (first == 'S') {
      // A lone "S" has no second character; the zero used instead leads to the report for
      // unsupported records.
      const char kind = line.size() > 1 ? line[1] : '\0';
      if (kind == '0' || kind == 'X') continue;
      if (kind == '9') return true;
      if (kind == '2') Report(op, "unknown Motorola-S29 not supported '" + line + "'!", __LINE__);
      if (kind != '1') Report(op, "unknown Motorola-S not supported '" + line + "'!", __LINE__);
      std::uint32_t address = 0;
      int count = 0;
      AuswertungS1(line, &address, &count, data);
      std::uint64_t end = std::uint64_t{address} + static_cast<std::uint32_t>(count);
      const unsigned char* bytes = data;
      if (address < dwAddrStart && downloadRules_)
        Report(
            op,
            "S1-Addr lower than Buffer-Start!\n" + formatText("Buffer[0x%04X-0x%04X]\n", dwAddrStart, dwAddrEnd) + line,
            __LINE__);
      if (address < dwAddrStart) {
        // A record below the window keeps the part that reaches into it.
        if (end <= dwAddrStart) continue;
        // With the window at 0x4000, a record of 8 bytes at 0x3FFC loses its first 4 and stores 4
        // at 0x4000. The address must be replaced last, because both lines before it need the old
        // value. The end is unchanged by the cut and still serves the check below.
        bytes += dwAddrStart - address;
        count -= static_cast<int>(dwAddrStart - address);
        address = dwAddrStart;
      }
      if (end > windowEnd)
        Report(
            op,
            "S1-Data bigger than Buffer-Size!\n" + formatText("Buffer[0x%04X-0x%04X]\n", dwAddrStart, dwAddrEnd) + line,
            __LINE__);
      Store(address, bytes, count);
    }
  }
  return true;
}

bool TCdiHexData::ReadAdd(TMemoryStream* stream, const AnsiString& section) {
  TCdiHexData added(dwOrgStart, dwOrgEnd, dwAddrOffset, ucFillByte, ucChkSumBase);
  added.Name = "AddData: " + Name;
  added.Info = "AddData: " + Info;
  if (!added.Read(stream, section)) return false;
  // Merges only after the whole section was read, so a bad record leaves this image as it was.
  Add(added);
  return true;
}

// ---------------------------------------------------------------------------
// Intel-HEX writing

bool TCdiHexData::Write(TMemoryStream* stream, const AnsiString& section, const AnsiString& extraLine) {
  try {
    if (stream == nullptr) Report("TCdiHexData::Write", "stream == NULL", __LINE__);
    AnsiString line;
    if (!section.empty()) {
      line = "<" + section + ">";
      WriteZeile(stream, line);
    }
    if (!extraLine.empty()) {
      line = extraLine;
      WriteZeile(stream, line);
    }
    std::uint32_t base = 0;
    // State of the record being gathered: its first address, its checksum so far and its hex text.
    // WriteData gets them by reference and resets them, which lets a long run go on into the next
    // record.
    std::uint32_t runStart = 0;
    unsigned char checksum = 0;
    AnsiString hexText;
    bool runOpen = false;
    for (std::uint32_t i = 0; i < cbBufferSize; ++i) {
      const std::uint32_t address = dwAddrStart + i;
      if (pPatch[i] != 0) {
        if (!runOpen) {
          runOpen = true;
          runStart = address;
          checksum = ucChkSumBase;
          hexText.clear();
        }
        checksum = static_cast<unsigned char>(checksum - pDaten[i]);
        hexText += hexPair(pDaten[i]);
        // A record is full at 16 bytes. The run stays open, so 40 flagged bytes in a row become
        // records of 16, 16 and 8.
        if (address - runStart + 1 >= 16 && !hexText.empty()) WriteData(stream, runStart, base, checksum, hexText);
      } else {
        if (!hexText.empty()) WriteData(stream, runStart, base, checksum, hexText);
        runOpen = false;
      }
    }
    // A run that reaches the end of the window meets no unflagged byte to close it, so its
    // remainder is written here.
    if (!hexText.empty()) WriteData(stream, runStart, base, checksum, hexText);
    // The end record holds only its type byte 1, so its checksum is the base minus 1, which is FF
    // for base 0.
    line = ":00000001" + hexPair(static_cast<unsigned char>(ucChkSumBase - 1));
    WriteZeile(stream, line);
    if (!section.empty()) {
      line = "</" + section + ">";
      WriteZeile(stream, line);
    }
    return true;
  } catch (...) {
    return false;
  }
}

void TCdiHexData::WriteData(TMemoryStream* stream, std::uint32_t& runStart, std::uint32_t& base,
                            unsigned char& checksum, AnsiString& hexText) {
  // A record has 16 address bits. When the start lies 64 KB or more above the current base, a base
  // record must come first: from base 0, start 0x18000 moves the base to 0x10000 and leaves 0x8000
  // for the record.
  if (((runStart - base) & 0xFFFF0000u) != 0) WriteOffset(stream, runStart, base);
  const std::uint32_t recordAddress = (runStart - base) & 0xFFFF;
  const auto n = static_cast<unsigned char>(hexText.size() / 2);
  // The data bytes were subtracted while gathering, so count and address bytes remain, and type 00
  // adds nothing. For bytes 01 02 at 0x4000 with base 0, 0xFD - 0x02 - 0x40 gives BB and the line
  // ":024000000102BB".
  const auto sum = static_cast<unsigned char>(checksum - n - (recordAddress >> 8) - (recordAddress & 0xFF));
  AnsiString line = formatText(":%02X%04X00", n, recordAddress) + hexText + hexPair(sum);
  WriteZeile(stream, line);
  runStart += n;
  checksum = ucChkSumBase;
  hexText.clear();
}

void TCdiHexData::WriteOffset(TMemoryStream* stream, std::uint32_t address, std::uint32_t& base) {
  base = address & 0xFFFF0000u;
  const std::uint32_t upper = base >> 16;
  // The 0x02 is the byte count and the 0x04 the record type. For address 0x18000 and checksum base
  // 0 the line is ":020000040001F9".
  const auto sum = static_cast<unsigned char>(ucChkSumBase - 0x02 - 0x04 - (upper >> 8) - (upper & 0xFF));
  AnsiString line = formatText(":02000004%04X", upper) + hexPair(sum);
  WriteZeile(stream, line);
}

bool TCdiHexData::WriteZeile(TMemoryStream* stream, AnsiString& line) {
  // The ending is added to the caller's own string, so that string has to be set anew before it is
  // written again.
  line += "\r\n";
  try {
    stream->WriteBuffer(line.data(), static_cast<int>(line.size()));
  } catch (...) {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Pages

bool TCdiHexData::SetPage(std::int32_t iPage) {
  // Set one page too low on purpose, because LoadPage steps forward before it copies. Page 2 gives
  // 0x8080 here and 0x8100 after the step.
  dwPageStart = static_cast<std::uint32_t>(0x8000 + static_cast<std::int64_t>(kPageSize) * iPage - kPageSize);
  return LoadPage();
}

bool TCdiHexData::LoadPage() {
  try {
    pageDaten.assign(kPageSize, 0xFF);
    pagePatch.assign(kPageSize, 0);
    // Advances on every call, so repeated calls walk through the pages in order, even over pages
    // that lie outside the window.
    dwPageStart += kPageSize;
    blockCursor = 0;
    cbBlock = 0;
    bool any = false;
    for (std::uint32_t j = 0; j < kPageSize; ++j) {
      const std::uint32_t a = dwPageStart + j;
      // Addresses outside the window keep 0xFF and no flag; asking GetData for them would raise a
      // report. The answer is false when the whole page lies outside.
      if (!IsValidAddr(a)) continue;
      pageDaten[j] = GetData(a);
      pagePatch[j] = GetPatch(a) ? 1 : 0;
      any = true;
    }
    return any;
  } catch (...) {
    return false;
  }
}

unsigned char TCdiHexData::PageCheckSumme() const {
  if (pageDaten.empty()) Report("TCdiHexData::PageCheckSumme", "no Data for Checksum", __LINE__);
  unsigned sum = 0;
  for (unsigned char b : pageDaten) sum += b;
  // The value that brings the page sum to 0 modulo 256. A page of 128 bytes 0xFF sums to 32640,
  // remainder 128, which gives 0x80. The outer remainder turns 256 into 0 when the sum is already
  // a multiple.
  return static_cast<unsigned char>((256 - sum % 256) % 256);
}

unsigned char TCdiHexData::PageNumber() const {
  if (pageDaten.empty()) Report("TCdiHexData::PageNumber", "no Data for Checksum-Addr", __LINE__);
  // The page at 0x8000 is 256 x 128, so its number comes out as 0 and the one at 0x8080 gets 1.
  // Numbers repeat after 256 pages, which is 32 KB.
  return static_cast<unsigned char>((dwPageStart / kPageSize) % 256);
}

std::uint32_t TCdiHexData::PageCheckSummeAddr() const { return 0x7000u + PageNumber(); }

bool TCdiHexData::FirstPageBlock() {
  dwBlockStart = dwPageStart;
  blockCursor = 0;
  return NextPageBlock();
}

// Continues from the cursor the previous call left, so blocks come in rising order until it
// answers false. Filler between runs is skipped and never becomes part of a block.
bool TCdiHexData::NextPageBlock() {
  if (pagePatch.empty() || blockCursor >= kPageSize) return false;
  std::fill(std::begin(abBlock), std::end(abBlock), 0);
  cbBlock = 0;
  while (blockCursor < kPageSize && pagePatch[blockCursor] == 0) ++blockCursor;
  if (blockCursor >= kPageSize) return false;
  dwBlockStart = dwBlockEnd = dwPageStart + blockCursor;
  for (;;) {
    abBlock[cbBlock++] = pageDaten[blockCursor++];
    // The cursor is tested against the page size before it indexes the flags. A run of 25 flagged
    // bytes comes out as blocks of 11, 11 and 3. The end address moves only when another byte
    // follows, so it stays inclusive.
    if (cbBlock == kBlockSize || blockCursor >= kPageSize || pagePatch[blockCursor] == 0) return true;
    ++dwBlockEnd;
  }
}
