#include "ProfileFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "AtomicFile.h"
#include "Bytes.h"
#include "Cp1252.h"
#include "Exception.h"

namespace platform {
namespace {

// A line is where its text lies in the file's text, read once: a file of many short lines costs a few bytes a
// byte, not a record of strings a line. Its name and value are read from its text where they are asked for; a
// line a write makes or changes holds its own.
enum class Kind : std::uint8_t { Other, Section, Key };
enum class End : std::uint8_t { None, Lf, CrLf, Cr };

std::string_view endText(End end) {
  switch (end) {
    case End::Lf:
      return "\n";
    case End::CrLf:
      return "\r\n";
    case End::Cr:
      return "\r";
    case End::None:
      break;
  }
  return {};
}

End endOf(std::string_view text) {
  return text == "\r\n" ? End::CrLf : text == "\n" ? End::Lf : text == "\r" ? End::Cr : End::None;
}

struct Line {
  std::uint32_t at = 0;  // where its text begins in the file's text; for one of its own, its place among them
  std::uint32_t size : 27 = 0;
  std::uint32_t own : 1 = 0;
  std::uint32_t end : 2 = 0;   // End: the line's own end as read; new lines take the file's
  std::uint32_t kind : 2 = 0;  // Kind
  Kind kindOf() const { return static_cast<Kind>(kind); }
};
static_assert(sizeof(Line) == 8);

// A line that a write made or changed.
struct OwnLine {
  std::string text;   // as the file holds it
  std::string name;   // section or key name as written, in Windows-1252
  std::string value;  // key value, in Windows-1252
};

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// A file in UTF-16, as an editor of Windows saves it with its byte-order mark first.
enum class Utf16 { None, LittleEndian, BigEndian };
constexpr std::string_view kUtf16LeMark = "\xFF\xFE", kUtf16BeMark = "\xFE\xFF";

// A text of UTF-16 at the bound is at most half as long again in UTF-8: every offset fits a line's fields.
static_assert(kProfileFileMaxBytes / 2 * 3 < (std::uintmax_t{1} << 27));

// Where the first header of each section and the first key of each in it are, by their names without regard to
// case: open addressing over line numbers, at most half full, each place with a part of its name's hash, so that
// many reads of a file read once find each in a step or a few, whatever the count of its sections and keys.
struct LineTable {
  struct Slot {
    std::uint32_t line = 0;    // + 1; 0: free
    std::uint32_t header = 0;  // a key's section's first header's line + 1; 0 for a header
    std::uint32_t hash = 0;
  };
  std::vector<Slot> slots;
  std::size_t count = 0;
};

struct Index {
  bool built = false;
  LineTable sections, keys;
};

struct Parsed {
  // The file's text once, without its byte-order mark; the UTF-8 of a text in UTF-16.
  std::string text;
  std::vector<Line> lines;
  std::vector<OwnLine> own;
  std::string eol = "\n";
  // A file with a byte-order mark, or whose text is UTF-8, is read and written
  // as UTF-8, its mark kept; names and values are Windows-1252 inside. One in
  // UTF-16 is read as the UTF-8 of its text and written back in UTF-16.
  std::string bom;
  bool utf8 = false;
  Utf16 utf16 = Utf16::None;
  // The file holds no text: it reads as empty and is never written.
  bool notText = false;
  Index index;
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

std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

std::string_view written(const Parsed& p, const Line& line) {
  if (line.own) return p.own[line.at].text;
  return std::string_view(p.text).substr(line.at, line.size);
}

bool beyondAscii(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// A line's text in Windows-1252; buffer holds it where it differs from the file's.
std::string_view windows1252Text(const Parsed& p, std::string_view text, std::string& buffer) {
  if (!p.utf8 || !beyondAscii(text)) return text;
  buffer = utf8ToCp1252(text);
  return buffer;
}

// The kind a line's text in Windows-1252 makes it; in a key's place (a section begun) a text with '=' is a key.
Kind kindOf(std::string_view text, bool inSection) {
  const std::string_view t = trimBlanks(text);
  if (!t.empty() && t.front() == '[') return Kind::Section;
  if (inSection && !t.empty() && t.front() != ';' && t.find('=') != std::string_view::npos) return Kind::Key;
  return Kind::Other;
}

struct Fields {
  std::string_view name;   // section or key name as written, in Windows-1252
  std::string_view value;  // key value, trimmed and unquoted, in Windows-1252
};

// A line's name and value; they may lie in buffer.
Fields fieldsOf(const Parsed& p, const Line& line, std::string& buffer) {
  if (line.own) return {p.own[line.at].name, p.own[line.at].value};
  const std::string_view t = trimBlanks(windows1252Text(p, written(p, line), buffer));
  switch (line.kindOf()) {
    case Kind::Section: {
      const std::size_t close = t.find(']');
      return {trimBlanks(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)), {}};
    }
    case Kind::Key: {
      const std::size_t eq = t.find('=');
      return {trimBlanks(t.substr(0, eq)), unquote(trimBlanks(t.substr(eq + 1)))};
    }
    case Kind::Other:
      break;
  }
  return {};
}

std::string_view nameOf(const Parsed& p, const Line& line, std::string& buffer) {
  return fieldsOf(p, line, buffer).name;
}

// The value as a UTF-8 file writes it where Windows-1252 cannot hold it.
std::optional<std::string> unheldOf(const Parsed& p, const Line& line) {
  if (!p.utf8 || line.own || line.kindOf() != Kind::Key) return std::nullopt;
  const std::string_view text = written(p, line);
  if (!beyondAscii(text)) return std::nullopt;
  std::string buffer;
  const std::string_view value = fieldsOf(p, line, buffer).value;
  const std::string_view trimmed = trimBlanks(text);
  const std::string_view asWritten = unquote(trimBlanks(trimmed.substr(trimmed.find('=') + 1)));
  if (cp1252ToUtf8(value) == asWritten) return std::nullopt;
  return std::string(asWritten);
}

// The line of the first one that the table holds under the hash and header for which same(line) holds.
template <typename Same>
std::optional<std::size_t> lookUp(const LineTable& table, std::uint32_t hash, std::size_t header, Same same) {
  if (table.slots.empty()) return std::nullopt;
  const std::size_t mask = table.slots.size() - 1;
  for (std::size_t i = hash & mask; table.slots[i].line != 0; i = (i + 1) & mask) {
    const LineTable::Slot& slot = table.slots[i];
    if (slot.hash == hash && slot.header == header && same(slot.line - 1)) return slot.line - 1;
  }
  return std::nullopt;
}

void put(LineTable& table, const LineTable::Slot& slot) {
  const std::size_t mask = table.slots.size() - 1;
  std::size_t i = slot.hash & mask;
  while (table.slots[i].line != 0) i = (i + 1) & mask;
  table.slots[i] = slot;
}

void add(LineTable& table, std::uint32_t hash, std::size_t header, std::size_t line) {
  if ((table.count + 1) * 2 > table.slots.size()) {
    std::vector<LineTable::Slot> old = std::move(table.slots);
    table.slots.assign(std::max<std::size_t>(16, old.size() * 2), {});
    for (const LineTable::Slot& slot : old)
      if (slot.line != 0) put(table, slot);
  }
  put(table, {static_cast<std::uint32_t>(line + 1), static_cast<std::uint32_t>(header), hash});
  ++table.count;
}

std::uint32_t hashOf(std::string_view name) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    h = (h ^ (b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b)) * 1099511628211ull;
  }
  // The low bits of the product depend on the low bits of the letters alone: mixed, every bit counts for a place.
  h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
  h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ull;
  return static_cast<std::uint32_t>(h ^ (h >> 33));
}

// A key's hash, mixed with its section's.
std::uint32_t keyHash(std::uint32_t name, std::size_t header) {
  std::uint64_t h = (std::uint64_t{name} << 32 | header) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::uint32_t>(h >> 32);
}

// The first header of that name by the index: its line.
std::optional<std::size_t> indexedHeader(const Parsed& p, std::string_view name) {
  std::string buffer;
  return lookUp(p.index.sections, hashOf(name), 0,
                [&](std::size_t line) { return equalsIgnoreCase(nameOf(p, p.lines[line], buffer), name); });
}

// The first key of that name below the first header at the header's line, by the index: its line.
std::optional<std::size_t> indexedKey(const Parsed& p, std::size_t header, std::string_view name) {
  std::string buffer;
  return lookUp(p.index.keys, keyHash(hashOf(name), header), header + 1,
                [&](std::size_t line) { return equalsIgnoreCase(nameOf(p, p.lines[line], buffer), name); });
}

// The index for the many reads of a file read once (of its keys too, where asked); a change of its lines makes it
// anew.
void buildIndex(Parsed& p, bool withKeys = true) {
  p.index = Index{};
  p.index.built = true;
  std::optional<std::size_t> header;  // the first header of the section the lines are in; none in a later one
  std::string buffer;
  for (std::size_t i = 0; i < p.lines.size(); ++i) {
    const Line& line = p.lines[i];
    if (line.kindOf() == Kind::Section) {
      const std::string_view name = nameOf(p, line, buffer);
      header.reset();
      if (indexedHeader(p, name)) continue;
      add(p.index.sections, hashOf(name), 0, i);
      header = i;
    } else if (withKeys && line.kindOf() == Kind::Key && header) {
      const std::string_view name = nameOf(p, line, buffer);
      if (indexedKey(p, *header, name)) continue;
      add(p.index.keys, keyHash(hashOf(name), *header), *header + 1, i);
    }
  }
}

std::atomic<std::size_t> parses{0};

// The number of lines of a text as a user counts them.
std::size_t lineCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++count;
  }
  return count + (text.empty() || text.back() == '\n' || text.back() == '\r' ? 0 : 1);
}

