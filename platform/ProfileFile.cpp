#include "ProfileFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string_view>

#include "AtomicFile.h"
#include "Bytes.h"
#include "Cp1252.h"
#include "Exception.h"
#include "TextLines.h"

namespace platform {
namespace {

struct Line {
  std::string text;  // as in the file
  std::string eol;   // the line's own end as read; new lines take the file's
  enum Kind { Other, Section, Key } kind = Other;
  std::string name;   // section or key name as written, in Windows-1252
  std::string value;  // key value, trimmed and unquoted, in Windows-1252
  // The value as a UTF-8 file writes it where Windows-1252 cannot hold it.
  std::optional<std::string> unheld;
};

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// A file in UTF-16, as an editor of Windows saves it with its byte-order mark first.
enum class Utf16 { None, LittleEndian, BigEndian };
constexpr std::string_view kUtf16LeMark = "\xFF\xFE", kUtf16BeMark = "\xFE\xFF";

struct Parsed {
  std::vector<Line> lines;
  std::string eol = "\n";
  // A file with a byte-order mark, or whose text is UTF-8, is read and written
  // as UTF-8, its mark kept; names and values are Windows-1252 inside. One in
  // UTF-16 is read as the UTF-8 of its text and written back in UTF-16.
  std::string bom;
  bool utf8 = false;
  Utf16 utf16 = Utf16::None;
  // The file holds no text: it reads as empty and is never written.
  bool notText = false;
};

Utf16 utf16Form(std::string_view bytes) {
  if (bytes.starts_with(kUtf16LeMark)) return Utf16::LittleEndian;
  if (bytes.starts_with(kUtf16BeMark)) return Utf16::BigEndian;
  return Utf16::None;
}

// The UTF-8 of UTF-16 code units (without their mark); none where they are no
// UTF-16: an odd count of bytes, a surrogate without its other half.
std::optional<std::string> utf16ToUtf8(std::string_view bytes, Utf16 form) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  const auto unit = [&](std::size_t i) {
    const auto first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
    return form == Utf16::BigEndian ? char32_t{first} << 8 | second : char32_t{second} << 8 | first;
  };
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    char32_t cp = unit(i);
    if (cp >= 0xDC00 && cp <= 0xDFFF) return std::nullopt;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 4 > bytes.size()) return std::nullopt;
      const char32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    appendUtf8(text, cp);
  }
  return text;
}

// The file's bytes in UTF-16, its mark first, of well-formed UTF-8 text (as the
// file's own lines and the writes' make it).
std::string utf16Of(std::string_view text, Utf16 form) {
  std::string out(form == Utf16::BigEndian ? kUtf16BeMark : kUtf16LeMark);
  const auto put = [&](char32_t unit) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out += form == Utf16::BigEndian ? high : low;
    out += form == Utf16::BigEndian ? low : high;
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    const std::size_t len = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
    char32_t cp = len == 1 ? b0 : len == 2 ? b0 & 0x1F : len == 3 ? b0 & 0x0F : b0 & 0x07;
    for (std::size_t k = 1; k < len && i + k < text.size(); ++k)
      cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += len;
    if (cp >= 0x10000) {
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
  }
  return out;
}

// Text holds no control character but the blanks and line ends of a line's
// text: none of NUL and its kin, which no editor writes into a settings file.
bool controlFree(std::string_view text, std::string_view allowed) {
  return std::none_of(text.begin(), text.end(), [&](char c) {
    return static_cast<unsigned char>(c) < 0x20 && allowed.find(c) == std::string_view::npos;
  });
}
constexpr std::string_view kTextControls = "\t\n\v\f\r";

// Whether a file's bytes are text: in UTF-16 with its mark, or of 8 bits a
// character, without a control character that no text has.
bool isText(std::string_view bytes) {
  if (const Utf16 form = utf16Form(bytes); form != Utf16::None) {
    const std::optional<std::string> text = utf16ToUtf8(bytes.substr(kUtf16LeMark.size()), form);
    return text && controlFree(*text, kTextControls);
  }
  return controlFree(bytes, kTextControls);
}

