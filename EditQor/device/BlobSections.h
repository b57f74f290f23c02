#pragma once
// The sections of a device BLOB text: "<Name>" ... "</Name>", each tag on a
// line of its own. A section's content is the text between its tags, less a
// CR or CR LF directly after the opening tag and an LF or CR LF directly
// before the closing tag. Only the first opening tag of a name counts; the
// content ends at the first closing tag after it. A tag counts only where a
// line begins (a closing tag also right after its opening tag): a record's
// name may hold the same characters. Names compare byte for byte.
#include <cstddef>
#include <optional>
#include <string_view>

#include "AnsiString.h"

namespace qoredit {

// Where a section's content lies in the text. end may lie before start
// (an opening tag, CR LF and the closing tag): the section is there but empty.
struct SectionSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  bool empty() const { return end <= start; }
  std::size_t length() const { return empty() ? 0 : end - start; }
};

// The content's place; none without the opening tag or without a closing tag after it.
std::optional<SectionSpan> findSection(std::string_view text, std::string_view name);

// Whether a second opening tag of the name follows the first: a text this
// program writes never holds one, and a reader would take the first alone.
bool sectionRepeats(std::string_view text, std::string_view name);

// Appends the section's content to out; false (out untouched) when the section is missing or not closed.
bool parseSection(std::string_view text, std::string_view name, AnsiString& out);

// The value of "name=" among the lines of a section; empty when the key is missing.
AnsiString sectionValue(const AnsiString& section, const AnsiString& name);

// Replaces the content of a section that has content; false (text unchanged)
// when the section is missing, not closed or empty, or the name is empty.
bool replaceSection(AnsiString& text, std::string_view name, std::string_view content);

// Adds an empty GlobalParam section at the end unless the text has one; a
// line break goes first only when the text does not already end with one.
void addGlobalParamSection(AnsiString& text);

}  // namespace qoredit
