#pragma once
// Private-profile (ini) files with the semantics of the Win32 profile calls:
// sections and keys match without regard to ASCII case, the first match wins,
// a missing file, section or key gives the default, and a write changes only
// its own line and keeps every other line and its order. Booleans are "1"/"0".
// A line ends with CR LF, LF or CR alone, as a text editor counts them, and
// keeps its own end; a line a write adds takes the file's (CR LF where the
// file has one, else LF, else CR alone).
// Each call reads the file anew; each write replaces the file atomically. A
// file that exists but cannot be read reads as empty and is never written.
// A file with a byte-order mark, or whose text is UTF-8 with a character
// beyond ASCII, is UTF-8, one with the mark of UTF-16 (little or big endian)
// UTF-16, any other one Windows-1252; a write keeps the form the file was read
// in. A file that holds no text (a control character no text has, as NUL, or
// UTF-16 that is none) reads as empty and is never written, as one that cannot
// be read; nor is a value with a control character.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "AnsiString.h"

namespace platform {

// The comment line that a write puts first into a Windows-1252 file whose
// text alone would read as UTF-8: its letters are no UTF-8, so the file reads
// as Windows-1252 still.
inline constexpr std::string_view kWindows1252Mark = "; Zeichensatz Windows-1252: \xE4\xF6\xFC\xDF";

// A profile file is a plain file of at most this many bytes: a pipe, a device
// or a larger file reads as one that cannot be read (ENXIO, EFBIG).
inline constexpr std::uintmax_t kProfileFileMaxBytes = 4 * 1024 * 1024;

// One section of a profile file read once, its keys looked up as the file's
// reads look them up: without regard to ASCII case, the first one wins.
class ProfileSection {
 public:
  // The value; none when the key is missing.
  std::optional<AnsiString> find(const AnsiString& key) const;
  AnsiString readString(const AnsiString& key, const AnsiString& defaultValue) const;
  // As ProfileFile::readInt.
  int readInt(const AnsiString& key, int defaultValue) const;

 private:
  friend class ProfileFile;
  friend class ProfileSnapshot;
  std::unordered_map<std::string, AnsiString> values_;  // by the key in ASCII lower case
};

// What the reads of a file take otherwise than its writer most likely meant, for the user to be told: a
// section written more than once (the reads take its first header alone, as the Win32 calls do), and a text in
// UTF-8 with a byte that is no UTF-8 (a Windows-1252 letter typed into it), which makes the whole file read as
// Windows-1252, or, after a byte-order mark of UTF-8, loses that byte.
struct ProfileDoubts {
  std::vector<AnsiString> repeatedSections;  // each once, as its first header writes it
  std::size_t notUtf8Line = 0;               // the first line with a byte that is no UTF-8 (from 1); 0: none
  bool utf8Mark = false;                     // the file has the byte-order mark of UTF-8
  bool any() const { return !repeatedSections.empty() || notUtf8Line != 0; }
};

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
  // The keys of the section's first header with their values, in file order,
  // from one reading of the file (a key written twice keeps both).
  std::vector<std::pair<AnsiString, AnsiString>> entries(const AnsiString& section) const;
  // The section from one reading of the file; empty when it is missing.
  ProfileSection section(const AnsiString& name) const;
  // True when the file exists but cannot be read, or holds no text; a missing file is readable.
  bool unreadable() const;
  // True when the file that is there holds no text.
  bool notText() const;
  // The system's error number with which the file that exists cannot be read; 0 when it can or is missing.
  int readFailure() const;
  // What the reads take otherwise than meant; none for a file that cannot be read or is missing.
  ProfileDoubts doubts() const;

  // Writes throw Exception when the file cannot be read or written, FileError with EILSEQ where it holds no text
  // or the value holds a control character, with EFBIG where the file written would be larger than
  // kProfileFileMaxBytes (which no read would take), with EACCES where it has no write bit or the user may not
  // write it (a file he made read-only is not replaced); the old file then stays as it was.
  void writeString(const AnsiString& section, const AnsiString& key, const AnsiString& value);
  void writeInt(const AnsiString& section, const AnsiString& key, int value);
  void writeBool(const AnsiString& section, const AnsiString& key, bool value);
  void eraseKey(const AnsiString& section, const AnsiString& key);
  void eraseSection(const AnsiString& section);

 private:
  std::string path_;
};

// A profile file read once: reads with the semantics above, served from
// memory (its text and a few bytes a line), each section and key found by an
// index of their names without a search through the others; a write changes
// the copy only.
class ProfileSnapshot {
 public:
  explicit ProfileSnapshot(const std::string& path);
  ~ProfileSnapshot();
  AnsiString readString(const AnsiString& section, const AnsiString& key, const AnsiString& defaultValue) const;
  int readInt(const AnsiString& section, const AnsiString& key, int defaultValue) const;
  // Whether the file holds the key, also with an empty value.
  bool hasKey(const AnsiString& section, const AnsiString& key) const;
  // The value as a UTF-8 file writes it where Windows-1252 cannot hold it
  // (readString gives '?' for each letter it lacks); none for any other.
  std::optional<std::string> unheld(const AnsiString& section, const AnsiString& key) const;
  ProfileSection section(const AnsiString& name) const;
  std::vector<AnsiString> keys(const AnsiString& section) const;
  void setString(const AnsiString& section, const AnsiString& key, const AnsiString& value);

 private:
  struct Data;
  std::unique_ptr<Data> data_;
};

// The reads of one use of a profile file (key after key): the file is read
// and parsed once, and again only when it has changed since (another file,
// size or time), so a large file costs one parse, not one for every key.
class ProfileReader {
 public:
  ProfileReader();
  ~ProfileReader();
  ProfileReader(const ProfileReader&) = delete;
  ProfileReader& operator=(const ProfileReader&) = delete;
  // The file as it is now.
  const ProfileSnapshot& file(const std::string& path);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// How many times this process has parsed a profile file (for the tests that
// hold the reads of a use to one parse).
std::size_t profileParseCount();

}  // namespace platform
