/*
 * Keeps texts in a vector and converts them to and from one block of text. Stream and file calls
 * all go through Text and SetText, so line splitting and joining are decided there alone. An item
 * that itself contains a line break comes back as several items after saving and loading.
 */
#include "TStringList.h"

#include <climits>

#include "AtomicFile.h"
#include "Bytes.h"
#include "Exception.h"
#include "FileNames.h"
#include "TMemoryStream.h"

namespace {

void checkIndex(int index, std::size_t size) {
  if (index < 0 || static_cast<std::size_t>(index) >= size) {
    throw Exception("List index out of bounds (" + IntToStr(index) + ")");
  }
}

}  // namespace

int TStringList::Add(const AnsiString& text) {
  items_.push_back(text);
  return Count() - 1;
}

void TStringList::Insert(int index, const AnsiString& text) {
  // An index equal to the count is valid here and appends; checkIndex would reject it, so it is
  // called only for indexes that must throw.
  if (index < 0 || static_cast<std::size_t>(index) > items_.size()) checkIndex(index, items_.size());
  items_.insert(items_.begin() + index, text);
}

void TStringList::Delete(int index) {
  checkIndex(index, items_.size());
  items_.erase(items_.begin() + index);
}

const AnsiString& TStringList::Strings(int index) const {
  checkIndex(index, items_.size());
  return items_[static_cast<std::size_t>(index)];
}

void TStringList::SetString(int index, const AnsiString& text) {
  checkIndex(index, items_.size());
  items_[static_cast<std::size_t>(index)] = text;
}

int TStringList::IndexOf(const AnsiString& text) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (platform::equalsIgnoreCase(items_[i], text)) return static_cast<int>(i);
  }
  return -1;
}

AnsiString TStringList::Text() const {
  AnsiString out;
  for (const auto& s : items_) {
    out += s;
    out += "\r\n";
  }
  return out;
}

void TStringList::SetText(const AnsiString& text) {
  items_.clear();
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\r' || text[i] == '\n') {
      items_.push_back(text.substr(start, i - start));
      // Steps onto the LF of a CR LF pair so that it ends one line, not two. "a\r\n\nb" gives "a",
      // an empty line and "b".
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  // Keeps a last line that has no end; text that finishes with a line end adds no extra empty
  // item, so Text followed by SetText does not grow the list.
  if (start < text.size()) items_.push_back(text.substr(start));
}

void TStringList::LoadFromStream(TStream& stream) {
  // Reads from the current position, not from the start. The difference is negative when the
  // position is past the end, and the list then becomes empty.
  const int size = stream.Size() - stream.Position();
  AnsiString bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  // A failed read throws before SetText runs, so the old items survive.
  if (size > 0) stream.ReadBuffer(bytes.data(), size);
  SetText(bytes);
}

void TStringList::SaveToStream(TStream& stream) const {
  const AnsiString text = Text();
  stream.WriteBuffer(text.data(), static_cast<int>(text.size()));
}

void TStringList::LoadFromFile(const std::string& path) {
  // As a stream, a list counts its text's bytes in an int.
  SetText(platform::readNamedFile(platform::systemName(path), static_cast<std::uintmax_t>(INT_MAX)));
}

void TStringList::SaveToFile(const std::string& path) const {
  platform::writeFileAtomically(platform::systemName(path), Text());
}