Parsed parse(std::string bytes) {
  parses.fetch_add(1, std::memory_order_relaxed);
  Parsed p;
  p.utf16 = utf16Form(bytes);
  if (p.utf16 != Utf16::None) {
    std::optional<std::string> text = utf16ToUtf8(std::string_view(bytes).substr(kUtf16LeMark.size()), p.utf16);
    std::string().swap(bytes);
    if (!text || !controlFree(*text, kTextControls)) {
      p.notText = true;
      return p;
    }
    p.text = std::move(*text);
    p.utf8 = true;
  } else {
    if (!controlFree(bytes, kTextControls)) {
      p.notText = true;
      return p;
    }
    if (std::string_view(bytes).starts_with(kUtf8Bom)) {
      p.bom = kUtf8Bom;
      p.utf8 = true;
      bytes.erase(0, kUtf8Bom.size());
    } else {
      p.utf8 = looksLikeUtf8(bytes);
    }
    p.text = std::move(bytes);
  }
  const std::string_view text = p.text;
  // Room for the lines a write adds (an empty one, a header, a key): no second array for them.
  p.lines.reserve(lineCount(text) + 3);
  bool crLf = false, lf = false, cr = false;
  bool inSection = false;
  std::string buffer;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t stop = text.find_first_of("\r\n", pos);
    if (stop == std::string_view::npos) stop = text.size();
    Line line;
    line.at = static_cast<std::uint32_t>(pos);
    line.size = static_cast<std::uint32_t>(stop - pos) & ((1u << 27) - 1);
    const Kind kind =
        stop == pos ? Kind::Other : kindOf(windows1252Text(p, text.substr(pos, stop - pos), buffer), inSection);
    line.kind = static_cast<std::uint32_t>(kind);
    inSection = inSection || kind == Kind::Section;
    // CR LF, LF or CR alone.
    pos = stop;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    const End end = endOf(text.substr(stop, pos - stop));
    line.end = static_cast<std::uint32_t>(end);
    crLf = crLf || end == End::CrLf;
    lf = lf || end == End::Lf;
    cr = cr || end == End::Cr;
    p.lines.push_back(line);
  }
  // New lines take the end the file has most likely been written with: CR LF
  // wherever one is, else LF, else CR alone.
  if (crLf)
    p.eol = "\r\n";
  else if (!lf && cr)
    p.eol = "\r";
  return p;
}

