#pragma once
// The quick-help file: one section per help index, keyed "#id" and the index
// in decimal. A ".txt" file is read as lines, a ".rtf" file as rich text; any
// other extension shows nothing.
#include <cstddef>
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

}  // namespace qoredit
