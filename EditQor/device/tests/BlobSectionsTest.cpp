// The sections of a BLOB text: reading, replacing and adding the GlobalParam marker, byte for byte.
#include <gtest/gtest.h>

#include "BlobSections.h"
#include "TDeviceInstanz.h"

namespace qoredit {
namespace {

// One text for parseSection: found is the expected return value, content what must be appended to
// the output, empty where nothing is found.
struct ParseCase {
  const char* what;
  std::string text;
  const char* name;
  bool found;
  std::string content;
};

// The two sides differ: after the opening tag a CR LF or a lone CR is dropped and a lone LF stays;
// before the closing tag a CR LF or a lone LF is dropped and a lone CR stays. So "<DB>\rA\r</DB>"
// gives "A\r". Tags count only at the start of a line, except that a closing tag may directly
// follow its opening tag.
TEST(BlobSectionsTest, ContentLeavesOutTheLineBreakAfterTheOpeningAndBeforeTheClosingTag) {
  const ParseCase cases[] = {
      {"CR LF both sides", "<DB>\r\nA\r\n</DB>", "DB", true, "A"},
      {"lone LF after the opening tag stays", "<DB>\nA\n</DB>", "DB", true, "\nA"},
      {"lone CR after the opening tag goes", "<DB>\rA\r</DB>", "DB", true, "A\r"},
      {"two line breaks keep one", "<DB>\r\n\r\nA\r\n\r\n</DB>", "DB", true, "\r\nA\r\n"},
      {"tags directly together", "<DB></DB>", "DB", true, ""},
      {"open, CR LF, close: empty", "<GlobalParam>\r\n</GlobalParam>", "GlobalParam", true, ""},
      {"empty line between", "<GlobalParam>\r\n\r\n</GlobalParam>", "GlobalParam", true, ""},
      {"text around is ignored", "#Handle\r\n<Version>\r\nVersion=x\r\n</Version>\r\nrest", "Version", true,
       "Version=x"},
      {"first opening tag counts", "<DB>\r\nA\r\n</DB>\r\n<DB>\r\nB\r\n</DB>", "DB", true, "A"},
      {"content ends at the first closing tag", "<DB>\r\nA\r\n</DB>B\r\n</DB>", "DB", true, "A"},
      {"tags inside a line are text", "#<DB>\r\n<DB>\r\n1,\"</DB><DB>\"\r\n</DB>", "DB", true, "1,\"</DB><DB>\""},
      {"a closing tag only inside a line", "<DB>\r\nA</DB>", "DB", false, ""},
      {"an opening tag only inside a line", "x<DB>\r\nA\r\n</DB>", "DB", false, ""},
      {"multi-line content", "<CompData>\r\nS0\r\nS1\r\n</CompData>\r\n", "CompData", true, "S0\r\nS1"},
      {"opening tag missing", "A\r\n</DB>", "DB", false, ""},
      {"not closed", "<DB>\r\nA\r\n", "DB", false, ""},
      {"closing before opening only", "</DB><DB>", "DB", false, ""},
      {"names compare by case", "<db>\r\nA\r\n</db>", "DB", false, ""},
      {"other name's prefix", "<DBX>\r\nA\r\n</DBX>", "DB", false, ""},
      {"empty text", "", "DB", false, ""},
  };
  for (const auto& c : cases) {
    // The output starts filled, which shows that content is appended and that a failed search
    // leaves it as it was.
    AnsiString out = "pre";
    EXPECT_EQ(parseSection(c.text, c.name, out), c.found) << c.what;
    EXPECT_EQ(out, "pre" + c.content) << c.what;
  }
}

TEST(BlobSectionsTest, ParseDataAppendsToTheDestinationStream) {
  TMemoryStream source, destination;
  source.assign("<Version>\r\nVersion=1\r\n</Version>\r\n");
  destination.assign("x");
  // Puts the position behind the "x", where the section's content is expected to go.
  destination.SetPosition(1);
  EXPECT_TRUE(TDeviceInstanz::ParseData(source, destination, "Version"));
  EXPECT_EQ(destination.str(), "xVersion=1");
  // The source has no DB section, so the call must fail and add nothing to the first result.
  EXPECT_FALSE(TDeviceInstanz::ParseData(source, destination, "DB"));
  EXPECT_EQ(destination.str(), "xVersion=1");
}

// A section that is there but empty is not replaced either, so false does not tell a missing
// section from an empty one.
TEST(BlobSectionsTest, ReplaceChangesOnlyASectionWithContent) {
  const struct {
    const char* what;
    std::string text;
    const char* name;
    bool replaced;
    std::string result;
  } cases[] = {
      {"content replaced, tags and rest kept", "a\r\n<DB>\r\nold\r\n</DB>\r\nz", "DB", true,
       "a\r\n<DB>\r\nNEW\r\n</DB>\r\nz"},
      {"empty section", "<DB></DB>", "DB", false, "<DB></DB>"},
      {"open, CR LF, close", "<GlobalParam>\r\n</GlobalParam>", "GlobalParam", false,
       "<GlobalParam>\r\n</GlobalParam>"},
      {"missing", "<DB>\r\nx\r\n</DB>", "CompData", false, "<DB>\r\nx\r\n</DB>"},
      {"not closed", "<DB>\r\nx\r\n", "DB", false, "<DB>\r\nx\r\n"},
      {"empty name", "<>\r\nx\r\n</>", "", false, "<>\r\nx\r\n</>"},
  };
  for (const auto& c : cases) {
    AnsiString text = c.text;
    EXPECT_EQ(replaceSection(text, c.name, "NEW"), c.replaced) << c.what;
    // Compared after a refusal too: the text must then be unchanged.
    EXPECT_EQ(text, c.result) << c.what;
  }
  TMemoryStream data, content;
  data.assign("<DB>\r\nold\r\n</DB>");
  content.assign("n");
  // The refused calls must leave the old section in place, since the last call needs content to
  // replace.
  EXPECT_FALSE(TDeviceInstanz::ReplaceData(nullptr, &content, "DB"));
  EXPECT_FALSE(TDeviceInstanz::ReplaceData(&data, nullptr, "DB"));
  EXPECT_TRUE(TDeviceInstanz::ReplaceData(&data, &content, "DB"));
  EXPECT_EQ(data.str(), "<DB>\r\nn\r\n</DB>");
}

// A CR LF goes before the marker only where the text does not end with one. The empty text counts
// as such, so its result begins with a line break. A marker already there, even in the middle, is
// not added again.
TEST(BlobSectionsTest, GlobalParamMarkerIsAppendedWithoutTouchingTheLastByte) {
  const struct {
    const char* what;
    std::string text;
    std::string result;
  } cases[] = {
      {"ends with CR LF", "<DB>\r\n</DB>\r\n", "<DB>\r\n</DB>\r\n<GlobalParam>\r\n</GlobalParam>\r\n"},
      {"ends without a line break", "<DB>\r\n</DB>", "<DB>\r\n</DB>\r\n<GlobalParam>\r\n</GlobalParam>\r\n"},
      {"empty", "", "\r\n<GlobalParam>\r\n</GlobalParam>\r\n"},
      {"already there", "x\r\n<GlobalParam>\r\n</GlobalParam>\r\ny", "x\r\n<GlobalParam>\r\n</GlobalParam>\r\ny"},
  };
  for (const auto& c : cases) {
    TMemoryStream blob;
    blob.assign(c.text);
    // True is expected also where the marker was already there, so it does not mean that something
    // was added.
    EXPECT_TRUE(TDeviceInstanz::AddGlobalParamTagToBlob(&blob)) << c.what;
    EXPECT_EQ(blob.str(), c.result) << c.what;
  }
  EXPECT_FALSE(TDeviceInstanz::AddGlobalParamTagToBlob(nullptr));
}

}  // namespace
}  // namespace qoredit
