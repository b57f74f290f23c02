#include "HelpPages.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "AtomicFile.h"
#include "CaseInsensitivePath.h"
#include "Cp1252.h"
#include "FileNames.h"

namespace qoredit {

std::string helpPageName(int command, int data) {
  if (command == kHelpCommandContext) return std::to_string(data) + ".html";
  return "index.html";
}

HelpPage findHelpPage(const std::string& helpFolder, int command, int data) {
  namespace fs = std::filesystem;
  std::string folder = helpFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  HelpPage page;
  std::error_code ec;
  std::string foundFolder = findCaseInsensitive(folder);
  if (foundFolder.empty() || foundFolder.back() != '/') foundFolder += '/';
  if (folder.empty() || !fs::is_directory(platform::systemPath(foundFolder), ec)) {
    // Named as far as it exists as it is named there (the data folder "Qor" for the asked "qor").
    page.path = platform::systemName(foundFolder);
    page.message = "Der Hilfeordner wurde nicht gefunden:\n" + foundFolder;
    return page;
  }
  // Named as it is on disk as far as it is there: the folder found, the page as asked.
  const std::string wanted = findCaseInsensitive(foundFolder + helpPageName(command, data));
  page.path = platform::systemName(wanted);
  if (!fs::is_regular_file(page.path, ec)) {
    page.message = "Die Hilfeseite wurde nicht gefunden:\n" + wanted;
    return page;
  }
  page.found = true;
  return page;
}

namespace {

// Elements that never hold others, or whose end tag may be left out: they
// add no depth.
bool addsNoDepth(std::string_view name) {
  static constexpr std::string_view kFlat[] = {
      "area",  "base",   "br",    "col",   "embed", "hr",       "img",  "input", "link", "meta",
      "param", "source", "track", "wbr",   "p",     "li",       "td",   "th",    "tr",   "dt",
      "dd",    "option", "thead", "tbody", "tfoot", "colgroup", "html", "head",  "body"};
  return std::find(std::begin(kFlat), std::end(kFlat), name) != std::end(kFlat);
}

unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }
bool isNameChar(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Where the value of the attribute's next occurrence in the tag at or after
// from begins (past "=" and blanks), npos when none follows; from moves past
// the occurrence. A name inside another (the "width" of "data-width") or
// without "=" is no occurrence.
std::size_t nextAttributeValue(std::string_view tag, std::string_view attribute, std::size_t& from) {
  std::size_t at;
  while ((at = tag.find(attribute, from)) != std::string_view::npos) {
    std::size_t i = at + attribute.size();
    from = i;
    if (at == 0 || !isSpace(static_cast<unsigned char>(tag[at - 1]))) continue;
    while (i < tag.size() && isSpace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && isSpace(static_cast<unsigned char>(tag[i]))) ++i;
    return i;
  }
  return std::string_view::npos;
}

// The number an attribute of the tag states ("width=\"5000\""), -1 when none.
long attributeNumber(std::string_view tag, std::string_view attribute) {
  std::size_t from = 0;
  for (std::size_t i; (i = nextAttributeValue(tag, attribute, from)) != std::string_view::npos;) {
    while (i < tag.size() && (isSpace(static_cast<unsigned char>(tag[i])) || tag[i] == '"' || tag[i] == '\'')) ++i;
    long value = 0;
    bool digits = false;
    for (; i < tag.size() && tag[i] >= '0' && tag[i] <= '9'; ++i) {
      digits = true;
      value = std::min(value * 10 + (tag[i] - '0'), 1L << 30);
    }
    if (digits) return value;
  }
  return -1;
}

// The text of an attribute of the tag ("src=\"bild.png\""), found in the
// lower-cased tag and taken from the page's own text at the same place.
std::optional<std::string> attributeText(std::string_view tag, std::string_view original, std::string_view attribute) {
  std::size_t from = 0;
  std::size_t i = nextAttributeValue(tag, attribute, from);
  if (i >= tag.size()) return std::nullopt;
  std::size_t end;
  if (tag[i] == '"' || tag[i] == '\'') {
    end = tag.find(tag[i], i + 1);
    ++i;
    if (end == std::string_view::npos) end = tag.size();
  } else {
    end = i;
    while (end < tag.size() && !isSpace(static_cast<unsigned char>(tag[end])) && tag[end] != '>') ++end;
  }
  return std::string(original.substr(i, end - i));
}

enum class PageFault { None, Nesting, ImageSize };

// Walks the tags of the page (lower-cased) as the rich-text reader nests them;
// the sources of its pictures go to pictures.
PageFault checkPage(const std::string& page, const HelpLimits& limits, std::vector<std::string>& pictures) {
  std::string text(page.size(), '\0');
  std::transform(page.begin(), page.end(), text.begin(),
                 [](char c) { return static_cast<char>(lower(static_cast<unsigned char>(c))); });
  int depth = 0;
  std::size_t i = 0;
  while ((i = text.find('<', i)) != std::string::npos) {
    if (text.compare(i, 4, "<!--") == 0) {
      const std::size_t end = text.find("-->", i + 4);
      if (end == std::string::npos) break;
      i = end + 3;
      continue;
    }
    std::size_t j = i + 1;
    const bool closing = j < text.size() && text[j] == '/';
    if (closing) ++j;
    const std::size_t nameStart = j;
    while (j < text.size() && isNameChar(static_cast<unsigned char>(text[j]))) ++j;
    const std::string_view name(text.data() + nameStart, j - nameStart);
    // The tag ends at the first '>' outside quotes.
    char quote = 0;
    for (; j < text.size(); ++j) {
      if (quote != 0) {
        if (text[j] == quote) quote = 0;
      } else if (text[j] == '"' || text[j] == '\'') {
        quote = text[j];
      } else if (text[j] == '>') {
        break;
      }
    }
    const std::string_view tag(text.data() + i, std::min(j, text.size()) - i);
    i = j;
    if (name.empty()) continue;
    if (name == "img") {
      for (std::string_view side : {std::string_view("width"), std::string_view("height")}) {
        if (attributeNumber(tag, side) > limits.imageSide) return PageFault::ImageSize;
      }
      const std::string_view original(page.data() + (tag.data() - text.data()), tag.size());
      if (std::optional<std::string> source = attributeText(tag, original, "src")) pictures.push_back(*source);
    }
    if (addsNoDepth(name) || (!tag.empty() && tag.back() == '/')) continue;
    if (closing) {
      depth = std::max(0, depth - 1);
    } else if (++depth > limits.nesting) {
      return PageFault::Nesting;
    }
    if (!closing && (name == "style" || name == "script")) {
      const std::size_t end = text.find(std::string("</") + std::string(name), i);
      if (end == std::string::npos) break;
      i = end;
    }
  }
  return PageFault::None;
}

enum class ReadFault { None, Missing, NotAFile, TooLarge, Unreadable };

// Reads a plain file of at most `limit` bytes; a pipe or device under the
// name is refused, never read from.
ReadFault readBounded(const std::string& path, std::uintmax_t limit, std::string& data) {
  data.clear();
  try {
    data = platform::readNamedFile(path, limit);
    return ReadFault::None;
  } catch (const platform::FileError& e) {
    switch (e.Code) {
      case ENOENT:
        return ReadFault::Missing;
      case EISDIR:
      case ENXIO:
        return ReadFault::NotAFile;
      case EFBIG:
        return ReadFault::TooLarge;
      default:
        return ReadFault::Unreadable;
    }
  }
}

AnsiString pageMessage(const char* utf8, const std::string& path) { return platform::utf8ToCp1252(utf8 + path); }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The file a picture's source names, as the window resolves it against the
// page; none for one that is not a local file (a web address, data).
std::optional<std::string> pictureFile(const std::string& pagePath, std::string source) {
  source = source.substr(0, source.find_first_of("?#"));
  if (source.rfind("file://", 0) == 0) {
    source.erase(0, 7);
  } else if (source.find(':') != std::string::npos || source.empty()) {
    return std::nullopt;
  }
  std::string file;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const int high = source[i] == '%' && i + 2 < source.size() ? hexDigit(source[i + 1]) : -1;
    const int low = high >= 0 ? hexDigit(source[i + 2]) : -1;
    if (low >= 0) {
      file += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      file += source[i];
    }
  }
  if (file.empty()) return std::nullopt;
  if (file.front() == '/') return file;
  return (std::filesystem::path(pagePath).parent_path() / file).string();
}

// A picture the page shows beyond the bounds; none when all are within.
std::optional<std::string> pictureBeyondBounds(const std::string& pagePath, const std::vector<std::string>& sources,
                                               const HelpLimits& limits, const HelpPictureSize& pictureSize) {
  for (const std::string& source : sources) {
    const std::optional<std::string> file = pictureFile(pagePath, source);
    if (!file) continue;
    std::string bytes;
    const ReadFault fault = readBounded(*file, limits.resourceBytes, bytes);
    if (fault == ReadFault::TooLarge) return file;
    if (fault != ReadFault::None || !pictureSize) continue;
    const std::optional<std::pair<int, int>> size = pictureSize(bytes);
    if (size && !helpImageSizeAllowed(size->first, size->second, limits)) return file;
  }
  return std::nullopt;
}

}  // namespace

