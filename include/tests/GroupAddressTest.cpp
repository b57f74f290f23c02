// The group-address value type: its words, its two level forms and internal
// addresses, both ways.
#include <gtest/gtest.h>

#include "GroupAddress.h"

using groupaddress::GroupAddress;
using groupaddress::Notation;

namespace {

// The free functions work on the bare 16-bit word: bit 15 marks an internal address, then come 4
// bits main group, 3 bits middle group and 8 bits sub group. The two-level form joins the last two
// into one 11-bit sub group.
TEST(GroupAddressText, BothLevelFormsAndInternalAddresses) {
  struct Case {
    std::uint16_t word;
    const char* three;
    const char* two;
  };
  // 0x0A05 is 0x0800 + 0x0200 + 5, so main 1, middle 2, sub 5; with two levels the sub group is 2
  // x 256 + 5 = 517. With bit 15 set, the other 15 bits are one number: 0xFFFF gives 32767 at
  // either level count.
  const Case cases[] = {
      {0x0A05, "1/2/5", "1/517"}, {0x0000, "0/0/0", "0/0"},   {0x7FFF, "15/7/255", "15/2047"},
      {0x0800, "1/0/0", "1/0"},   {0x8005, "int/5", "int/5"}, {0xFFFF, "int/32767", "int/32767"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(groupaddress::text(c.word, 3), c.three);
    EXPECT_EQ(groupaddress::text(c.word, 2), c.two);
  }
  EXPECT_EQ(groupaddress::mainGroup(0x0A05), 1);
  EXPECT_EQ(groupaddress::middleGroup(0x0A05), 2);
  EXPECT_EQ(groupaddress::subGroupThreeLevel(0x0A05), 5);
  EXPECT_EQ(groupaddress::subGroupTwoLevel(0x0A05), 517);
}

// The widths 2, 2 and 3 are minimums: 1000 comes out with all four digits instead of being cut to
// three.
TEST(GroupAddressText, PhysicalAddressIsZeroFilled) {
  EXPECT_EQ(groupaddress::physAdrText(1, 2, 3), "01.02.003");
  EXPECT_EQ(groupaddress::physAdrText(15, 15, 255), "15.15.255");
  EXPECT_EQ(groupaddress::physAdrText(0, 0, 1000), "00.00.1000");
}

// Each row reads both ways: the word prints as the text, the text parses to the word.
TEST(GroupAddressValue, RoundTripsInBothNotations) {
  struct Case {
    int main, middle, sub;
    std::uint16_t word;
    const char* three;
    const char* two;
  };
  // The rows cover both ends of the range and fields that are zero. With middle group 0 the sub
  // group is the same in both forms (3/0/255 and 3/255), otherwise it grows by 256 per middle
  // group: 0/7/1 becomes 7 x 256 + 1 = 1793.
  const Case cases[] = {
      {.main = 0, .middle = 0, .sub = 0, .word = 0x0000, .three = "0/0/0", .two = "0/0"},
      {.main = 1, .middle = 2, .sub = 5, .word = 0x0A05, .three = "1/2/5", .two = "1/517"},
      {.main = 15, .middle = 7, .sub = 255, .word = 0x7FFF, .three = "15/7/255", .two = "15/2047"},
      {.main = 3, .middle = 0, .sub = 255, .word = 0x18FF, .three = "3/0/255", .two = "3/255"},
      {.main = 0, .middle = 7, .sub = 1, .word = 0x0701, .three = "0/7/1", .two = "0/1793"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.three);
    const GroupAddress a = GroupAddress::threeLevel(c.main, c.middle, c.sub);
    EXPECT_EQ(a.word(), c.word);
    // compose() and parse() return an optional, and it equals the plain address only if it holds a
    // value, so a refusal fails here too.
    EXPECT_EQ(GroupAddress::compose(c.main, c.middle, c.sub), a);
    EXPECT_EQ(a.mainGroup(), c.main);
    EXPECT_EQ(a.middleGroup(), c.middle);
    EXPECT_EQ(a.subGroup(Notation::ThreeLevel), c.sub);
    EXPECT_EQ(a.text(Notation::ThreeLevel), c.three);
    EXPECT_EQ(a.text(Notation::TwoLevel), c.two);
    EXPECT_EQ(GroupAddress::parse(c.three, Notation::ThreeLevel), a);
    EXPECT_EQ(GroupAddress::parse(c.two, Notation::TwoLevel), a);
    // Rebuilds the address from main group and 11-bit sub group alone, which shows that the
    // two-level split loses no bit of the middle group.
    EXPECT_EQ(GroupAddress::twoLevel(c.main, a.subGroup(Notation::TwoLevel)), a);
    EXPECT_FALSE(a.isIntern());
  }
}

// An internal address has no levels, so the notation must change neither its text nor its parsing.
// The numbers run from 0 to 32767, the 15 bits below the mark.
TEST(GroupAddressValue, InternalAddressesReadTheSameInBothNotations) {
  const struct {
    int number;
    std::uint16_t word;
    const char* text;
  } cases[] = {{.number = 0, .word = 0x8000, .text = "int/0"},
               {.number = 5, .word = 0x8005, .text = "int/5"},
               {.number = 32767, .word = 0xFFFF, .text = "int/32767"}};
  for (const auto& c : cases) {
    const GroupAddress a = GroupAddress::internal(c.number);
    EXPECT_EQ(a.word(), c.word);
    EXPECT_TRUE(a.isIntern());
    EXPECT_EQ(a.internNumber(), c.number);
    for (Notation n : {Notation::ThreeLevel, Notation::TwoLevel}) {
      EXPECT_EQ(a.text(n), c.text);
      EXPECT_EQ(GroupAddress::parse(c.text, n), a);
    }
  }
}

// parse() takes the exact form only: the field count must fit the notation, and blanks, signs,
// empty fields and a capital INT are refused. Ranges matter because fields sit side by side in the
// word: an unchecked 1/8/0 would add 8 x 256 to 0x0800 and read as 2/0/0. The eleven-digit number
// does not fit an int and must be refused, not wrapped.
TEST(GroupAddressValue, TextsThatAreNoAddressParseToNothing) {
  const struct {
    const char* text;
    Notation notation;
  } cases[] = {
      {"", Notation::ThreeLevel},          {"1", Notation::ThreeLevel},
      {"1/2", Notation::ThreeLevel},       {"1/2/3/4", Notation::ThreeLevel},
      {"16/0/0", Notation::ThreeLevel},    {"1/8/0", Notation::ThreeLevel},
      {"1/2/256", Notation::ThreeLevel},   {"1//3", Notation::ThreeLevel},
      {"-1/2/3", Notation::ThreeLevel},    {" 1/2/3", Notation::ThreeLevel},
      {"1/2/3 ", Notation::ThreeLevel},    {"a/2/3", Notation::ThreeLevel},
      {"1/2048", Notation::TwoLevel},      {"1/2/3", Notation::TwoLevel},
      {"16/0", Notation::TwoLevel},        {"int/", Notation::ThreeLevel},
      {"int/32768", Notation::ThreeLevel}, {"int/-1", Notation::TwoLevel},
      {"INT/5", Notation::TwoLevel},       {"99999999999/0/0", Notation::ThreeLevel},
  };
  for (const auto& c : cases) EXPECT_EQ(GroupAddress::parse(c.text, c.notation), std::nullopt) << c.text;
}

// Composing checks each field; the unchecked forms cut a field to its width, so
// a group address never turns into an internal one.
TEST(GroupAddressValue, FieldsOutOfRangeAreRefusedOrCutNeverFolded) {
  EXPECT_EQ(GroupAddress::compose(16, 0, 0), std::nullopt);
  EXPECT_EQ(GroupAddress::compose(0, 8, 0), std::nullopt);
  EXPECT_EQ(GroupAddress::compose(0, 0, 256), std::nullopt);
  EXPECT_EQ(GroupAddress::compose(-1, 0, 0), std::nullopt);
  EXPECT_EQ(GroupAddress::threeLevel(16, 0, 0).word(), 0x0000);
  EXPECT_EQ(GroupAddress::threeLevel(1, 9, 256).word(), 0x0900);
  // Main 31 is cut to 15 and sub 2048 to 0, so bit 15 stays clear.
  EXPECT_EQ(GroupAddress::twoLevel(31, 2048).word(), 0x7800);
  // The number is cut to 15 bits, here 1, and the internal mark is set again.
  EXPECT_EQ(GroupAddress::internal(0x8001).word(), 0x8001);
}

TEST(GroupAddressValue, LevelSettingSelectsTheNotation) {
  EXPECT_EQ(groupaddress::notationOf(2), Notation::TwoLevel);
  EXPECT_EQ(groupaddress::notationOf(3), Notation::ThreeLevel);
  // A setting that is neither 2 nor 3, here 0, falls back to three levels.
  EXPECT_EQ(groupaddress::notationOf(0), Notation::ThreeLevel);
}

}  // namespace

// What the user types into the address edits: any of "/ .,-" between single numbers.
TEST(GroupAddressTyped, ReadsSeparatorsRangesAndBothLevels) {
  struct Case {
    const char* text;
    Notation notation;
    // Wider than the 16-bit word so that -1 can stand beside every address; 0 could not, since
    // 0/0/0 is a valid result.
    int word;  // -1: no address
  };
  // Unlike parse(), typed text may have blanks or a tab around it. Between numbers exactly one
  // separator is allowed, and a blank is one itself, so "1 / 2 / 3" has three in a row and is
  // refused. 1/300 with two levels is 0x0800 + 300 = 2348.
  const Case cases[] = {
      {"1/2/3", Notation::ThreeLevel, 0x0A03},   {"1.2.3", Notation::ThreeLevel, 0x0A03},
      {"1 2 3", Notation::ThreeLevel, 0x0A03},   {"1,2,3", Notation::ThreeLevel, 0x0A03},
      {"1-2-3", Notation::ThreeLevel, 0x0A03},   {"  1/2/3\t", Notation::ThreeLevel, 0x0A03},
      {"01/2/3", Notation::ThreeLevel, 0x0A03},  {"0/0/0", Notation::ThreeLevel, 0},
      {"1/7/255", Notation::ThreeLevel, 0x0FFF}, {"15/7/255", Notation::ThreeLevel, 0x7FFF},
      {"1 / 2 / 3", Notation::ThreeLevel, -1},   {"1//2/3", Notation::ThreeLevel, -1},
      {"1/2/3/4", Notation::ThreeLevel, -1},     {"1/2", Notation::ThreeLevel, -1},
      {"16/0/0", Notation::ThreeLevel, -1},      {"1/8/0", Notation::ThreeLevel, -1},
      {"1/7/256", Notation::ThreeLevel, -1},     {"1/2/", Notation::ThreeLevel, -1},
      {"/2/3", Notation::ThreeLevel, -1},        {"123", Notation::ThreeLevel, -1},
      {"+1/2/3", Notation::ThreeLevel, -1},      {"", Notation::ThreeLevel, -1},
      {"1/2047", Notation::TwoLevel, 0x0FFF},    {"1/300", Notation::TwoLevel, 2348},
      {"1/2048", Notation::TwoLevel, -1},        {"1/2/3", Notation::TwoLevel, -1},
      {"1.0", Notation::TwoLevel, 0x0800},       {"99999999999/1", Notation::TwoLevel, -1},
  };
  for (const Case& c : cases) {
    const auto a = GroupAddress::parseTyped(c.text, c.notation);
    if (c.word < 0) {
      EXPECT_FALSE(a.has_value()) << c.text;
    } else {
      // Must be an ASSERT: the next line dereferences the optional, which may not be done when it
      // is empty.
      ASSERT_TRUE(a.has_value()) << c.text;
      EXPECT_EQ(a->word(), c.word) << c.text;
    }
  }
  // Two levels: 1/300 is main 1, middle 1, sub 44.
  const auto a = GroupAddress::parseTyped("1/300", Notation::TwoLevel);
  // 300 is 1 x 256 + 44, so the high part of the typed sub group lands in the middle group.
  EXPECT_EQ(a->middleGroup(), 1);
  EXPECT_EQ(a->subGroup(Notation::ThreeLevel), 44);
}

// A search may name only the last fields, so missing ones are left empty at the front: "2/3"
// becomes "/2/3" and " 7 " becomes "//7". Separators turn into the given character, and leading
// zeros stay, as in "01/2/3". Blank input gives an empty text, without separators.
TEST(GroupAddressTyped, SearchTextKeepsTheNumbersAsTyped) {
  struct Case {
    const char* text;
    Notation notation;
    const char* search;
  };
  const Case cases[] = {
      {"1.2.3", Notation::ThreeLevel, "1/2/3"}, {"01 2 3", Notation::ThreeLevel, "01/2/3"},
      {"2/3", Notation::ThreeLevel, "/2/3"},    {" 7 ", Notation::ThreeLevel, "//7"},
      {"1-300", Notation::TwoLevel, "1/300"},   {"", Notation::ThreeLevel, ""},
      {"  ", Notation::TwoLevel, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GroupAddress::searchText(c.text, '/', c.notation), c.search) << c.text;
}
