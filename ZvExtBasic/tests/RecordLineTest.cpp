// The record line: writing and reading one record, byte for byte.
#include <gtest/gtest.h>

#include <random>

#include "TDatenStruktur.h"

namespace {

// The line has 40 fields and then the end mark. Its six quotes are the empty name written as two
// quote characters: each is doubled, which makes four, and the enclosing pair makes six. Empty
// String columns are written as nothing at all between their commas.
const std::string kDefaultLine =
    "0,\"\"\"\"\"\",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
    "false,false,false,false,false,false,false,false,false,false,,,,,,Ende";

// The values are picked for the edges of the format: a negative number, the largest int, the first
// and last Bool, a comma, quotes, and bytes above 127. String3 and String4 stay empty.
TDatenStruktur sample() {
  TDatenStruktur d;
  d.Handle = 17;
  d.Name = "Taste 1";
  d.Typ = 6171;
  d.Parent = 3;
  d.System = 1;
  d.Next = 18;
  d.Param1 = 1;
  d.Param2 = -5;
  d.Param19 = 2147483647;
  d.Bool1 = true;
  d.Bool10 = true;
  d.String1 = "a,b";
  d.String2 = "say \"hi\"";
  // The literal is split because a hex escape takes every hex digit that follows; without the
  // break, the "e" of "en" would become part of \xDF.
  d.String5 =
      "Stellgr\xF6\xDF"
      "en";
  return d;
}

// This piece and the two below begin with a comma, so they can be appended directly to the fields
// before them.
const std::string kBools = ",false,false,false,false,false,false,false,false,false,false";
const std::string kStrings = ",s1,s2,s3,s4,s5";

// zeros(23) fills Typ to Param19; zeros(19) fills only Param1 to Param19, for lines that spell out
// the first six columns themselves.
std::string zeros(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += ",0";
  return s;
}

// A line that is accepted gives the marker text, which keeps it apart from an exception whose Text
// is empty.
std::string errorText(const std::string& line) {
  TDatenStruktur d;
  try {
    d.Fill(line);
  } catch (const E_DatenStruktur& e) {
    return e.Text;
  }
  return "<no error>";
}

}  // namespace

TEST(RecordLine, DefaultRecordIsWrittenWithSixQuotesForTheEmptyName) {
  TDatenStruktur d;
  EXPECT_EQ(d.GetDatensatz(""), kDefaultLine);
}

TEST(RecordLine, SampleRecordIsWrittenExactly) {
  // The name is quoted for its blank and String1 for its comma; String2 also has its inner quotes
  // doubled. The bytes above 127 in String5 need no quotes.
  EXPECT_EQ(sample().GetDatensatz(""),
            "17,\"Taste 1\",6171,3,1,18,1,-5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,2147483647,"
            "true,false,false,false,false,false,false,false,false,true,"
            "\"a,b\",\"say \"\"hi\"\"\",,,Stellgr\xF6\xDF"
            "en,Ende");
}

TEST(RecordLine, WrittenRecordReadsBackUnchangedExceptTheEmptyName) {
  TDatenStruktur back;
  back.Fill(sample().GetDatensatz(""));
  EXPECT_EQ(back.GetDatensatz(""), sample().GetDatensatz(""));
  EXPECT_EQ(back.String2, "say \"hi\"");

  TDatenStruktur leer;
  leer.Fill(kDefaultLine);
  // The six quotes read back as two quote characters, not as an empty name. Code that tests a name
  // read from a line for emptiness has to allow for that.
  EXPECT_EQ(leer.Name, "\"\"");
  leer.Name.clear();
  EXPECT_EQ(leer.GetDatensatz(""), kDefaultLine);
}

TEST(RecordLine, TextFieldsAreQuotedOnlyWhenTheyMustBe) {
  struct Case {
    std::string name;
    std::string written;
  } cases[] = {
      {" ", "\" \""},     {"a\tb", "\"a\tb\""},       {"\x1f", "\"\x1f\""},
      {"\"", "\"\"\"\""}, {"x\x7f\xe4", "x\x7f\xe4"}, {"plain", "plain"},
  };
  for (const auto& c : cases) {
    TDatenStruktur d;
    d.Name = c.name;
    const std::string line = d.GetDatensatz("");
    // The line starts with "0,", so the name begins at index 2. The comma after it is compared
    // too, so a field that goes on longer than expected cannot pass.
    EXPECT_EQ(line.substr(2, c.written.size() + 1), c.written + ",") << c.name;
    TDatenStruktur back;
    back.Fill(line);
    EXPECT_EQ(back.Name, c.name);
  }
}

