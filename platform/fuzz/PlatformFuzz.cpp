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

}  // namespace

bool runIniFile(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  writeFileAtomically(iniPath(), text);
  ProfileFile ini(iniPath());
  std::map<std::pair<std::string, std::string>, std::string> values;
  for (const auto& section : ini.sections()) {
    check(ini.hasSection(section), "a listed section does not read");
    for (const auto& key : ini.keys(section)) {
      check(ini.hasKey(section, key), "a listed key does not read");
      const std::string upperSection = toUpperAscii(section), upperKey = toUpperAscii(key);
      if (!values.count({upperSection, upperKey})) values[{upperSection, upperKey}] = ini.readString(section, key, "");
    }
  }
  // Change the first key there is, or add one.
  std::string section = "Fuzz", key = "Key";
  if (!values.empty()) std::tie(section, key) = values.begin()->first;
  ini.writeString(section, key, "written");
  check(ini.readString(section, key, "") == "written", "a written value does not read back");
  for (const auto& [name, value] : values)
    if (name != std::make_pair(toUpperAscii(section), toUpperAscii(key)))
      check(ini.readString(name.first, name.second, "\x01") == value, "a write changed another key");
  const std::string after = readWholeFile(iniPath());
  // The key's line changed in place, or up to three lines came: a blank, a header, the key.
  const std::size_t before = lineCount(text), now = lineCount(after);
  check(now >= before && now <= before + 3, "a write lost or added lines");
  if (!values.empty()) check(now == before, "a changed key moved to a line of its own");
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
