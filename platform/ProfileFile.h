#pragma once
// Private-profile (ini) files with the semantics of the Win32 profile calls:
// sections and keys match without regard to ASCII case, the first match wins,
// a missing file, section or key gives the default, and a write changes only
// its own line and keeps every other line and its order. Booleans are "1"/"0".
// Each call reads the file anew; each write replaces the file atomically.
#include <memory>
#include <string>
#include <vector>

#include "AnsiString.h"

namespace platform {

class ProfileFile {
 public:
  explicit ProfileFile(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  AnsiString readString(const AnsiString& section, const AnsiString& key, const AnsiString& defaultValue) const;
  // A missing key gives the default; a present one its leading decimal
  // number (an optional sign, digits up to the first other character), 0
  // when it has none ("", "ja"); beyond 32 bits the number wraps.
  int readInt(const AnsiString& section, const AnsiString& key, int defaultValue) const;
  // Read as readInt: a missing key gives the default, a non-zero number is true.
  bool readBool(const AnsiString& section, const AnsiString& key, bool defaultValue) const;
  bool hasKey(const AnsiString& section, const AnsiString& key) const;
  bool hasSection(const AnsiString& section) const;
  std::vector<AnsiString> sections() const;
  std::vector<AnsiString> keys(const AnsiString& section) const;

  // Writes throw Exception when the file cannot be written; the old file then stays as it was.
  void writeString(const AnsiString& section, const AnsiString& key, const AnsiString& value);
  void writeInt(const AnsiString& section, const AnsiString& key, int value);
  void writeBool(const AnsiString& section, const AnsiString& key, bool value);
  void eraseKey(const AnsiString& section, const AnsiString& key);
  void eraseSection(const AnsiString& section);

 private:
  std::string path_;
};

// A profile file read once: reads with the semantics above, served from
// memory; a write changes the copy only.
class ProfileSnapshot {
 public:
  explicit ProfileSnapshot(const std::string& path);
  ~ProfileSnapshot();
  AnsiString readString(const AnsiString& section, const AnsiString& key, const AnsiString& defaultValue) const;
  void setString(const AnsiString& section, const AnsiString& key, const AnsiString& value);

 private:
  struct Data;
  std::unique_ptr<Data> data_;
};

}  // namespace platform
