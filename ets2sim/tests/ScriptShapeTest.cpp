// A script at its size bound costs one pass over it whatever its shape: many
// lines, one long line of words, a quote left open over the whole file, lines
// that are only blanks or comments. Each is read whole, and what is wrong is
// named by its line.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "CommandDriver.h"
#include "DemoProject.h"
#include "NamedFileRead.h"

namespace ets2sim {
namespace {

// The piece again and again, as much as the size lets in whole.
std::string filled(const std::string& start, const std::string& piece, std::size_t size = kScriptFileMaxBytes) {
  std::string text = start;
  while (text.size() + piece.size() <= size) text += piece;
  return text;
}

TEST(ScriptShapeTest, AScriptAtItsBoundIsReadInOnePassWhateverItsShape) {
  const ProjectDatabase project = demoProject();
  // A fault a line costs its text each: a quarter of the bound is as telling, and quicker.
  const std::size_t lines = kScriptFileMaxBytes / 4 / 2;
  const struct {
    const char* what;
    std::string script;
    std::size_t faults;
    std::string lastFault;  // its start
    std::size_t commands;   // read where there is no fault
  } cases[] = {
      {"a command a line", filled("", "create 1\n"), 0, "", kScriptFileMaxBytes / 9},
      {"a wrong word a line", filled("", "x\n", kScriptFileMaxBytes / 4), lines,
       "line " + std::to_string(lines) + ": unknown command: x", 0},
      {"one line of numbers", filled("create", " 1"), 1, "line 1: create takes 1 argument(s)", 0},
      {"a quote left open to the end", filled("reconstruct 1 0 \"", "a"), 1, "line 1: a quote is left open: ", 0},
      {"blank lines", filled("", " \t\n"), 0, "", 0},
      {"comments", filled("", "#\n"), 0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_LE(c.script.size(), kScriptFileMaxBytes);
    const std::vector<std::string> faults = scriptErrors(c.script, project);
    ASSERT_EQ(faults.size(), c.faults);
    if (!faults.empty()) {
      EXPECT_EQ(faults.back().rfind(c.lastFault, 0), 0u) << faults.back().substr(0, 200);
    } else {
      EXPECT_EQ(scriptLines(c.script).size(), c.commands);
    }
  }
}

}  // namespace
}  // namespace ets2sim