// The length of the UTF-8 character of more than one byte at i; 0 where the bytes there are none.
std::size_t utf8Length(std::string_view text, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  const std::size_t len = b0 >= 0xC2 && b0 <= 0xDF   ? 2
                          : b0 >= 0xE0 && b0 <= 0xEF ? 3
                          : b0 >= 0xF0 && b0 <= 0xF4 ? 4
                                                     : 0;
  if (len == 0 || i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms, surrogates and code points beyond U+10FFFF are no UTF-8.
  const auto b1 = static_cast<unsigned char>(text[i + 1]);
  if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 >= 0xA0) || (b0 == 0xF0 && b1 < 0x90) ||
      (b0 == 0xF4 && b1 >= 0x90))
    return 0;
  return len;
}

// Whether the text is well-formed UTF-8 with at least one character beyond
// ASCII: such a file is taken as UTF-8, any other one as Windows-1252.
bool looksLikeUtf8(std::string_view text) {
  bool beyondAscii = false;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t len = utf8Length(text, i);
    if (len == 0) return false;
    beyondAscii = true;
    i += len;
  }
  return beyondAscii;
}

// The offset of the first byte beyond ASCII that is no UTF-8 in a text that has a UTF-8 character beyond ASCII too
// (a text written in UTF-8 with one Windows-1252 letter typed into it); none in any other text.
std::optional<std::size_t> strayByteInUtf8(std::string_view text) {
  bool beyondAscii = false;
  std::optional<std::size_t> stray;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t len = utf8Length(text, i);
    if (len == 0 && !stray) stray = i;
    beyondAscii = beyondAscii || len != 0;
    if (beyondAscii && stray) return stray;
    i += len == 0 ? 1 : len;
  }
  return std::nullopt;
}

// A line's text as the file holds it.
std::string encode(const Parsed& p, const std::string& text) { return p.utf8 ? cp1252ToUtf8(text) : text; }

std::string unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return std::string(v.substr(1, v.size() - 2));
  }
  return std::string(v);
}

std::atomic<std::size_t> parses{0};

