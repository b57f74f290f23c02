/*
 * Feeds raw bytes to the section reader and the two record parsers of TCdiHexData and checks their
 * answers against what the input itself says. A SilentPrompt takes the place of the user for the
 * length of a run and counts the boxes. When the reader throws E_ErrorStr, refused compares that
 * box with the exception; otherwise no box may have been shown, and the result is checked by
 * rebuilding the record or by writing and reading the section again. A broken expectation leaves
 * as std::logic_error, which the handlers for E_ErrorStr let pass.
 */
#include "FuzzHarness.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "Bytes.h"
#include "E_ErrorStr.h"
#include "Prompt.h"
#include "TCdiHexData.h"
#include "TMemoryStream.h"

namespace recobase::fuzz {
namespace {

// Answers every box at once and keeps what was shown.
class SilentPrompt : public platform::IUserPrompt {
 public:
  platform::Answer ask(const platform::PromptRequest& request) override {
    ++count;
    last = request.text;
    return platform::Answer::Ok;
  }
  int count = 0;
  AnsiString last;
};

void check(bool condition, const char* what) {
  if (!condition) throw std::logic_error(what);
}

// Keeps just the low byte, so callers may hand over sums and differences that have run beyond 8
// bits or below zero. The buffer holds two digits and the terminating zero.
std::string hex2(unsigned value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", value & 0xFF);
  return text;
}

std::string upper(std::string text) {
  for (auto& c : text) c = static_cast<char>(platform::asciiUpper(static_cast<unsigned char>(c)));
  return text;
}

// Covers from up to, but not including, to. A position behind the end of the line counts as no
// digit, so callers need not check the length first.
bool hexDigitsAt(const std::string& line, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (i >= line.size() || !platform::isHexDigit(static_cast<unsigned char>(line[i]))) return false;
  return true;
}

// A refusal must have shown exactly one box, with the text the exception carries.
Outcome refused(const SilentPrompt& prompt, const E_ErrorStr& error) {
  check(prompt.count == 1, "a refusal showed no box or more than one");
  check(prompt.last == error.Text, "the box and the exception carry different texts");
  return Outcome::Refused;
}

bool startsWithAny(const AnsiString& text, std::initializer_list<const char*> prefixes) {
  for (const char* p : prefixes)
    if (text.rfind(p, 0) == 0) return true;
  return false;
}

// Sets the count byte and the checksum of every record line that consists of
// hex pairs, so that the fuzzer reaches the placement of records past their
// checksums; other lines stay as they are.
std::string repairRecords(std::string text, unsigned char chkSumBase) {
  // The replacements below put two characters in the place of two, so begin, end and last stay
  // valid while the text is changed.
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::size_t last = end;
    if (last > begin && text[last - 1] == '\r') --last;
    const bool s1 = text.compare(begin, 2, "S1") == 0;
    const bool intel = !s1 && text.compare(begin, 1, ":") == 0;
    const std::size_t first = begin + (s1 ? 2 : 1);
    const std::size_t length = last - begin;
    // The shortest S1 line taken has 12 characters: S1, count, four address digits, one data byte
    // and the checksum. The shortest Intel line has 11: the colon, count, offset, type and
    // checksum without data.
    if ((s1 && length >= 12 && length % 2 == 0) || (intel && length >= 11 && length % 2 == 1)) {
      if (hexDigitsAt(text, first + 2, last)) {
        // An S1 count includes two address bytes and the checksum, an Intel count the data alone.
        // The shortest lines thus give (12 - 4) / 2 = 4 and (11 - 11) / 2 = 0.
        const std::size_t count = s1 ? (length - 4) / 2 : (length - 11) / 2;
        if (count <= 255) {
          text.replace(first, 2, hex2(static_cast<unsigned>(count)));
          unsigned sum = 0;
          // Runs after the new count was written, because the count is part of the sum, and stops
          // before the old checksum. stoul finds digits in each pair, since the rest of the line
          // was tested above.
          for (std::size_t i = first; i + 2 < last; i += 2) sum += std::stoul(text.substr(i, 2), nullptr, 16);
          // S1 takes the complement: bytes 04 00 00 00 sum to 4 and give FB. Intel-HEX subtracts
          // from the base: 00 00 00 01 with base 0 gives FF.
          text.replace(last - 2, 2, hex2(s1 ? 0xFF - sum : chkSumBase - sum));
        }
      }
    }
    begin = end + 1;
  }
  return text;
}

struct Window {
  std::uint32_t start, end, offset;
};
// The four entries match the mask data[0] & 3, so a change of their number needs another mask. The
// last window begins at 0x10000, one beyond the highest 16-bit record address.
constexpr Window kWindows[] = {{0x8000, 0x83FF, 0}, {0x0100, 0x010F, 0}, {0xED80, 0xEDFF, 0x80}, {0x10000, 0x1007F, 0}};

}  // namespace

