/*
 * Cuts the section of one help index out of the quick-help text and keeps that text in memory
 * between calls. Both section functions build their key with helpKey but search differently: the
 * plain-text one compares whole lines, the rich-text one works with offsets into one string.
 * QuickHelpFile::load checks the file on disk at each call and reads it again only when the path
 * or the stamp differs.
 */
#include "QuickHelp.h"

#include <sys/stat.h>

#include "Cp1252.h"
#include "FileNames.h"
#include "HelpPages.h"

namespace qoredit {
namespace {

bool endsWith(const AnsiString& text, const char* tail) {
  const AnsiString t(tail);
  // The size test comes first because the subtraction is unsigned and would wrap for a text
  // shorter than the tail.
  return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The first place from `from` where `what` (lower case) stands without regard to case.
std::size_t findNoCase(const AnsiString& lowerText, const AnsiString& what, std::size_t from) {
  return from > lowerText.size() ? AnsiString::npos : lowerText.find(what, from);
}

}  // namespace

HelpFormat helpFormat(const AnsiString& path) {
  if (endsWith(path, ".txt")) return HelpFormat::PlainText;
  if (endsWith(path, ".rtf")) return HelpFormat::RichText;
  return HelpFormat::None;
}

AnsiString helpKey(int helpIndex) { return "#id" + IntToStr(helpIndex); }

std::vector<AnsiString> txtHelpSection(const std::vector<AnsiString>& lines, int helpIndex) {
  const AnsiString key = helpKey(helpIndex);
  std::vector<AnsiString> section;
  std::size_t i = 0;
  while (i < lines.size() && AnsiLowerCase(lines[i]) != key) ++i;
  if (i == lines.size()) return section;
  for (++i; i < lines.size(); ++i) {
    // A heading of whatever index ends the section: for index 5 the lines #ID5, a, b, #id6 give a
    // and b.
    if (AnsiLowerCase(lines[i].substr(0, 3)) == "#id") break;
    section.push_back(lines[i]);
  }
  return section;
}

HelpRange rtfHelpSection(const AnsiString& text, int helpIndex) {
  const AnsiString key = helpKey(helpIndex);
  // Offsets found in the lowered copy are used on text itself, so lowering must leave each byte in
  // its place.
  const AnsiString lower = AnsiLowerCase(text);
  const std::size_t length = text.size();
  std::size_t at = findNoCase(lower, key, 0);
  // Passes over hits that only begin a longer index. For index 1 in "x#id12 CR LF y#id1 CR LF
  // ab#id2" (no blanks around the breaks) the hit at 1 is followed by a 2, so the one at 9 is
  // taken and the range becomes 15 to 17, the text ab.
  while (at != AnsiString::npos && at + key.size() < length && isDigit(text[at + key.size()])) {
    at = findNoCase(lower, key, at + 1);
  }
  HelpRange range{length, length};
  if (at == AnsiString::npos) return range;
  std::size_t start = at + key.size();
  // The heading's line break: CR LF, or a single CR or LF.
  if (text.compare(start, 2, "\r\n") == 0) {
    start += 2;
  } else if (start < length && (text[start] == '\r' || text[start] == '\n')) {
    start += 1;
  }
  const std::size_t next = findNoCase(lower, "#id", start);
  range.start = start;
  range.end = next == AnsiString::npos ? length : next;
  return range;
}

bool QuickHelpFile::load(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(platform::systemName(path).c_str(), &st) != 0) {
    path_.clear();
    loaded_ = false;
    text_.clear();
    refusal_.clear();
    return false;
  }
  const Stamp stamp{static_cast<std::uintmax_t>(st.st_dev), static_cast<std::uintmax_t>(st.st_ino),
                    static_cast<std::uintmax_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
                    static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
  // A refusal is kept like a success: the same path and stamp give the stored answer without
  // another read.
  if (loaded_ && path == path_ && stamp == stamp_) return ok_;
  path_ = path;
  stamp_ = stamp;
  loaded_ = true;
  ++reads_;
  HelpLimits limits;
  limits.resourceBytes = maxBytes_;
  HelpContent content = readHelpResource(platform::systemName(path), limits);
  ok_ = content.ok;
  text_ = std::move(content.data);
  refusal_.clear();
  if (!ok_) {
    refusal_ = platform::utf8ToCp1252(S_ISREG(st.st_mode)
                                          ? "Die Direkthilfe ist größer als " + std::to_string(maxBytes_ / 1024) +
                                                " KB und wird nicht angezeigt:\n"
                                          : "Die Direkthilfe ist keine Datei:\n") +
               path;
  }
  return ok_;
}

}  // namespace qoredit
