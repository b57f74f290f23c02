// Starting the program the way ETS2 does.
#include <gtest/gtest.h>

#include <filesystem>

#include "AtomicFile.h"
#include "Exception.h"
#include "ProgramStart.h"
#include "StandInFixture.h"

namespace ets2sim {
namespace {

TEST(ProgramStartTest, ProgramGetsTheModuleNameAndTheSocketPath) {
  test::TempDir dir;
  const std::string script = dir.path() + "/program.sh", seen = dir.path() + "/seen";
  platform::writeFileAtomically(script, "#!/bin/sh\necho \"$# $1 $QOR_ETS2_SOCKET\" > " + seen + "\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const pid_t pid = startProgram({script, "244_ID", "/tmp/ets2.sock"});
  EXPECT_EQ(waitForProgram(pid), 0);
  EXPECT_EQ(platform::readWholeFile(seen), "1 244_ID /tmp/ets2.sock\n");
}

TEST(ProgramStartTest, MissingProgramIsReported) {
  EXPECT_THROW(startProgram({"/no/such/qoredit", "244_ID", "/tmp/ets2.sock"}), Exception);
}

}  // namespace
}  // namespace ets2sim