Outcome runSectionReader(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return Outcome::Accepted;
  // A first byte of 0x19 takes window 1 (0x0100 to 0x010F), the name UserSoftware, the checksum
  // base 0x55 and repaired records.
  const Window& w = kWindows[data[0] & 3];
  const AnsiString section = (data[0] & 4) ? "" : "UserSoftware";
  const unsigned char chkSumBase = (data[0] & 8) ? 0x55 : 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 0x10) text = repairRecords(std::move(text), chkSumBase);
  TMemoryStream stream;
  stream.assign(text);

  SilentPrompt prompt;
  // The prompt is declared before the scope that refers to it, so it is destroyed after the scope
  // has ended.
  platform::PromptScope scope(prompt);
  TCdiHexData image(w.start, w.end, w.offset, 0xFF, chkSumBase);
  try {
    check(image.Read(&stream, section), "Read answered false");
  } catch (const E_ErrorStr& error) {
    return refused(prompt, error);
  }
  check(prompt.count == 0, "an accepted section showed a box");
  for (std::uint32_t i = 0; i < image.Size(); ++i) {
    check(image.Patch()[i] <= 1, "a patch flag other than 0 or 1");
    check(image.Patch()[i] == 1 || image.Data()[i] == 0xFF, "an unpatched byte that is not 0xFF");
  }
  // What was read must survive being written as Intel-HEX and read again.
  TMemoryStream written;
  // The way back stands outside the try block, so a refusal there leaves the function as an
  // exception and is not taken for a refused input. The second image needs the same window,
  // offset, fill byte and checksum base to be comparable.
  check(image.Write(&written, "RT", "SX "), "Write answered false");
  TCdiHexData again(w.start, w.end, w.offset, 0xFF, chkSumBase);
  check(again.Read(&written, "RT"), "the written section did not read back");
  check(std::equal(image.Data(), image.Data() + image.Size(), again.Data()), "data changed on the way round");
  check(std::equal(image.Patch(), image.Patch() + image.Size(), again.Patch()), "flags changed on the way round");
  return Outcome::Accepted;
}

Outcome runS1Record(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  SilentPrompt prompt;
  platform::PromptScope scope(prompt);
  TCdiHexData image(0, 0xFFFF, 0, 0xFF, 0);
  // Exactly the room the parser may fill, so that the address sanitizer sees one byte more.
  std::vector<unsigned char> bytes(252);
  std::uint32_t address = 0;
  int count = 0;
  try {
    image.AuswertungS1(line, &address, &count, bytes.data());
  } catch (const E_ErrorStr& error) {
    check(startsWithAny(error.Text,
                        {"Motorola-S1-Record too short '", "Motorola-S1-Record ChkSum-Error '", "Convert-Error\n"}),
          "an S1 refusal with an unknown text");
    return refused(prompt, error);
  }
  check(prompt.count == 0, "an accepted record showed a box");
  // The count byte of an S1 record reaches 255 at most and includes three bytes for address and
  // checksum, which leaves 252 for data.
  check(count >= 1 && count <= 252, "a count outside 1 to 252");
  check(line.size() == 2 * static_cast<std::size_t>(count) + 10, "a record longer or shorter than its count");
  check(address <= 0xFFFF, "an address beyond 16 bits");
  // The accepted line must be exactly the record that its decoded fields make.
  unsigned sum = static_cast<unsigned>(count) + 3 + (address >> 8) + (address & 0xFF);
  std::string record = hex2(static_cast<unsigned>(count) + 3) + hex2(address >> 8) + hex2(address);
  for (int i = 0; i < count; ++i) {
    record += hex2(bytes[static_cast<std::size_t>(i)]);
    sum += bytes[static_cast<std::size_t>(i)];
  }
  record += hex2(0xFF - (sum & 0xFF));
  // The input may use small hex digits while hex2 writes capitals, hence upper.
  check(upper(line.substr(2)) == record, "an accepted S1 line that is not the record it decodes to");
  return Outcome::Accepted;
}

