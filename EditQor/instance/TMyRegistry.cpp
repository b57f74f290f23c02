/*
 * Reads and writes the program's settings in profile files, each value found by file, section and
 * key. Numbers and flags are written through WriteString as text, and a flag is read back as a
 * number. The Write methods turn an exception into false. ReadRegString is separate: it looks up
 * registry paths in a file of its own, whose place RegistryFile takes from the environment.
 */
#include "TMyRegistry.h"

#include <cstdlib>
#include <exception>

#include "ProfileFile.h"

namespace {

// Treats a variable that is set but empty like one that is not set.
const char* nonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

}  // namespace

bool TMyRegistry::ReadString(const AnsiString& file, const AnsiString& section, const AnsiString& key,
                             const AnsiString& defaultValue, AnsiString& value) {
  value = platform::ProfileFile(file).readString(section, key, defaultValue);
  // Longer texts are cut without notice. The answer below tells whether any text came back, so an
  // entry that is present but empty also gives false.
  if (value.size() > kMaxTextLength) value.resize(kMaxTextLength);
  return !value.empty();
}

bool TMyRegistry::ReadBool(const AnsiString& file, const AnsiString& section, const AnsiString& key, bool defaultValue,
                           bool& value) {
  int number = 0;
  ReadInteger(file, section, key, defaultValue ? 1 : 0, number);
  // Any number but 0 is true; WriteBool stores only 1 and 0.
  value = number != 0;
  return true;
}

bool TMyRegistry::ReadInteger(const AnsiString& file, const AnsiString& section, const AnsiString& key,
                              int defaultValue, int& value) {
  value = platform::ProfileFile(file).readInt(section, key, defaultValue);
  return true;
}

bool TMyRegistry::WriteString(const AnsiString& file, const AnsiString& section, const AnsiString& key,
                              const AnsiString& value) {
  try {
    platform::ProfileFile(file).writeString(section, key, value);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TMyRegistry::WriteInteger(const AnsiString& file, const AnsiString& section, const AnsiString& key, int value) {
  return WriteString(file, section, key, std::to_string(value));
}

bool TMyRegistry::WriteBool(const AnsiString& file, const AnsiString& section, const AnsiString& key, bool value) {
  return WriteString(file, section, key, value ? "1" : "0");
}

// Reads with a marker as the default: if the marker comes back, there was no entry. An empty entry
// therefore counts as existing, which the answer of ReadString alone would not show.
bool TMyRegistry::ValueExists(const AnsiString& file, const AnsiString& section, const AnsiString& key) {
  AnsiString value;
  ReadString(file, section, key, kNoEntryMarker, value);
  return value != kNoEntryMarker;
}

bool TMyRegistry::SectionExists(const AnsiString& file, const AnsiString& section) {
  return !platform::ProfileFile(file).keys(section).empty();
}

bool TMyRegistry::ReadRegString(const AnsiString& rootKey, const AnsiString& keyPath, const AnsiString& valueName,
                                const AnsiString& defaultValue, AnsiString& value) {
  bool ok = true;
  AnsiString text = defaultValue;
  try {
    const platform::ProfileFile registry(RegistryFile());
    const AnsiString section = rootKey + "\\" + keyPath;
    // Root and path joined by a backslash form the section name. A missing section, a missing
    // value and an empty value all end in the default; false is returned only for an exception.
    if (registry.hasSection(section)) text = registry.readString(section, valueName, "");
  } catch (const std::exception&) {
    ok = false;
  }
  value = text.empty() ? defaultValue : text;
  return ok;
}

std::string TMyRegistry::RegistryFile() {
  // The first variable that is set wins: an explicit file, then the user's configuration folder,
  // then the home folder; the last resort is a file in the current folder.
  if (const char* file = nonEmptyEnv("QOR_REGISTRY_FILE")) return file;
  if (const char* config = nonEmptyEnv("XDG_CONFIG_HOME")) return std::string(config) + "/qoredit/registry.ini";
  if (const char* home = nonEmptyEnv("HOME")) return std::string(home) + "/.config/qoredit/registry.ini";
  return "qoredit-registry.ini";
}
