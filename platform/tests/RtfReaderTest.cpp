/*
 * The two outputs of the RTF reader, plain text and HTML, are compared with exact expected strings
 * for a table of small documents, well formed and broken. Each row runs as a test of its own and
 * feeds the same source to both functions, so a difference shows which output went wrong. Two more
 * tests stress the reader with huge nesting and with a document cut at each byte, where bounded
 * output matters more than its wording.
 */
#include <gtest/gtest.h>

#include <string>

#include "RtfReader.h"

using namespace platform;

namespace {

constexpr const char* kP = "<p style=\"margin-top:0px; margin-bottom:0px; white-space:pre-wrap;\">";

// The body is finished HTML and is not escaped here, so rows write &lt; and &amp; themselves. An
// empty body stands for an empty paragraph, which has its own style and a line break; a document
// without text gives no paragraph at all.
std::string para(const std::string& body) {
  return body.empty() ? "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px;\"><br /></p>"
                      : kP + body + "</p>";
}

struct Case {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::string rtf;
  // Expected in UTF-8, though high bytes in the source are read as CP1252: the byte C4 gives Ä.
  std::string plain;
  std::string html;
};

const Case kCases[] = {
    {"Empty", "", "", ""},
    {"PlainWords", "{\\rtf1\\ansi Hallo Welt}", "Hallo Welt", para("Hallo Welt")},
    {"HeaderTablesSkipped",
     "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Courier;}}"
     "{\\stylesheet{\\s0 Normal;}}{\\info{\\title Titel}{\\author Jemand}}"
     "{\\*\\generator Riched20 10.0;}\\viewkind4\\uc1\\pard\\f0\\fs20 Text\\par}",
     "Text", para("<span style=\"font-size:10pt;\">Text</span>")},
    {"ParagraphsLinesTabs", "{\\rtf1 A\\par B\\line C\\tab D\\par\\par E\\par}", "A\nB\nC\tD\n\nE",
     para("A") + para("B<br />C\tD") + para("") + para("E")},
    {"Cp1252Escapes", "{\\rtf1 Gr\\'f6\\'dfe \\'80 \\'84x\\'93}", "Größe € „x“", para("Größe € „x“")},
    {"RawHighBytesAreCp1252", "{\\rtf1 \xC4nderung}", "Änderung", para("Änderung")},
    {"UnicodeWithFallback", "{\\rtf1\\uc1 \\u8364?\\u-4064? \\uc2\\u946xy z}", "€\xEF\x80\xA0 β z",
     para("€\xEF\x80\xA0 β z")},
    {"UnicodeFallbackEscapeCountsOnce", "{\\rtf1 \\u228\\'e4b}", "äb", para("äb")},
    {"SurrogatePair", "{\\rtf1 \\u-10179?\\u-8704?!}", "😀!", para("😀!")},
    {"LoneSurrogate", "{\\rtf1 \\u-10179?x}", "\xEF\xBF\xBDx", para("\xEF\xBF\xBDx")},
    {"BoldItalicUnderlineAndOff", "{\\rtf1 a\\b b\\i c\\b0 d\\i0\\ul e\\ulnone f}", "abcdef",
     para("a<span style=\"font-weight:bold;\">b</span>"
          "<span style=\"font-weight:bold;font-style:italic;\">c</span>"
          "<span style=\"font-style:italic;\">d</span>"
          "<span style=\"text-decoration:underline;\">e</span>f")},
    {"GroupRestoresFormat", "{\\rtf1 x{\\b y}z}", "xyz", para("x<span style=\"font-weight:bold;\">y</span>z")},
    {"ColourTableAndSize",
     "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}\\fs21\\cf2 a\\cf1 b\\cf0 c\\cf9 d}",
     "abcd",
     para("<span style=\"font-size:10.5pt;color:#0080ff;\">a</span>"
          "<span style=\"font-size:10.5pt;color:#ff0000;\">b</span>"
          "<span style=\"font-size:10.5pt;\">cd</span>")},
    {"PardAndPlainReset", "{\\rtf1\\b x\\pard y\\plain z}", "xyz",
     para("<span style=\"font-weight:bold;\">xy</span>z")},
    {"HtmlSpecialsEscaped", "{\\rtf1 a<b & \"c\" \\{\\}\\\\}", "a<b & \"c\" {}\\",
     para("a&lt;b &amp; &quot;c&quot; {}\\")},
    {"SpecialCharacterWords", "{\\rtf1 \\ldblquote x\\rdblquote\\~\\endash\\emdash\\bullet}", "“x”\xC2\xA0–—•",
     para("“x”\xC2\xA0–—•")},
    {"StarDestinationAndFieldResult", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt Link}}.}", "Link.",
     para("Link.")},
    {"BinarySkipped", "{\\rtf1 a{\\pict\\bin3 {}\\}b}", "ab", para("ab")},
    {"NewlinesInSourceIgnored", "{\\rtf1 a\r\nb\\\nc}", "ab\nc", para("ab") + para("c")},
    // Malformed input: best-effort text, never a failure.
    {"UnbalancedOpen", "{\\rtf1 {\\b offen", "offen", para("<span style=\"font-weight:bold;\">offen</span>")},
    {"StrayCloseIgnored", "{\\rtf1 a}}}b", "ab", para("ab")},
    {"TruncatedEscapes", "{\\rtf1 a\\'4", "a", para("a")},
    {"TruncatedEscapeNoDigits", "{\\rtf1 a\\'", "a", para("a")},
    {"LoneBackslashAtEnd", "x\\", "x", para("x")},
    {"HugeNumbers", "{\\rtf1\\fs99999999999999999999 a\\cf99999999999999 b\\u99999999999999999?c\\bin9999999999999}",
     "ab\xEF\xBF\xBD"
     "c",
     para("ab\xEF\xBF\xBD"
          "c")},
    {"NegativeBinAndUc", "{\\rtf1\\uc-5\\u65 x\\bin-4 y}", "Axy", para("Axy")},
};