TEST(RecordLine, EveryByteAboveThirtyOneSurvivesAWriteAndRead) {
  TDatenStruktur d;
  // The range includes blank, quote and comma, the characters that would otherwise split or end a
  // field.
  for (int b = 32; b < 256; ++b) d.String3 += static_cast<char>(b);
  TDatenStruktur back;
  back.Fill(d.GetDatensatz(""));
  EXPECT_EQ(back.String3, d.String3);
}

TEST(RecordLine, TypIsSixteenBitsAndBadNumbersReadAsZero) {
  // Typ keeps the low sixteen bits as a signed value: 70000 - 65536 = 4464, 65535 gives -1 and
  // 32768 gives -32768.
  struct Case {
    std::string field;
    int expected;
  } typCases[] = {{"70000", 4464}, {"-1", -1}, {"65535", -1}, {"32768", -32768}, {"abc", 0}, {"", 0}};
  for (const auto& c : typCases) {
    TDatenStruktur d;
    // The tail still brings its own zero for Typ, so the columns after Typ are shifted by one.
    // That does no harm here because only Typ is checked.
    d.Fill("1,n," + c.field + kDefaultLine.substr(kDefaultLine.find(",0,0,0,0")));
    EXPECT_EQ(d.Typ, c.expected) << c.field;
  }
  TDatenStruktur minus;
  minus.Typ = -1;
  // Twelve characters cover "0,", the six quotes, a comma, "-1" and the comma after it.
  EXPECT_EQ(minus.GetDatensatz("").substr(0, 12), "0,\"\"\"\"\"\",-1,");

  // The whole field must be a number that fits an int. One past the largest int gives 0 and is not
  // clamped, and one sign is allowed but not two.
  struct IntCase {
    std::string field;
    int expected;
  } intCases[] = {{"2147483647", 2147483647},
                  {"-2147483648", -2147483647 - 1},
                  {"2147483648", 0},
                  {"12x", 0},
                  {"+7", 7},
                  {"+-7", 0},
                  {"007", 7},
                  {"1.5", 0},
                  {"-", 0}};
  for (const auto& c : intCases) {
    TDatenStruktur d;
    d.Fill(c.field + kDefaultLine.substr(1));
    EXPECT_EQ(d.Handle, c.expected) << c.field;
  }
}

// A field that reads as 0 because it is no number is told from the number 0:
// data that name a handle by such a field are refused, not taken as handle 0.
TEST(RecordLine, ReadIntTellsANumberFromAFieldThatIsNone) {
  // 4294967297 is 2^32 + 1, which 32-bit arithmetic would wrap to 1. The twenty-digit value is too
  // large even for a signed 64-bit integer.
  const struct {
    std::string field;
    bool number;
    int value;
  } cases[] = {{"0", true, 0},
               {"-0", true, 0},
               {"+7", true, 7},
               {"007", true, 7},
               {"2147483647", true, 2147483647},
               {"-2147483648", true, -2147483647 - 1},
               {"abc", false, 0},
               {"", false, 0},
               {"-", false, 0},
               {"1.5", false, 0},
               {"12x", false, 0},
               {"2147483648", false, 0},
               {"4294967297", false, 0},
               {"12345678901234567890", false, 0}};
  for (const auto& c : cases) {
    // 99 occurs in no case, so finding it afterwards proves that readInt did not write to the
    // value.
    int value = 99;
    EXPECT_EQ(recordtext::readInt(c.field, value), c.number) << c.field;
    EXPECT_EQ(value, c.number ? c.value : 99) << c.field << ": a field that is no number leaves the value";
    EXPECT_EQ(recordtext::toInt(c.field), c.value) << c.field;
  }
}