Outcome runIntelHexRecord(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return Outcome::Accepted;
  std::uint32_t base =
      (std::uint32_t{data[0]} << 24) | (std::uint32_t{data[1]} << 16) | (std::uint32_t{data[2]} << 8) | data[3];
  const std::uint32_t baseBefore = base;
  const unsigned char chkSumBase = data[4];
  const std::string line(reinterpret_cast<const char*>(data + 5), size - 5);
  SilentPrompt prompt;
  platform::PromptScope scope(prompt);
  TCdiHexData image(0, 0xFFFF, 0, 0xFF, chkSumBase);
  // Room for the longest data run that a one-byte count can name.
  std::vector<unsigned char> bytes(255);
  std::uint32_t address = 0;
  int count = 0;
  unsigned char kind = 0;
  try {
    kind = image.AuswertungIntelHex(line, &base, &address, &count, bytes.data());
  } catch (const E_ErrorStr& error) {
    check(startsWithAny(error.Text,
                        {"IntelHex-Record too short '", "checksumme-error '", "unknown code '", "Convert-Error\n"}),
          "an Intel-HEX refusal with an unknown text");
    return refused(prompt, error);
  }
  check(prompt.count == 0, "an accepted record showed a box");
  check(line.size() == 2 * static_cast<std::size_t>(count) + 11, "a record longer or shorter than its count");
  // Comes after the length check, which ensures that the digits cut out here and below exist.
  const unsigned offset = std::stoul(line.substr(3, 4), nullptr, 16);
  check(address == baseBefore + offset, "an address other than base plus offset");
  const unsigned type = std::stoul(line.substr(7, 2), nullptr, 16);
  // The parser's kind is its own numbering, not the record type: 0 stands for data, 1 for a new
  // base (types 2 and 4) and 2 for the end record (type 1).
  switch (kind) {
    case 0: {
      check(type == 0, "kind 0 from a record that is no data record");
      unsigned sum = static_cast<unsigned>(count) + (offset >> 8) + (offset & 0xFF);
      std::string record = hex2(static_cast<unsigned>(count)) + hex2(offset >> 8) + hex2(offset) + "00";
      for (int i = 0; i < count; ++i) {
        record += hex2(bytes[static_cast<std::size_t>(i)]);
        sum += bytes[static_cast<std::size_t>(i)];
      }
      // With base 0, offset 0x0100 and the one byte 0x10 the sum is 0x12 and the checksum 0xEE.
      // The type needs no term, being 0 here.
      record += hex2(chkSumBase - sum);
      check(upper(line.substr(1)) == record, "an accepted data line that is not the record it decodes to");
      check(base == baseBefore, "a data record changed the base");
      break;
    }
    case 1: {
      check(type == 2 || type == 4, "kind 1 from a record that sets no base");
      // Positions 1 to 14 hold count, offset, type, a four-digit value and the checksum.
      check(count >= 2 && hexDigitsAt(line, 1, 15), "an address record without its value and checksum");
      const std::uint32_t value = std::stoul(line.substr(9, 4), nullptr, 16);
      // The value 0x1000 in a type 2 record and 0x0001 in a type 4 record both give the base
      // 0x10000.
      check(base == (type == 2 ? value * 16 : value * 65536), "a base other than the record's value");
      break;
    }
    case 2:
      // Positions 1 to 10 hold count, offset, type and checksum, the whole of a record without
      // data.
      check(type == 1 && hexDigitsAt(line, 1, 11), "kind 2 from a record that is no end record");
      check(base == baseBefore, "an end record changed the base");
      break;
    default:
      check(false, "a record kind other than 0, 1 and 2");
  }
  return Outcome::Accepted;
}

}  // namespace recobase::fuzz