class RtfReaderCases : public ::testing::TestWithParam<Case> {};

TEST_P(RtfReaderCases, GivesTextAndHtml) {
  const Case& c = GetParam();
  EXPECT_EQ(rtfToPlainText(c.rtf), c.plain);
  EXPECT_EQ(rtfToHtml(c.rtf), c.html);
}

INSTANTIATE_TEST_SUITE_P(Golden, RtfReaderCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RtfReader, DeepNestingAndLongWordsStayBounded) {
  std::string rtf = "{\\rtf1 ";
  // A reader that called itself for each group would need 200000 nested calls here.
  rtf += std::string(200000, '{');
  rtf += "\\b tief";
  rtf += std::string(200000, '}');
  // The space before the backslash is text, while the one after the unknown word only ends it, so
  // exactly one space stands between "tief" and "ende".
  rtf += " \\" + std::string(100000, 'x') + " ende}";
  EXPECT_EQ(rtfToPlainText(rtf), "tief ende");
  // The source is over 500000 bytes long, so the small bound shows that groups without text leave
  // no markup behind.
  EXPECT_LT(rtfToHtml(rtf).size(), 200u);
}

TEST(RtfReader, EveryPrefixOfADocumentReads) {
  const std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}\\uc1\\pard\\cf1\\b "
      "Gr\\'fc\\u223?e\\b0\\par"
      "\\u-10179?\\u-8704?\\tab x\\line{\\*\\x y}}";
  // Runs from the empty string to the whole document, so cuts also fall inside escapes, inside the
  // tables and between the two surrogates.
  for (std::size_t n = 0; n <= rtf.size(); ++n) {
    const std::string plain = rtfToPlainText(rtf.substr(0, n));
    const std::string html = rtfToHtml(rtf.substr(0, n));
    // The whole text is 15 bytes, which leaves room for a replacement character where a surrogate
    // lost its partner.
    EXPECT_LE(plain.size(), 32u) << n;
    EXPECT_LE(html.size(), 400u) << n;
  }
  // The newline at the end comes from \line, which counts even with nothing after it; the starred
  // group adds no text.
  EXPECT_EQ(rtfToPlainText(rtf), "Grüße\n😀\tx\n");
}

}  // namespace