TEST(RecordLine, OnlyTrueAndUpperTrueReadAsTrue) {
  TDatenStruktur d;
  // The ten words go to Bool1 to Bool10 in order. Mixed case, "1" and an empty field read as false
  // without an error.
  d.Fill("0,n" + zeros(23) + ",true,TRUE,True,1,,x,false,FALSE,tRUE,true,a,b,c,d,e,Ende");
  EXPECT_TRUE(d.Bool1);
  EXPECT_TRUE(d.Bool2);
  EXPECT_FALSE(d.Bool3);
  EXPECT_FALSE(d.Bool4);
  EXPECT_FALSE(d.Bool5);
  EXPECT_FALSE(d.Bool9);
  EXPECT_TRUE(d.Bool10);
  EXPECT_EQ(d.String5, "e");
}

TEST(RecordLine, FortyFieldsAreEnoughAndLaterFieldsAreIgnored) {
  // Without the end mark the line ends in a comma, and the empty field after that comma counts as
  // String5, the fortieth.
  const std::string forty = kDefaultLine.substr(0, kDefaultLine.size() - std::string(",Ende").size());
  TDatenStruktur d;
  // A value that differs from the line shows that Fill really replaced it.
  d.Handle = 9;
  d.Fill(forty);
  EXPECT_EQ(d.Handle, 0);
  // The fields after the fortieth are dropped without a check, so the end mark is not required and
  // x does not slip into String5.
  d.Fill(forty + ",x,y,z");
  EXPECT_EQ(d.String5, "");
}

TEST(RecordLine, ShortLineThrowsWithHandleAndNameAndKeepsRecord) {
  TDatenStruktur d = sample();
  // 1 + 1 + 23 + 10 + 4 = 39 fields, one too few.
  const std::string line39 = "5,\"Mein Name\"" + zeros(23) + kBools + ",a,b,c,d";
  try {
    d.Fill(line39);
    FAIL() << "short line accepted";
  } catch (const E_DatenStruktur& e) {
    EXPECT_EQ(e.Text, "TDatenStruktur::Fill(String Datensatz)\nHandle: 5\nName  : Mein Name");
  }
  // The record is still the full sample, so the field count has to be checked before the first
  // column is assigned.
  EXPECT_EQ(d.GetDatensatz(""), sample().GetDatensatz(""));
  // The message lists only what could be read: with a single field there is no name line.
  EXPECT_EQ(errorText("42"), "TDatenStruktur::Fill(String Datensatz)\nHandle: 42");
  // A blank line does throw, but with an empty Text, so a handler cannot use the text to tell
  // whether there was an error.
  EXPECT_EQ(errorText(""), "");
  EXPECT_EQ(errorText("   "), "");
}

TEST(RecordLine, FieldSplittingFollowsBlanksQuotesAndCommas) {
  // Blanks around fields are skipped and an unquoted blank splits two fields.
  TDatenStruktur d;
  d.Fill("  7 , two words,3,4,5" + zeros(19) + kBools + kStrings);
  EXPECT_EQ(d.Handle, 7);
  EXPECT_EQ(d.Name, "two");
  EXPECT_EQ(d.Typ, 0);  // "words" took the Typ column
  EXPECT_EQ(d.Parent, 3);
  EXPECT_EQ(d.String5, "s5");

  // A comma at the end of the line gives one more, empty field.
  d.Fill("  7 , two words,3,4,5" + zeros(19) + kBools + ",s1,s2,s3,s4,");
  EXPECT_EQ(d.String4, "s4");
  EXPECT_EQ(d.String5, "");
  // Three strings and the empty field after the last comma make 39 fields, so the line is refused.
  EXPECT_NE(errorText("  7 , two words,3,4,5" + zeros(19) + kBools + ",s1,s2,s3,"), "<no error>");

  // "" and ",," are empty fields.
  d.Fill("1,\"\",2,,3,4" + zeros(19) + kBools + kStrings);
  EXPECT_EQ(d.Name, "");
  EXPECT_EQ(d.Typ, 2);
  EXPECT_EQ(d.Parent, 0);
  EXPECT_EQ(d.System, 3);
  EXPECT_EQ(d.Next, 4);

  // After a closing quote another character starts the next field at once.
  d.Fill("1,\"a\"\"b\"c,2,3,4" + zeros(19) + kBools + kStrings);
  // The doubled quote inside the quotes is one quote character. The c after the closing quote
  // becomes the Typ field and reads as 0, which moves 2 to Parent and 4 to Next.
  EXPECT_EQ(d.Name, "a\"b");
  EXPECT_EQ(d.Typ, 0);
  EXPECT_EQ(d.Parent, 2);
  EXPECT_EQ(d.Next, 4);
}