// Reads never fail: a file that cannot be read gives the defaults, as a missing one does.
Parsed load(const std::string& path) {
  std::string bytes;
  if (!tryReadNamedFile(path, bytes, kProfileFileMaxBytes)) return Parsed{};
  return parse(std::move(bytes));
}

// A write starts from the file as it is; one that exists but cannot be read
// throws, so that it is never replaced by the one line of the write.
Parsed loadForWrite(const std::string& path) {
  std::string bytes;
  readNamedFileIfPresent(path, bytes, kProfileFileMaxBytes);
  return parse(std::move(bytes));
}

// A write changes the file's text: one that holds none is never written.
Parsed textForWrite(const std::string& path) {
  Parsed p = loadForWrite(path);
  if (p.notText) throw FileError("Cannot write '" + path + "': the file holds no text", path, EILSEQ);
  return p;
}

// The line of the first header of that name.
std::optional<std::size_t> firstHeader(const Parsed& p, const AnsiString& section) {
  if (p.index.built) return indexedHeader(p, section);
  std::string buffer;
  for (std::size_t i = 0; i < p.lines.size(); ++i) {
    if (p.lines[i].kindOf() == Kind::Section && equalsIgnoreCase(nameOf(p, p.lines[i], buffer), section)) return i;
  }
  return std::nullopt;
}

