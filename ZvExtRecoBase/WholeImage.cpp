/*
 * Walks an image text section by section and answers with a German message for the first thing
 * found wrong, or with an empty text. Both public functions run the same walk and differ just in
 * the covering flag, which adds the search for missing addresses. fault matches an opening tag
 * with the table of sections and hands the line index to sectionFault, which moves it to the
 * closing tag, so that the walk goes on behind the section. The message names the section and,
 * where one line is to blame, its number.
 */
#include "WholeImage.h"

#include <initializer_list>
#include <vector>

#include "Cp1252.h"
#include "QorMemoryMap.h"
#include "SRecordFaultText.h"
#include "SRecordLine.h"
#include "TextLines.h"

namespace recobase {
namespace {

AnsiString t(const char* utf8) { return platform::utf8ToCp1252(utf8); }

struct SectionKind {
  const char* name;
  std::initializer_list<qormemory::Range> areas;
  // The download compares against it: an image has it, and a whole one gives every address of its areas.
  bool compared;
  // Lines end with LF or CR LF only.
  bool lfOnly;
  // Its records are the compiler's or the read-out's own; the firmware file's
  // text stands in the image as the file has it, checked by the download that writes it.
  bool records = true;
};

// The empty area list of UserFirmware is not consulted, because its records flag is false and
// sectionFault leaves its lines before any address is looked at.
const SectionKind kSections[] = {
    {"BcuSoftware", {qormemory::kBcuEeprom}, false, false},
    {"UserSoftware", {qormemory::kUserImage, qormemory::kUserData}, true, true},
    {"UserFirmware", {}, false, false, false},
    {"FirmwareId", {qormemory::kFirmwareId}, false, false},
};

using Line = platform::TextLine;
using platform::linesOf;

bool inAreas(const SectionKind& kind, std::uint32_t address) {
  for (const qormemory::Range& area : kind.areas)
    if (area.contains(address)) return true;
  return false;
}

// The section's lines from its opening tag at lines[at]; at is left on its closing tag.
AnsiString sectionFault(const SectionKind& kind, const std::vector<Line>& lines, std::size_t& at, bool covering) {
  const AnsiString name = kind.name;
  const AnsiString closing = "</" + name + ">";
  auto where = [&](const Line& line) { return t("Abschnitt <") + name + t(">, Zeile ") + std::to_string(line.number); };
  // One flag for each address from 0 to kUserMemoryLast. Indexing it is in bounds because inAreas
  // is asked first, so an area added to the table must not end above kUserMemoryLast.
  std::vector<bool> given(qormemory::kUserMemoryLast + 1, false);
  bool versionLine = false, anyRecord = false, ended = false;
  srecord::Record record;
  // A CR alone would join two lines of the user software for the download's
  // reader, its opening tag with the line before it too.
  const auto crAlone = [&](const Line& line) { return where(line) + t(": ein Zeilenende aus CR allein"); };
  if (kind.lfOnly && at > 0 && lines[at - 1].endsWithCrAlone()) return crAlone(lines[at - 1]);
  if (kind.lfOnly && lines[at].endsWithCrAlone()) return crAlone(lines[at]);
  for (++at; at < lines.size(); ++at) {
    const Line& line = lines[at];
    if (kind.lfOnly && line.endsWithCrAlone()) return crAlone(line);
    if (line.text == closing) break;
    if (line.text.empty()) continue;
    // This stands before the records test, so a line that starts with '<' is refused inside the
    // firmware text too. It catches a section whose closing tag is missing and that runs into the
    // next opening tag.
    if (line.text.front() == '<') return where(line) + t(": ") + AnsiString(line.text) + t(" statt ") + closing;
    if (!kind.records) continue;
    if (ended) return where(line) + t(" folgt auf den End-Satz (S9)");
    if (!versionLine) {
      if (line.text.substr(0, 2) != "SX") return where(line) + t(": die Versionszeile (SX) fehlt");
      versionLine = true;
      continue;
    }
    const srecord::Fault fault = srecord::readLine(line.text, record);
    if (fault != srecord::Fault::kNone) return where(line) + srecord::faultText(fault);
    switch (record.type) {
      case '0':
        if (anyRecord) return where(line) + t(": ein Kopf-Satz (S0) ist nur als erster Satz erlaubt");
        break;
      case '1': {
        if (record.count == 0) return where(line) + t(": der Daten-Satz (S1) enthält keine Daten");
        // The last address is inclusive: address 0x8000 with 16 bytes ends at 0x800F. A count of 0
        // has to be refused before, since at address 0 the subtraction would wrap to 0xFFFFFFFF.
        const std::uint32_t last = record.address + static_cast<std::uint32_t>(record.count) - 1;
        for (std::uint32_t a = record.address; a <= last; ++a) {
          if (!inAreas(kind, a))
            return where(line) + t(": die Adresse ") + srecord::addressText(a) + t(" liegt außerhalb des Abschnitts");
          if (given[a]) return where(line) + t(": die Adresse ") + srecord::addressText(a) + t(" ist ein zweites Mal belegt");
          given[a] = true;
        }
        break;
      }
      case '9':
        ended = true;
        break;
      default:
        return where(line) + t(": S-Records vom Typ S") + record.type + t(" kommen im Abbild nicht vor");
    }
    // Set after any accepted record, a header included, so a second S0 is refused as well. The SX
    // line does not count, as it leaves the loop body earlier.
    anyRecord = true;
  }
  // Must come before the other closing checks: without a closing tag the loop runs to the end of
  // the lines, and this is then the message that fits.
  if (at == lines.size()) return t("Abschnitt <") + name + t("> ist nicht abgeschlossen");
  if (!kind.records) return {};
  if (!versionLine) return t("Abschnitt <") + name + t(">: die Versionszeile (SX) fehlt");
  if (!ended) return t("Abschnitt <") + name + t(">: der End-Satz (S9) fehlt");
  if (kind.compared && covering) {
    for (const qormemory::Range& area : kind.areas) {
      for (std::uint32_t a = area.first; a <= area.last; ++a) {
        if (given[a]) continue;
        // Joins neighbouring gaps into one message. If just 0x8000 to 0x800F were given, a is
        // 0x8010 and next runs on to 0x83FF, where the test against area.last stops it.
        std::uint32_t next = a;
        while (next < area.last && !given[next + 1]) ++next;
        return t("Abschnitt <") + name + t(">: es fehlen die Adressen ") + srecord::addressText(a) + t(" bis ") + srecord::addressText(next);
      }
    }
  }
  return {};
}

AnsiString fault(std::string_view image, bool covering) {
  const std::vector<Line> lines = linesOf(image);
  std::vector<const SectionKind*> seen;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const Line& line = lines[at];
    if (line.text.empty()) continue;
    const SectionKind* kind = nullptr;
    for (const SectionKind& k : kSections)
      if (line.text == "<" + AnsiString(k.name) + ">") kind = &k;
    if (kind == nullptr)
      return t("Zeile ") + std::to_string(line.number) + t(" steht außerhalb eines bekannten Abschnitts");
    // The pointers lead into kSections, so comparing them compares sections.
    for (const SectionKind* s : seen)
      if (s == kind) return t("Abschnitt <") + kind->name + t("> kommt mehr als einmal vor");
    seen.push_back(kind);
    // On success at stands on the closing tag, and the loop's own increment moves past it.
    const AnsiString why = sectionFault(*kind, lines, at, covering);
    if (!why.empty()) return why;
  }
  for (const SectionKind* s : seen)
    if (s->compared) return {};
  return t("Abschnitt <UserSoftware> fehlt");
}

}  // namespace

AnsiString imageFault(std::string_view image) { return fault(image, true); }

AnsiString readFault(std::string_view image) { return fault(image, false); }

}  // namespace recobase
