#include "PlatformFuzz.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "Bytes.h"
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
std::vector<std::size_t> keysUnderEachHeader(const std::string& text) {
  std::vector<std::size_t> keys;
  for (const std::string& line : editorLines(text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text)) {
    const std::string_view t = trimBlanks(line);
    if (t.starts_with('['))
      keys.push_back(0);
    else if (!keys.empty() && !t.empty() && t.front() != ';' && t.find('=') != std::string_view::npos)
      ++keys.back();
  }
  return keys;
}

// The reader finds every header and, under the first header of each name, every key that the lines show.
void checkLinesAsAnEditorShowsThem(const ProfileFile& ini, const std::string& text) {
  const std::vector<std::size_t> expected = keysUnderEachHeader(text);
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
// ends, between two letters that trimming and quotes leave alone), so that
// the fuzzer writes any bytes: Windows-1252 letters, UTF-8 sequences, halves of them.
std::string valueOf(const std::string& text) {
  std::string value = "v";
  for (char c : text.substr(text.find_last_of('\n') + 1, 32))
    if (c != '\r') value += c;
  return value + "v";
}

}  // namespace

bool runIniFile(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  writeFileAtomically(iniPath(), text);
  ProfileFile ini(iniPath());
  checkLinesAsAnEditorShowsThem(ini, text);
  const Values values = readAll(ini);
  // Change the first key there is, or add one.
  std::string section = "Fuzz", key = "Key";
  if (!values.empty()) std::tie(section, key) = values.begin()->first;
  const std::pair<std::string, std::string> changed(section, key);
  const std::string value = valueOf(text);
  ini.writeString(section, key, value);
  check(ini.readString(section, key, "") == value, "a written value does not read back");
  checkOthersRead(ini, values, changed, "a write changed another key");
  const std::string after = readWholeFile(iniPath());
  checkLinesAsAnEditorShowsThem(ini, after);
  // A file without CR LF gets none: every line keeps its end, and an added
  // line takes the file's (an LF written right after a CR alone would make one).
  const bool crLf = text.find("\r\n") != std::string::npos;
  check(crLf || after.find("\r\n") == std::string::npos, "a write made a CR LF in a file without one");
  // The key's line changed in place, or up to three lines came: a blank, a
  // header, the key; and the line that keeps a Windows-1252 file so, when it came.
  const bool marked = after.starts_with(kWindows1252Mark) && !text.starts_with(kWindows1252Mark);
  const std::size_t before = lineCount(text), now = lineCount(after) - (marked ? 1 : 0);
  check(now >= before && now <= before + 3, "a write lost or added lines");
  if (!values.empty()) check(now == before, "a changed key moved to a line of its own");
  // Taking the key away again leaves the others as they read (a second key
  // of its name may read in its place).
  ini.eraseKey(section, key);
  checkOthersRead(ini, values, changed, "erasing a key changed another key");
  check(crLf || readWholeFile(iniPath()).find("\r\n") == std::string::npos,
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
