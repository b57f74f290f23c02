/*
 * Checks the text of an S-record file in one pass and then judges the whole. The pass copies data
 * bytes into an image of the firmware area, marks which addresses were given and collects the
 * accepted lines. The checks after it look for a missing start, end, gap or version and rely on
 * the earlier ones having passed. The first fault found ends the check.
 */
#include "FirmwareFile.h"

#include <string>
#include <vector>

#include "Cp1252.h"
#include "SRecordFaultText.h"
#include "SRecordLine.h"
#include "TextLines.h"

namespace qorload {
namespace {

AnsiString t(const char* utf8) { return platform::utf8ToCp1252(utf8); }

}  // namespace

AnsiString firmwareFileSizeFault() {
  return t("sie ist größer als ") + std::to_string(qormemory::kFirmwareFileMaxBytes / 1024) +
         t(" KB, größer als jede Firmware-Datei");
}

FirmwareFile checkFirmwareFile(std::string_view text, const FirmwareLayout& layout, std::uint16_t version) {
  const qormemory::Range area = layout.area;
  FirmwareFile file;
  // Drops the lines gathered so far, so a refused file hands no partial firmware to the caller.
  auto refuse = [&](const AnsiString& why) {
    file.fault = why;
    file.records.clear();
    return file;
  };
  if (text.size() > qormemory::kFirmwareFileMaxBytes) return refuse(firmwareFileSizeFault());
  // Both vectors are indexed by address minus area.first. The marks are kept apart from the bytes
  // because 0xFF is also a valid data byte and cannot stand for "not given".
  std::vector<bool> given(area.size(), false);
  std::vector<unsigned char> bytes(area.size(), 0xFF);
  bool anyRecord = false, anyData = false, ended = false;
  srecord::Record record;
  for (const platform::TextLine& numbered : platform::fileLinesOf(text)) {
    const std::string_view line = numbered.text;
    if (line.empty()) continue;
    const AnsiString at = "Zeile " + std::to_string(numbered.number);
    // Blank lines were skipped before this test, so they may still follow the S9 record.
    if (ended) return refuse(at + t(" folgt auf den End-Satz (S9)"));
    const srecord::Fault fault = srecord::readLine(line, record);
    if (fault != srecord::Fault::kNone) return refuse(at + srecord::faultText(fault));
    switch (record.type) {
      case '0':
        // anyRecord is set after every accepted record, so this refuses a second S0 as well as a
        // late one.
        if (anyRecord) return refuse(at + t(": ein Kopf-Satz (S0) ist nur als erster Satz erlaubt"));
        break;
      case '1': {
        if (record.count == 0) return refuse(at + t(": der Daten-Satz (S1) enthält keine Daten"));
        // Inclusive end: address 0x8000 with 16 bytes gives 0x800F. A count of 0 would end before
        // its start, hence the refusal above.
        const std::uint32_t last = record.address + static_cast<std::uint32_t>(record.count) - 1;
        // Must come before the loop, which uses the addresses as vector indexes.
        if (!area.contains(record.address) || !area.contains(last))
          return refuse(at + t(": die Daten ") + srecord::addressText(record.address) + t(" bis ") +
                        srecord::addressText(last) + t(" liegen außerhalb des Firmware-Bereichs ") +
                        srecord::addressText(area.first) + t(" bis ") + srecord::addressText(area.last));
        for (std::uint32_t a = record.address; a <= last; ++a) {
          if (given[a - area.first])
            return refuse(at + t(": die Adresse ") + srecord::addressText(a) + t(" ist ein zweites Mal belegt"));
          given[a - area.first] = true;
          bytes[a - area.first] = record.data[a - record.address];
        }
        anyData = true;
        break;
      }
      case '9':
        ended = true;
        break;
      default:
        return refuse(at + t(": S-Records vom Typ S") + record.type + t(" werden nicht unterstützt"));
    }
    anyRecord = true;
    file.records.append(line);
    file.records += "\r\n";
  }
  if (!anyRecord) return refuse(t("sie ist leer"));
  if (!anyData) return refuse(t("sie enthält keine Firmware-Daten (S1-Sätze)"));
  if (!ended) return refuse(t("der End-Satz (S9) fehlt, die Datei ist unvollständig"));
  // The search below ends because anyData guarantees at least one mark.
  if (!given[0]) {
    std::uint32_t first = 0;
    while (!given[first]) ++first;
    return refuse(t("die Daten beginnen nicht am Anfang des Firmware-Bereichs (") + srecord::addressText(area.first) +
                  t("), sondern erst bei ") + srecord::addressText(area.first + first));
  }
  // Becomes one past the last given offset, so the unused rest of the area is no gap.
  std::uint32_t end = area.size();
  while (!given[end - 1]) --end;
  // The inner search stops at end - 1 at the latest, since that offset is marked.
  for (std::uint32_t i = 0; i < end; ++i) {
    if (given[i]) continue;
    std::uint32_t next = i;
    while (!given[next]) ++next;
    return refuse(t("den Daten fehlen die Adressen ") + srecord::addressText(area.first + i) + t(" bis ") +
                  srecord::addressText(area.first + next - 1));
  }
  const std::uint32_t id = layout.id - area.first;
  // Both id bytes must be present: with the id at offset 16, end must be at least 18.
  if (end < id + 2)
    return refuse(t("die Daten enden bei ") + srecord::addressText(area.first + end - 1) +
                  t(", vor der Firmware-Kennung bei ") + srecord::addressText(layout.id) +
                  t("; die Datei ist unvollständig"));
  // High byte first: 0x01, 0x02 gives 258.
  const unsigned carried = unsigned{bytes[id]} << 8 | bytes[id + 1];
  if (carried != version)
    return refuse(t("die Firmware-Kennung bei ") + srecord::addressText(layout.id) + t(" lautet ") +
                  std::to_string(carried) + t(", das Profil nennt die Datei aber für die Version ") +
                  std::to_string(version));
  return file;
}

}  // namespace qorload
