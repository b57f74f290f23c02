// The profile as a compile sees it: located once from ETS2's information,
// read once, answered from memory with the private-profile rules, and
// written through to the file.
#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "CompilerFixture.h"
#include "CompilerProfile.h"
#include "Ets2Codes.h"
#include "TEts2Cdi.h"

namespace qorcomp::test {
namespace {

using CompilerProfileTest = CompilerTest;

TEST_F(CompilerProfileTest, ReadsComeFromTheCopyTakenAtOpen) {
  tagETSINFO info;
  ASSERT_TRUE(link->GetEtsInfo(info));
  CompilerProfile profile;
  ASSERT_TRUE(profile.open(link.get(), info));
  const auto requests = standIn->requestCodes().size();
  platform::writeFileAtomically(server().profilePath(), "[VersionNr]\r\n77=9\r\n");

  AnsiString value;
  ASSERT_TRUE(profile.read(link.get(), "versionnr", "77", "", value));
  EXPECT_EQ(value, "5");  // as the file was at open, found without regard to case
  ASSERT_TRUE(profile.read(link.get(), "VersionNr", "78", "fehlt", value));
  EXPECT_EQ(value, "fehlt");
  ASSERT_TRUE(profile.read(link.get(), "Compiler: Objekttabelle QOR77", "Objekt2", "", value));
  EXPECT_EQ(value, "12 22 32 42");

  ASSERT_TRUE(profile.write(link.get(), "CDI", "ModulName", "244_ID"));
  ASSERT_TRUE(profile.read(link.get(), "CDI", "ModulName", "", value));
  EXPECT_EQ(value, "244_ID");
  EXPECT_NE(platform::readWholeFile(server().profilePath()).find("ModulName=244_ID"), std::string::npos);
  EXPECT_EQ(standIn->requestCodes().size(), requests) << "no request to ETS2";
}

TEST_F(CompilerProfileTest, BeforeOpenItGoesThroughTheLink) {
  CompilerProfile profile;
  AnsiString value;
  ASSERT_TRUE(profile.read(link.get(), "VersionNr", "77", "", value));
  EXPECT_EQ(value, "5");
  EXPECT_FALSE(profile.read(nullptr, "VersionNr", "77", "", value));
  tagETSINFO info;  // names no profile file
  EXPECT_FALSE(profile.open(link.get(), info));
  EXPECT_FALSE(profile.isOpen());
}

}  // namespace
}  // namespace qorcomp::test
