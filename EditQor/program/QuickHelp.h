#pragma once
// The quick-help file: one section per help index, keyed "#id" and the index
// in decimal. A ".txt" file is read as lines, a ".rtf" file as rich text; any
// other extension shows nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "AnsiString.h"

namespace qoredit {

enum class HelpFormat { None, PlainText, RichText };

// By the file's extension, compared exactly (".txt", ".rtf").
HelpFormat helpFormat(const AnsiString& path);
// "#id" followed by the index in decimal.
AnsiString helpKey(int helpIndex);

// The lines of the section of a ".txt" file: after the first line that is
// the key (without regard to case) up to the next line that begins with
// "#id" or the end. Empty when no line is the key.
std::vector<AnsiString> txtHelpSection(const std::vector<AnsiString>& lines, int helpIndex);

// The part [start, end) of a rich text's shown text that is the section of
// the key: it begins after the key and the line break that follows it and
// ends before the next "#id" or at the end. The key is found without regard
// to case, but not where a digit follows it, so "#id1" never finds the
// heading of "#id12". No key: an empty range at the end of the text.
struct HelpRange {
  std::size_t start = 0;
  std::size_t end = 0;
};
HelpRange rtfHelpSection(const AnsiString& text, int helpIndex);

// The quick-help file as the pane reads it at every cell change: read once,
// read again only when the file changed (size, time or the file itself), and
// refused beyond its size limit or when it is not a regular file, so that a
// large or odd file never holds the window.
class QuickHelpFile {
 public:
  static constexpr std::uintmax_t kMaxBytes = 1024 * 1024;

  explicit QuickHelpFile(std::uintmax_t maxBytes = kMaxBytes) : maxBytes_(maxBytes) {}
  // The file's text (path as the program holds paths); false when it cannot
  // be shown (refusal() says why, empty when there is no file at all).
  bool load(const std::string& path);
  const AnsiString& text() const { return text_; }
  const AnsiString& refusal() const { return refusal_; }
  // How often the file was read (each read after a change).
  int reads() const { return reads_; }

 private:
  struct Stamp {
    std::uintmax_t device = 0, inode = 0, size = 0;
    std::int64_t seconds = 0, nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };
  std::uintmax_t maxBytes_;
  std::string path_;
  Stamp stamp_{};
  bool loaded_ = false;
  bool ok_ = false;
  AnsiString text_;
  AnsiString refusal_;
  int reads_ = 0;
};

}  // namespace qoredit
