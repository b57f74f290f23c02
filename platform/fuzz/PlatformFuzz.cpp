#include "PlatformFuzz.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "Bytes.h"
#include "Cp1252.h"
#include "FuzzReplay.h"
#include "MessageFrame.h"
#include "ProfileFile.h"

namespace platform::fuzz {
namespace {

using qorfuzz::check;

// One file for the whole run, in memory where the machine has a tmpfs; gone at the end.
const std::string& iniPath() {
  static const struct IniFile {
    std::string path;
    IniFile() {
      const std::filesystem::path dir = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
      path = (dir / ("qor-fuzz-ini-" + std::to_string(::getpid()) + ".ini")).string();
    }
    ~IniFile() { ::unlink(path.c_str()); }
  } file;
  return file.path;
}

// The lines as a text editor shows them, found without the reader's own
// splitter: CR LF, LF and CR alone each end one; the last may have no end.
std::vector<std::string> editorLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      line += c;
      open = true;
      continue;
    }
    lines.push_back(std::move(line));
    line.clear();
    open = false;
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  if (open) lines.push_back(std::move(line));
  return lines;
}

std::size_t lineCount(const std::string& text) { return editorLines(text).size(); }

// What those lines hold: a section header is a line whose text starts with
// '[', a key a line with '=' under a header that is neither a header nor a
// comment. How many keys each header has, in file order.
// A UTF-8 byte-order mark first is no part of the first line; in the text of a UTF-16 file (utf16) it is.
std::vector<std::size_t> keysUnderEachHeader(const std::string& text, bool utf16) {
  std::vector<std::size_t> keys;
  for (const std::string& line : editorLines(!utf16 && text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text)) {
    const std::string_view t = trimBlanks(line);
    if (t.starts_with('['))
      keys.push_back(0);
    else if (!keys.empty() && !t.empty() && t.front() != ';' && t.find('=') != std::string_view::npos)
      ++keys.back();
  }
  return keys;
}

// The reader finds every header and, under the first header of each name, every key that the lines show.
void checkLinesAsAnEditorShowsThem(const ProfileFile& ini, const std::string& text, bool utf16) {
  const std::vector<std::size_t> expected = keysUnderEachHeader(text, utf16);
  const std::vector<AnsiString> sections = ini.sections();
  check(sections.size() == expected.size(), "the reader's sections are not the headers of the file's lines");
  for (std::size_t i = 0; i < sections.size(); ++i) {
    bool first = true;
    for (std::size_t k = 0; k < i; ++k) first = first && !equalsIgnoreCase(sections[k], sections[i]);
    if (first) check(ini.keys(sections[i]).size() == expected[i], "the reader's keys are not the file's key lines");
  }
}

using Values = std::map<std::pair<std::string, std::string>, std::string>;  // by section and key in upper case

// Every key as it reads, the first of a name; every listed section and key must read.
Values readAll(const ProfileFile& ini) {
  Values values;
  for (const auto& section : ini.sections()) {
    check(ini.hasSection(section), "a listed section does not read");
    for (const auto& key : ini.keys(section)) {
      check(ini.hasKey(section, key), "a listed key does not read");
      values.try_emplace({toUpperAscii(section), toUpperAscii(key)}, ini.readString(section, key, ""));
    }
  }
  return values;
}

void checkOthersRead(const ProfileFile& ini, const Values& values, const std::pair<std::string, std::string>& changed,
                     const char* what) {
  for (const auto& [name, value] : values)
    if (name != changed) check(ini.readString(name.first, name.second, "\x01") == value, what);
}

// The value written comes from the input too (its last line, without line
// ends and control characters, between two letters that trimming and quotes
// leave alone), so that the fuzzer writes any bytes a value may hold:
// Windows-1252 letters, UTF-8 sequences, halves of them.
std::string valueOf(const std::string& text) {
  std::string value = "v";
  for (char c : text.substr(text.find_last_of('\n') + 1, 32))
    if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') value += c;
  return value + "v";
}

