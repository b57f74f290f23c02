/*
 * Builds the file-name stems that tie a device's files to their project, and reads them back.
 * projectKey() makes the project's part, which deviceStem() and readOutStem() put behind a device
 * id or a physical address. projectKeyOf() and isDeviceStem() take such stems apart by the same
 * rules, so a change to the form must be made on both sides.
 */
#include "ProjectFiles.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "FileNames.h"

namespace qoredit {

namespace {

constexpr std::size_t kNameRoom = 40;

bool keptAsIs(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool allDigits(const AnsiString& text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// FNV-1a over the exact bytes.
std::uint32_t fingerprint(const AnsiString& text) {
  // Stems on disk carry this value, so another hash would no longer lead to existing files.
  std::uint32_t hash = 2166136261u;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace

// Project 12 named "Haus-1" gives "12_Haus-1". "Haus 1" and "Haus_1" both become "Haus_1", but an
// underscore counts as changed too, so each gets the hash of its full name and they stay apart. A
// name over 40 bytes is cut and hashed likewise.
AnsiString projectKey(const EtsProject& project) {
  AnsiString name;
  bool changed = project.name.size() > kNameRoom;
  for (std::size_t i = 0; i < project.name.size() && i < kNameRoom; ++i) {
    const auto c = static_cast<unsigned char>(project.name[i]);
    changed = changed || !keptAsIs(c);
    name += keptAsIs(c) ? static_cast<char>(c) : '_';
  }
  if (changed) {
    char hex[10];
    std::snprintf(hex, sizeof hex, "~%08x", static_cast<unsigned>(fingerprint(project.name)));
    name += hex;
  }
  return std::to_string(project.id) + "_" + name;
}

AnsiString deviceStem(int deviceId, const EtsProject& project) {
  return std::to_string(deviceId) + "_" + projectKey(project);
}

AnsiString readOutStem(std::uint16_t physicalAddress, const EtsProject& project) {
  char address[5];
  std::snprintf(address, sizeof address, "%04X", static_cast<unsigned>(physicalAddress));
  // The parentheses make a string first; two character arrays cannot be added.
  return address + ("_" + projectKey(project));
}

// "7_12_Haus-1" gives "12_Haus-1". The result is empty without an underscore or when no number
// precedes it, as in "110A_12_Haus-1".
AnsiString projectKeyOf(const AnsiString& stem) {
  const std::size_t first = !stem.empty() && stem.front() == '-' ? 1 : 0;
  const std::size_t cut = stem.find('_', first);
  if (cut == std::string::npos || !allDigits(stem.substr(first, cut - first))) return {};
  return stem.substr(cut + 1);
}

bool isDeviceStem(const AnsiString& text) {
  // An id: digits, a minus sign before them allowed.
  const auto id = [](const AnsiString& t) { return allDigits(!t.empty() && t.front() == '-' ? t.substr(1) : t); };
  const std::size_t device = text.find('_');
  if (device == std::string::npos) return id(text);
  const std::size_t project = text.find('_', device + 1);
  if (!id(text.substr(0, device)) || project == std::string::npos || !id(text.substr(device + 1, project - device - 1)))
    return false;
  AnsiString name = text.substr(project + 1);
  // projectKey() replaces a '~' in the name, so the first one found starts the hash.
  const std::size_t mark = name.find('~');
  if (mark != std::string::npos) {
    const AnsiString hex = name.substr(mark + 1);
    if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
    name.resize(mark);
  }
  if (name.size() > kNameRoom) return false;
  for (const char c : name)
    if (!keptAsIs(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// Stems that yield no project key are passed over and never count as another project's.
bool showsOtherProject(const std::vector<AnsiString>& stems, const AnsiString& key) {
  for (const AnsiString& stem : stems) {
    if (stem.empty()) continue;
    const AnsiString other = projectKeyOf(stem);
    if (!other.empty() && other != key) return true;
  }
  return false;
}

// A folder that cannot be opened gives an empty list, and an error on the way ends it with the
// stems found so far. The extension is compared exactly, with its dot.
std::vector<AnsiString> fileStems(const std::string& folder, const std::string& extension) {
  std::vector<AnsiString> stems;
  std::error_code error;
  for (std::filesystem::directory_iterator it(platform::systemPath(folder), error), end; !error && it != end;
       it.increment(error)) {
    const std::filesystem::path& path = it->path();
    AnsiString stem;
    if (path.extension().string() == extension && platform::tryProgramName(path.stem().string(), stem))
      stems.push_back(stem);
  }
  return stems;
}

}  // namespace qoredit