Parsed parse(std::string_view bytes) {
  parses.fetch_add(1, std::memory_order_relaxed);
  Parsed p;
  if (!isText(bytes)) {
    p.notText = true;
    return p;
  }
  std::string decoded;
  p.utf16 = utf16Form(bytes);
  if (p.utf16 != Utf16::None) {
    decoded = utf16ToUtf8(bytes.substr(kUtf16LeMark.size()), p.utf16).value_or(std::string());
    bytes = decoded;
    p.utf8 = true;
  } else if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
    p.bom = kUtf8Bom;
    p.utf8 = true;
    bytes.remove_prefix(kUtf8Bom.size());
  } else {
    p.utf8 = looksLikeUtf8(bytes);
  }
  const std::vector<TextLine> lines = linesOf(bytes);
  // New lines take the end the file has most likely been written with: CR LF
  // wherever one is, else LF, else CR alone.
  const auto anyEnd = [&](std::string_view end) {
    return std::any_of(lines.begin(), lines.end(), [&](const TextLine& l) { return l.end == end; });
  };
  if (anyEnd("\r\n"))
    p.eol = "\r\n";
  else if (!anyEnd("\n") && anyEnd("\r"))
    p.eol = "\r";
  bool inSection = false;
  for (const TextLine& read : lines) {
    std::string text(read.text);
    Line line;
    line.eol = read.end;
    line.text = text;
    if (p.utf8) text = utf8ToCp1252(text);
    std::string_view t = trimBlanks(text);
    if (!t.empty() && t.front() == '[') {
      std::size_t close = t.find(']');
      line.kind = Line::Section;
      line.name =
          std::string(trimBlanks(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
      inSection = true;
    } else if (inSection && !t.empty() && t.front() != ';') {
      std::size_t eq = t.find('=');
      if (eq != std::string_view::npos) {
        line.kind = Line::Key;
        line.name = std::string(trimBlanks(t.substr(0, eq)));
        line.value = unquote(trimBlanks(t.substr(eq + 1)));
        if (p.utf8) {
          const std::string_view written = trimBlanks(read.text);
          std::string asWritten = unquote(trimBlanks(written.substr(written.find('=') + 1)));
          if (cp1252ToUtf8(line.value) != asWritten) line.unheld = std::move(asWritten);
        }
      }
    }
    p.lines.push_back(std::move(line));
  }
  return p;
}

// Reads never fail: a file that cannot be read gives the defaults, as a missing one does.
Parsed load(const std::string& path) {
  std::string bytes;
  if (!tryReadNamedFile(path, bytes, kProfileFileMaxBytes)) return Parsed{};
  return parse(bytes);
}

// A write starts from the file as it is; one that exists but cannot be read
// throws, so that it is never replaced by the one line of the write.
Parsed loadForWrite(const std::string& path) {
  std::string bytes;
  readNamedFileIfPresent(path, bytes, kProfileFileMaxBytes);
  return parse(bytes);
}

// A write changes the file's text: one that holds none is never written.
Parsed textForWrite(const std::string& path) {
  Parsed p = loadForWrite(path);
  if (p.notText) throw FileError("Cannot write '" + path + "': the file holds no text", path, EILSEQ);
  return p;
}

// Index range [begin, end) of the first section of that name; begin is the header line.
std::optional<std::pair<std::size_t, std::size_t>> findSection(const Parsed& p, const AnsiString& section) {
  for (std::size_t i = 0; i < p.lines.size(); ++i) {
    if (p.lines[i].kind == Line::Section && equalsIgnoreCase(p.lines[i].name, section)) {
      std::size_t end = i + 1;
      while (end < p.lines.size() && p.lines[end].kind != Line::Section) ++end;
      return std::make_pair(i, end);
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> findKey(const Parsed& p, const AnsiString& section, const AnsiString& key) {
  auto range = findSection(p, section);
  if (!range) return std::nullopt;
  for (std::size_t i = range->first + 1; i < range->second; ++i) {
    if (p.lines[i].kind == Line::Key && equalsIgnoreCase(p.lines[i].name, key)) return i;
  }
  return std::nullopt;
}

// A file its user has made read-only (no write bit, as chmod a-w leaves it), or one he may not write, is his
// decision: replacing it under its folder's permission would undo it.
void refuseFrozen(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  const int refused = (st.st_mode & 0222) == 0 ? EACCES : ::access(path.c_str(), W_OK) != 0 ? errno : 0;
  if (refused != 0) throw FileError("Cannot write '" + path + "': the file is read-only", path, refused);
}

// A file the reads would refuse for its size is never written: every later run would lose all its settings.
void writeWithinBound(const std::string& path, const std::string& bytes) {
  if (bytes.size() > kProfileFileMaxBytes) {
    FileError tooLarge("Cannot write '" + path + "': the file would be larger than a settings file may be", path,
                       EFBIG);
    tooLarge.Size = bytes.size();
    tooLarge.Limit = kProfileFileMaxBytes;
    throw tooLarge;
  }
  writeFileAtomically(path, bytes);
}

// Each line keeps its own end (CR LF, LF or CR alone); a last line without
// one gets the file's once another line follows it. The file keeps the form it was read in, also where
// its new text alone would tell the other one: a Windows-1252 text that reads
// as UTF-8 now (its only byte that is no UTF-8 gone, or a value written that
// looks like UTF-8) gets the mark's line first, and a UTF-8 text without its
// last character beyond ASCII gets the byte-order mark. Otherwise the next
// read would take every other key's bytes in the other form.
void save(const std::string& path, const Parsed& p) {
  refuseFrozen(path);
  std::string text;
  for (std::size_t i = 0; i < p.lines.size(); ++i) {
    const Line& line = p.lines[i];
    std::string_view eol = line.eol.empty() && i + 1 < p.lines.size() ? std::string_view(p.eol) : line.eol;
    // An empty line ended by LF right after one ended by CR alone (the line
    // between them erased) would join that CR into one CR LF: it ends with
    // CR alone too, so that both stay lines of their own.
    if (line.text.empty() && eol == "\n" && text.ends_with('\r')) eol = "\r";
    text += line.text;
    text += eol;
  }
  if (p.utf16 != Utf16::None) {
    writeWithinBound(path, utf16Of(text, p.utf16));
    return;
  }
  std::string bom = p.bom;
  if (!p.utf8 && looksLikeUtf8(text))
    text = std::string(kWindows1252Mark) + p.eol + text;
  else if (p.utf8 && bom.empty() && !looksLikeUtf8(text))
    bom = kUtf8Bom;
  writeWithinBound(path, bom + text);
}

Line newLine(const Parsed& p, Line::Kind kind, const std::string& name, const std::string& value,
             const std::string& text) {
  Line line;
  line.kind = kind;
  line.name = name;
  line.value = value;
  line.text = encode(p, text);
  line.eol = p.eol;
  return line;
}

// A present value as the Win32 profile call reads it: an optional sign, then
// the decimal digits up to the first other character; 0 without digits.
// Beyond 32 bits the number wraps, as the call's unsigned result does, so an
// unsigned text of a colour (2147483664) reads as its signed value.
int leadingInt(std::string_view text) {
  std::size_t i = 0;
  bool minus = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) minus = text[i++] == '-';
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  return static_cast<int>(minus ? 0u - value : value);
}

}  // namespace

AnsiString ProfileFile::readString(const AnsiString& section, const AnsiString& key,
                                   const AnsiString& defaultValue) const {
  Parsed p = load(path_);
  auto i = findKey(p, section, key);
  return i ? p.lines[*i].value : defaultValue;
}

int ProfileFile::readInt(const AnsiString& section, const AnsiString& key, int defaultValue) const {
  Parsed p = load(path_);
  auto i = findKey(p, section, key);
  return i ? leadingInt(p.lines[*i].value) : defaultValue;
}

ProfileSection ProfileFile::section(const AnsiString& name) const {
  ProfileSection out;
  for (auto& [key, value] : entries(name)) out.values_.try_emplace(toLowerAscii(key), std::move(value));
  return out;
}

std::optional<AnsiString> ProfileSection::find(const AnsiString& key) const {
  const auto it = values_.find(toLowerAscii(key));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

AnsiString ProfileSection::readString(const AnsiString& key, const AnsiString& defaultValue) const {
  return find(key).value_or(defaultValue);
}

int ProfileSection::readInt(const AnsiString& key, int defaultValue) const {
  const auto value = find(key);
  return value ? leadingInt(*value) : defaultValue;
}

bool ProfileFile::readBool(const AnsiString& section, const AnsiString& key, bool defaultValue) const {
  return readInt(section, key, defaultValue ? 1 : 0) != 0;
}

bool ProfileFile::hasKey(const AnsiString& section, const AnsiString& key) const {
  return findKey(load(path_), section, key).has_value();
}

bool ProfileFile::unreadable() const { return readFailure() != 0 || notText(); }

bool ProfileFile::notText() const {
  std::string bytes;
  return tryReadWholeFile(path_, bytes) && !isText(bytes);
}

int ProfileFile::readFailure() const {
  std::string bytes;
  try {
    readNamedFileIfPresent(path_, bytes, kProfileFileMaxBytes);
    return 0;
  } catch (const FileError& e) {
    return e.Code != 0 ? e.Code : EIO;
  } catch (const Exception&) {
    return EIO;
  }
}

ProfileDoubts ProfileFile::doubts() const {
  ProfileDoubts doubts;
  std::string bytes;
  if (!tryReadNamedFile(path_, bytes, kProfileFileMaxBytes)) return doubts;
  const Parsed p = parse(bytes);
  // Each section by its name in lower case: its first header's name, and whether it is told already.
  std::unordered_map<std::string, std::pair<AnsiString, bool>> seen;
  for (const Line& line : p.lines) {
    if (line.kind != Line::Section) continue;
    const auto [it, first] = seen.try_emplace(toLowerAscii(line.name), line.name, false);
    if (first || it->second.second) continue;
    it->second.second = true;
    doubts.repeatedSections.push_back(it->second.first);
  }
  if (p.utf16 == Utf16::None) {
    std::string_view text = bytes;
    doubts.utf8Mark = text.starts_with(kUtf8Bom);
    if (doubts.utf8Mark) text.remove_prefix(kUtf8Bom.size());
    // After the mark every byte is meant as UTF-8: the first that is none, also without a letter of UTF-8 beside it.
    // The mark line of the program's own writes says that the file is Windows-1252, whatever its text looks like.
    std::optional<std::size_t> stray =
        doubts.utf8Mark || text.starts_with(kWindows1252Mark) ? std::nullopt : strayByteInUtf8(text);
    if (doubts.utf8Mark)
      for (std::size_t i = 0; i < text.size() && !stray;) {
        const std::size_t len = static_cast<unsigned char>(text[i]) < 0x80 ? 1 : utf8Length(text, i);
        if (len == 0) stray = i;
        i += len;
      }
    if (stray) {
      const std::string_view before = text.substr(0, *stray);
      const std::vector<TextLine> lines = linesOf(before);
      // A line begun just before the byte is not among those its text before ends.
      doubts.notUtf8Line = lines.size() + (before.empty() || before.back() == '\n' || before.back() == '\r' ? 1 : 0);
    }
  }
  return doubts;
}

bool ProfileFile::hasSection(const AnsiString& section) const { return findSection(load(path_), section).has_value(); }

std::vector<AnsiString> ProfileFile::sections() const {
  std::vector<AnsiString> out;
  for (const auto& line : load(path_).lines) {
    if (line.kind == Line::Section) out.push_back(line.name);
  }
  return out;
}

std::vector<AnsiString> ProfileFile::keys(const AnsiString& section) const {
  std::vector<AnsiString> out;
  for (auto& [key, value] : entries(section)) out.push_back(std::move(key));
  return out;
}

std::vector<std::pair<AnsiString, AnsiString>> ProfileFile::entries(const AnsiString& section) const {
  Parsed p = load(path_);
  std::vector<std::pair<AnsiString, AnsiString>> out;
  if (auto range = findSection(p, section)) {
    for (std::size_t i = range->first + 1; i < range->second; ++i) {
      if (p.lines[i].kind == Line::Key) out.emplace_back(p.lines[i].name, p.lines[i].value);
    }
  }
  return out;
}

void ProfileFile::writeString(const AnsiString& section, const AnsiString& key, const AnsiString& value) {
  // A value with a control character would break its line, or leave a file that holds no text.
  if (!controlFree(value, "\t"))
    throw FileError("Cannot write '" + path_ + "': the value holds a control character", path_, EILSEQ);
  Parsed p = textForWrite(path_);
  if (auto i = findKey(p, section, key)) {
    Line& line = p.lines[*i];
    // An unchanged value leaves the file untouched: no rewrite, no flush to disk.
    if (line.value == value) return;
    line.text = encode(p, line.name + "=" + value);
    line.value = value;
  } else if (auto range = findSection(p, section)) {
    std::size_t at = range->second;
    while (at > range->first + 1 && trimBlanks(p.lines[at - 1].text).empty()) --at;
    p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(at),
                   newLine(p, Line::Key, key, value, key + "=" + value));
  } else {
    // An empty line sets the new section apart, but not after a line ended
    // by CR alone where the file's end is LF: the two would make one CR LF.
    const bool joinsTheEnd = !p.lines.empty() && p.lines.back().eol == "\r" && p.eol == "\n";
    if (!p.lines.empty() && !trimBlanks(p.lines.back().text).empty() && !joinsTheEnd)
      p.lines.push_back(newLine(p, Line::Other, "", "", ""));
    p.lines.push_back(newLine(p, Line::Section, section, "", "[" + section + "]"));
    p.lines.push_back(newLine(p, Line::Key, key, value, key + "=" + value));
  }
  save(path_, p);
}

void ProfileFile::writeInt(const AnsiString& section, const AnsiString& key, int value) {
  writeString(section, key, IntToStr(value));
}

void ProfileFile::writeBool(const AnsiString& section, const AnsiString& key, bool value) {
  writeString(section, key, value ? "1" : "0");
}

void ProfileFile::eraseKey(const AnsiString& section, const AnsiString& key) {
  Parsed p = textForWrite(path_);
  if (auto i = findKey(p, section, key)) {
    p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(*i));
    save(path_, p);
  }
}

void ProfileFile::eraseSection(const AnsiString& section) {
  Parsed p = textForWrite(path_);
  if (auto range = findSection(p, section)) {
    p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(range->first),
                  p.lines.begin() + static_cast<std::ptrdiff_t>(range->second));
    save(path_, p);
  }
}