TEST(RecordLine, UnclosedQuoteAndNulEndTheLine) {
  TDatenStruktur d;
  d.Fill("1,n" + zeros(23) + kBools + ",s1,s2,s3,s4,\"open, to the end");
  // Without a closing quote the comma belongs to the text as well, and the field runs to the end
  // of the line.
  EXPECT_EQ(d.String5, "open, to the end");

  // The length 6 is needed because a plain C string would end at the leading zero byte. All forty
  // fields come before that byte, so the line is accepted.
  EXPECT_NO_THROW(d.Fill(kDefaultLine + std::string("\0,more", 6)));
  // Here the zero byte comes after 30 characters, which leaves fewer than forty fields.
  const std::string cut = kDefaultLine.substr(0, 30) + std::string(1, '\0') + kDefaultLine.substr(30);
  EXPECT_NE(errorText(cut), "<no error>");
}

TEST(RecordLine, HeaderLineFillsWithoutErrorAndHeaderAndEndLineAreExact) {
  TDatenStruktur d;
  // The header has enough fields to be read as a record, with column titles as texts and 0 for the
  // numbers. Fill gives no sign of this, so a caller has to recognise the header itself.
  d.Fill(d.GetHeader(""));
  EXPECT_EQ(d.Handle, 0);
  EXPECT_EQ(d.Name, "Name");
  EXPECT_EQ(d.Typ, 0);
  EXPECT_EQ(d.String5, "String5");
  EXPECT_EQ(d.GetHeader(""),
            "#Handle,Name,Typ,Parent,System,Next,Param1,Param2,Param3,Param4,Param5,Param6,Param7,Param8,Param9,"
            "Param10,Param11,Param12,Param13,Param14,Param15,Param16,Param17,Param18,Param19,Bool1,Bool2,Bool3,Bool4,"
            "Bool5,Bool6,Bool7,Bool8,Bool9,Bool10,String1,String2,String3,String4,String5,Endekennung");
  EXPECT_EQ(d.GetEndekennung(""), "#Tirn Zurodezude GmbH");
}

TEST(RecordLine, ComparisonsByColumnName) {
  TDatenStruktur d = sample();
  EXPECT_TRUE(d.IsEqualString("String5",
                              "Stellgr\xF6\xDF"
                              "en"));
  EXPECT_TRUE(d.IsEqualString("Name", "Taste 1"));
  EXPECT_FALSE(d.IsEqualString("Name", "taste 1"));
  EXPECT_TRUE(d.IsEqualInt("Param19", 2147483647));
  EXPECT_TRUE(d.IsEqualInt("Next", 18));
  EXPECT_TRUE(d.IsEqualBool("Bool10", true));
  EXPECT_TRUE(d.IsEqualTyp("Typ", 6171));

  TDatenStruktur minus;
  minus.Typ = -1;
  // IsEqualInt compares the signed value, so 65535 does not match -1. IsEqualTyp takes a short,
  // and the cast below has already turned 65535 into -1.
  EXPECT_FALSE(minus.IsEqualInt("Typ", 65535));
  EXPECT_TRUE(minus.IsEqualInt("Typ", -1));
  EXPECT_TRUE(minus.IsEqualTyp("Typ", static_cast<short>(65535)));
}

TEST(RecordLine, UnknownColumnNamesThrowAndChangeNothing) {
  // Names must match exactly, including case and without leading zeros. Each comparison knows only
  // the columns of its own kind, so even an existing column such as Bool1 is refused as an int.
  struct Case {
    std::string feld;
    int kind;  // 0 string, 1 int, 2 typ, 3 bool
  } cases[] = {{"name", 0},    {"String6", 0}, {"String0", 0}, {"Handle", 0}, {"Param20", 1},
               {"Param01", 1}, {"param1", 1},  {"Bool1", 1},   {"Handle", 2}, {"typ", 2},
               {"Bool11", 3},  {"Bool", 3},    {"", 1}};
  const TDatenStruktur d = sample();
  for (const auto& c : cases) {
    try {
      switch (c.kind) {
        case 0:
          d.IsEqualString(c.feld, "x");
          break;
        case 1:
          d.IsEqualInt(c.feld, 0);
          break;
        case 2:
          d.IsEqualTyp(c.feld, 0);
          break;
        default:
          d.IsEqualBool(c.feld, false);
      }
      // Reached only when the comparison accepted the name instead of throwing.
      ADD_FAILURE() << c.feld << " accepted";
    } catch (const E_DatenStruktur& e) {
      EXPECT_EQ(e.Text, "Feld nicht vorhanden: " + c.feld);
    }
  }
  EXPECT_EQ(d.GetDatensatz(""), sample().GetDatensatz(""));
}

