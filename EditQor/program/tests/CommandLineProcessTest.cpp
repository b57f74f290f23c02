// The programs as a newcomer starts them from a terminal: qoredit by hand,
// the stand-in ets2sim and the demo qordemo, each with its help, its
// refusals and what it starts; and the ends of a qoredit that has no edit open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "CommandDriver.h"
#include "DemoProject.h"
#include "Ets2Codes.h"
#include "Ets2StandIn.h"
#include "ProgramStart.h"
#include "StandInFixture.h"
#include "UnixStreamSocket.h"

extern char** environ;

namespace {

using ets2sim::test::TempDir;
using etsbridge::test::kPatience;
using etsbridge::test::kPatienceMs;

struct Outcome {
  std::optional<int> status;  // none: it did not end within the patience (it was killed) or a signal ended it
  std::string out;
  std::string err;
};

// Runs the program in the folder with the environment's variables changed
// (none: unset), its output into files beside the folder, which go once read.
Outcome runIn(const std::string& folder, const std::string& program, const std::vector<std::string>& arguments,
              const std::map<std::string, std::optional<std::string>>& variables) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!variables.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
  }
  for (const auto& [name, value] : variables)
    if (value) env.push_back(name + "=" + *value);
  std::vector<std::string> args = {program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  for (auto& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  const std::string out = folder + ".out", err = folder + ".err";
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  Outcome outcome;
  if (error != 0) {
    outcome.err = "cannot start " + program;
    return outcome;
  }
  outcome.status = ets2sim::waitForProgram(pid, static_cast<int>(kPatienceMs));
  platform::tryReadWholeFile(out, outcome.out);
  platform::tryReadWholeFile(err, outcome.err);
  // Beside the folder, so its removal does not take them.
  ::unlink(out.c_str());
  ::unlink(err.c_str());
  return outcome;
}

std::string makeScript(const std::string& path, const std::string& body) {
  platform::writeFileAtomically(path, "#!/bin/sh\n" + body);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

// Each program's help, and each start that cannot work refused at once with
// what is wrong: nothing starts (the stand-in starts no program, makes no
// socket and writes none of ETS2's folders; the demo makes no folder of an
// option), and the exit status tells help (0), a wrong call (2) and no ETS2 (1).
TEST(CommandLineProcessTest, EachProgramsHelpAndRefusalsComeBeforeAnythingStarts) {
  TempDir dir;
  const std::string qoredit = dir.path() + "/qoredit";
  std::filesystem::copy_file(QOREDIT_PATH, qoredit);
  // A program the stand-in would start: it leaves a mark.
  const std::string started = dir.path() + "/started";
  const std::string program = makeScript(dir.path() + "/program.sh", "touch " + started + "\nexec sleep 600\n");
  platform::writeFileAtomically(dir.path() + "/file.sock", "not a socket");
  platform::writeFileAtomically(dir.path() + "/wrong.txt", "create 1\nhelp\nlink 1 2\n");
  platform::writeFileAtomically(dir.path() + "/open.txt", "create 1\nreconstruct 1 0 \"/tmp/mit Leerzeichen/x\n");
  // A socket whose listener has gone: its file stays, and nobody takes a connection.
  { platform::UnixStreamSocket::listenOn(dir.path() + "/gone.sock"); }
  const std::vector<std::string> withProgram = {"--program", program};
  const auto ets2sim = [&](std::vector<std::string> words) {
    words.insert(words.begin(), withProgram.begin(), withProgram.end());
    return words;
  };
  const std::optional<std::string> unset;
  const std::string qoreditHelp = "Aufruf: qoredit MODULNAME";
  const std::string standInExample = "ets2sim --demo --base /tmp/qor --timeout 600 --script /tmp/edit.txt";
  struct Row {
    std::string what;
    std::string program;
    std::vector<std::string> arguments;
    std::optional<std::string> socket;  // QOR_ETS2_SOCKET; none: unset
    int status;
    std::vector<std::string> out, err;  // texts each holds
  };
  std::vector<Row> rows = {
      {"qoredit --help", qoredit, {"--help"}, unset, 0, {qoreditHelp, standInExample, "ETS2 startet es"}, {}},
      {"qoredit -h", qoredit, {"-h"}, "/tmp/ets2.sock", 0, {qoreditHelp, standInExample}, {}},
      {"qoredit with an option it does not know",
       qoredit,
       {"--verbose", "244_ID"},
       unset,
       2,
       {},
       {"qoredit: unbekannte Option \xE2\x80\x9E--verbose\xE2\x80\x9C", qoreditHelp}},
      {"qoredit without an argument",
       qoredit,
       {},
       unset,
       1,
       {},
       {"QOR_ETS2_SOCKET ist nicht gesetzt", qoreditHelp, standInExample}},
      {"qoredit by hand", qoredit, {"244_ID"}, unset, 1, {}, {"QOR_ETS2_SOCKET ist nicht gesetzt", qoreditHelp}},
      {"qoredit with an empty socket", qoredit, {"244_ID"}, "", 1, {}, {"QOR_ETS2_SOCKET ist nicht gesetzt"}},
      {"qoredit under a socket without its module name, where no box shows",
       qoredit,
       {},
       dir.path() + "/gone.sock",
       2,
       {},
       {"qoredit: der Modulname fehlt: ETS2 gibt ihn (etwa 244_ID) als einziges Argument.\n" + qoreditHelp}},
      {"qoredit with a socket that is not there",
       qoredit,
       {"244_ID"},
       dir.path() + "/missing.sock",
       1,
       {},
       {"ETS2 ist nicht erreichbar: unter \xE2\x80\x9E" + dir.path() + "/missing.sock\xE2\x80\x9C", qoreditHelp}},
      {"qoredit with a file for a socket",
       qoredit,
       {"244_ID"},
       dir.path() + "/file.sock",
       1,
       {},
       {"ETS2 ist nicht erreichbar: unter \xE2\x80\x9E" + dir.path() + "/file.sock\xE2\x80\x9C"}},
      {"qoredit with a socket nobody listens on",
       qoredit,
       {"244_ID"},
       dir.path() + "/gone.sock",
       1,
       {},
       {"ETS2 ist nicht erreichbar: unter \xE2\x80\x9E" + dir.path() + "/gone.sock\xE2\x80\x9C"}},
      {"ets2sim --help",
       ETS2SIM_PATH,
       {"--help"},
       unset,
       0,
       {"usage: ets2sim", "--base DIR", "the current\n                         folder with --demo",
        "  reconstruct DEVICE MODE PATH [type=N] [w0=N]\n", "  download DEVICE [meter=N]", "  cost\n",
        "\"/tmp/mit Leerzeichen/image.x19\"", "  --save-to FILE ", "BLOBs (\"devices\"",
        "addresses (\"groups\") and their links to the devices' objects (\"links\")",
        "firmware id and memory (\"bus\")", "writes its image and text into the folder\nof PATH", "ets/1.qvp",
        "in a later run from the saved project, finds it", "To keep a run's work: create the device, download it",
        "the next run goes on with --project FILE"},
       {}},
      {"ets2sim -h after an option",
       ETS2SIM_PATH,
       {"--demo", "-h"},
       unset,
       0,
       {"usage: ets2sim", "  params DEVICE\n"},
       {}},
      {"ets2sim with a command it does not know",
       ETS2SIM_PATH,
       ets2sim({"--demo", "help"}),
       unset,
       2,
       {},
       {"ets2sim: unknown command: help (ets2sim --help lists the commands)"}},
      {"ets2sim with a command short of an argument",
       ETS2SIM_PATH,
       ets2sim({"--demo", "link", "1", "2"}),
       unset,
       2,
       {},
       {"ets2sim: link takes 3 argument(s): link DEVICE OBJECTNUMBER SUBGROUP [w0=N]"}},
      {"ets2sim with a command of one argument too many",
       ETS2SIM_PATH,
       ets2sim({"--demo", "reconstruct", "1", "0", "/tmp/mit", "Leerzeichen/image.x19"}),
       unset,
       2,
       {},
       {"ets2sim: reconstruct takes 3 argument(s)"}},
      {"ets2sim with a script whose lines are wrong",
       ETS2SIM_PATH,
       ets2sim({"--demo", "--script", dir.path() + "/wrong.txt"}),
       unset,
       2,
       {},
       {"ets2sim: line 2: unknown command: help", "ets2sim: line 3: link takes 3 argument(s)"}},
      {"ets2sim with a script whose quote is left open",
       ETS2SIM_PATH,
       ets2sim({"--demo", "--script", dir.path() + "/open.txt"}),
       unset,
       2,
       {},
       {"ets2sim: line 2: a quote is left open"}},
      {"ets2sim with a script it cannot read",
       ETS2SIM_PATH,
       ets2sim({"--demo", "--script", dir.path() + "/missing.txt"}),
       unset,
       2,
       {},
       {"ets2sim: cannot read the script " + dir.path() + "/missing.txt"}},
      {"ets2sim with an option it does not know",
       ETS2SIM_PATH,
       ets2sim({"-v", "--demo", "create", "1"}),
       unset,
       2,
       {},
       {"ets2sim: unknown option -v", "usage: ets2sim", "ets2sim --help"}},
      {"ets2sim --save-to without its file",
       ETS2SIM_PATH,
       ets2sim({"--demo", "--save-to"}),
       unset,
       2,
       {},
       {"ets2sim: --save-to needs a value", "usage: ets2sim"}},
  };
#ifdef QORDEMO_PATH
  const std::string demoUsage = "usage: qordemo OUTPUT-FOLDER";
  rows.push_back({"qordemo --help", QORDEMO_PATH, {"--help"}, unset, 0, {demoUsage, "demo/run"}, {}});
  rows.push_back({"qordemo -h", QORDEMO_PATH, {"-h"}, unset, 0, {demoUsage}, {}});
  rows.push_back(
      {"qordemo with an option", QORDEMO_PATH, {"--out"}, unset, 2, {}, {"unknown option --out", demoUsage}});
  rows.push_back({"qordemo without a folder", QORDEMO_PATH, {}, unset, 2, {}, {demoUsage}});
  rows.push_back(
      {"qordemo with two folders", QORDEMO_PATH, {"a", "b"}, unset, 2, {}, {"one output folder only", demoUsage}});
  rows.push_back({"qordemo with an option after its folder",
                  QORDEMO_PATH,
                  {"out", "--bogus"},
                  unset,
                  2,
                  {},
                  {"unknown option --bogus", demoUsage}});
#endif
  // The helpers of the build and the demo: a word like an option is never a folder or a file to write.
  std::vector<std::pair<std::string, std::string>> helpers;
#ifdef QORDEVICEPICTURES_PATH
  helpers.emplace_back("qordevicepictures", QORDEVICEPICTURES_PATH);
#endif
#ifdef QORSCREENSHOT_PATH
  helpers.emplace_back("qorscreenshot", QORSCREENSHOT_PATH);
#endif
  // The scripts: the help and a refusal come before anything is installed, built or removed.
  for (const char* script :
       {"scripts/setup", "scripts/build", "scripts/test", "scripts/time-test", "scripts/demo", "demo/run",
        "ZvExtRecoBase/fuzz/run", "ZvExtRecoBase/tests/data/x19/make-golden", "packaging/make-manual-page"})
    helpers.emplace_back(script, std::string(QOR_SOURCE_DIR) + "/" + script);
  for (const auto& [name, path] : helpers) {
    rows.push_back({"help of " + name, path, {"--help"}, unset, 0, {"usage: " + name}, {}});
    rows.push_back(
        {"an option " + name + " does not know", path, {"--bogus"}, unset, 2, {}, {"--bogus", "--help tells more"}});
  }
  // The test command's fuzzer step refuses as the fuzz command does, before it installs or builds.
  const std::string fuzzRun = std::string(QOR_SOURCE_DIR) + "/ZvExtRecoBase/fuzz/run";
  rows.push_back({"fuzz/run --check with an option it does not know",
                  fuzzRun,
                  {"--check", "--bogus"},
                  unset,
                  2,
                  {},
                  {"fuzz/run: unknown option --bogus", "--help tells more"}});
  rows.push_back({"fuzz/run --check with no number of seconds",
                  fuzzRun,
                  {"--check", "blob"},
                  unset,
                  2,
                  {},
                  {"fuzz/run: not a number of seconds: blob", "--help tells more"}});
  // The timing of the test command refuses a count of cores it cannot pin to before it clones or builds.
  const std::string timeTest = std::string(QOR_SOURCE_DIR) + "/scripts/time-test";
  for (const char* cores : {"two", "0", "100000"}) {
    rows.push_back({std::string("scripts/time-test on cores ") + cores,
                    timeTest,
                    {cores},
                    unset,
                    2,
                    {},
                    {"scripts/time-test: ", cores, "--help tells more"}});
  }
  rows.push_back({"scripts/setup with a list that is not there",
                  std::string(QOR_SOURCE_DIR) + "/scripts/setup",
                  {dir.path() + "/missing.txt"},
                  unset,
                  2,
                  {},
                  {"scripts/setup: cannot read the package list " + dir.path() + "/missing.txt"}});
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string folder = dir.path() + "/run" + std::to_string(++n);
    std::filesystem::create_directory(folder);
    const Outcome outcome = runIn(folder, row.program, row.arguments,
                                  {{"QOR_ETS2_SOCKET", row.socket}, {"QT_QPA_PLATFORM", std::string("offscreen")}});
    EXPECT_EQ(outcome.status, row.status) << outcome.out << outcome.err;
    for (const std::string& text : row.out) EXPECT_NE(outcome.out.find(text), std::string::npos) << outcome.out;
    for (const std::string& text : row.err) EXPECT_NE(outcome.err.find(text), std::string::npos) << outcome.err;
    if (row.out.empty()) {
      EXPECT_EQ(outcome.out, "");
    }
    if (row.err.empty()) {
      EXPECT_EQ(outcome.err, "");
    }
    EXPECT_EQ(outcome.out.find("ETS2 stand-in on"), std::string::npos) << "no socket is made";
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "nothing is written where it runs";
    EXPECT_FALSE(std::filesystem::exists(started)) << "no program is started";
  }
}

#ifdef QORDEVICEPICTURES_PATH
// The build's picture drawer writes each picture the one way every file goes:
// a file, or a link, under a name beside a picture stays as it was, a picture
// that was there is replaced, and nothing else is left in the folder.
// qoredit's help from an installation below a folder with a blank: its
// example, pasted into a shell, starts the stand-in (the installation's link
// in quotes where PATH lacks its bin/, the bare name where PATH finds it),
// and the help names the installation's defaults in its configuration folder.
TEST(CommandLineProcessTest, TheHelpsExampleStartsTheStandInPastedIntoAShell) {
  TempDir dir;
  const std::string prefix = dir.path() + "/Q\xC3\xB6r Programme", program = prefix + "/lib/qoredit";
  std::filesystem::create_directories(program);
  std::filesystem::create_directories(prefix + "/bin");
  std::filesystem::copy_file(QOREDIT_PATH, program + "/qoredit");
  std::filesystem::copy_file(ETS2SIM_PATH, program + "/ets2sim");
  platform::writeFileAtomically(program + "/qoredit.installed", "installiert\n");
  std::filesystem::create_symlink("../lib/qoredit/ets2sim", prefix + "/bin/ets2sim");
  const std::string example = " --demo --base /tmp/qor --timeout 600 --script /tmp/edit.txt\n";
  // The system's folders of PATH as the test's own: a stand-in the machine has installed is never found.
  const std::string system = dir.path() + "/usr/bin:" + dir.path() + "/bin";
  std::filesystem::create_directories(dir.path() + "/usr/bin");
  std::filesystem::create_directories(dir.path() + "/bin");
  const struct {
    const char* what;
    std::string path;
    std::string command;
  } cases[] = {
      {"PATH without the installation", system, "'" + prefix + "/bin/ets2sim'"},
      {"PATH with the installation's bin/", prefix + "/bin:" + system, "ets2sim"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome help = runIn(dir.path(), program + "/qoredit", {"--help"}, {{"PATH", c.path}});
    ASSERT_EQ(help.status, 0) << help.err;
    const std::size_t end = help.out.find(example);
    ASSERT_NE(end, std::string::npos) << help.out;
    const std::size_t start = help.out.rfind("\n  ", end) + 3;
    const std::string command = help.out.substr(start, end - start);
    EXPECT_EQ(command, c.command) << help.out;
    EXPECT_NE(help.out.find("\n  '" + prefix + "/etc/qoredit/qoredit.ini'\n"), std::string::npos) << help.out;
    const Outcome pasted = runIn(dir.path(), "/bin/sh", {"-c", command + " --help"}, {{"PATH", c.path}});
    EXPECT_EQ(pasted.status, 0) << pasted.err;
    EXPECT_NE(pasted.out.find("usage: ets2sim"), std::string::npos) << pasted.out << pasted.err;
  }
}

TEST(CommandLineProcessTest, ThePictureDrawerLeavesWhatLiesBesideItsPictures) {
  TempDir dir;
  namespace fs = std::filesystem;
  const std::string folder = dir.path() + "/bilder";
  const std::string other = dir.path() + "/andere.txt";
  fs::create_directory(folder);
  platform::writeFileAtomically(other, "eine andere Datei");
  platform::writeFileAtomically(folder + "/5153.bmp.part", "eigene Datei");
  fs::create_symlink(other, folder + "/5154.bmp.part");
  platform::writeFileAtomically(folder + "/qor.bmp", "alt");
  const Outcome outcome =
      runIn(dir.path(), QORDEVICEPICTURES_PATH, {folder}, {{"QT_QPA_PLATFORM", std::string("offscreen")}});
  ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
  std::string own;
  EXPECT_TRUE(platform::readWholeFileIfPresent(folder + "/5153.bmp.part", own));
  EXPECT_EQ(own, "eigene Datei");
  EXPECT_TRUE(fs::is_symlink(folder + "/5154.bmp.part"));
  EXPECT_EQ(platform::readWholeFile(other), "eine andere Datei");
  std::size_t pictures = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".part")) continue;
    EXPECT_TRUE(name.ends_with(".bmp")) << name;
    EXPECT_EQ(platform::readWholeFile(entry.path().string()).substr(0, 2), "BM") << name;
    ++pictures;
  }
  EXPECT_EQ(pictures, 11u);
}
#endif

