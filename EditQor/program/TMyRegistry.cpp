/*
 * Reads and writes settings in ini files, with the installation's defaults lying under the user's
 * own file. Single-key reads go through holder, which picks the file that has the key, and leave
 * the value they gave in a map shared by the whole process. Successful writes update the same map.
 * The WriteChanged methods compare against it to tell a user's change from a value that was merely
 * read, so each read method must record its value in exactly the form its write method would
 * write.
 */
#include "TMyRegistry.h"

#include <cerrno>
#include <exception>
#include <map>
#include <mutex>

#include "Bytes.h"
#include "FileNames.h"
#include "ProfileFile.h"
#include "ProfileLock.h"
#include "SettingsFile.h"
#include "UserRegistry.h"

namespace {

// A text of 1030 characters keeps its first 1023; shorter ones pass unchanged.
AnsiString cut(AnsiString text) {
  if (text.size() > TMyRegistry::kMaxTextLength) text.resize(TMyRegistry::kMaxTextLength);
  return text;
}

// What this run holds of each key of a settings file: the value its last read of the key gave, or its last write
// wrote, in the form the file writes it ("1" or "0", a decimal number, the text). The user's change shows against it.
class HeldValues {
 public:
  void hold(const AnsiString& file, const AnsiString& section, const AnsiString& key, const AnsiString& value) {
    const std::lock_guard lock(mutex_);
    // The file name is not folded as section and key are, so a value is found again only under the
    // same spelling of the file.
    values_[file][name(section, key)] = value;
  }
  std::optional<AnsiString> held(const AnsiString& file, const AnsiString& section, const AnsiString& key) const {
    const std::lock_guard lock(mutex_);
    const auto of = values_.find(file);
    if (of == values_.end()) return std::nullopt;
    const auto it = of->second.find(name(section, key));
    return it == of->second.end() ? std::nullopt : std::optional<AnsiString>(it->second);
  }

 private:
  // Sections and keys match without regard to ASCII case, as the file's reads match them.
  static std::string name(const AnsiString& section, const AnsiString& key) {
    // The line break keeps the pairs apart: without it, section "ab" with key "c" would equal
    // section "a" with key "bc".
    return platform::toLowerAscii(section) + '\n' + platform::toLowerAscii(key);
  }

  // Mutable because held is const and still has to lock.
  mutable std::mutex mutex_;
  std::map<AnsiString, std::map<std::string, AnsiString>> values_;
};

// One instance for all TMyRegistry objects, made on first use, so a value read through one object
// is known when another writes.
HeldValues& heldValues() {
  static HeldValues values;
  return values;
}

}  // namespace

// Only a key missing from the user's section falls through to the defaults. Values read through a
// Section are not recorded as held, so a later WriteChanged call may read the key itself.
std::optional<AnsiString> TMyRegistry::Section::Value(const AnsiString& key) const {
  std::optional<AnsiString> value = section_.find(key);
  if (!value) value = defaults_.find(key);
  if (value) value = cut(std::move(*value));
  return value;
}

int TMyRegistry::Section::Integer(const AnsiString& key, int defaultValue) const {
  // The defaults' number serves as the default for the user's section. If the user's file lacks
  // the key, the defaults say 5 and the caller passes 1, the result is 5.
  return section_.readInt(key, defaults_.readInt(key, defaultValue));
}

// The user's file wins as soon as it has the key, whatever the value. The snapshot belongs to this
// object's readers; callers use the pointer at once and do not keep it.
const platform::ProfileSnapshot* TMyRegistry::holder(const AnsiString& file, const AnsiString& section,
                                                     const AnsiString& key) {
  const platform::ProfileSnapshot& own = reader_.file(platform::systemName(file));
  if (own.hasKey(section, key)) return &own;
  const AnsiString defaults = qoredit::settingsDefaults(file);
  if (defaults.empty()) return nullptr;
  const platform::ProfileSnapshot& installed = defaultsReader_.file(platform::systemName(defaults));
  return installed.hasKey(section, key) ? &installed : nullptr;
}

bool TMyRegistry::ReadString(const AnsiString& file, const AnsiString& section, const AnsiString& key,
                             const AnsiString& defaultValue, AnsiString& value) {
  const platform::ProfileSnapshot* settings = holder(file, section, key);
  value = cut(settings ? settings->readString(section, key, defaultValue) : defaultValue);
  // The cut text is held. A caller that hands an overlong text back unchanged thus matches it in
  // WriteChanged, and the longer text in the file stays.
  heldValues().hold(file, section, key, value);
  return !value.empty();
}

bool TMyRegistry::ReadName(const AnsiString& file, const AnsiString& section, const AnsiString& key,
                           const AnsiString& defaultValue, AnsiString& value) {
  // Checked before ReadString, so when this throws, value is untouched and nothing has been
  // recorded as held.
  if (const platform::ProfileSnapshot* settings = holder(file, section, key)) {
    if (std::optional<std::string> unheld = settings->unheld(section, key))
      throw platform::NameNotInCp1252(std::move(*unheld));
  }
  return ReadString(file, section, key, defaultValue, value);
}

bool TMyRegistry::ReadBool(const AnsiString& file, const AnsiString& section, const AnsiString& key, bool defaultValue,
                           bool& value) {
  int number = 0;
  ReadInteger(file, section, key, defaultValue ? 1 : 0, number);
  value = number != 0;
  // Replaces what ReadInteger just held. For a 5 in the file it held "5"; WriteChangedBool
  // compares with "1", so without this line an unchanged true would look like a change.
  heldValues().hold(file, section, key, value ? "1" : "0");
  return true;
}

