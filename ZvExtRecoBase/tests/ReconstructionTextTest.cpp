// The reconstruction DB text: header, end line, version block and data block.
#include <gtest/gtest.h>

#include "RecoTestSupport.h"
#include "ReconstructionText.h"

using recobase::writeReconstructionText;
using recotest::crlf;

namespace {
const char* kHeader = "#Handle,Name,Typ,Endekennung";
const char* kEnd = "#Tirn Zurodezude GmbH";
}  // namespace

// Ten lines are the header, the end line, three for the version block and five for the data block:
// its two tags around three records.
TEST(ReconstructionText, ThreeRecordsGiveTenLinesInTheirOrder) {
  TMemoryStream stream;
  ASSERT_TRUE(writeReconstructionText(&stream, kHeader, kEnd, "1.2", {"1,a,Ende", "2,b,Ende", "3,c,Ende"}));
  EXPECT_EQ(stream.str(), crlf({kHeader, kEnd, "<Version>", "Version=1.2", "</Version>", "<DB>", "1,a,Ende", "2,b,Ende",
                                "3,c,Ende", "</DB>"}));
  // The stream is rewound after writing, so a caller can read it from the start at once.
  EXPECT_EQ(stream.Position(), 0);
}

TEST(ReconstructionText, VersionIsWrittenAsGivenAndOldContentIsReplaced) {
  TMemoryStream stream;
  // The old content is longer than the new text and the position stands at its end, so both a
  // leftover tail and an append would show in the comparison.
  stream.assign(std::string(500, 'x'));
  stream.Seek(0, soFromEnd);
  ASSERT_TRUE(writeReconstructionText(&stream, kHeader, kEnd, "", {}));
  EXPECT_EQ(stream.str(), crlf({kHeader, kEnd, "<Version>", "Version=", "</Version>", "<DB>", "</DB>"}));
  EXPECT_EQ(stream.Position(), 0);
  ASSERT_TRUE(writeReconstructionText(&stream, kHeader, kEnd, " V 2 \xE4", {"1,x,Ende"}));
  // The line breaks on both sides prove that leading blank and byte 0xE4 arrive untrimmed and
  // unconverted.
  EXPECT_NE(stream.str().find("\r\nVersion= V 2 \xE4\r\n"), std::string::npos);
}

TEST(ReconstructionText, NoStreamAnswersFalse) {
  EXPECT_FALSE(writeReconstructionText(nullptr, kHeader, kEnd, "1", {}));
}
