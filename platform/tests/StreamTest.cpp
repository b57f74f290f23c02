/*
 * Checks the memory stream's position and bounds, its round trip through a file, and how a string
 * list splits, joins and streams its lines. Contents are compared as raw bytes, including zeros
 * and bytes above 0x7F.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "AtomicFile.h"
#include "TMemoryStream.h"
#include "TStringList.h"

TEST(MemoryStream, WriteSeekReadAndBounds) {
  TMemoryStream s;
  s.WriteBuffer("abcdef", 6);
  EXPECT_EQ(s.Size(), 6);
  EXPECT_EQ(s.Position(), 6);
  // Two before the end of six bytes is 4, so the following read of 8 gets just 2.
  EXPECT_EQ(s.Seek(-2, soFromEnd), 4);
  char buf[8] = {};
  EXPECT_EQ(s.Read(buf, 8), 2);
  EXPECT_EQ(std::string(buf, 2), "ef");
  EXPECT_EQ(s.Read(buf, 1), 0);
  // A seek before the start stops at 0. From there ReadBuffer throws when asked for 7 of 6 bytes,
  // where Read returns fewer.
  EXPECT_EQ(s.Seek(-100, soFromCurrent), 0);
  EXPECT_THROW(s.ReadBuffer(buf, 7), EReadError);
  s.SetPosition(8);  // writing past the end fills the gap with zeros
  s.WriteBuffer("x", 1);
  EXPECT_EQ(s.str(), std::string("abcdef\0\0x", 9));
  EXPECT_THROW(s.SetSize(-1), EWriteError);
  EXPECT_EQ(s.Read(buf, -5), 0);
}

TEST(MemoryStream, CopyFromAndFileRoundTrip) {
  TMemoryStream a;
  a.assign(std::string("\x00\xFF\r\n", 4));
  TMemoryStream b;
  // A count of 0 copies the whole source.
  b.CopyFrom(a, 0);
  EXPECT_EQ(b.str(), a.str());
  const auto path = (std::filesystem::temp_directory_path() / "qor_stream_test.bin").string();
  b.SaveToFile(path);
  TMemoryStream c;
  c.LoadFromFile(path);
  EXPECT_EQ(c.str(), a.str());
  std::filesystem::remove(path);
  EXPECT_THROW(c.LoadFromFile(path), Exception);
  EXPECT_EQ(c.str(), a.str());  // a failed load keeps the content
}

TEST(StringList, TextSplitsEveryLineEndAndJoinsWithCrLf) {
  TStringList l;
  l.SetText("a\r\nb\nc\rd");
  ASSERT_EQ(l.Count(), 4);
  EXPECT_EQ(l[3], "d");
  EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\nd\r\n");
  // The last line end closes a line and opens no third one.
  l.SetText("x\r\n\r\n");
  EXPECT_EQ(l.Count(), 2);
  EXPECT_EQ(l[1], "");
  EXPECT_EQ(l.IndexOf("X"), 0);
  EXPECT_EQ(l.IndexOf("y"), -1);
  EXPECT_THROW(l.Strings(2), Exception);
  EXPECT_THROW(l.Delete(-1), Exception);
}

TEST(StringList, StreamRoundTripKeepsBytes) {
  TStringList l;
  // The literal is split because "\xDFe" would be read as one hex escape.
  l.Add("Gr\xF6\xDF" "e");
  l.Add("");
  TMemoryStream s;
  l.SaveToStream(s);
  s.SetPosition(0);
  TStringList m;
  m.LoadFromStream(s);
  EXPECT_EQ(m.items(), l.items());
}