HelpContent readHelpPage(const std::string& path, const HelpLimits& limits, const HelpPictureSize& pictureSize) {
  HelpContent content;
  switch (readBounded(path, limits.pageBytes, content.data)) {
    case ReadFault::None:
      break;
    case ReadFault::Missing:
      content.message = pageMessage("Die Hilfeseite wurde nicht gefunden:\n", path);
      return content;
    case ReadFault::NotAFile:
      content.message = pageMessage("Die Hilfeseite ist keine Datei und wird nicht angezeigt:\n", path);
      return content;
    case ReadFault::TooLarge:
      content.message = pageMessage(("Die Hilfeseite ist größer als " + std::to_string(limits.pageBytes / 1024) +
                                     " KB und wird nicht angezeigt:\n")
                                        .c_str(),
                                    path);
      return content;
    case ReadFault::Unreadable:
      content.message = pageMessage("Die Hilfeseite kann nicht gelesen werden:\n", path);
      return content;
  }
  std::vector<std::string> pictures;
  switch (checkPage(content.data, limits, pictures)) {
    case PageFault::None:
      if (const std::optional<std::string> picture = pictureBeyondBounds(path, pictures, limits, pictureSize)) {
        content.message =
            pageMessage("Die Hilfeseite zeigt ein zu großes Bild und wird nicht angezeigt:\n", path + "\n" + *picture);
        break;
      }
      content.ok = true;
      return content;
    case PageFault::Nesting:
      content.message = pageMessage("Die Hilfeseite ist zu tief verschachtelt und wird nicht angezeigt:\n", path);
      break;
    case PageFault::ImageSize:
      content.message = pageMessage("Die Hilfeseite zeigt ein zu großes Bild und wird nicht angezeigt:\n", path);
      break;
  }
  content.data.clear();
  return content;
}

HelpContent readHelpResource(const std::string& path, const HelpLimits& limits) {
  HelpContent content;
  content.ok = readBounded(path, limits.resourceBytes, content.data) == ReadFault::None;
  if (!content.ok) content.message = pageMessage("Die Datei wird nicht angezeigt:\n", path);
  return content;
}

bool helpImageSizeAllowed(int width, int height, const HelpLimits& limits) {
  return width >= 0 && height >= 0 && width <= limits.imageSide && height <= limits.imageSide;
}

}  // namespace qoredit