struct ProfileSnapshot::Data {
  Parsed parsed;
};

ProfileSnapshot::ProfileSnapshot(const std::string& path) : data_(std::make_unique<Data>(Data{load(path)})) {}

ProfileSnapshot::~ProfileSnapshot() = default;

AnsiString ProfileSnapshot::readString(const AnsiString& section, const AnsiString& key,
                                       const AnsiString& defaultValue) const {
  auto i = findKey(data_->parsed, section, key);
  return i ? data_->parsed.lines[*i].value : defaultValue;
}

int ProfileSnapshot::readInt(const AnsiString& section, const AnsiString& key, int defaultValue) const {
  auto i = findKey(data_->parsed, section, key);
  return i ? leadingInt(data_->parsed.lines[*i].value) : defaultValue;
}

bool ProfileSnapshot::hasKey(const AnsiString& section, const AnsiString& key) const {
  return findKey(data_->parsed, section, key).has_value();
}

std::optional<std::string> ProfileSnapshot::unheld(const AnsiString& section, const AnsiString& key) const {
  auto i = findKey(data_->parsed, section, key);
  return i ? data_->parsed.lines[*i].unheld : std::nullopt;
}

ProfileSection ProfileSnapshot::section(const AnsiString& name) const {
  ProfileSection out;
  const Parsed& p = data_->parsed;
  if (auto range = findSection(p, name)) {
    for (std::size_t i = range->first + 1; i < range->second; ++i)
      if (p.lines[i].kind == Line::Key) out.values_.try_emplace(toLowerAscii(p.lines[i].name), p.lines[i].value);
  }
  return out;
}