// The text of a file in UTF-16 (its byte-order mark first, little or big
// endian) as UTF-8, decoded here without the reader; any other file as it is.
std::string asUtf8(const std::string& bytes) {
  const bool little = bytes.starts_with("\xFF\xFE"), big = bytes.starts_with("\xFE\xFF");
  if (!little && !big) return bytes;
  std::string text;
  char32_t high = 0;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    const char32_t unit = big ? (char32_t{a} << 8) + b : (char32_t{b} << 8) + a;
    if (unit >= 0xD800 && unit < 0xDC00) {
      high = unit;
    } else if (unit >= 0xDC00 && unit < 0xE000) {
      appendUtf8(text, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
    } else {
      appendUtf8(text, unit);
    }
  }
  return text;
}

// A file that holds no text (a control character no text has, or UTF-16 that
// is none) reads as empty, and no write changes it.
bool checkNoText(ProfileFile& ini, const std::string& text) {
  if (!ini.notText()) return false;
  check(ini.unreadable(), "a file that holds no text counts as readable");
  check(ini.sections().empty(), "a file that holds no text reads as a section");
  bool refused = false;
  try {
    ini.writeString("Fuzz", "Key", "v");
  } catch (const FileError& e) {
    refused = e.Code == EILSEQ;
  }
  check(refused, "a file that holds no text was written, or refused for another reason");
  check(readWholeFile(iniPath()) == text, "a file that holds no text changed");
  return true;
}

}  // namespace

bool runIniFile(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  writeFileAtomically(iniPath(), text);
  ProfileFile ini(iniPath());
  if (checkNoText(ini, text)) return false;
  const bool utf16 = asUtf8(text) != text;
  checkLinesAsAnEditorShowsThem(ini, asUtf8(text), utf16);
  const Values values = readAll(ini);
  // Change the first key there is, or add one.
  std::string section = "Fuzz", key = "Key";
  if (!values.empty()) std::tie(section, key) = values.begin()->first;
  const std::pair<std::string, std::string> changed(section, key);
  const std::string value = valueOf(text);
  ini.writeString(section, key, value);
  check(ini.readString(section, key, "") == value, "a written value does not read back");
  checkOthersRead(ini, values, changed, "a write changed another key");
  const std::string written = readWholeFile(iniPath());
  // A file in UTF-16 stays so, its mark first.
  check(!utf16 || written.substr(0, 2) == text.substr(0, 2), "a write changed the file's UTF-16 form");
  const std::string after = asUtf8(written);
  checkLinesAsAnEditorShowsThem(ini, after, utf16);
  // A file without CR LF gets none: every line keeps its end, and an added
  // line takes the file's (an LF written right after a CR alone would make one).
  const bool crLf = asUtf8(text).find("\r\n") != std::string::npos;
  check(crLf || after.find("\r\n") == std::string::npos, "a write made a CR LF in a file without one");
  // The key's line changed in place, or up to three lines came: a blank, a
  // header, the key; and the line that keeps a Windows-1252 file so, when it came.
  const bool marked = after.starts_with(kWindows1252Mark) && !text.starts_with(kWindows1252Mark);
  const std::size_t before = lineCount(asUtf8(text)), now = lineCount(after) - (marked ? 1 : 0);
  check(now >= before && now <= before + 3, "a write lost or added lines");
  if (!values.empty()) check(now == before, "a changed key moved to a line of its own");
  // Taking the key away again leaves the others as they read (a second key
  // of its name may read in its place).
  ini.eraseKey(section, key);
  checkOthersRead(ini, values, changed, "erasing a key changed another key");
  check(crLf || asUtf8(readWholeFile(iniPath())).find("\r\n") == std::string::npos,
        "erasing a key made a CR LF in a file without one");
  return !values.empty();
}

bool runMessageFrame(const std::uint8_t* data, std::size_t size) {
  const auto frame = MessageFrame::decode(std::span<const std::uint8_t>(data, size));
  if (!frame) return false;
  const auto bytes = frame->encode();
  check(bytes.size() == size && std::equal(bytes.begin(), bytes.end(), data), "an accepted frame encodes otherwise");
  return true;
}

}  // namespace platform::fuzz
