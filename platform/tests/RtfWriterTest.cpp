/*
 * Pins the RTF writer's output byte for byte: first the escaping of single strings, then whole
 * documents built from runs. The texts are compared in full, so a changed blank, line break or
 * table order fails here.
 */
#include <gtest/gtest.h>

#include "RtfWriter.h"

namespace platform {
namespace {

TEST(RtfWriterTest, EscapesSpecialAndNonAsciiBytes) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"plain", "Ok 12", "Ok 12"},
      {"braces and backslash", "a\\b{c}", "a\\\\b\\{c\\}"},
      {"umlaut", "Ger\xE4t", "Ger\\'e4t"},
      {"euro and top byte", "\x80\xFF", "\\'80\\'ff"},
      {"CR LF, LF and CR are one paragraph each", "a\r\nb\nc\rd", "a\\par\nb\\par\nc\\par\nd"},
      {"tab and other control bytes", "a\tb\x01", "a\\tab b\\'01"},
      {"DEL", "\x7F", "\\'7f"},
  };
  for (const Case& c : cases) EXPECT_EQ(rtfEscape(c.in), c.out) << c.name;
}

TEST(RtfWriterTest, WritesFontAndColourTablesInFirstUseOrder) {
  std::vector<RtfRun> runs;
  // Sizes are written in half points, so 14 becomes \fs28. The colour's low byte is red: 0x0000FF
  // gives \red255, and 0x123456 gives red 86, green 52, blue 18. Colour numbers start at 1 because
  // the table opens with an empty entry.
  runs.push_back({"Globale Parameter\r\n", "Courier New", 14, true, true, 0x000000});
  runs.push_back({"01.01.003 ", "Courier New", 10, false, false, 0x000000});
  runs.push_back({"Ok  \r\n", "Courier New", 10, false, false, 0x008000});
  runs.push_back({"Nicht ge\xE4ndert {x}\r\n", "Arial", 10, true, true, 0x0000FF});
  // A run without text writes no group, yet its font and colour still enter the tables.
  runs.push_back({"", "Unused", 8, false, false, 0x123456});
  const std::string expected =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\n"
      "{\\fonttbl{\\f0\\fnil\\fcharset0 Courier New;}{\\f1\\fnil\\fcharset0 Arial;}{\\f2\\fnil\\fcharset0 Unused;}}\n"
      "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green128\\blue0;\\red255\\green0\\blue0;"
      "\\red86\\green52\\blue18;}\n"
      "{\\f0\\fs28\\cf1\\b\\ul Globale Parameter\\par\n}"
      "{\\f0\\fs20\\cf1 01.01.003 }"
      "{\\f0\\fs20\\cf2 Ok  \\par\n}"
      "{\\f1\\fs20\\cf3\\b\\ul Nicht ge\\'e4ndert \\{x\\}\\par\n}"
      "\n}\n";
  EXPECT_EQ(writeRtf(runs), expected);
}

// Without runs the font table still holds one font, which \deff0 refers to.
TEST(RtfWriterTest, EmptyDocumentIsStillValid) {
  EXPECT_EQ(
      writeRtf({}),
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl{\\f0\\fnil\\fcharset0 Courier New;}}\n{\\colortbl ;}\n\n}\n");
}

}  // namespace
}  // namespace platform
