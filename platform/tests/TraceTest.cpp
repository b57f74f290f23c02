#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "Trace.h"

namespace {
void traced() { QOR_TRACE("TSample::Run"); }
void tracedLow() { QOR_TRACE_LEVEL("TSample::Often", 10); }
void tracedText(const std::string& path) { QOR_TRACE_TEXT("TSample::Save", 10, "!!Path:" + path); }
}  // namespace

TEST(Trace, WritesEntriesOnlyWhileOpenAndWithinLevel) {
  traced();  // closed: nothing to see, nothing breaks
  std::ostringstream out;
  platform::trace::openStream(out);
  platform::trace::setMaxLevel(100);
  traced();
  tracedLow();
  tracedText("/tmp/a");
  platform::trace::setMaxLevel(0x7fffffff);
  platform::trace::close();
  traced();
  const std::string text = out.str();
  EXPECT_EQ(text.find("TSample::Run"), std::string::npos);
  EXPECT_NE(text.find("TSample::Often"), std::string::npos);
  EXPECT_NE(text.find("TraceTest.cpp:"), std::string::npos);
  EXPECT_NE(text.find("TSample::Save\t"), std::string::npos);
  EXPECT_NE(text.find("\t!!Path:/tmp/a\n"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

TEST(Trace, MaskAndTimeStampsChooseWhatIsWritten) {
  struct Case {
    int mask;
    bool timeStamps;
    std::size_t fields;  // tab-separated fields of the entry; 0: no entry
  };
  for (const Case& c : {Case{-1, true, 6}, Case{-1, false, 5}, Case{0, true, 0}, Case{1, false, 5}}) {
    std::ostringstream out;
    platform::trace::openStream(out);
    platform::trace::setMask(c.mask);
    platform::trace::setTimeStamps(c.timeStamps);
    traced();
    platform::trace::close();
    const std::string text = out.str();
    const std::size_t fields =
        text.empty() ? 0 : static_cast<std::size_t>(std::count(text.begin(), text.end(), '\t')) + 1;
    EXPECT_EQ(fields, c.fields) << c.mask << " " << c.timeStamps << ": " << text;
  }
  // Closing puts the defaults back: the next trace writes everything, with its time.
  std::ostringstream out;
  platform::trace::openStream(out);
  traced();
  platform::trace::close();
  const std::string text = out.str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 5);
}

// A user's log (and every library that traces) names a source as it lies in the sources, never by the folder
// the program was built in.
TEST(Trace, EntryNamesItsSourceRelativeToTheSources) {
  std::ostringstream out;
  platform::trace::openStream(out);
  platform::trace::setTimeStamps(false);
  traced();
  platform::trace::close();
  std::vector<std::string> fields;
  std::istringstream entry(out.str());
  for (std::string field; std::getline(entry, field, '\t');) fields.push_back(field);
  ASSERT_EQ(fields.size(), 5u) << out.str();
  EXPECT_TRUE(fields[3].starts_with("platform/tests/TraceTest.cpp:")) << fields[3];
}
