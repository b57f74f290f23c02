#pragma once
// The program's settings: every read and write goes to the ini file named by
// the caller (the data module's IniFile). One object's reads read the file
// once, and again only after it changed (a write, another program's). Reads never fail:
// a missing file, section or key gives the caller's default. Booleans are
// "1" and "0", integers signed decimal, texts come back cut to 1023 characters.
// Where the file is the user's own and the installation's settings are its
// defaults (qoredit::settingsDefaults), a key the file lacks is read
// there; a section is read as the two together, the user's keys first.
//
// The one registry value the program reads (the per-program language code)
// lives in an ini file of our own, the user's registry file: each registry
// key is a section named root key, a backslash and the key path.
#include <functional>
#include <optional>
#include <string>

#include "AnsiString.h"
#include "ProfileFile.h"

class TMyRegistry {
 public:
  // A section from one reading of the file, for the loops over numbered keys.
  class Section {
   public:
    explicit Section(platform::ProfileSection section, platform::ProfileSection defaults = {})
        : section_(std::move(section)), defaults_(std::move(defaults)) {}
    // The value as ReadString gives it; none when the key is missing.
    std::optional<AnsiString> Value(const AnsiString& key) const;
    // As ReadInteger.
    int Integer(const AnsiString& key, int defaultValue) const;

   private:
    platform::ProfileSection section_;
    platform::ProfileSection defaults_;
  };

  static constexpr std::size_t kMaxTextLength = 1023;
  static constexpr std::size_t kSectionBufferSize = 32000;

  // Answers true when the text handed back is not empty.
  bool ReadString(const AnsiString& file, const AnsiString& section, const AnsiString& key,
                  const AnsiString& defaultValue, AnsiString& value);
  // As ReadString for a value that names files (a path, a command line): one
  // that Windows-1252 cannot hold, in a UTF-8 file, throws
  // platform::NameNotInCp1252 with the value as the file writes it.
  bool ReadName(const AnsiString& file, const AnsiString& section, const AnsiString& key,
                const AnsiString& defaultValue, AnsiString& value);
  // Always true; any value other than 0 is true.
  bool ReadBool(const AnsiString& file, const AnsiString& section, const AnsiString& key, bool defaultValue,
                bool& value);
  // Always true.
  bool ReadInteger(const AnsiString& file, const AnsiString& section, const AnsiString& key, int defaultValue,
                   int& value);
  // False when the file could not be written; it then stays as it was. Each
  // write holds the file's lock between programs (platform::ProfileLock).
  bool WriteString(const AnsiString& file, const AnsiString& section, const AnsiString& key, const AnsiString& value);
  bool WriteInteger(const AnsiString& file, const AnsiString& section, const AnsiString& key, int value);
  bool WriteBool(const AnsiString& file, const AnsiString& section, const AnsiString& key, bool value);
  // As the writes above for a value the program read (with defaultValue) and only the user may have changed. Where
  // the user's own file lies over the installation's defaults (OverDefaults), the value is written only where the
  // user changed it in this run: where it differs from the value the run holds for the key, the one its last read
  // gave (the user's file's, else the defaults', else defaultValue) or its last write wrote; a key the run has not
  // read yet is read now. So the defaults reach the user wherever he changed nothing, also where they change
  // while the program runs. A settings file of the program's own takes every value. True when nothing needed
  // writing.
  bool WriteChangedString(const AnsiString& file, const AnsiString& section, const AnsiString& key,
                          const AnsiString& value, const AnsiString& defaultValue);
  bool WriteChangedInteger(const AnsiString& file, const AnsiString& section, const AnsiString& key, int value,
                           int defaultValue);
  bool WriteChangedBool(const AnsiString& file, const AnsiString& section, const AnsiString& key, bool value,
                        bool defaultValue);
  // Whether the file is the user's own over the installation's defaults (qoredit::settingsDefaults).
  static bool OverDefaults(const AnsiString& file);
  // True when the key is present, also with an empty value.
  bool ValueExists(const AnsiString& file, const AnsiString& section, const AnsiString& key);
  // True when the section holds at least one entry.
  bool SectionExists(const AnsiString& file, const AnsiString& section);
  Section ReadSection(const AnsiString& file, const AnsiString& section);
  // True when the file exists but cannot be read, or holds no text: it then reads as empty and no write changes it.
  bool Unreadable(const AnsiString& file);
  // The system's error number with which the file that exists cannot be read (EILSEQ: it holds no text); 0 when
  // it can or is missing.
  int ReadFailure(const AnsiString& file);

  // One text value of the registry; the default when the key or the value is
  // missing or empty. False (with the default) when the registry could not be read.
  bool ReadRegString(const AnsiString& rootKey, const AnsiString& keyPath, const AnsiString& valueName,
                     const AnsiString& defaultValue, AnsiString& value);

  // The user's registry file (platform::userRegistryFile): $QOR_REGISTRY_FILE, else beside the user's settings.
  static std::string RegistryFile();

 private:
  // The write of a value in the form the file holds it, where the rule of WriteChangedString says;
  // readNow reads the key where the run holds no value of it yet.
  bool WriteChanged(const AnsiString& file, const AnsiString& section, const AnsiString& key, const AnsiString& value,
                    const std::function<void()>& readNow);
  // The file, or its defaults where it lacks the key (none: neither has it).
  const platform::ProfileSnapshot* holder(const AnsiString& file, const AnsiString& section, const AnsiString& key);

  platform::ProfileReader reader_;
  platform::ProfileReader defaultsReader_;
};