TEST(RecordLine, PlainLinesAndGeneralReaderAgreeOnRandomLines) {
  // FillView reads common lines on a fast path; every line must give what
  // the general field splitter gives.
  const std::vector<std::string> tokens = {"0",     "12",         "-7",         "true", "TRUE",         "",         "a",
                                           "\"q\"", "\"a\"\"b\"", "\" x,y \"",  "x\"y", "\"\"",         "\"\"\"\"", " ",
                                           "\t",    "\"open",     "2147483648", "+5",   "\"a\"\"\"b\"x"};
  // The comma is repeated so that half of the picks are plain commas. The empty separator puts two
  // tokens side by side, as after a closing quote.
  const std::vector<std::string> separators = {",", ",", ",", ",", ", ", " ,", "", " "};
  // The count relies on the order of the tokens: a new one that needs a blank or leaves a quote
  // open must go after the first thirteen.
  const std::size_t plainTokens = 13;  // the first ones need no blank and close their quotes
  // The fixed seed produces the same lines on each run, so a failing line can be reproduced.
  std::mt19937 random(20240611);
  for (int n = 0; n < 20000; ++n) {
    // Half the lines are as the writer makes them, the others anything.
    const bool plain = n % 2 == 0;
    std::string line;
    // 36 to 43 tokens lie on both sides of the forty that are needed, so both refused and accepted
    // lines occur.
    const int fields = 36 + static_cast<int>(random() % 8);
    for (int k = 0; k < fields; ++k) {
      if (k > 0) line += plain ? "," : separators[random() % separators.size()];
      line += tokens[random() % (plain ? plainTokens : tokens.size())];
    }
    if (!plain && random() % 25 == 0) line.insert(random() % line.size(), 1, '\0');

    std::string_view f[TDatenStruktur::kFieldCount];
    std::string scratch;
    const int count = recordtext::splitFields(line, f, TDatenStruktur::kFieldCount, scratch);
    TDatenStruktur fast;
    fast.Param7 = 99;
    if (count < TDatenStruktur::kFieldCount) {
      EXPECT_NE(errorText(line), "<no error>") << line;
      EXPECT_THROW(fast.Fill(line), E_DatenStruktur);
      // On a refused line the fast path, too, must leave the record as it was.
      EXPECT_EQ(fast.Param7, 99);
      continue;
    }
    TDatenStruktur general;
    // The index is the column's place in the line: Param1 is 6, so Param7 is 12; Bool1 is 25, so
    // Bool3 is 27; String5 is last at 39. The views own no text, so line and scratch are kept
    // until the values are copied.
    general.Handle = recordtext::toInt(f[0]);
    general.Name = std::string(f[1]);
    general.Typ = static_cast<short>(recordtext::toInt(f[2]) & 0xFFFF);
    general.Parent = recordtext::toInt(f[3]);
    general.Param7 = recordtext::toInt(f[12]);
    general.Bool3 = recordtext::toBool(f[27]);
    general.String5 = std::string(f[39]);
    fast.Fill(line);
    EXPECT_EQ(fast.Handle, general.Handle) << line;
    EXPECT_EQ(fast.Name, general.Name) << line;
    EXPECT_EQ(fast.Typ, general.Typ) << line;
    EXPECT_EQ(fast.Parent, general.Parent) << line;
    EXPECT_EQ(fast.Param7, general.Param7) << line;
    EXPECT_EQ(fast.Bool3, general.Bool3) << line;
    EXPECT_EQ(fast.String5, general.String5) << line;
  }
}
