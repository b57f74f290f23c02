// The examples of the README and of the manual (doc/*.md) as a newcomer types
// them: each command block that drives the stand-in runs line by line in a
// checkout of its own (the built ets2sim and qoredit under build/default/bin/,
// which is on PATH too, as an installation puts them there), its /tmp/ and
// HOME temporary folders, without a display, as from a root shell without a
// login session. A line must end with status 0, and none of ETS2's commands
// may be answered 0, go undelivered or stay unanswered. An edit, which nobody
// can end offscreen, is said so by the stand-in, and Ctrl+C ends it once it is
// open (status 130). No line is an English warning of the libraries beneath.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "ProgramStart.h"
#include "StandInFixture.h"
#include "TerminalRun.h"

extern char** environ;

namespace {

using ets2sim::test::TempDir;
using etsbridge::test::kPatienceMs;

struct Block {
  int line = 0;  // of its first command in its file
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
    if (command.rfind("scripts/", 0) == 0 || command.rfind("demo/", 0) == 0 ||
        command.rfind("ZvExtRecoBase/fuzz/", 0) == 0)
      return "one of the project's scripts, which install, build and run all";
    for (const char* build : {"cmake ", "ctest ", "(cd build/", "DESTDIR="})
      if (command.rfind(build, 0) == 0) return "a build";
    for (const char* installed : {"apt ", "man ", "/opt/", "/usr/"})
      if (command.rfind(installed, 0) == 0) return "an installation";
  }
  return "";
}

// What the stand-in says when an edit opens where nobody sees it.
constexpr const char* kOffscreenEdit = "cannot be ended there but by ETS2's close: Ctrl+C ends it with save\n";

// One line in bash (which runs a single command in its own place, so that Ctrl+C reaches the stand-in), without a
// display and without the session's runtime folder, as a root shell on a server has none; HOME and PATH are the
// checkout's own. Ctrl+C comes when the stand-in has said that an edit cannot be ended offscreen and the edit is
// open (the mark of the demo device's edit in the settings file).
qoredit::test::TerminalRun runLine(const std::string& folder, const std::string& command, const std::string& ini,
                                   const std::string& home, const std::string& bin) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name == "PATH")
      env.push_back("PATH=" + bin + ":" + entry.substr(5));
    else if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM" && name != "QOR_ETS2_SOCKET" &&
             name != "XDG_RUNTIME_DIR" && name != "HOME" && name != "XDG_CONFIG_HOME" && name != "XDG_DATA_HOME")
      env.push_back(entry);
  }
  if (std::none_of(env.begin(), env.end(), [](const std::string& entry) { return entry.rfind("PATH=", 0) == 0; }))
    env.push_back("PATH=" + bin + ":/usr/bin:/bin");
  env.push_back("HOME=" + home);
  return qoredit::test::runInTerminal(
      folder, {"/bin/bash", "-c", command}, env,
      [&ini](const std::string& output) {
        std::string settings;
        return output.find(kOffscreenEdit) != std::string::npos && platform::tryReadWholeFile(ini, settings) &&
               settings.find("NotClosed=1_1_Demo-Projekt") != std::string::npos;
      },
      static_cast<int>(kPatienceMs));
}

// A line of the libraries beneath the program, in English amid its German, that tells the user nothing he can act
// on: Qt's notes ("QStandardPaths: ...", "This plugin does not support ...") and any warning.
bool librarysNote(const std::string& line) {
  static const std::regex qtClass("^Q[A-Z][A-Za-z]*(::[A-Za-z]+)*: .*");
  return std::regex_match(line, qtClass) || line.find("This plugin") != std::string::npos ||
         line.find("arning") != std::string::npos;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The README, then the manual's parts in the order of their names.
std::vector<std::string> textsWithExamples() {
  std::vector<std::string> files{"README.md"};
  std::vector<std::string> manual;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(QOR_SOURCE_DIR) + "/doc"))
    if (entry.path().extension() == ".md") manual.push_back("doc/" + entry.path().filename().string());
  std::sort(manual.begin(), manual.end());
  files.insert(files.end(), manual.begin(), manual.end());
  return files;
}

TEST(ReadmeExamplesProcessTest, EachExampleOfTheReadmeAndTheManualWorksAsWritten) {
  TempDir dir;
  const std::string checkout = dir.path() + "/checkout";
  const std::string bin = checkout + "/build/default/bin";
  const std::string home = dir.path() + "/home";
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(dir.path() + "/tmp");
  std::filesystem::create_directories(home);
  std::filesystem::copy_file(QOREDIT_PATH, bin + "/qoredit");
  std::filesystem::copy_file(ETS2SIM_PATH, bin + "/ets2sim");
  const std::vector<std::string> files = textsWithExamples();
  ASSERT_GT(files.size(), 1u) << "the manual in doc/";
  int ran = 0, edits = 0;
  for (const std::string& file : files) {
    std::string text;
    ASSERT_TRUE(platform::tryReadWholeFile(std::string(QOR_SOURCE_DIR) + "/" + file, text)) << file;
    const std::vector<Block> blocks = codeBlocks(text);
    if (file == "README.md") {
      ASSERT_FALSE(blocks.empty());
      EXPECT_EQ(blocks.front().commands, std::vector<std::string>{"scripts/demo"})
          << "the README starts with its command";
    }
    for (const Block& block : blocks) {
      if (const std::string why = whyNotRun(block); !why.empty()) {
        std::printf("%s line %d not run here: %s\n", file.c_str(), block.line, why.c_str());
        continue;
      }
      for (const std::string& command : block.commands) {
        SCOPED_TRACE(file + " line " + std::to_string(block.line) + ": " + command);
        const qoredit::test::TerminalRun run =
            runLine(checkout, replaced(command, "/tmp/", dir.path() + "/tmp/"), bin + "/qoredit.ini", home, bin);
        EXPECT_EQ(run.status, run.interrupted ? 128 + SIGINT : 0) << run.output;
        for (const char* failure : {": return 0\n", "not delivered", "no answer", "error:", "no file exported"})
          EXPECT_EQ(run.output.find(failure), std::string::npos) << run.output;
        std::size_t start = 0;
        for (std::size_t end; (end = run.output.find('\n', start)) != std::string::npos; start = end + 1) {
          const std::string line = run.output.substr(start, end - start);
          EXPECT_FALSE(librarysNote(line)) << line;
        }
        ++ran;
        if (run.interrupted) ++edits;
      }
    }
  }
  // The README's edit on a desktop and its road that keeps the project (an edit each); the stand-in's read-out, the
  // export with its import, the links; an installation's commands.
  EXPECT_GE(ran, 15);
  EXPECT_EQ(edits, 2);
}

}  // namespace
