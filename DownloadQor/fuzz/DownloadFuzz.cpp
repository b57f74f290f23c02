/*
 * Feeds fuzzer bytes to checkFirmwareFile as a firmware file and tests what it accepts. The first
 * input byte picks the layout and whether the records are repaired; the rest is the file's text.
 * Accepted records are parsed here a second time into an address map, which must agree with the
 * layout, with what TCdiHexData reads from them and with a rewritten file sent through the same
 * check again.
 */
#include "DownloadFuzz.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "Bytes.h"
#include "FirmwareFile.h"
#include "FuzzReplay.h"
#include "Prompt.h"
#include "SRecordLine.h"
#include "TCdiHexData.h"
#include "TMemoryStream.h"

namespace qorload::fuzz {
namespace {

using qorfuzz::check;

// Counts the boxes; none may show while an accepted file is read.
class CountingPrompt : public platform::IUserPrompt {
 public:
  // Answers Ok so that the read goes on; readBack looks at the count afterwards.
  platform::Answer ask(const platform::PromptRequest&) override {
    ++count;
    return platform::Answer::Ok;
  }
  int count = 0;
};

struct Layout {
  FirmwareLayout layout;
  // Expected at the layout's id, high byte first: 261 is 0x0105, so the bytes 01 05.
  std::uint16_t version;
};
// The device's own; one of 128 bytes; one at the top of the 16-bit addresses,
// where a record runs past 0xFFFF; one whose id is its first two bytes.
constexpr Layout kLayouts[] = {{kQorFirmware, 261},
                               {{{0x8400, 0x847F}, 0x847A}, 0x0105},
                               {{{0xFF80, 0xFFFF}, 0xFF90}, 0xA55A},
                               {{{0x0000, 0x000F}, 0x0000}, 0x0001}};

using Bytes = std::map<std::uint32_t, unsigned char>;

std::string hex2(unsigned value) {
  char text[3];
  // The mask comes before the formatting because the buffer holds two digits only: 0xFFFFFFCD has
  // to give "CD", while unmasked it would be cut to "FF".
  std::snprintf(text, sizeof text, "%02X", value & 0xFF);
  return text;
}

// Sets the count byte and the checksum of every S-record line of hex pairs,
// so that the fuzzer reaches the rules past a record's own checksum.
std::string repairRecords(std::string_view text) {
  std::string out;
  // CR and LF each end a line and are copied as they stand, so CR LF merely yields an empty line
  // in between. A text that ends in a line break makes one last pass with pos equal to the size.
  for (std::size_t pos = 0; pos <= text.size();) {
    std::size_t stop = text.find_first_of("\r\n", pos);
    if (stop == std::string_view::npos) stop = text.size();
    std::string line(text.substr(pos, stop - pos));
    // Ten characters are the shortest record handled: type, count, a 16-bit address and the
    // checksum. The digit test also keeps std::stoul below from throwing.
    const bool pairs = line.size() >= 10 && line.size() % 2 == 0 && line[0] == 'S' &&
                       std::all_of(line.begin() + 1, line.end(),
                                   [](char c) { return platform::isHexDigit(static_cast<unsigned char>(c)); });
    // The count byte reaches 255 at most, so longer lines stay as they are.
    if (pairs && line.size() <= 4 + 2 * 255) {
      line.replace(2, 2, hex2(static_cast<unsigned>(line.size() - 4) / 2));
      unsigned sum = 0;
      for (std::size_t i = 2; i + 2 < line.size(); i += 2) sum += std::stoul(line.substr(i, 2), nullptr, 16);
      // The count is set first because the sum includes it. "S1008400AAFF" gets count 04;
      // 04+84+00+AA is 0x132, and 0xFF minus that has the low byte CD, giving "S1048400AACD".
      line.replace(line.size() - 2, 2, hex2(0xFF - sum));
    }
    out += line;
    if (stop == text.size()) break;
    out += text[stop];
    pos = stop + 1;
  }
  return out;
}

// The S1 bytes of an accepted file's records, each address once.
Bytes dataOf(const AnsiString& records, const qormemory::Range& area) {
  Bytes bytes;
  std::size_t lines = 0, pos = 0;
  bool ended = false;
  srecord::Record record;
  while (pos < records.size()) {
    const std::size_t stop = records.find("\r\n", pos);
    check(stop != AnsiString::npos, "a record line without CR LF");
    const std::string_view line(records.data() + pos, stop - pos);
    pos = stop + 2;
    check(!ended, "a record behind the end record");
    check(srecord::readLine(line, record) == srecord::Fault::kNone, "an accepted line is no sound S-record");
    check(record.type != '0' || lines == 0, "S0 other than first");
    check(record.type == '0' || record.type == '1' || record.type == '9', "a record type other than S0, S1, S9");
    ended = record.type == '9';
    ++lines;
    for (std::size_t i = 0; record.type == '1' && i < record.count; ++i) {
      // Computed in 32 bits, so a record running past 0xFFFF reaches 0x10000 and fails the area
      // test instead of wrapping to 0.
      const std::uint32_t a = record.address + static_cast<std::uint32_t>(i);
      check(area.contains(a), "data outside the area");
      check(bytes.emplace(a, record.data[i]).second, "an address given twice");
    }
  }
  check(ended, "no end record");
  return bytes;
}

// The bytes as the S-record writer puts them: S0, S1 runs of at most 16 bytes, S9.
std::string written(const Bytes& bytes) {
  static const unsigned char kHeader[] = {'H', 'D', 'R'};
  AnsiString line, text;
  srecord::writeLine(line, "S0", 0, kHeader, sizeof kHeader);
  text = line;
  for (auto it = bytes.begin(); it != bytes.end();) {
    const std::uint32_t first = it->first;
    unsigned char run[16];
    std::size_t n = 0;
    // A run ends at 16 bytes, at a gap or after 0xFFFF: 20 bytes from 0x8400 become 16 at 0x8400
    // and 4 at 0x8410.
    while (it != bytes.end() && n < sizeof run && it->first == first + n && first + n <= 0xFFFF)
      run[n++] = (it++)->second;
    // An empty run would not advance the iterator, and the outer loop would never end.
    check(n > 0, "a byte beyond 16-bit addresses");
    srecord::writeLine(line, "S1", static_cast<std::uint16_t>(first), run, n);
    text += line;
  }
  srecord::writeLine(line, "S9", 0, nullptr, 0);
  return text + line;
}

// The records read into an image of the area under the download's rules, as the download reads them.
Bytes readBack(const AnsiString& records, const qormemory::Range& area) {
  CountingPrompt prompt;
  platform::PromptScope scope(prompt);
  TCdiHexData image(area.first, area.last, 0, 0xFF, 0);
  image.SetDownloadRules(true);
  TMemoryStream stream;
  stream.assign(records);
  check(image.Read(&stream, ""), "an accepted file does not read back");
  check(prompt.count == 0, "reading an accepted file showed a box");
  Bytes bytes;
  for (std::uint32_t i = 0; i < image.Size(); ++i)
    if (image.Patch()[i]) bytes.emplace(area.first + i, image.Data()[i]);
  return bytes;
}

}  // namespace

// Returns true only for an accepted file that went through all the checks; empty input and refused
// files give false.
bool runFirmwareFile(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return false;
  const Layout& chosen = kLayouts[data[0] & 3];
  const FirmwareLayout& layout = chosen.layout;
  const qormemory::Range area = layout.area;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  // Declared out here because text may become a view of it and is used until the check below.
  std::string repaired;
  if (data[0] & 4) text = repaired = repairRecords(text);

  const FirmwareFile file = checkFirmwareFile(text, layout, chosen.version);
  if (!file.fault.empty()) {
    check(file.records.empty(), "a refused file handed on records");
    return false;
  }
  const Bytes bytes = dataOf(file.records, area);
  check(!bytes.empty() && bytes.begin()->first == area.first, "the data do not start at the area's start");
  // The map's keys are sorted and unique, so last minus first plus one equals their number only
  // without a gap: 0x8400 to 0x847F gives 128.
  check(bytes.rbegin()->first - area.first + 1 == bytes.size(), "a gap in the data");
  // The data may stop short of the area's end, but not before both id bytes, which the next line
  // fetches with at().
  check(bytes.count(layout.id) && bytes.count(layout.id + 1), "the data end before the firmware id");
  check((unsigned{bytes.at(layout.id)} << 8 | bytes.at(layout.id + 1)) == chosen.version, "an id of another version");
  check(readBack(file.records, area) == bytes, "the file reads back into other bytes");

  const std::string again = written(bytes);
  const FirmwareFile rewritten = checkFirmwareFile(again, layout, chosen.version);
  check(rewritten.fault.empty(), "the written firmware is refused");
  // The writer's form must come back unchanged, so checking a file already in that form alters
  // nothing.
  check(rewritten.records == again, "the written firmware's records changed");
  check(readBack(rewritten.records, area) == bytes, "the written firmware reads back into other bytes");
  return true;
}

}  // namespace qorload::fuzz
