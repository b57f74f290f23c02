/*
 * Checks the conversion between UTF-8 and single-byte Windows-1252 text, and the byte and number
 * helpers beside it. Expected bytes are written as hex escapes, so the results don't depend on
 * this source's own encoding. Both directions are compared, since text must come back unchanged.
 */
#include <gtest/gtest.h>

#include "AnsiString.h"
#include "Bytes.h"
#include "Cp1252.h"
#include "Exception.h"
#include "StringTable.h"

using namespace platform;

TEST(TextConversion, GermanTextsBecomeSingleBytesAndBack) {
  const std::string utf8 = "Stellgrößen Ausgabe Ä € „x“";
  const std::string cp = utf8ToCp1252(utf8);
  // The literal is split after \xDF because a hex escape takes every hex digit that follows, and
  // the "e" of "en" is one.
  EXPECT_EQ(cp, "Stellgr\xF6\xDF" "en Ausgabe \xC4 \x80 \x84x\x93");
  EXPECT_EQ(cp1252ToUtf8(cp), utf8);
}

TEST(TextConversion, EveryByteSurvivesTheRoundTripThroughUtf8) {
  std::string all;
  // Starts at 1, so the zero byte is not covered; codes that Windows-1252 leaves undefined, such
  // as 0x81, are.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
}

TEST(TextConversion, UnmappableAndMalformedInput) {
  EXPECT_EQ(utf8ToCp1252("a\xE2\x86\x92" "b"), "a?b");  // arrow has no 1252 code
  EXPECT_EQ(utf8ToCp1252("\xC3"), "\xC3");              // cut sequence kept as byte
  EXPECT_EQ(utf8ToCp1252("\xC0\x80"), "\xC0\x80");      // overlong form kept as bytes
}

TEST(TextConversion, StringTableConvertsOnceAndAnswersEmptyForUnknownIds) {
  StringTable table{{200, "Nein"}, {212, "Ändern"}, {213, ""}};
  EXPECT_EQ(table.text(212), "\xC4ndern");
  EXPECT_TRUE(table.contains(213));
  EXPECT_EQ(table.text(213), "");
  EXPECT_FALSE(table.contains(999));
  EXPECT_EQ(table.text(999), "");
}

TEST(TextConversion, ByteHelpersIgnoreHighBytesAndLocale) {
  EXPECT_TRUE(equalsIgnoreCase("Debug", "dEBUG"));
  EXPECT_FALSE(equalsIgnoreCase("\xC4", "\xE4"));  // no case folding above ASCII
  // The length 8 counts every character of the literal; the blank between x and y must stay.
  EXPECT_EQ(trimBlanks(std::string("\t x y \r\n", 8)), "x y");
  EXPECT_TRUE(isBlank(' '));
  EXPECT_FALSE(isBlank(static_cast<unsigned char>('\xA0')));
}

TEST(TextConversion, StrToIntTakesOnlyWholeNumbers) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {{"42", true, 42},        {" -7 ", true, -7}, {"+3", true, 3},   {"17abc", false, 0},
               {"", false, 0},          {"0x10", false, 0}, {"2147483647", true, 2147483647},
               {"2147483648", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The fallback -99 is no row's value, so a refused text can't pass for a parsed one.
    EXPECT_EQ(StrToIntDef(c.text, -99), c.ok ? c.value : -99);
    if (c.ok) EXPECT_EQ(StrToInt(c.text), c.value);
    else EXPECT_THROW(StrToInt(c.text), EConvertError);
  }
  EXPECT_EQ(IntToStr(-2147483648LL), "-2147483648");
}