// The line after the section whose header is at that line.
std::size_t sectionEnd(const Parsed& p, std::size_t header) {
  std::size_t end = header + 1;
  while (end < p.lines.size() && p.lines[end].kindOf() != Kind::Section) ++end;
  return end;
}

// Index range [begin, end) of the first section of that name; begin is the header line.
std::optional<std::pair<std::size_t, std::size_t>> findSection(const Parsed& p, const AnsiString& section) {
  const std::optional<std::size_t> header = firstHeader(p, section);
  if (!header) return std::nullopt;
  return std::make_pair(*header, sectionEnd(p, *header));
}

std::optional<std::size_t> findKey(const Parsed& p, const AnsiString& section, const AnsiString& key) {
  const std::optional<std::size_t> header = firstHeader(p, section);
  if (!header) return std::nullopt;
  if (p.index.built) return indexedKey(p, *header, key);
  std::string buffer;
  for (std::size_t i = *header + 1; i < p.lines.size() && p.lines[i].kindOf() != Kind::Section; ++i) {
    if (p.lines[i].kindOf() == Kind::Key && equalsIgnoreCase(nameOf(p, p.lines[i], buffer), key)) return i;
  }
  return std::nullopt;
}

// The value of a key's line.
AnsiString valueAt(const Parsed& p, std::size_t line) {
  std::string buffer;
  return AnsiString(fieldsOf(p, p.lines[line], buffer).value);
}

// Each key of the section's first header, in file order.
template <typename Use>
void forEachKey(const Parsed& p, const AnsiString& section, Use use) {
  const std::optional<std::size_t> header = firstHeader(p, section);
  if (!header) return;
  std::string buffer;
  for (std::size_t i = *header + 1; i < p.lines.size() && p.lines[i].kindOf() != Kind::Section; ++i)
    if (p.lines[i].kindOf() == Kind::Key) use(fieldsOf(p, p.lines[i], buffer));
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
  text.reserve(p.text.size() + 256);
  for (std::size_t i = 0; i < p.lines.size(); ++i) {
    const Line& line = p.lines[i];
    const std::string_view own = written(p, line);
    const End end = static_cast<End>(line.end);
    std::string_view eol = end == End::None && i + 1 < p.lines.size() ? std::string_view(p.eol) : endText(end);
    // An empty line ended by LF right after one ended by CR alone (the line
    // between them erased) would join that CR into one CR LF: it ends with
    // CR alone too, so that both stay lines of their own.
    if (own.empty() && eol == "\n" && text.ends_with('\r')) eol = "\r";
    text += own;
    text += eol;
  }
  if (p.utf16 != Utf16::None) {
    writeWithinBound(path, utf16Of(text, p.utf16));
    return;
  }
  // Put in front in place: a copy of the text would take its size once more.
  if (!p.utf8 && looksLikeUtf8(text))
    text.insert(0, std::string(kWindows1252Mark) + p.eol);
  else if (p.utf8 && (!p.bom.empty() || !looksLikeUtf8(text)))
    text.insert(0, kUtf8Bom);
  writeWithinBound(path, text);
}