std::vector<AnsiString> ProfileSnapshot::keys(const AnsiString& section) const {
  std::vector<AnsiString> out;
  const Parsed& p = data_->parsed;
  if (auto range = findSection(p, section)) {
    for (std::size_t i = range->first + 1; i < range->second; ++i)
      if (p.lines[i].kind == Line::Key) out.push_back(p.lines[i].name);
  }
  return out;
}

void ProfileSnapshot::setString(const AnsiString& section, const AnsiString& key, const AnsiString& value) {
  Parsed& p = data_->parsed;
  if (auto i = findKey(p, section, key)) {
    p.lines[*i].value = value;
    return;
  }
  Line header;
  header.kind = Line::Section;
  header.name = section;
  Line line;
  line.kind = Line::Key;
  line.name = key;
  line.value = value;
  if (auto range = findSection(p, section)) {
    p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(range->second), line);
  } else {
    p.lines.push_back(header);
    p.lines.push_back(line);
  }
}

namespace {

// What tells one state of a file from another; a missing file is one state.
struct FileState {
  bool present = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified = 0;  // ns
  std::int64_t changed = 0;   // ns
  bool operator==(const FileState&) const = default;
};

FileState stateOf(const std::string& path) {
  struct stat st {};
  FileState state;
  if (::stat(path.c_str(), &st) != 0) return state;
  state.present = true;
  state.device = st.st_dev;
  state.inode = st.st_ino;
  state.size = st.st_size;
  state.modified = std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  state.changed = std::int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
  return state;
}

}  // namespace

struct ProfileReader::State {
  std::string path;
  FileState file;
  std::unique_ptr<ProfileSnapshot> snapshot;
};

ProfileReader::ProfileReader() : state_(std::make_unique<State>()) {}

ProfileReader::~ProfileReader() = default;

const ProfileSnapshot& ProfileReader::file(const std::string& path) {
  // The state is taken before the read: a change during the read is read again next time.
  const FileState now = stateOf(path);
  if (!state_->snapshot || state_->path != path || !(state_->file == now)) {
    state_->snapshot = std::make_unique<ProfileSnapshot>(path);
    state_->path = path;
    state_->file = now;
  }
  return *state_->snapshot;
}

std::size_t profileParseCount() { return parses.load(std::memory_order_relaxed); }

}  // namespace platform