// A path with a blank, as a desktop names its folders, reaches the program
// whole from a stand-in's script line in quotes and from the shell's quotes
// on its command line: the read-out lands in the folder of the path.
TEST(CommandLineProcessTest, AStandInSendsAPathWithABlankFromAScriptOrItsCommandLine) {
  TempDir dir;
  const std::string qoredit = dir.path() + "/qoredit";
  std::filesystem::copy_file(QOREDIT_PATH, qoredit);
  const struct {
    const char* what;
    bool script;
    std::string folder;
  } rows[] = {{"a script line", true, dir.path() + "/mit Leerzeichen"},
              {"the command line", false, dir.path() + "/noch mit  zwei Leerzeichen"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::filesystem::create_directories(row.folder);
    const std::string path = row.folder + "/image.x19";
    std::vector<std::string> words = {"--demo", "--base", dir.path(), "--program", qoredit};
    if (row.script) {
      platform::writeFileAtomically(dir.path() + "/readout.txt",
                                    "# the read-out into a folder with a blank\nreconstruct 1 0 \"" + path + "\"\n");
      words.insert(words.end(), {"--script", dir.path() + "/readout.txt"});
    } else {
      words.insert(words.end(), {"reconstruct", "1", "0", path});
    }
    const Outcome outcome = runIn(dir.path(), ETS2SIM_PATH, words, {{"QT_QPA_PLATFORM", std::string("offscreen")}});
    EXPECT_TRUE(outcome.status.has_value()) << outcome.out << outcome.err;
    EXPECT_NE(outcome.out.find("reconstruct (1700): return "), std::string::npos) << outcome.out << outcome.err;
    EXPECT_TRUE(std::filesystem::exists(row.folder + "/1103_1_Demo-Projekt.x19")) << outcome.out << outcome.err;
  }
}

// ETS2 that takes the connection and never finds the program: once the
// start's wait has run out (60 s of the program's time, here a tenth of a
// second), the program says so and ends with the status of no ETS2.
TEST(CommandLineProcessTest, QorEditOnASocketThatNeverAnswersSaysSoAndEnds) {
  TempDir dir;
  const std::string qoredit = dir.path() + "/qoredit";
  std::filesystem::copy_file(QOREDIT_PATH, qoredit);
  const std::string socket = dir.path() + "/silent.sock";
  // It takes connections (the system queues them) and reads nothing.
  const platform::UnixStreamSocket listener = platform::UnixStreamSocket::listenOn(socket);
  const std::string folder = dir.path() + "/run";
  std::filesystem::create_directory(folder);
  const Outcome outcome = runIn(folder, qoredit, {"244_ID"},
                                {{"QOR_ETS2_SOCKET", socket},
                                 {"QOR_TIME_FACTOR", std::string("600")},
                                 {"QT_QPA_PLATFORM", std::string("offscreen")}});
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_NE(outcome.err.find("qoredit: ETS2 antwortet nicht: unter \xE2\x80\x9E" + socket +
                             "\xE2\x80\x9C (QOR_ETS2_SOCKET) wurde die Verbindung angenommen, aber ETS2 hat sich "
                             "nicht gemeldet.\nAufruf: qoredit MODULNAME"),
            std::string::npos)
      << outcome.err;
}

// QOR_TIME_FACTOR makes the timers run that many times faster; a value that is no whole number from 1 is said
// once on the standard error, and the timers run at their own speed.
TEST(CommandLineProcessTest, ATimeFactorThatIsNoWholeNumberIsSaidOnce) {
  TempDir dir;
  const std::string qoredit = dir.path() + "/qoredit";
  std::filesystem::copy_file(QOREDIT_PATH, qoredit);
  { platform::UnixStreamSocket::listenOn(dir.path() + "/gone.sock"); }
  const struct {
    const char* factor;
    bool said;
  } cases[] = {{"abc", true}, {"0", true},       {"1.5", true},  {"-2", true}, {"+5", true},
               {" 5", true},  {"2000000", true}, {"600", false}, {"1", false}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    const std::string folder = dir.path() + "/run" + std::to_string(++n);
    std::filesystem::create_directory(folder);
    const Outcome outcome = runIn(folder, qoredit, {"244_ID"},
                                  {{"QOR_ETS2_SOCKET", dir.path() + "/gone.sock"},
                                   {"QOR_TIME_FACTOR", std::string(c.factor)},
                                   {"QT_QPA_PLATFORM", std::string("offscreen")}});
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    const std::string line = "qoredit: QOR_TIME_FACTOR \xE2\x80\x9E" + std::string(c.factor) +
                             "\xE2\x80\x9C ist keine ganze Zahl von 1 bis 1000000: die Zeitgeber laufen in ihrer "
                             "eigenen Geschwindigkeit.\n";
    const std::size_t at = outcome.err.find(line);
    EXPECT_EQ(at != std::string::npos, c.said) << outcome.err;
    if (at != std::string::npos) {
      EXPECT_EQ(outcome.err.find(line, at + 1), std::string::npos) << "said once";
    }
    EXPECT_EQ(outcome.err.find("QOR_TIME_FACTOR \xE2\x80\x9E") != std::string::npos, c.said) << outcome.err;
  }
}

// A termination request (SIGTERM from the desktop or kill, SIGINT from the
// terminal's Ctrl+C, SIGHUP from its end) to a qoredit that edits nothing ends
// it, served by ETS2 or connected to a socket where nobody answers.
TEST(CommandLineProcessTest, QorEditWithNoEditOpenEndsOnATerminationRequest) {
  TempDir dir;
  const std::string qoredit = dir.path() + "/qoredit";
  std::filesystem::copy_file(QOREDIT_PATH, qoredit);
  for (const bool served : {true, false}) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(std::string(served ? "served by the stand-in, " : "where nobody answers, ") + ::strsignal(signal));
      std::unique_ptr<ets2sim::Ets2StandIn> standIn;
      platform::UnixStreamSocket listener, accepted;
      std::string socket = dir.path() + "/silent.sock";
      if (served) {
        ets2sim::StandInOptions options;
        options.baseDir = dir.path();
        standIn = std::make_unique<ets2sim::Ets2StandIn>(ets2sim::demoProject(), options);
        socket = standIn->socketPath();
      } else {
        listener = platform::UnixStreamSocket::listenOn(socket);
      }
      const pid_t pid = ets2sim::startProgram({qoredit, "244_ID", socket});
      const bool connected =
          served ? standIn->waitForProgram(kPatienceMs) : (accepted = listener.accept(kPatience)).valid();
      if (!connected) {
        ets2sim::waitForProgram(pid, 0);
        FAIL() << "the program did not connect";
      }
      if (served) {
        const auto c = ets2sim::parseDriverCommand({"create", "1"}, standIn->server().snapshot());
        ASSERT_EQ(standIn->runCommand(c.code, c.block, etsbridge::test::answerPatienceMs()).result, 1)
            << "it has served ETS2";
      }
      ::kill(pid, signal);
      EXPECT_EQ(ets2sim::waitForProgram(pid, static_cast<int>(kPatienceMs)), 0) << "ended by itself";
    }
  }
}