bool TMyRegistry::ReadInteger(const AnsiString& file, const AnsiString& section, const AnsiString& key,
                              int defaultValue, int& value) {
  const platform::ProfileSnapshot* settings = holder(file, section, key);
  value = settings ? settings->readInt(section, key, defaultValue) : defaultValue;
  // Holds the number as WriteInteger would write it, so another spelling of the same number in the
  // file does not count as a change.
  heldValues().hold(file, section, key, std::to_string(value));
  return true;
}

bool TMyRegistry::WriteString(const AnsiString& file, const AnsiString& section, const AnsiString& key,
                              const AnsiString& value) {
  const bool written = qoredit::writeSettings(file, [&] {
    // Read, changed and written back whole: no other program's write may come between.
    const platform::ProfileLock lock(platform::systemName(file));
    platform::ProfileFile(platform::systemName(file)).writeString(section, key, value);
  });
  // Held only after success: a failed write leaves the old value in place, so the next
  // WriteChanged call with the new value still sees a difference and tries again.
  if (written) heldValues().hold(file, section, key, value);
  return written;
}

bool TMyRegistry::WriteInteger(const AnsiString& file, const AnsiString& section, const AnsiString& key, int value) {
  return WriteString(file, section, key, std::to_string(value));
}

bool TMyRegistry::WriteBool(const AnsiString& file, const AnsiString& section, const AnsiString& key, bool value) {
  return WriteString(file, section, key, value ? "1" : "0");
}

bool TMyRegistry::OverDefaults(const AnsiString& file) { return !qoredit::settingsDefaults(file).empty(); }

// Say the defaults hold 5 and the user's file lacks the key. Writing 5 back matches the held "5"
// and returns true without touching the file; writing 7 puts it in the user's file and holds "7".
// A later 5 differs from "7" and is written too.
bool TMyRegistry::WriteChanged(const AnsiString& file, const AnsiString& section, const AnsiString& key,
                               const AnsiString& value, const std::function<void()>& readNow) {
  if (OverDefaults(file)) {
    // readNow works through its side effect: the read it makes records the held value that the
    // next line compares with.
    if (!heldValues().held(file, section, key)) readNow();
    if (heldValues().held(file, section, key) == value) return true;
  }
  return WriteString(file, section, key, value);
}

bool TMyRegistry::WriteChangedString(const AnsiString& file, const AnsiString& section, const AnsiString& key,
                                     const AnsiString& value, const AnsiString& defaultValue) {
  // The text read is thrown away; only its recording matters. defaultValue should be the one used
  // for the normal read, since it becomes the held value when no file has the key.
  return WriteChanged(file, section, key, value, [&] {
    AnsiString read;
    ReadString(file, section, key, defaultValue, read);
  });
}

bool TMyRegistry::WriteChangedInteger(const AnsiString& file, const AnsiString& section, const AnsiString& key,
                                      int value, int defaultValue) {
  return WriteChanged(file, section, key, std::to_string(value), [&] {
    int read = 0;
    ReadInteger(file, section, key, defaultValue, read);
  });
}

bool TMyRegistry::WriteChangedBool(const AnsiString& file, const AnsiString& section, const AnsiString& key, bool value,
                                   bool defaultValue) {
  // Reads with ReadBool and not ReadInteger, so that the held form is "1" or "0" like the value
  // compared.
  return WriteChanged(file, section, key, value ? "1" : "0", [&] {
    bool read = false;
    ReadBool(file, section, key, defaultValue, read);
  });
}

bool TMyRegistry::ValueExists(const AnsiString& file, const AnsiString& section, const AnsiString& key) {
  return holder(file, section, key) != nullptr;
}

// A section without keys counts as missing, and the defaults are asked only when the user's file
// has none.
bool TMyRegistry::SectionExists(const AnsiString& file, const AnsiString& section) {
  if (!reader_.file(platform::systemName(file)).keys(section).empty()) return true;
  const AnsiString defaults = qoredit::settingsDefaults(file);
  return !defaults.empty() && !defaultsReader_.file(platform::systemName(defaults)).keys(section).empty();
}

TMyRegistry::Section TMyRegistry::ReadSection(const AnsiString& file, const AnsiString& section) {
  const AnsiString defaults = qoredit::settingsDefaults(file);
  return Section(reader_.file(platform::systemName(file)).section(section),
                 defaults.empty() ? platform::ProfileSection()
                                  : defaultsReader_.file(platform::systemName(defaults)).section(section));
}

bool TMyRegistry::Unreadable(const AnsiString& file) { return ReadFailure(file) != 0; }

// Opens the file itself instead of using the readers' snapshot. A system error takes precedence
// over the finding that the content is no text.
int TMyRegistry::ReadFailure(const AnsiString& file) {
  const platform::ProfileFile settings(platform::systemName(file));
  const int failure = settings.readFailure();
  return failure != 0 ? failure : settings.notText() ? EILSEQ : 0;
}

// The return value and the text are separate answers: an empty text gives the default and still
// returns true.
bool TMyRegistry::ReadRegString(const AnsiString& rootKey, const AnsiString& keyPath, const AnsiString& valueName,
                                const AnsiString& defaultValue, AnsiString& value) {
  const std::optional<AnsiString> text = platform::readUserRegistry(rootKey, keyPath, valueName);
  value = text && !text->empty() ? *text : defaultValue;
  return text.has_value();
}

std::string TMyRegistry::RegistryFile() { return platform::userRegistryFile(); }
