// Record text of a whole set: reading record lines from a stream and writing
// a set with its header, end line and extra lines.
#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "TDatenManager.h"

namespace {

using Set = TDatenManager<TDatenStruktur>;

// Both the writing test and the read-back test use this one file, so a change to the record format
// has to be made in it as well. The macro has to expand to a string for the concatenation to work.
std::string golden() { return platform::readWholeFile(std::string(QOR_TEST_DATA_DIR) + "/record_text.txt"); }

// Gives one record line with just Handle and Name set. No line terminator is added, so each test
// can choose its own line ending.
std::string recordLine(int handle, const char* name) {
  TDatenStruktur d;
  d.Handle = handle;
  d.Name = name;
  return d.GetDatensatz("");
}

TMemoryStream streamOf(const std::string& text) {
  TMemoryStream s;
  s.assign(text);
  return s;
}

TDatenStruktur rec(int handle, const char* name, int typ, int parent, int system, int next) {
  TDatenStruktur d;
  d.Handle = handle;
  d.Name = name;
  d.Typ = static_cast<short>(typ);
  d.Parent = parent;
  d.System = system;
  d.Next = next;
  return d;
}

}  // namespace

TEST(RecordTextFile, WritesHeaderEndLineExtraLinesAndRecordsExactly) {
  Set set;
  TDatenStruktur a = rec(1, "Qor Raum 1", 106, 0, 1, 2);
  a.Param2 = 12;
  a.Param3 = -3;
  a.Bool1 = true;
  TDatenStruktur b = rec(2, "Next from Qor Raum 1 1", 2, 1, 1, 0);
  b.Param1 = 7;
  b.String2 = "x";
  TDatenStruktur c = rec(3, "Taste \"Licht\", links", 6171, 1, 1, 0);
  c.Param1 = 1;
  c.Bool2 = true;
  c.String1 = "Flur";
  TDatenStruktur d = rec(4, "", 6172, 3, 1, 0);
  d.String5 = "Ende";
  for (const auto* r : {&a, &b, &c, &d}) set.Add(*r);

  TStringList before;
  before.Add("<DB>");
  TStringList after;
  after.Add("</DB>");
  TMemoryStream out;
  // Old text in the stream shows that saving replaces the content instead of appending to it.
  out.assign("old content that must go");
  set.SaveToStream(&out, &before, &after);
  EXPECT_EQ(out.str(), golden());
  // Saving leaves the stream at its start, so a reader can use it without seeking.
  EXPECT_EQ(out.Position(), 0);
}

TEST(RecordTextFile, EmptySetWritesOnlyHeaderAndEndLine) {
  Set set;
  TMemoryStream out;
  set.SaveToStream(&out, nullptr, nullptr);
  TDatenStruktur d;
  // Null lists add no lines, and the header and end line are each closed by CR LF.
  EXPECT_EQ(out.str(), d.GetHeader("") + "\r\n" + d.GetEndekennung("") + "\r\n");

  TMemoryStream back = streamOf(out.str());
  // The header and end line written above must not be taken for records, hence a count of 0.
  Set loaded(&back);
  EXPECT_EQ(loaded.Count(), 0);
  EXPECT_EQ(loaded.GetFirst(), nullptr);
}

TEST(RecordTextFile, RecordLinesAreNumberedInOrderSkippingCommentsAndEmptyLines) {
  // The text mixes CR LF, lone LF and lone CR. Keys follow reading order, not handles: 30, 20, 10
  // become entries 1, 2, 3.
  const std::string text = "#Handle,...\r\n\r\n" + recordLine(30, "a") + "\n#comment\r" + recordLine(20, "b") +
                           "\r\n\n\n" + recordLine(10, "c");  // the last line has no terminator
  TMemoryStream stream = streamOf(text);
  Set set(&stream);
  ASSERT_EQ(set.Count(), 3);
  EXPECT_EQ(set.Records().at(1).Handle, 30);
  EXPECT_EQ(set.Records().at(2).Handle, 20);
  EXPECT_EQ(set.Records().at(3).Handle, 10);
  EXPECT_EQ(set.GetRoot(), &set);
  EXPECT_EQ(set.GetParent(), nullptr);
  // Adding continues the numbering after the last entry, so this record gets key 4 although its
  // handle is 1.
  set.Add(rec(1, "n", 1, 1, 1, 0));
  EXPECT_EQ(set.Records().rbegin()->first, 4);
}

TEST(RecordTextFile, CarriageReturnOnlyLinesReadInOneScan) {
  // 4 MB of CR-only comment lines around two records: a scan for LF from each
  // line's start would walk the rest of the text for every line (minutes).
  std::string text;
  text.reserve(4u * 1024 * 1024 + 200);
  text += recordLine(7, "first") + "\r";
  while (text.size() < 4u * 1024 * 1024) text += "#\r";
  text += recordLine(8, "last") + "\r";
  TMemoryStream stream = streamOf(text);
  Set set(&stream);
  ASSERT_EQ(set.Count(), 2);
  EXPECT_EQ(set.Records().at(1).Name, "first");
  EXPECT_EQ(set.Records().at(2).Name, "last");
}

TEST(RecordTextFile, GoldenFileReadsBackIntoTheSameRecords) {
  // The "<DB>" extra lines are not records: read only the record lines.
  std::string text = golden();
  // Each tag must be present in the file: erase throws std::out_of_range when find returns npos.
  for (const char* tag : {"<DB>\r\n", "</DB>\r\n"}) text.erase(text.find(tag), std::string(tag).size());
  TMemoryStream stream = streamOf(text);
  Set set(&stream);
  ASSERT_EQ(set.Count(), 4);
  EXPECT_EQ(set.Records().at(3).Name, "Taste \"Licht\", links");
  // The empty name saved for record 4 reads back as two quote characters, not as an empty string.
  EXPECT_EQ(set.Records().at(4).Name, "\"\"");
  EXPECT_EQ(set.Records().at(4).String5, "Ende");
  EXPECT_EQ(set.Records().at(1).Param3, -3);
}

TEST(RecordTextFile, LeadingBlankBeforeHashMakesARecordLine) {
  // A hash marks a comment only in the first column. After a blank the line goes to the record
  // parser, which rejects it.
  TMemoryStream stream = streamOf(" #Tirn Zurodezude GmbH\r\n");
  EXPECT_THROW(Set set(&stream), E_DatenManager);
}

TEST(RecordTextFile, BadLineThrowsItsTextAndKeepsTheRecordsReadBefore) {
  TMemoryStream stream = streamOf(recordLine(1, "ok") + "\r\n99,\"broken\",1\r\n" + recordLine(2, "never"));
  // The set is built empty and loaded in a second step, because a throwing constructor would leave
  // no set to inspect.
  Set set;
  try {
    set.LoadFromStream(&stream);
    FAIL() << "bad line accepted";
  } catch (const E_DatenManager& e) {
    EXPECT_EQ(e.Text, "TDatenStruktur::Fill(String Datensatz)\nHandle: 99\nName  : broken");
  }
  // Loading stops at the bad line: the record before it stays, the one after it is not read.
  ASSERT_EQ(set.Count(), 1);
  EXPECT_EQ(set.Records().at(1).Name, "ok");
}

TEST(RecordTextFile, NullStreamIsRefused) {
  EXPECT_THROW(Set set(nullptr), E_DatenManager);
  Set set;
  EXPECT_THROW(set.SaveToStream(nullptr, nullptr, nullptr), E_DatenManager);
}
