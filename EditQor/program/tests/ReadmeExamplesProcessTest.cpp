// The README's examples as a newcomer types them: each command block that
// drives the stand-in runs line by line in a checkout of its own (the built
// ets2sim and qoredit under build/default/bin/), its /tmp/ a temporary
// folder, without a display. A line must end with status 0, and none of
// ETS2's commands may be answered 0, go undelivered or stay unanswered.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "ProgramStart.h"
#include "StandInFixture.h"

extern char** environ;

namespace {

using ets2sim::test::TempDir;
using etsbridge::test::kPatienceMs;

struct Block {
  int line = 0;  // of its first command in the README
  std::vector<std::string> commands;
};

// The indented blocks of a Markdown text: lines of four blanks after a blank line.
std::vector<Block> codeBlocks(const std::string& text) {
  std::vector<Block> blocks;
  std::string previous;
  bool inBlock = false;
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    const bool code = line.rfind("    ", 0) == 0 && line.find_first_not_of(' ') != std::string::npos;
    if (code && (inBlock || previous.empty())) {
      if (!inBlock) blocks.push_back({number, {}});
      blocks.back().commands.push_back(line.substr(4));
      inBlock = true;
    } else {
      inBlock = false;
    }
    previous = line;
  }
  return blocks;
}

// Why a block is not run here; empty: it is run.
std::string whyNotRun(const Block& block) {
  for (const std::string& command : block.commands) {
    if (command.rfind("scripts/", 0) == 0) return "one of the two commands, which install, build and run all";
    if (command.rfind("cmake ", 0) == 0 || command.rfind("ctest ", 0) == 0) return "a build";
    // ETS2's edit answers when a person ends the editor on a display.
    if (command.find("params ") != std::string::npos) return "an edit that a person ends";
  }
  return "";
}

struct LineRun {
  std::optional<int> status;
  std::string output;
};

LineRun runLine(const std::string& folder, const std::string& command, const std::string& output) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM" && name != "QOR_ETS2_SOCKET")
      env.push_back(entry);
  }
  env.push_back("QT_QPA_PLATFORM=offscreen");
  std::vector<std::string> args = {"/bin/bash", "-c", command};
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  for (auto& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  LineRun run;
  if (error != 0) return {std::nullopt, "cannot start bash"};
  run.status = ets2sim::waitForProgram(pid, static_cast<int>(kPatienceMs));
  platform::tryReadWholeFile(output, run.output);
  return run;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST(ReadmeExamplesProcessTest, EachExampleOfTheStandInWorksAsWritten) {
  TempDir dir;
  const std::string checkout = dir.path() + "/checkout";
  const std::string bin = checkout + "/build/default/bin";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(dir.path() + "/tmp");
  std::filesystem::copy_file(QOREDIT_PATH, bin + "/qoredit");
  std::filesystem::copy_file(ETS2SIM_PATH, bin + "/ets2sim");
  std::string readme;
  ASSERT_TRUE(platform::tryReadWholeFile(std::string(QOR_SOURCE_DIR) + "/README.md", readme));
  const std::vector<Block> blocks = codeBlocks(readme);
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks.front().commands, std::vector<std::string>{"scripts/demo"}) << "the README starts with its command";
  int ran = 0, n = 0;
  for (const Block& block : blocks) {
    if (const std::string why = whyNotRun(block); !why.empty()) {
      std::printf("README line %d not run here: %s\n", block.line, why.c_str());
      continue;
    }
    for (const std::string& command : block.commands) {
      SCOPED_TRACE("README line " + std::to_string(block.line) + ": " + command);
      const LineRun run = runLine(checkout, replaced(command, "/tmp/", dir.path() + "/tmp/"),
                                  dir.path() + "/output" + std::to_string(++n));
      EXPECT_EQ(run.status, 0) << run.output;
      for (const char* failure : {": return 0\n", "not delivered", "no answer", "error:", "no file exported"})
        EXPECT_EQ(run.output.find(failure), std::string::npos) << run.output;
      ++ran;
    }
  }
  // The read-out and the export with its import, each a script and its run, and the reconstruction.
  EXPECT_GE(ran, 5);
}

}  // namespace
