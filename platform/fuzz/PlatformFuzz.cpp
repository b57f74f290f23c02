#include "PlatformFuzz.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <utility>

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

std::size_t lineCount(const std::string& text) {
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  return lines + (!text.empty() && text.back() != '\n');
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
