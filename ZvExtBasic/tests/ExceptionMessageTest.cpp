// The model's exceptions: their message, their fields and their log line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "E_DataBasis.h"
#include "E_Handle.h"

namespace {

// Collects log lines in a vector by replacing the log writer that the exception classes share. The
// lambda holds this, so the object must stay where it was built, and a copy's destructor would
// switch the capture off early.
class LogCapture {
 public:
  LogCapture() {
    E_Basis::SetLogWriter([this](const AnsiString& line) { lines.push_back(line); });
  }
  // The writer is static and outlives the test; left in place, it would push into a destroyed
  // vector.
  ~LogCapture() { E_Basis::SetLogWriter(nullptr); }
  std::vector<AnsiString> lines;
};

}  // namespace

TEST(ExceptionMessage, MessageListsClassNumberFileLineAndComment) {
  E_DataBasis e(1, "HandleManagment not found", "0", "DataBasis", 38);
  EXPECT_EQ(
      e.Message,
      "Exceptionclass: E_DataBasis\nError No. : 1\nFile :DataBasis\nLine : 38\nComment : HandleManagment not found");
  EXPECT_STREQ(e.what(), e.Message.c_str());
  E_Handle h(6, "", "", "Handle", 7);
  EXPECT_EQ(h.Message, "Exceptionclass: E_Handle\nError No. : 6\nFile :Handle\nLine : 7\nComment : ");
}

TEST(ExceptionMessage, WithoutObjectTextOnlyTheClassNameIsKeptAndNothingIsLogged) {
  LogCapture log;
  // Both "0" and the empty string count as no object text.
  for (const char* objectText : {"0", ""}) {
    E_DataBasis e(3, "x", objectText, "DataBasis", 12);
    EXPECT_EQ(e.ExceptionClass, "E_DataBasis");
    EXPECT_EQ(e.ObjectText, "");
    EXPECT_EQ(e.SourceFile, "");
    EXPECT_EQ(e.Line, 0);
    EXPECT_EQ(e.ErrorNo, 0);
    EXPECT_EQ(e.Comment, "");
  }
  EXPECT_TRUE(log.lines.empty());
}

TEST(ExceptionMessage, WithObjectTextAllFieldsAreKeptAndOneLogLineIsWritten) {
  LogCapture log;
  // The base class takes its class name as the last argument, while E_DataBasis and E_Handle
  // supply their own.
  E_Basis e(4, "Kommentar", "A7", "Quelle", 99, "E_Test");
  EXPECT_EQ(e.ObjectText, "A7");
  EXPECT_EQ(e.SourceFile, "Quelle");
  EXPECT_EQ(e.Line, 99);
  EXPECT_EQ(e.ErrorNo, 4);
  EXPECT_EQ(e.Comment, "Kommentar");
  // Must stop the test on failure, because lines[0] is read next.
  ASSERT_EQ(log.lines.size(), 1u);
  // Date and time come first; the rest is fixed.
  EXPECT_THAT(log.lines[0], ::testing::MatchesRegex("[0-9][0-9]\\.[0-9][0-9]\\.[0-9]+\t[0-9][0-9]:[0-9][0-9]:[0-9][0-9]"
                                                    "\tQuelle\t99\tE_Test\t4\tKommentar\n"));
}

TEST(ExceptionMessage, CaughtThroughTheBaseAndThePlatformException) {
  try {
    // The object text "0" leaves the fields unset, yet the message still carries the comment.
    throw E_Handle(4, "error: handle overflow: override max: 0xFFFF", "0", "Handle", 1);
  } catch (const Exception& e) {
    EXPECT_NE(e.Message.find("override max"), std::string::npos);
  }
  try {
    throw E_DataBasis(0, "Error: change PositionsId", "0", "DataBasis", 1);
  } catch (const E_Basis& e) {
    // The class name is the field that survives without an object text.
    EXPECT_EQ(e.ExceptionClass, "E_DataBasis");
  }
}
