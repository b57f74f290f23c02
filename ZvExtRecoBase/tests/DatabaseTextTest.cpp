// The reconstruction DB text that the database writes for the main program's import.
#include <gtest/gtest.h>

#include "RecoTestSupport.h"
#include "RecordTypes.h"
#include "TMivoDatenbank.h"

using recotest::crlf;

namespace {

// The column order is the order of the values in each record line: six leading fields, 19 Params,
// 10 Bools, 5 Strings and the closing mark.
const char* kHeader =
    "#Handle,Name,Typ,Parent,System,Next,Param1,Param2,Param3,Param4,Param5,Param6,Param7,Param8,Param9,Param10,"
    "Param11,Param12,Param13,Param14,Param15,Param16,Param17,Param18,Param19,Bool1,Bool2,Bool3,Bool4,Bool5,Bool6,"
    "Bool7,Bool8,Bool9,Bool10,String1,String2,String3,String4,String5,Endekennung";
const char* kEnd = "#Tirn Zurodezude GmbH";

}  // namespace

TEST(DatabaseText, RecordsAreWrittenInHandleOrderBetweenTheBlocks) {
  TMivoDatenbank db;
  TDatenStruktur* root = db.CreateDatensatz(1, ncQorSytem, 0);
  root->Name = "Qor 7704";
  root->Param19 = -7;
  TDatenStruktur* gone = db.CreateDatensatz(1, ncQorRegler, 1);
  TDatenStruktur* key = db.CreateDatensatz(1, ncQorTaste, 1);
  key->Bool1 = true;
  key->Bool10 = true;
  // The comma forces quotes around this value, as the blank does for "Qor 7704". The 0xE4 in
  // String5 needs none and is written as a single byte.
  key->String1 = "a,b";
  key->String5 = "x\xE4";
  TDatenStruktur* led = db.CreateDatensatz(1, ncQorTastenLed, key->Handle);
  led->Next = 9;
  led->Name = "LED";
  ASSERT_TRUE(db.DeleteDatensatz(gone->Handle));

  TMemoryStream stream;
  ASSERT_TRUE(db.Write(&stream, "1.02"));
  // The name that was not set appears as six quote characters, whereas strings that were not set
  // leave their columns empty.
  EXPECT_EQ(stream.str(), crlf({kHeader, kEnd, "<Version>", "Version=1.02", "</Version>", "<DB>",
                                "1,\"Qor 7704\",106,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,-7,"
                                "false,false,false,false,false,false,false,false,false,false,,,,,,Ende",
                                "3,\"\"\"\"\"\",6171,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
                                "true,false,false,false,false,false,false,false,false,true,\"a,b\",,,,x\xE4,Ende",
                                "4,LED,6172,3,1,9,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
                                "false,false,false,false,false,false,false,false,false,false,,,,,,Ende",
                                "</DB>"}));
  // The stream is left at its start, ready for reading.
  EXPECT_EQ(stream.Position(), 0);
}

// Ten lines are two heading lines, three for the version, one for <DB>, three records and one for
// </DB>.
TEST(DatabaseText, ThreeRecordsGiveTenLines) {
  TMivoDatenbank db;
  for (int i = 0; i < 3; ++i) db.CreateDatensatz(1, ncQorTaste, 0);
  TMemoryStream stream;
  ASSERT_TRUE(db.Write(&stream, "V"));
  const std::string text = stream.str();
  std::size_t lines = 0;
  for (std::size_t pos = 0; (pos = text.find("\r\n", pos)) != std::string::npos; pos += 2) ++lines;
  EXPECT_EQ(lines, 10u);
  EXPECT_EQ(text.substr(text.size() - 7), "</DB>\r\n");
  // The first LF in the text must belong to the first CRLF.
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
}

TEST(DatabaseText, VersionIsWrittenAsGivenAndEachWriteReplacesTheContent) {
  TMivoDatenbank db;
  TMemoryStream stream;
  // The old content is longer than the text of an empty database and the position is at its end,
  // so both a leftover tail and an appended text would show.
  stream.assign(std::string(500, 'x'));
  stream.Seek(0, soFromEnd);
  ASSERT_TRUE(db.Write(&stream, ""));
  EXPECT_EQ(stream.str(), crlf({kHeader, kEnd, "<Version>", "Version=", "</Version>", "<DB>", "</DB>"}));
  EXPECT_EQ(stream.Position(), 0);

  db.CreateDatensatz(2, ncQorTaste, 0)->Name = "T";
  // Blanks at either end and the 0xE4 byte must survive unchanged.
  ASSERT_TRUE(db.Write(&stream, " V 2 \xE4 "));
  const std::string first = stream.str();
  EXPECT_NE(first.find("\r\nVersion= V 2 \xE4 \r\n"), std::string::npos);
  // Writing again gives the same bytes, so a write leaves the records as they were.
  ASSERT_TRUE(db.Write(&stream, " V 2 \xE4 "));
  EXPECT_EQ(stream.str(), first);
  EXPECT_EQ(db.GetByHandle(1)->Name, "T");
}

// A null stream is answered with false even though there is a record to write.
TEST(DatabaseText, NoStreamAnswersFalse) {
  TMivoDatenbank db;
  db.CreateDatensatz(1, ncQorTaste, 0);
  EXPECT_FALSE(db.Write(nullptr, "1"));
}
