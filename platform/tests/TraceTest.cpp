#include <gtest/gtest.h>

#include <sstream>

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