// A line of its own, its text as the file holds it, ended as the file's new lines are.
Line ownLine(Parsed& p, Kind kind, const std::string& name, const std::string& value, const std::string& text,
             End end) {
  p.own.push_back({encode(p, text), name, value});
  Line line;
  line.at = static_cast<std::uint32_t>(p.own.size() - 1);
  line.own = 1;
  line.kind = static_cast<std::uint32_t>(kind);
  line.end = static_cast<std::uint32_t>(end);
  return line;
}

Line newLine(Parsed& p, Kind kind, const std::string& name, const std::string& value, const std::string& text) {
  return ownLine(p, kind, name, value, text, endOf(p.eol));
}

// The key's line with the value written in its place, its name and end kept.
void changeValue(Parsed& p, std::size_t at, const AnsiString& value) {
  Line& line = p.lines[at];
  std::string buffer;
  const std::string name(fieldsOf(p, line, buffer).name);
  line = ownLine(p, Kind::Key, name, value, name + "=" + value, static_cast<End>(line.end));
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
  const Parsed p = load(path_);
  auto i = findKey(p, section, key);
  return i ? valueAt(p, *i) : defaultValue;
}

int ProfileFile::readInt(const AnsiString& section, const AnsiString& key, int defaultValue) const {
  const Parsed p = load(path_);
  auto i = findKey(p, section, key);
  return i ? leadingInt(valueAt(p, *i)) : defaultValue;
}

ProfileSection ProfileFile::section(const AnsiString& name) const {
  ProfileSection out;
  forEachKey(load(path_), name, [&](const Fields& key) { out.values_.try_emplace(toLowerAscii(key.name), key.value); });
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
  // A file in UTF-16 that holds text has no byte that is no UTF-8; one that only begins as UTF-16 is looked at
  // byte by byte as any other.
  if (utf16Form(bytes) == Utf16::None || !isText(bytes)) {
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
      // A line begun just before the byte is not among those its text before ends.
      doubts.notUtf8Line =
          lineCount(before) + (before.empty() || before.back() == '\n' || before.back() == '\r' ? 1 : 0);
    }
  }
  Parsed p = parse(std::move(bytes));
  buildIndex(p, false);
  // The first headers of the sections told already.
  std::unordered_set<std::size_t> told;
  std::string buffer;
  for (std::size_t i = 0; i < p.lines.size(); ++i) {
    if (p.lines[i].kindOf() != Kind::Section) continue;
    const std::optional<std::size_t> first = indexedHeader(p, nameOf(p, p.lines[i], buffer));
    if (!first || *first == i || !told.insert(*first).second) continue;
    doubts.repeatedSections.emplace_back(nameOf(p, p.lines[*first], buffer));
  }
  return doubts;
}

bool ProfileFile::hasSection(const AnsiString& section) const { return firstHeader(load(path_), section).has_value(); }

std::vector<AnsiString> ProfileFile::sections() const {
  const Parsed p = load(path_);
  std::vector<AnsiString> out;
  std::string buffer;
  for (const Line& line : p.lines) {
    if (line.kindOf() == Kind::Section) out.emplace_back(nameOf(p, line, buffer));
  }
  return out;
}

std::vector<AnsiString> ProfileFile::keys(const AnsiString& section) const {
  std::vector<AnsiString> out;
  forEachKey(load(path_), section, [&](const Fields& key) { out.emplace_back(key.name); });
  return out;
}

