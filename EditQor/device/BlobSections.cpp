/*
 * Finds, reads and edits tagged sections of a text in memory, keeping no state between calls.
 * Reading, replacing and adding all locate their section through findSection, whose span holds
 * offsets into the text it was given, so changing that text makes the span stale. parseSection
 * copies a section's content out, and sectionValue can then search that copy for a key.
 */
#include "BlobSections.h"

#include "Trace.h"

namespace qoredit {

namespace {

// A tag stands on a line of its own: only where a line begins is it a tag.
// A record's name may hold the same characters inside its line.
bool atLineStart(std::string_view text, std::size_t at) {
  return at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r';
}

std::size_t findAtLineStart(std::string_view text, std::string_view tag, std::size_t from) {
  for (std::size_t at = text.find(tag, from); at != std::string_view::npos; at = text.find(tag, at + 1)) {
    if (atLineStart(text, at)) return at;
  }
  return std::string_view::npos;
}

}  // namespace

std::optional<SectionSpan> findSection(std::string_view text, std::string_view name) {
  QOR_TRACE("DeviceInstanz::ParseData");
  const AnsiString open = "<" + AnsiString(name) + ">";
  const AnsiString close = "</" + AnsiString(name) + ">";
  const std::size_t p = findAtLineStart(text, open, 0);
  if (p == std::string_view::npos) return std::nullopt;
  // q is p moved on by the line break skipped, so q + open.size() is the content's start. In
  // "<A>\r\nx=1\r\n</A>" p is 0, q 2 and start 5; the closing tag at 10 gives end 8, leaving
  // "x=1".
  std::size_t q = p;
  const std::size_t afterOpen = p + open.size();
  if (afterOpen < text.size() && text[afterOpen] == '\r') {
    q = p + 1;
    if (afterOpen + 1 < text.size() && text[afterOpen + 1] == '\n') q = p + 2;
  }
  SectionSpan span;
  span.start = q + open.size();
  // The closing tag may also follow the opening tag directly: an empty section.
  const std::size_t c =
      text.compare(afterOpen, close.size(), close) == 0 ? afterOpen : findAtLineStart(text, close, q + 1);
  if (c == std::string_view::npos) return std::nullopt;
  span.end = c;
  if (c >= 1 && text[c - 1] == '\n') {
    span.end = c - 1;
    if (c >= 2 && text[c - 2] == '\r') span.end = c - 2;
  }
  return span;
}

bool sectionRepeats(std::string_view text, std::string_view name) {
  const AnsiString open = "<" + AnsiString(name) + ">";
  const std::size_t first = findAtLineStart(text, open, 0);
  return first != std::string_view::npos && findAtLineStart(text, open, first + 1) != std::string_view::npos;
}

bool parseSection(std::string_view text, std::string_view name, AnsiString& out) {
  const auto span = findSection(text, name);
  if (!span) return false;
  out.append(text.substr(span->start, span->length()));
  return true;
}

bool replaceSection(AnsiString& text, std::string_view name, std::string_view content) {
  QOR_TRACE("DeviceInstanz::ReplaceData");
  if (name.empty()) return false;
  const auto span = findSection(text, name);
  if (!span || span->empty()) return false;
  AnsiString result;
  result.reserve(text.size() - span->length() + content.size());
  // Copying resumes ahead of an LF or CR LF before the closing tag, so the tag still begins a
  // line. text is assigned last, so content may view text itself.
  result.append(text, 0, span->start).append(content).append(text, span->end, AnsiString::npos);
  text = std::move(result);
  return true;
}

void addGlobalParamSection(AnsiString& text) {
  QOR_TRACE("DeviceInstanz::AddGlobalParamTagToBlob");
  if (findSection(text, "GlobalParam")) return;
  // Inside a line the new tag would be invisible to findSection. The section added has no content,
  // so replaceSection answers false for it.
  if (text.empty() || (text.back() != '\n' && text.back() != '\r')) text += "\r\n";
  text += "<GlobalParam>\r\n</GlobalParam>\r\n";
}

AnsiString sectionValue(const AnsiString& section, const AnsiString& name) {
  const AnsiString key = name + "=";
  std::size_t i = 0;
  while (i < section.size()) {
    std::size_t end = section.find_first_of("\r\n", i);
    if (end == AnsiString::npos) end = section.size();
    // The first matching line wins. The length test stops a name holding a line break from
    // matching across lines, where the subtraction below would wrap.
    if (section.compare(i, key.size(), key) == 0 && end - i >= key.size()) {
      return section.substr(i + key.size(), end - i - key.size());
    }
    i = end;
    while (i < section.size() && (section[i] == '\r' || section[i] == '\n')) ++i;
  }
  return AnsiString();
}

}  // namespace qoredit