// With an edit open the first request ends the edit as the user's close does
// (ETS2 answered), and the program waits for ETS2; the next ends the program.
TEST(CommandLineProcessTest, AnEditOpenEndsFirstThenTheProgram) {
  TempDir dir;
  const std::string qoredit = dir.path() + "/qoredit";
  std::filesystem::copy_file(QOREDIT_PATH, qoredit);
  ets2sim::StandInOptions options;
  options.baseDir = dir.path();
  ets2sim::Ets2StandIn standIn(ets2sim::demoProject(), options);
  const pid_t pid = ets2sim::startProgram({qoredit, "244_ID", standIn.socketPath()});
  const auto command = [&](const std::vector<std::string>& words) {
    const auto c = ets2sim::parseDriverCommand(words, standIn.server().snapshot());
    return standIn.runCommand(c.code, c.block, etsbridge::test::answerPatienceMs());
  };
  if (!standIn.waitForProgram(kPatienceMs)) {
    ets2sim::waitForProgram(pid, 0);
    FAIL() << "the program did not connect";
  }
  ASSERT_EQ(command({"create", "1"}).result, 1);
  const auto mark = standIn.requestCodes().size();
  auto edit = std::async(std::launch::async, [&] { return command({"params", "1"}); });
  EXPECT_TRUE(standIn.waitForRequest(FKT_CoSetDeviceParameterValueLong, mark, kPatienceMs)) << "the edit opens";
  ::kill(pid, SIGTERM);
  const ets2sim::CommandOutcome answer = edit.get();
  EXPECT_EQ(answer.status, ets2sim::CommandOutcome::Status::Returned);
  EXPECT_EQ(answer.result, 1);
  EXPECT_EQ(command({"create", "1", "mode=-2"}).result, 1) << "the program serves ETS2's next command";
  ::kill(pid, SIGTERM);
  EXPECT_EQ(ets2sim::waitForProgram(pid, static_cast<int>(kPatienceMs)), 0) << "ended by the second request";
}

}  // namespace