std::vector<std::pair<AnsiString, AnsiString>> ProfileFile::entries(const AnsiString& section) const {
  std::vector<std::pair<AnsiString, AnsiString>> out;
  forEachKey(load(path_), section, [&](const Fields& key) { out.emplace_back(key.name, key.value); });
  return out;
}

void ProfileFile::writeString(const AnsiString& section, const AnsiString& key, const AnsiString& value) {
  // A value with a control character would break its line, or leave a file that holds no text.
  if (!controlFree(value, "\t"))
    throw FileError("Cannot write '" + path_ + "': the value holds a control character", path_, EILSEQ);
  Parsed p = textForWrite(path_);
  if (auto i = findKey(p, section, key)) {
    // An unchanged value leaves the file untouched: no rewrite, no flush to disk.
    if (valueAt(p, *i) == value) return;
    changeValue(p, *i, value);
  } else if (auto range = findSection(p, section)) {
    std::size_t at = range->second;
    while (at > range->first + 1 && trimBlanks(written(p, p.lines[at - 1])).empty()) --at;
    const Line line = newLine(p, Kind::Key, key, value, key + "=" + value);
    p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(at), line);
  } else {
    // An empty line sets the new section apart, but not after a line ended
    // by CR alone where the file's end is LF: the two would make one CR LF.
    const bool joinsTheEnd = !p.lines.empty() && static_cast<End>(p.lines.back().end) == End::Cr && p.eol == "\n";
    if (!p.lines.empty() && !trimBlanks(written(p, p.lines.back())).empty() && !joinsTheEnd)
      p.lines.push_back(newLine(p, Kind::Other, "", "", ""));
    p.lines.push_back(newLine(p, Kind::Section, section, "", "[" + section + "]"));
    p.lines.push_back(newLine(p, Kind::Key, key, value, key + "=" + value));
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

ProfileSnapshot::ProfileSnapshot(const std::string& path) : data_(std::make_unique<Data>(Data{load(path)})) {
  buildIndex(data_->parsed);
}

ProfileSnapshot::~ProfileSnapshot() = default;

AnsiString ProfileSnapshot::readString(const AnsiString& section, const AnsiString& key,
                                       const AnsiString& defaultValue) const {
  auto i = findKey(data_->parsed, section, key);
  return i ? valueAt(data_->parsed, *i) : defaultValue;
}

int ProfileSnapshot::readInt(const AnsiString& section, const AnsiString& key, int defaultValue) const {
  auto i = findKey(data_->parsed, section, key);
  return i ? leadingInt(valueAt(data_->parsed, *i)) : defaultValue;
}

bool ProfileSnapshot::hasKey(const AnsiString& section, const AnsiString& key) const {
  return findKey(data_->parsed, section, key).has_value();
}

std::optional<std::string> ProfileSnapshot::unheld(const AnsiString& section, const AnsiString& key) const {
  auto i = findKey(data_->parsed, section, key);
  return i ? unheldOf(data_->parsed, data_->parsed.lines[*i]) : std::nullopt;
}

ProfileSection ProfileSnapshot::section(const AnsiString& name) const {
  ProfileSection out;
  forEachKey(data_->parsed, name,
             [&](const Fields& key) { out.values_.try_emplace(toLowerAscii(key.name), key.value); });
  return out;
}

std::vector<AnsiString> ProfileSnapshot::keys(const AnsiString& section) const {
  std::vector<AnsiString> out;
  forEachKey(data_->parsed, section, [&](const Fields& key) { out.emplace_back(key.name); });
  return out;
}

void ProfileSnapshot::setString(const AnsiString& section, const AnsiString& key, const AnsiString& value) {
  Parsed& p = data_->parsed;
  if (auto i = findKey(p, section, key)) {
    changeValue(p, *i, value);
    return;
  }
  const Line line = ownLine(p, Kind::Key, key, value, "", End::None);
  if (auto range = findSection(p, section)) {
    p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(range->second), line);
  } else {
    p.lines.push_back(ownLine(p, Kind::Section, section, "", "", End::None));
    p.lines.push_back(line);
  }
  buildIndex(p);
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
