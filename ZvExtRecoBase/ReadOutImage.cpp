/*
 * Decides whether a text is a whole read-out image and, if it is not, returns a German phrase
 * saying why; an empty string means accepted. readOutImageFault checks the size, splits the text
 * into lines and looks for the opening tags of the known sections. It passes the line index by
 * reference to sectionFault, which consumes a section up to its closing tag. Both record readers
 * deliver the same Data form, so the range, duplicate and gap checks serve either kind. The first
 * fault found ends the check.
 */
#include "ReadOutImage.h"

#include <cstdint>
#include <string>
#include <vector>

#include "Cp1252.h"
#include "FormatText.h"
#include "HexDigits.h"
#include "QorMemoryMap.h"
#include "SRecordFaultText.h"
#include "SRecordLine.h"
#include "TextLines.h"

namespace recobase {
namespace {

// The message literals are UTF-8 with umlauts, the returned texts Windows-1252, so text with
// non-ASCII characters has to pass through here.
AnsiString t(const char* utf8) { return platform::utf8ToCp1252(utf8); }

struct Section {
  const char* name;
  // Where its data may lie; each of these bytes is needed but those from optionalFrom on.
  qormemory::Range range;
  // The value last + 1 leaves no byte optional; the value last frees just the final byte.
  std::uint32_t optionalFrom;
};

// What the read-out writes of every device. Older read-outs ended the BCU
// window at 0x1F7: its last byte is needed only by a group-address table
// whose length (at 0x116) reaches it.
constexpr Section kSections[] = {
    {"UserSoftware", qormemory::kUserImage, qormemory::kUserImage.last + 1},
    {"BcuSoftware", qormemory::kBcuGroupAddressTable, qormemory::kBcuGroupAddressTable.last},
    {"FirmwareId", qormemory::kFirmwareId, qormemory::kFirmwareId.last + 1},
};

// One record's data, whichever kind: its first address and its bytes.
struct Data {
  std::uint32_t address = 0;
  std::vector<unsigned char> bytes;
};

enum class Kind { kSkipped, kData, kEnd };

// An Intel-HEX line: ':', count, address, type, data, checksum (all bytes add
// up to 0); type 02 and 04 set the base of the addresses after them.
AnsiString readIntelHex(std::string_view line, std::uint32_t& base, Kind& kind, Data& data) {
  std::vector<unsigned char> bytes;
  // Starts behind the colon and takes two digits per byte. With an odd number of digits the last
  // one has no partner, low becomes -1 and the line is refused.
  for (std::size_t pos = 1; pos < line.size(); pos += 2) {
    const int high = platform::hexValue(static_cast<unsigned char>(line[pos]));
    const int low = pos + 1 < line.size() ? platform::hexValue(static_cast<unsigned char>(line[pos + 1])) : -1;
    if (high < 0 || low < 0) return t(": der Intel-HEX-Satz enthält Zeichen, die keine Hex-Ziffern sind");
    bytes.push_back(static_cast<unsigned char>(high * 16 + low));
  }
  // Five bytes surround the data: count, two of address, type and checksum. The size is tested
  // first, so bytes[0] is not read from an empty line. A count of 0x10 needs 21 bytes.
  if (bytes.size() < 5 || bytes.size() != bytes[0] + 5u)
    return t(": die Länge des Intel-HEX-Satzes passt nicht zu seiner Byte-Anzahl");
  // For 02 00 00 04 00 01 F9 the sum is 0x100, whose low byte is 0, so the line passes.
  unsigned sum = 0;
  for (unsigned char b : bytes) sum += b;
  if ((sum & 0xFF) != 0) return t(": die Prüfsumme des Intel-HEX-Satzes stimmt nicht");
  const unsigned count = bytes[0];
  const unsigned offset = unsigned{bytes[1]} << 8 | bytes[2];
  switch (bytes[3]) {
    case 0x00:
      kind = Kind::kData;
      // The record holds only a 16-bit offset; the base is 0 until a type 02 or 04 record has set
      // it.
      data.address = base + offset;
      data.bytes.assign(bytes.begin() + 4, bytes.begin() + 4 + count);
      return {};
    case 0x01:
      kind = Kind::kEnd;
      return {};
    case 0x02:
    case 0x04: {
      if (count != 2) return t(": die Länge des Intel-HEX-Satzes passt nicht zu seiner Byte-Anzahl");
      const std::uint32_t value = unsigned{bytes[4]} << 8 | bytes[5];
      // Type 02 counts in steps of 16 bytes, type 04 gives the upper 16 bits: 0x0800 becomes
      // 0x8000 with type 02, and 0x0001 becomes 0x10000 with type 04.
      base = bytes[3] == 0x02 ? value * 16 : value * 65536;
      kind = Kind::kSkipped;
      return {};
    }
    default:
      return t(": Intel-HEX-Sätze vom Typ ") + formatText("%02X", bytes[3]) + t(" kommen im Geräte-Image nicht vor");
  }
}

// An S-record line: S0 and the version line (SX) carry no data, S1 data, S9 the end.
AnsiString readSRecord(std::string_view line, Kind& kind, Data& data) {
  // Decided by the prefix alone; the rest of a version line is not checked.
  if (line.substr(0, 2) == "SX") {
    kind = Kind::kSkipped;
    return {};
  }
  srecord::Record record;
  const srecord::Fault fault = srecord::readLine(line, record);
  if (fault != srecord::Fault::kNone) return srecord::faultText(fault);
  switch (record.type) {
    case '0':
      kind = Kind::kSkipped;
      return {};
    case '1':
      kind = Kind::kData;
      data.address = record.address;
      data.bytes.assign(record.data.begin(), record.data.begin() + static_cast<std::ptrdiff_t>(record.count));
      return {};
    case '9':
      kind = Kind::kEnd;
      return {};
    default:
      return t(": S-Records vom Typ S") + record.type + t(" kommen im Geräte-Image nicht vor");
  }
}

// The section's lines from its opening tag at lines[at]; at is left on its closing tag.
AnsiString sectionFault(const Section& section, const std::vector<platform::TextLine>& lines, std::size_t& at) {
  const AnsiString name = section.name;
  const AnsiString closing = "</" + name + ">";
  const auto where = [&](std::size_t number) {
    return t("Abschnitt <") + name + t(">, Zeile ") + std::to_string(number);
  };
  const auto range = [](std::uint32_t first, std::uint32_t last) {
    return srecord::addressText(first) + t(" bis ") + srecord::addressText(last);
  };
  // Both arrays are indexed by address minus range.first. Only given tells whether a byte was
  // present, since 0xFF can also be real data.
  std::vector<bool> given(section.range.size(), false);
  std::vector<unsigned char> bytes(section.range.size(), 0xFF);
  // Local to the section, so an address base set in one section does not shift the records of the
  // next.
  std::uint32_t base = 0;
  bool ended = false;
  // Steps over the opening tag first. The index belongs to the caller, whose own increment then
  // moves on from the closing tag.
  for (++at; at < lines.size(); ++at) {
    const std::string_view line = lines[at].text;
    if (line == closing) break;
    if (line.empty()) continue;
    // Any tag but the closing one means that the section was left open. The quoted line is cut to
    // 60 characters to keep the message short.
    if (line.front() == '<')
      return t("Abschnitt <") + name + t("> ist nicht abgeschlossen: Zeile ") + std::to_string(lines[at].number) +
             t(" ist ") + AnsiString(line.substr(0, 60)) + t(" statt ") + closing;
    // Empty lines may still follow the end record, as they were skipped above; another record may
    // not.
    if (ended) return where(lines[at].number) + t(" folgt auf den End-Satz");
    Kind kind = Kind::kSkipped;
    Data data;
    AnsiString fault;
    if (line.front() == ':')
      fault = readIntelHex(line, base, kind, data);
    else if (line.front() == 'S')
      fault = readSRecord(line, kind, data);
    else
      fault = t(" ist weder ein S-Record noch ein Intel-HEX-Satz");
    if (!fault.empty()) return where(lines[at].number) + fault;
    if (kind == Kind::kEnd) ended = true;
    if (kind != Kind::kData) continue;
    if (data.bytes.empty()) return where(lines[at].number) + t(": der Daten-Satz enthält keine Daten");
    // Computed in 64 bits, because an address near 0xFFFFFFFF plus the length would wrap in 32
    // bits and could seem to lie inside the range. The subtraction relies on the data not being
    // empty.
    const std::uint64_t last = std::uint64_t{data.address} + data.bytes.size() - 1;
    if (data.address < section.range.first || last > section.range.last)
      return where(lines[at].number) + t(": die Daten ") + range(data.address, static_cast<std::uint32_t>(last)) +
             t(" liegen außerhalb des Bereichs ") + range(section.range.first, section.range.last);
    // The range check above keeps these indexes inside both arrays. An address given twice is a
    // fault even if both values agree.
    for (std::uint32_t a = data.address; a <= last; ++a) {
      if (given[a - section.range.first])
        return where(lines[at].number) + t(": die Adresse ") + srecord::addressText(a) +
               t(" ist ein zweites Mal belegt");
      given[a - section.range.first] = true;
      bytes[a - section.range.first] = data.bytes[a - data.address];
    }
  }
  if (at == lines.size()) return t("Abschnitt <") + name + t("> ist nicht abgeschlossen, die Datei endet vorher");
  if (!ended) return t("Abschnitt <") + name + t(">: der End-Satz fehlt");
  const std::uint32_t needed = section.optionalFrom - section.range.first;
  for (std::uint32_t i = 0; i < needed; ++i) {
    if (given[i]) continue;
    // Extends the first gap to its end, so that the message names the whole run of missing
    // addresses and not just the first one.
    std::uint32_t next = i;
    while (next + 1 < needed && !given[next + 1]) ++next;
    return t("Abschnitt <") + name + t(">: es fehlen die Adressen ") +
           range(section.range.first + i, section.range.first + next);
  }
  // Without an optional byte needed equals given.size(), so the comparison also guards the index.
  if (needed < given.size() && !given[needed]) {
    // The BCU window's last byte: the length counts 2-byte entries after its own byte.
    const unsigned length = bytes[0];
    // From 0x116 a length of 0x71 reaches 0x116 + 0xE2 = 0x1F8, so that byte must be present; 0x70
    // ends at 0x1F6 and does without it. A length of 0xFF is exempt. Reading bytes[0] relies on
    // the gap check having passed.
    if (length != 0xFF && section.range.first + 2u * length >= section.optionalFrom)
      return t("Abschnitt <") + name + t(">: es fehlt die Adresse ") + srecord::addressText(section.optionalFrom) +
             t(", die die Länge der Gruppenadress-Tabelle (") + formatText("0x%02X", length) + t(") noch zählt");
  }
  return {};
}

}  // namespace

AnsiString readOutImageSizeFault(std::uintmax_t size) {
  if (size <= kReadOutImageMaxBytes) return {};
  return t("sie ist größer als ") + std::to_string(kReadOutImageMaxBytes / 1024) +
         t(" KB, größer als jedes ausgelesene Geräte-Image");
}

AnsiString readOutImageFault(std::string_view image) {
  // Comes first so that an oversized text is not split into lines.
  if (AnsiString tooLarge = readOutImageSizeFault(image.size()); !tooLarge.empty()) return tooLarge;
  const std::vector<platform::TextLine> lines = platform::fileLinesOf(image);
  bool seen[std::size(kSections)] = {};
  for (std::size_t at = 0; at < lines.size(); ++at) {
    for (std::size_t s = 0; s < std::size(kSections); ++s) {
      // The whole line must equal the tag; other lines outside the known sections fall through
      // unread.
      if (lines[at].text != "<" + AnsiString(kSections[s].name) + ">") continue;
      if (seen[s]) return t("Abschnitt <") + kSections[s].name + t("> kommt mehr als einmal vor");
      seen[s] = true;
      // Moves at to the closing tag, so the section's records are not looked at again by this
      // loop.
      const AnsiString why = sectionFault(kSections[s], lines, at);
      if (!why.empty()) return why;
      break;
    }
  }
  // Runs after the scan because the sections may come in any order; the first missing one in table
  // order is named.
  for (std::size_t s = 0; s < std::size(kSections); ++s)
    if (!seen[s]) return t("Abschnitt <") + kSections[s].name + t("> fehlt");
  return {};
}

}  // namespace recobase
