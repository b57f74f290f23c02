// A Tools entry's parameters are one command-line text: the program gets its
// words as a Windows command line splits them, double quotes grouping words,
// and nothing is expanded or run that the entry did not name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Ets2TestSupport.h"
#include "StandInFixture.h"
#include "TFormMain.h"
#include "ToolLaunch.h"

namespace {

using Words = std::vector<std::string>;

TEST(ToolParameters, SplitAtBlanksOutsideDoubleQuotesWithoutExpandingAnything) {
  const struct {
    const char* text;
    Words words;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"-n datei.txt", {"-n", "datei.txt"}},
      {"  a   b\tc  ", {"a", "b", "c"}},
      {"\"zwei worte\"", {"zwei worte"}},
      {"-o\"zwei worte\"x", {"-ozwei wortex"}},
      {"\"\" x", {"", "x"}},
      {"\"it's\"", {"it's"}},
      // An apostrophe is a letter of a name, no quote.
      {"/home/Meier's/datei.txt", {"/home/Meier's/datei.txt"}},
      {"'zwei worte'", {"'zwei", "worte'"}},
      {"'a \"b c\" d'", {"'a", "b c", "d'"}},
      {"''", {"''"}},
      // A backslash keeps only a double quote that follows it.
      {"\"a \\\"b\\\" c\"", {"a \"b\" c"}},
      {"zwei\\ worte C:\\Pfad\\ ende\\", {"zwei\\", "worte", "C:\\Pfad\\", "ende\\"}},
      {"\"offen bis zum Ende", {"offen bis zum Ende"}},
      // Nothing is expanded or substituted, nothing else is run.
      {"* ?.txt [a-z]* ~ ~/x", {"*", "?.txt", "[a-z]*", "~", "~/x"}},
      {"$HOME ${HOME} \"$HOME\" $(id) `id`", {"$HOME", "${HOME}", "$HOME", "$(id)", "`id`"}},
      {"a;b c|d e&&f >g <h", {"a;b", "c|d", "e&&f", ">g", "<h"}},
      {"# kein Kommentar", {"#", "kein", "Kommentar"}},
      {"\"\xE4\xF6\xFC\"", {"\xE4\xF6\xFC"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(qoredit::splitToolParameters(c.text), c.words);
  }
}

// A program started from the Tools menu gets exactly the entry's words: the
// test's program writes its arguments, one a line, into a pipe.
TEST(ToolParameters, TheStartedProgramGetsEachWordAsItStands) {
  ets2sim::test::TempDir dir;
  const std::string pipe = dir.path() + "/args";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string program = dir.path() + "/werkzeug";
  platform::writeFileAtomically(program,
                                "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + pipe + "\"\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  // Names that an expansion in the program's folder would find.
  for (const char* name : {"zwei", "worte", "ab.txt", "a.txt"})
    platform::writeFileAtomically(dir.path() + "/" + name, "");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);

  TFormMain::StartProgramInBackground(
      program, "\"zwei worte\" *.txt ?.txt [a-z]* $HOME $(touch geschehen) /home/Meier's/datei.txt");

  // The read end sees the end of the pipe only after a writer has come and gone.
  std::string text;
  for (;;) {
    pollfd p{reader, POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, static_cast<int>(etsbridge::test::kPatienceMs)), 0) << text;
    char buffer[256];
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(reader);
  std::filesystem::current_path(before);
  EXPECT_EQ(text, "zwei worte\n*.txt\n?.txt\n[a-z]*\n$HOME\n$(touch\ngeschehen)\n/home/Meier's/datei.txt\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/geschehen"));
}

}  // namespace
