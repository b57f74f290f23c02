// The command driver: the blocks of ETS2's commands, and the commands sent to
// a scripted program over the socket with their answers printed.
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "CommandDriver.h"
#include "DemoProject.h"
#include "DeviceLinks.h"
#include "Ets2Codes.h"
#include "Exception.h"
#include "StandInFixture.h"

namespace ets2sim::test {
namespace {

using etsbridge::test::fromHex;
using etsbridge::test::hex;
using etsbridge::test::SharedOutput;

std::vector<std::string> words(const std::string& line) { return scriptLines(line).at(0); }

// The demo project whose device uses its general objects, 80 and 81, as a device the program made does.
ProjectDatabase demoProjectInUse() {
  ProjectDatabase db = demoProject();
  setParameter(db, kDemoDeviceId, "Allgemeine Objekte", 1);
  // Device 2, as ETS2 makes it for a copy of device 1 before it tells the program.
  db.duplicateDevice(kDemoDeviceId);
  return db;
}

// Lets the program's held answer go: once, when asked or at the latest when it goes.
struct Release {
  std::promise<void>& promise;
  bool done = false;
  void now() {
    if (!std::exchange(done, true)) promise.set_value();
  }
  ~Release() { now(); }
};

TEST(CommandDriverTest, BlocksAreLaidOutAsEts2SendsThem) {
  const ProjectDatabase db = demoProject();
  const struct {
    const char* line;
    std::uint16_t code;
    std::string block;
  } cases[] = {
      {"params 1", 1201, "01000000"},
      {"delete 1", 1101,
       "01000000"
       "000000000000000000000000"},
      {"import 1", 1103,
       "0000"
       "01000000"},
      {"object 17 w0=5", 1202,
       "0500"
       "11000000"},
      {"link 1 0x21 1003", 1300,
       "0000"
       "01000000"
       "2100"
       "EB030000"},
      {"unlink 1 3 1004", 1301,
       "0000"
       "01000000"
       "0300"
       "EC030000"},
      {"download 1 meter=7 flags=1", 1501,
       "0700"
       "01000000"
       "0311"
       "0000"
       "000000000000000000000000"
       "0100"},
      {"download 1 address=0x1204 w8=2 v10=1 v14=2 v18=-1", 1501,
       "0000"
       "01000000"
       "0412"
       "0200"
       "01000000"
       "02000000"
       "FFFFFFFF"
       "0000"},
      {"copy 2 1 option=1", 1605,
       "0000"
       "02000000"
       "01000000"
       "0100"},
      {"check 1 w6=3", 1400,
       "0000"
       "01000000"
       "0300"
       "0000"
       "0000"},
      {"led 1 w14=1", 1604,
       "0000"
       "01000000"
       "0000"
       "0000"
       "0000"
       "0000"
       "0100"},
      {"print 1", 1701,
       "0000"
       "01000000"},
      {"create 1 mode=-2 name=Qor", 1100,
       "01000000"
       "0000000000000000"
       "FEFFFFFF"
       "516F7200"},
      {"edit 1 text=B\xC3\xBCro", 1200,
       "0000"
       "01000000"
       "00000000"
       "42FC726F00"},
  };
  for (const auto& c : cases) {
    const DriverCommand command = parseDriverCommand(words(c.line), db);
    EXPECT_EQ(command.code, c.code) << c.line;
    EXPECT_EQ(hex(command.block), c.block) << c.line;
  }
}

TEST(CommandDriverTest, LongBlocksCarryTheProjectsFacts) {
  const ProjectDatabase db = demoProject();
  const DriverCommand reconstruct = parseDriverCommand(words("reconstruct 1 2 /img/1103.x19"), db);
  ASSERT_EQ(reconstruct.block.size(), 280u);
  EXPECT_EQ(hex(Bytes(reconstruct.block.begin(), reconstruct.block.begin() + 20)),
            "0000"
            "01000000"
            "0000"
            "21140000"
            "00000000"
            "02000000");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reconstruct.block.data()) + 20), "/img/1103.x19");
  const DriverCommand exported = parseDriverCommand(words("export 1"), db);
  EXPECT_EQ(exported.block.size(), 1034u);
  const DriverCommand created = parseDriverCommand(words("create 1"), db);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(created.block.data()) + 16), "Qor Raum-Controller");
}

TEST(CommandDriverTest, WrongLinesAreRefusedWithTheirReason) {
  const ProjectDatabase db = demoProject();
  const struct {
    std::string line;
    const char* reason;
  } cases[] = {
      {"fly 1", "unknown command"},
      {"link 1 0", "takes 3 argument"},
      {"download x", "not a number"},
      {"download 1 flags=70000", "16 bits"},
      {"download 1 colour=3", "no option colour"},
      {"download 1 flags=1 flags=2", "given twice"},
      {"reconstruct 1 0 /" + std::string(300, 'a'), "longer than 259"},
      {"cost 1", "no arguments"},
  };
  for (const auto& c : cases) {
    try {
      parseDriverCommand(words(c.line), db);
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const Exception& e) {
      EXPECT_NE(e.Message.find(c.reason), std::string::npos) << c.line << ": " << e.Message;
    }
  }
}

TEST(CommandDriverTest, ScriptSkipsBlankAndCommentLines) {
  const auto lines = scriptLines("# ETS2 session\n\n  download 1\tflags=1 \r\n  #export 1\nexport 1");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (std::vector<std::string>{"download", "1", "flags=1"}));
  EXPECT_EQ(lines[1], (std::vector<std::string>{"export", "1"}));
}

// A path with a blank, as a desktop names its folders, is one word in quotes.
TEST(CommandDriverTest, AQuotedPartOfAScriptLineKeepsItsBlanks) {
  const struct {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"reconstruct 1 0 \"/tmp/mit Leerzeichen/image.x19\"",
       {"reconstruct", "1", "0", "/tmp/mit Leerzeichen/image.x19"}},
      {"create 1 name=\"B\xC3\xBCro  Licht\"\r", {"create", "1", "name=B\xC3\xBCro  Licht"}},
      {"edit 1 text=\"\"", {"edit", "1", "text="}},
      {"edit 1 text=\"sagt \\\"Hallo\\\" \\\\ ok\"", {"edit", "1", "text=sagt \"Hallo\" \\ ok"}},
      {"reconstruct 1 0 C:\\ets\\1103.x19", {"reconstruct", "1", "0", "C:\\ets\\1103.x19"}},
      {"reconstruct 1 0 \"/a b\"/c\" d\"", {"reconstruct", "1", "0", "/a b/c d"}},
  };
  for (const auto& c : cases) EXPECT_EQ(lineWords(c.line), c.words) << c.line;

  for (const char* open : {"reconstruct 1 0 \"/tmp/mit Leerzeichen/image.x19", "edit 1 text=\"ab\\\""}) {
    EXPECT_THROW(lineWords(open), Exception) << open;
  }
  try {
    scriptLines("create 1\n# \"a comment\n\nreconstruct 1 0 \"/tmp/x y\ncreate 2\n");
    ADD_FAILURE() << "a quote left open is taken";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "line 4: a quote is left open: reconstruct 1 0 \"/tmp/x y");
  }
}

// Every wrong line of a script is named with its number before any command goes out.
TEST(CommandDriverTest, AScriptsWrongLinesAreNamedWithTheirNumbers) {
  const ProjectDatabase db = demoProject();
  const std::string script =
      "# a session\ncreate 1\nhelp\n\nlink 1 2\nreconstruct 1 0 \"/tmp/x y\nparams 1\nexport 1 colour=2\n";
  EXPECT_EQ(scriptErrors(script, db),
            (std::vector<std::string>{"line 3: unknown command: help (ets2sim --help lists the commands)",
                                      "line 5: link takes 3 argument(s): link DEVICE OBJECTNUMBER SUBGROUP [w0=N]",
                                      "line 6: a quote is left open: reconstruct 1 0 \"/tmp/x y",
                                      "line 8: export has no option colour"}));
  EXPECT_TRUE(scriptErrors("create 1\nparams 1\n", db).empty());
}

// The help is the parser's own word: every command it lists takes the arguments and each option it shows, and
// no option it leaves out.
TEST(CommandDriverTest, TheHelpListsEveryCommandWithTheArgumentsAndOptionsItTakes) {
  const ProjectDatabase db = demoProject();
  const std::vector<std::string> keys = {"mode",  "name",  "text",    "w0",  "w6",  "w8",  "w10",    "w12", "w14",
                                         "meter", "flags", "address", "v10", "v14", "v18", "option", "type"};
  std::istringstream help(commandHelp());
  std::set<std::string> listed;
  std::string line;
  while (std::getline(help, line)) {
    if (line.rfind("  ", 0) != 0 || line.rfind("   ", 0) == 0) continue;
    std::vector<std::string> synopsis = lineWords(line);
    const std::string name = synopsis.at(0);
    listed.insert(name);
    std::vector<std::string> words = {name};
    std::set<std::string> options;
    for (std::size_t i = 1; i < synopsis.size(); ++i) {
      const std::string& w = synopsis[i];
      if (w.front() == '[') {
        const std::string key = w.substr(1, w.find('=') - 1);
        options.insert(key);
        words.push_back(key + "=" + (w.find("TEXT") != std::string::npos ? "x" : "1"));
      } else {
        words.push_back(w == "PATH" ? "/tmp/image.x19" : "1");
      }
    }
    SCOPED_TRACE(line);
    EXPECT_NO_THROW(parseDriverCommand(words, db));
    for (const std::string& key : keys) {
      if (options.count(key)) continue;
      std::vector<std::string> more = words;
      more.push_back(key + "=1");
      EXPECT_THROW(parseDriverCommand(more, db), Exception) << "takes " << key << ", which the help leaves out";
    }
  }
  EXPECT_EQ(listed, (std::set<std::string>{"create", "delete", "export", "import", "edit",        "params", "object",
                                           "link",   "unlink", "check",  "tables", "download",    "unload", "reset",
                                           "info",   "memory", "led",    "copy",   "reconstruct", "print",  "cost"}));
}

// ETS2 sends Windows-1252: a letter it has no byte for cannot go out, and is not sent as something else.
TEST(CommandDriverTest, ATextThatWindows1252CannotHoldIsRefused) {
  const ProjectDatabase db = demoProject();
  for (const char* line : {"reconstruct 1 0 \"/tmp/Z\xC3\xBCrich-\xC5\x81\xC3\xB3"
                           "d\xC5\xBA/image.x19\"",
                           "create 1 name=\xE2\x86\x92", "edit 1 text=Gr\xC3\xBC\xC3\x9F\xF0\x9F\x98\x80"}) {
    try {
      parseDriverCommand(words(line), db);
      ADD_FAILURE() << "sent: " << line;
    } catch (const Exception& e) {
      EXPECT_NE(e.Message.find("Windows-1252 lacks"), std::string::npos) << e.Message;
    }
  }
  const DriverCommand kept = parseDriverCommand(words("edit 1 text=\"Wer? B\xC3\xBCro \xE2\x82\xAC\""), db);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept.block.data()) + 10), "Wer? B\xFCro \x80");
}

// A program played by a link on a thread of its own, its slots set by the test.
class ScriptedProgram {
 public:
  ScriptedProgram(Ets2StandIn& standIn, const std::function<void(TEts2Cdi_Extended1&)>& slots)
      : gui_([&] {
          auto link = std::make_unique<TEts2Cdi_Extended1>("244_ID", false, standIn.linkOptions());
          slots(*link);
          return link;
        }) {}
  TEts2Cdi& link() { return gui_.link(); }
  void run(const std::function<void()>& f) { gui_.run(f); }

 private:
  etsbridge::test::GuiThread gui_;
};

class CommandDriverSessionTest : public ::testing::Test {
 protected:
  CommandDriverSessionTest() {
    StandInOptions options;
    options.baseDir = dir.path();
    standIn = std::make_unique<Ets2StandIn>(demoProject(), options);
  }
  // An edit that stays open: answered when the user closes the editor.
  static TCdiDeviceIdEvent openEditor(std::atomic<bool>& editing) {
    return [&editing](bool& sendReturn, int& result, int, std::int32_t) {
      sendReturn = false;
      result = 1;
      editing = true;
    };
  }
  // Each command ETS2 refuses before it tells the program: the driver prints
  // ETS2's reason and fails, the stand-in answers it refused, and ETS2's
  // project stays as it was.
  struct Refusal {
    std::vector<std::string> words;
    std::string says;
  };
  void expectRefused(std::uint16_t code, const std::vector<Refusal>& rows) {
    const std::string before = standIn->server().snapshot().toJson();
    for (const Refusal& row : rows) {
      std::string line;
      for (const std::string& w : row.words) line += (line.empty() ? "" : " ") + w;
      SCOPED_TRACE(line);
      out.str("");
      CommandDriver driver(*standIn, out, etsbridge::test::kPatienceMs);
      EXPECT_FALSE(driver.run(row.words));
      EXPECT_EQ(out.str(), row.words[0] + " (" + std::to_string(code) + "): refused by ETS2: " + row.says +
                               "; the program was not told\n");
      const CommandOutcome outcome =
          standIn->runCommand(code, parseDriverCommand(row.words, demoProject()).block, etsbridge::test::kPatienceMs);
      EXPECT_EQ(outcome.status, CommandOutcome::Status::Refused);
      EXPECT_EQ(outcome.refusal, row.says);
    }
    EXPECT_EQ(standIn->server().snapshot().toJson(), before);
  }

  TempDir dir;
  std::unique_ptr<Ets2StandIn> standIn;
  std::ostringstream out;
};

TEST_F(CommandDriverSessionTest, CommandsReachTheProgramAndTheirAnswersArePrinted) {
  const std::string file = dir.path() + "/1.qvp";
  platform::writeFileAtomically(file, "x");
  std::atomic<int> downloadDevice{0}, downloadAddress{0}, downloadFlags{0};
  ScriptedProgram program(*standIn, [&](TEts2Cdi_Extended1& link) {
    link.OnCdiDoDownload2 = [&](bool&, int& result, int, std::uint16_t, std::int32_t device, std::uint16_t address,
                                std::uint16_t, tagEIB_BASE_PROGRAMMING, std::uint16_t flags) {
      downloadDevice = device;
      downloadAddress = address;
      downloadFlags = flags;
      result = 1;
    };
    link.OnCdiExportDevice = [&](bool&, int& result, int, std::uint16_t, std::int32_t, TStringList* files) {
      files->Add(file);
      result = 1;
    };
  });
  ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
  CommandDriver driver(*standIn, out, etsbridge::test::kPatienceMs);
  EXPECT_TRUE(driver.runScript("# a session\ndownload 1 flags=1\n\nexport 1\ncost\n"));
  EXPECT_EQ(downloadDevice, 1);
  EXPECT_EQ(downloadAddress, kDemoPhysicalAddress);
  EXPECT_EQ(downloadFlags, 1);
  EXPECT_EQ(out.str(),
            "download (1501): return 1\nexport (1102): exported " + file + "\ncost: 0 telegrams, 0 octets, 0 ms\n");
}

// ETS2 keeps what the program exported: the import that follows in the same
// project finds the file in the work folder, as the export wrote it then,
// under the device's id and the file's extension; a file already placed
// there stays as it is.
TEST_F(CommandDriverSessionTest, AnImportAfterAnExportFindsTheExportedFile) {
  const std::string exported = dir.path() + "/exported.qvp";
  platform::writeFileAtomically(exported, "the device's data");
  std::mutex mutex;
  std::vector<std::string> found;
  const std::string placed = standIn->server().workDir() + "1.qvp";
  ScriptedProgram program(*standIn, [&](TEts2Cdi_Extended1& link) {
    link.OnCdiExportDevice = [&](bool&, int& result, int, std::uint16_t, std::int32_t, TStringList* files) {
      files->Add(exported);
      result = 1;
    };
    link.OnCdiImportDevice = [&](bool&, int& result, int, std::uint16_t, std::int32_t) {
      std::string data;
      std::lock_guard lock(mutex);
      found.push_back(platform::tryReadWholeFile(placed, data) ? data : "(none)");
      result = 1;
    };
  });
  ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
  CommandDriver driver(*standIn, out, etsbridge::test::kPatienceMs);
  EXPECT_TRUE(driver.run({"import", "1"}));
  EXPECT_TRUE(driver.run({"export", "1"}));
  platform::writeFileAtomically(exported, "changed after the export");
  EXPECT_TRUE(driver.run({"import", "1"}));
  platform::writeFileAtomically(placed, "placed by hand");
  EXPECT_TRUE(driver.run({"import", "1"}));
  std::lock_guard lock(mutex);
  EXPECT_EQ(found, (std::vector<std::string>{"(none)", "the device's data", "placed by hand"}));
}

// ETS2 keeps what the program exported with the project, as it keeps it in its work folder: the project saved at
// a run's end holds it, and a later run from that project finds it in its own work folder, and again where the
// import that took it away is followed by another.
TEST_F(CommandDriverSessionTest, AnExportIsKeptWithTheProjectForALaterRun) {
  const std::string exported = dir.path() + "/1_1_Demo-Projekt.qvp";
  platform::writeFileAtomically(exported, std::string("the device's data\r\n\x80\0\xFF", 22));
  const std::string data = platform::readWholeFile(exported);
  const auto held = [](const std::string& path) {
    std::string text;
    return platform::tryReadWholeFile(path, text) ? text : std::string("(none)");
  };
  {
    ScriptedProgram program(*standIn, [&](TEts2Cdi_Extended1& link) {
      link.OnCdiExportDevice = [&](bool&, int& result, int, std::uint16_t, std::int32_t, TStringList* files) {
        files->Add(exported);
        result = 1;
      };
    });
    ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
    CommandDriver driver(*standIn, out, etsbridge::test::kPatienceMs);
    EXPECT_TRUE(driver.run({"export", "1"}));
  }
  EXPECT_EQ(held(standIn->server().workDir() + "1.qvp"), data) << "in the work folder at once";
  const std::string saved = dir.path() + "/projekt.json";
  standIn->server().snapshot().save(saved);
  standIn.reset();
  std::filesystem::remove(exported);

  // The next run, from the saved project, in a base folder of its own.
  StandInOptions options;
  options.baseDir = dir.path() + "/next";
  standIn = std::make_unique<Ets2StandIn>(ProjectDatabase::load(saved), options);
  const std::string placed = standIn->server().workDir() + "1.qvp";
  EXPECT_EQ(held(placed), data) << "the work folder holds it from the start";
  std::mutex mutex;
  std::vector<std::string> found;
  ScriptedProgram program(*standIn, [&](TEts2Cdi_Extended1& link) {
    link.OnCdiImportDevice = [&](bool&, int& result, int, std::uint16_t, std::int32_t) {
      std::lock_guard lock(mutex);
      found.push_back(held(placed));
      // The program takes the file away once it holds the device.
      std::filesystem::remove(placed);
      result = 1;
    };
  });
  ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
  CommandDriver driver(*standIn, out, etsbridge::test::kPatienceMs);
  EXPECT_TRUE(driver.run({"import", "1"}));
  EXPECT_TRUE(driver.run({"import", "1"}));
  std::lock_guard lock(mutex);
  EXPECT_EQ(found, (std::vector<std::string>{data, data}));
}

// ETS2's answer to an export without a file is a failed export, never "exported".
TEST_F(CommandDriverSessionTest, AnExportAnsweredWithoutAFileFails) {
  ScriptedProgram program(*standIn, [&](TEts2Cdi_Extended1& link) {
    link.OnCdiExportDevice = [&](bool&, int& result, int, std::uint16_t, std::int32_t, TStringList*) { result = 0; };
  });
  ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
  CommandDriver driver(*standIn, out, etsbridge::test::kPatienceMs);
  EXPECT_FALSE(driver.run({"export", "1"}));
  EXPECT_EQ(out.str(), "export (1102): no file exported\n");
}

// An export ETS2 cannot keep is said when it comes, never as "exported", and
// fails: its work folder cannot take the file (a folder in its place), or the
// file the program names cannot be read. The project holds nothing of it
// either, so that nothing in it says the device was exported.
TEST_F(CommandDriverSessionTest, AnExportEts2CannotKeepFailsAndSaysWhy) {
  const std::string exported = dir.path() + "/1_1_Demo-Projekt.qvp", unreadable = dir.path() + "/gesperrt.qvp";
  platform::writeFileAtomically(exported, "the device's data");
  platform::writeFileAtomically(unreadable, "the device's data");
  const std::string placed = standIn->server().workDir() + "1.qvp";
  std::mutex mutex;
  std::string listed;
  ScriptedProgram program(*standIn, [&](TEts2Cdi_Extended1& link) {
    link.OnCdiExportDevice = [&](bool&, int& result, int, std::uint16_t, std::int32_t, TStringList* files) {
      std::lock_guard lock(mutex);
      files->Add(listed);
      result = 1;
    };
  });
  ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
  const struct {
    const char* what;
    std::string file;
    bool folderInPlace;
    std::string said;
  } cases[] = {
      {"a folder in the place of the work folder's file", exported, true,
       "export (1102): not kept in ETS2's work folder: Cannot replace '" + placed + "': Is a directory\n"},
      {"a file the program names that cannot be read", unreadable, false,
       "export (1102): not kept: Cannot read '" + unreadable + "': Permission denied\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(placed);
    if (c.folderInPlace) std::filesystem::create_directories(placed);
    {
      std::lock_guard lock(mutex);
      listed = c.file;
    }
    // The program's link finds the file; ETS2 cannot read it.
    std::optional<platform::ReadFailureScope> shut;
    if (c.file == unreadable) shut.emplace(unreadable, EACCES);
    std::ostringstream said;
    CommandDriver driver(*standIn, said, etsbridge::test::kPatienceMs);
    EXPECT_FALSE(driver.run({"export", "1"}));
    EXPECT_EQ(said.str(), c.said);
    EXPECT_EQ(standIn->server().snapshot().ets.workFiles.count("1.qvp"), 0u) << "the project holds none";
    EXPECT_EQ(std::filesystem::is_directory(placed), c.folderInPlace) << "the work folder as it was";
  }
}

// ETS2 closes (Ctrl+C, the script's end) while a command that the program
// does not answer waits: a download still at work, or an edit whose end does
// not come however it is asked. It is given up after ETS2's patience, not
// after the script's whole wait, so that the stand-in goes on to stop the
// program.
TEST_F(CommandDriverSessionTest, ACommandWaitingWhenEts2ClosesIsGivenUpAfterItsPatience) {
  for (const char* line : {"download 1", "params 1"}) {
    SCOPED_TRACE(line);
    StandInOptions options;
    options.baseDir = dir.path();
    options.closePatienceMs = 100;
    standIn = std::make_unique<Ets2StandIn>(demoProject(), options);
    std::atomic<bool> working{false};
    std::ostringstream printed;
    // Made before the program: a program that goes first (the test failed) ends the wait.
    std::future<bool> command;
    ScriptedProgram program(*standIn, [&](TEts2Cdi_Extended1& link) {
      link.OnCdiDoDownload2 = [&](bool& sendReturn, int&, int, std::uint16_t, std::int32_t, std::uint16_t,
                                  std::uint16_t, tagEIB_BASE_PROGRAMMING, std::uint16_t) {
        sendReturn = false;  // never answered
        working = true;
      };
      link.OnCdiEditParameters = openEditor(working);
    });
    ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
    CommandDriver driver(*standIn, printed, 600000);
    command = std::async(std::launch::async, [&] { return driver.run(words(line)); });
    ASSERT_TRUE(etsbridge::test::pumpUntil([&] { return working.load(); }));
    driver.stop();
    int asked = 0;
    standIn->close([&] { ++asked; });
    ASSERT_EQ(command.wait_for(std::chrono::milliseconds(etsbridge::test::kPatienceMs)), std::future_status::ready)
        << "still waiting for the answer after ETS2 closed";
    EXPECT_FALSE(command.get());
    const std::string name = std::string(line).substr(0, std::string(line).find(' '));
    EXPECT_EQ(printed.str(), name + (name == "download" ? " (1501)" : " (1201)") + ": no answer before ETS2 closed\n");
    EXPECT_EQ(asked, name == "params" ? 1 : 0) << "the edit is asked to end";
  }
}

TEST_F(CommandDriverSessionTest, ReturnLaterThanTheWaitIsReportedAsNoAnswer) {
  platform::ManualClock clock;
  StandInOptions options;
  options.baseDir = dir.path();
  options.clock = &clock;
  standIn = std::make_unique<Ets2StandIn>(demoProject(), options);
  std::atomic<bool> editing{false};
  ScriptedProgram program(*standIn, [&](TEts2Cdi_Extended1& link) { link.OnCdiEditParameters = openEditor(editing); });
  // The stand-in's own waits run on the manual clock; this one is in real time.
  ASSERT_TRUE(etsbridge::test::pumpUntil([&] { return standIn->programConnected(); }));
  CommandDriver driver(*standIn, out, 600000);
  EXPECT_FALSE(driver.run({"params", "1"}));
  EXPECT_EQ(out.str(), "params (1201): no answer within 600000 ms\n");
  EXPECT_EQ(clock.nowMs(), 600000);
}

// The link serves commands of different kinds at once: a command sent while
// an edit is open gets its own answer, and the edit gets the one the program
// posts when the user closes the editor.
TEST_F(CommandDriverSessionTest, ACommandSentWhileAnEditIsOpenKeepsItsOwnAnswer) {
  std::atomic<bool> editing{false};
  ScriptedProgram program(*standIn, [&](TEts2Cdi_Extended1& link) {
    link.OnCdiEditParameters = openEditor(editing);
    link.OnCdiCreateDevice = [&](bool&, int& result, int, std::int32_t, std::int32_t, AnsiString) { result = 7; };
  });
  ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
  const auto send = [&](const std::vector<std::string>& words) {
    const DriverCommand c = parseDriverCommand(words, standIn->server().snapshot());
    return standIn->runCommand(c.code, c.block, etsbridge::test::kPatienceMs);
  };
  auto edit = std::async(std::launch::async, [&] { return send({"params", "1"}); });
  ASSERT_TRUE(etsbridge::test::pumpUntil([&] { return editing.load(); }));
  const CommandOutcome create = send({"create", "1"});
  EXPECT_EQ(create.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(create.result, 7);
  program.run([&] { program.link().ReturnToEts(3); });
  const CommandOutcome edited = edit.get();
  EXPECT_EQ(edited.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(edited.result, 3);
  EXPECT_TRUE(standIn->otherMessages().empty());
}

// ETS2 gave up waiting for an edit (its wait is short: the editor answers only when the test ends it): the edit is
// still open in the program. Its end, posted just before the program refuses a further edit at once, is nobody's
// answer, and the further edit gets its own.
TEST_F(CommandDriverSessionTest, AnEditGivenUpOnStaysOpenAndItsEndIsNotTheNextEditsAnswer) {
  int edits = 0;
  ScriptedProgram program(*standIn, [&](TEts2Cdi_Extended1& link) {
    link.OnCdiEditParameters = [&edits, &link](bool& sendReturn, int& result, int, std::int32_t) {
      if (++edits == 1) {
        sendReturn = false;
        result = 1;
        return;
      }
      link.ReturnToEts(5);
      sendReturn = true;
      result = 7;
    };
  });
  ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
  CommandDriver driver(*standIn, out, 100);
  EXPECT_FALSE(driver.run({"params", "1"}));
  EXPECT_EQ(out.str(), "params (1201): no answer within 100 ms\n");
  EXPECT_FALSE(standIn->waitForOpenEdits(0)) << "the edit is open";

  const DriverCommand again = parseDriverCommand({"params", "1"}, standIn->server().snapshot());
  const CommandOutcome refused = standIn->runCommand(again.code, again.block, etsbridge::test::kPatienceMs);
  EXPECT_EQ(refused.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(refused.result, 7);
  EXPECT_TRUE(standIn->waitForOpenEdits(etsbridge::test::kPatienceMs)) << "the first edit has ended";
  const auto others = standIn->otherMessages();
  ASSERT_EQ(others.size(), 1u);
  EXPECT_EQ(others[0].lParam, 5);
}

// ETS2 gave up waiting for a command (any kind, a loaded machine answers late) and goes on with an edit. The
// command's late answer is printed as its own and leaves the edit open; the edit keeps the answer of its end.
TEST_F(CommandDriverSessionTest, ALateAnswerIsItsOwnCommandsAndEndsNoEditSentAfterIt) {
  const std::string file = dir.path() + "/1.qvp";
  platform::writeFileAtomically(file, "x");
  const struct {
    const char* line;
    const char* late;
  } cases[] = {
      {"create 2", "create (1100): late answer: return 7\n"},
      {"delete 2", "delete (1101): late answer: return 7\n"},
      {"download 1", "download (1501): late answer: return 7\n"},
      {"copy 2 1", "copy (1605): late answer: return 7\n"},
      {"link 1 81 1003", "link (1300): late answer: return 7\n"},
      {"export 1", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string late = c.late ? c.late : "export (1102): late answer: exported " + file + "\n";
    StandInOptions options;
    options.baseDir = dir.path();
    standIn = std::make_unique<Ets2StandIn>(demoProjectInUse(), options);
    std::promise<void> answerNow;
    const std::shared_future<void> released = answerNow.get_future().share();
    std::atomic<bool> editing{false}, working{false};
    const auto slow = [&](int& result) {
      working = true;
      released.wait();
      result = 7;
    };
    ScriptedProgram program(*standIn, [&](TEts2Cdi_Extended1& link) {
      link.OnCdiEditParameters = openEditor(editing);
      link.OnCdiCreateDevice = [&](bool&, int& result, int, std::int32_t, std::int32_t, AnsiString) { slow(result); };
      link.OnCdiDeleteDevice = [&](bool&, int& result, int, std::int32_t) { slow(result); };
      link.OnCdiDoDownload2 = [&](bool&, int& result, int, std::uint16_t, std::int32_t, std::uint16_t, std::uint16_t,
                                  tagEIB_BASE_PROGRAMMING, std::uint16_t) { slow(result); };
      link.OnCdiCopyDevice = [&](bool&, int& result, int, std::uint16_t, std::int32_t, std::int32_t, bool) {
        slow(result);
      };
      link.OnCdiLinkObjToSubGroup = [&](bool&, int& result, int, std::uint16_t, std::int32_t, std::uint16_t,
                                        std::int32_t) { slow(result); };
      link.OnCdiExportDevice = [&](bool&, int& result, int, std::uint16_t, std::int32_t, TStringList* files) {
        slow(result);
        files->Add(file);
      };
    });
    // A test that fails before the release still lets the program end.
    Release release{answerNow};
    ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
    SharedOutput printed;
    std::ostream out(&printed);
    CommandDriver driver(*standIn, out, 100);
    EXPECT_FALSE(driver.run(words(c.line)));
    ASSERT_TRUE(etsbridge::test::pumpUntil([&] { return working.load(); }));

    auto edit = std::async(std::launch::async, [&] {
      return standIn->runCommand(1201, fromHex("01000000"), etsbridge::test::kPatienceMs);
    });
    ASSERT_TRUE(etsbridge::test::pumpUntil([&] { return editing.load(); }));
    release.now();
    ASSERT_TRUE(etsbridge::test::pumpUntil([&] { return printed.text().find(late) != std::string::npos; }))
        << printed.text();
    EXPECT_FALSE(standIn->waitForOpenEdits(0)) << "the edit is open";
    program.run([&] { program.link().ReturnToEts(3); });
    const CommandOutcome edited = edit.get();
    EXPECT_EQ(edited.status, CommandOutcome::Status::Returned);
    EXPECT_EQ(edited.result, 3);
    const std::string name = std::string(c.line).substr(0, std::string(c.line).find(' '));
    EXPECT_EQ(printed.text().find(name), 0u) << printed.text();
    EXPECT_NE(printed.text().find(": no answer within 100 ms\n" + late), std::string::npos) << printed.text();
  }
}

// ETS2 closes (the command line's end, Ctrl+C): the program is asked once to end the edit it has open, also one
// ETS2 gave up waiting for, and ETS2 waits for that end.
TEST_F(CommandDriverSessionTest, ClosingAsksTheProgramOnceToEndAnEditGivenUpOn) {
  std::atomic<bool> editing{false};
  ScriptedProgram program(*standIn, [&](TEts2Cdi_Extended1& link) { link.OnCdiEditParameters = openEditor(editing); });
  ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
  CommandDriver driver(*standIn, out, 100);
  EXPECT_FALSE(driver.run({"params", "1"}));
  int asked = 0;
  const auto askToEnd = [&] {
    ++asked;
    program.run([&] { program.link().ReturnToEts(1); });
  };
  standIn->close(askToEnd);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(standIn->waitForOpenEdits(etsbridge::test::kPatienceMs)) << "the edit has ended";
  standIn->close(askToEnd);
  EXPECT_EQ(asked, 1) << "asked once";
  EXPECT_FALSE(driver.run({"params", "1"})) << "nothing goes out once ETS2 closes";
}

// The program takes ETS2's device edit, checks, unload, restart, device information, memory, LED and print and
// answers none of them (their slots stay unbound, as in qoredit). Each is said to be delivered as soon as the
// program has it and is owed nothing: the edits after it keep their own answers, the refusal of a second edit
// (sent at once) among them, and at ETS2's close only the open edit is waited for.
TEST_F(CommandDriverSessionTest, ACommandTheProgramNeverAnswersIsOwedNothing) {
  const struct {
    const char* line;
    const char* said;
  } cases[] = {
      {"edit 1", "edit (1200)"},     {"check 1", "check (1400)"}, {"tables 1", "tables (1401)"},
      {"unload 1", "unload (1600)"}, {"reset 1", "reset (1601)"}, {"info 1", "info (1602)"},
      {"memory 1", "memory (1603)"}, {"led 1", "led (1604)"},     {"print 1", "print (1701)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    StandInOptions options;
    options.baseDir = dir.path();
    options.closePatienceMs = etsbridge::test::kPatienceMs;
    standIn = std::make_unique<Ets2StandIn>(demoProject(), options);
    int edits = 0;
    ScriptedProgram program(*standIn, [&](TEts2Cdi_Extended1& link) {
      // The first edit opens the editor; a further one while it is open is refused at once.
      link.OnCdiEditParameters = [&edits](bool& sendReturn, int& result, int, std::int32_t) {
        sendReturn = ++edits > 1;
        result = edits == 1 ? 1 : 0;
      };
    });
    ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
    SharedOutput printed;
    std::ostream out(&printed);
    // Only the open edit's answer is to be missed: every other step waits as
    // long as a loaded machine needs.
    CommandDriver patient(*standIn, out, etsbridge::test::kPatienceMs);
    CommandDriver brief(*standIn, out, 200);
    EXPECT_TRUE(patient.runScript(std::string(c.line) + "\n"));
    EXPECT_FALSE(brief.runScript("params 1\n")) << "the edit stays open";
    EXPECT_TRUE(patient.runScript("params 1\n")) << "answered: refused, the first edit is open";
    int asked = 0;
    standIn->close([&] {
      ++asked;
      program.run([&] { program.link().ReturnToEts(1); });
    });
    EXPECT_TRUE(standIn->waitForOpenEditsAfterClose()) << printed.text();
    EXPECT_EQ(asked, 1);
    const std::string lateEnd = "params (1201): late answer: return 1\n";
    ASSERT_TRUE(etsbridge::test::pumpUntil([&] { return printed.text().find(lateEnd) != std::string::npos; }))
        << printed.text();
    EXPECT_EQ(printed.text(), std::string(c.said) +
                                  ": delivered; the program gives no answer to it\n"
                                  "params (1201): no answer within 200 ms\n"
                                  "params (1201): return 0\n" +
                                  lateEnd);
  }
}

// A command the program took and did not answer is told apart from one it never had: the edit it had open, a
// command at work, a read-out at work. Either the program went (killed, or ended by itself), or ETS2 closed and
// closed again at once (Ctrl+C twice) and hung up before the program could answer: the program has the command
// still and may yet finish it.
TEST_F(CommandDriverSessionTest, ACommandTheProgramTookIsToldApartFromOneItNeverHad) {
  const struct {
    const char* line;
    bool ets2HangsUp;  // or the program goes
    const char* said;
  } cases[] = {
      {"params 1", false, "params (1201): the program ended without answering\n"},
      {"create 1", false, "create (1100): the program ended without answering\n"},
      {"params 1", true, "params (1201): no answer before ETS2 closed\n"},
      {"reconstruct 1 0 /tmp/auslese/image.x19", true, "reconstruct (1700): no answer before ETS2 closed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + (c.ets2HangsUp ? ", ETS2 hangs up" : ", the program goes"));
    StandInOptions options;
    options.baseDir = dir.path();
    standIn = std::make_unique<Ets2StandIn>(demoProject(), options);
    std::atomic<bool> working{false};
    std::ostringstream printed;
    CommandDriver driver(*standIn, printed, 600000);
    std::future<bool> command;
    auto program = std::make_unique<ScriptedProgram>(*standIn, [&](TEts2Cdi_Extended1& link) {
      link.OnCdiEditParameters = openEditor(working);
      link.OnCdiCreateDevice = [&](bool& sendReturn, int&, int, std::int32_t, std::int32_t, AnsiString) {
        sendReturn = false;  // the program goes before its answer
        working = true;
      };
      link.OnCdiDoReconstruct = [&](bool& sendReturn, int&, int, std::uint16_t, std::int32_t, std::int32_t,
                                    std::int32_t, const char*) {
        sendReturn = false;  // still reading the device out
        working = true;
      };
    });
    ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
    command = std::async(std::launch::async, [&] { return driver.run(words(c.line)); });
    ASSERT_TRUE(etsbridge::test::pumpUntil([&] { return working.load() && standIn->answersOwed() == 1; }));
    int asked = 0;
    if (c.ets2HangsUp) {
      driver.stop();
      standIn->close([&] { ++asked; });
      standIn->hangUp();
    } else {
      program.reset();
    }
    ASSERT_EQ(command.wait_for(std::chrono::milliseconds(etsbridge::test::kPatienceMs)), std::future_status::ready)
        << "still waiting after the program or ETS2 went";
    EXPECT_FALSE(command.get());
    EXPECT_EQ(printed.str(), c.said);
    EXPECT_EQ(asked, c.ets2HangsUp && std::string(c.line).rfind("params", 0) == 0 ? 1 : 0)
        << "the edit is asked to end";
  }
}

// The program answers the commands of one kind in order: a second create after one ETS2 gave up waiting for takes
// its own answer, and the first one's answer, late, is the first one's.
TEST_F(CommandDriverSessionTest, ACommandAfterAGivenUpOneOfItsKindKeepsItsOwnAnswer) {
  std::promise<void> answerNow;
  const std::shared_future<void> released = answerNow.get_future().share();
  std::atomic<int> creates{0};
  ScriptedProgram program(*standIn, [&](TEts2Cdi_Extended1& link) {
    link.OnCdiCreateDevice = [&](bool&, int& result, int, std::int32_t, std::int32_t, AnsiString) {
      if (++creates == 1) {
        released.wait();
        result = 7;
      } else {
        result = 8;
      }
    };
  });
  // A test that fails before the release still lets the program end.
  Release release{answerNow};
  // The two devices ETS2 has made.
  for (int made = 0; made < 2; ++made)
    standIn->server().withProject([](ProjectDatabase& db) { return db.duplicateDevice(kDemoDeviceId); });
  ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
  SharedOutput printed;
  std::ostream out(&printed);
  CommandDriver driver(*standIn, out, 100);
  EXPECT_FALSE(driver.run({"create", "2"}));
  ASSERT_TRUE(etsbridge::test::pumpUntil([&] { return creates.load() == 1; }));
  auto second = std::async(std::launch::async, [&] {
    const DriverCommand c = parseDriverCommand({"create", "3"}, standIn->server().snapshot());
    return standIn->runCommand(c.code, c.block, etsbridge::test::kPatienceMs);
  });
  ASSERT_TRUE(etsbridge::test::pumpUntil([&] { return standIn->answersOwed() == 2; })) << "the second create is taken";
  release.now();
  const CommandOutcome own = second.get();
  EXPECT_EQ(own.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(own.result, 8) << "the first create's late answer went to the second";
  ASSERT_TRUE(etsbridge::test::pumpUntil([&] {
    return printed.text().find("create (1100): late answer: return 7\n") != std::string::npos;
  })) << printed.text();
}

// The program answers a command once it has done its work, and does the work of one command at a time in the order
// it comes to the commands: to one as it takes it, to one queued behind an older one of its kind once that one is
// answered. ETS2 gave up waiting for a download (a box of the download waits for the user) and sends another
// download and a create, both taken while the first is at work. The first download's answer, late, is its own, and
// not that of the create ETS2 waits for; the create, which the program came to before the second download, takes
// the next answer; the second download the last.
TEST_F(CommandDriverSessionTest, EachReturnGoesToTheCommandTheProgramCameToFirst) {
  std::promise<void> firstDone, createDone, secondDone;
  const std::shared_future<void> first = firstDone.get_future().share(), create = createDone.get_future().share(),
                                 second = secondDone.get_future().share();
  std::atomic<int> downloads{0};
  std::atomic<bool> creating{false};
  ScriptedProgram program(*standIn, [&](TEts2Cdi_Extended1& link) {
    link.OnCdiDoDownload2 = [&](bool&, int& result, int, std::uint16_t, std::int32_t, std::uint16_t, std::uint16_t,
                                tagEIB_BASE_PROGRAMMING, std::uint16_t) {
      if (++downloads == 1) {
        first.wait();
        result = 0;
      } else {
        second.wait();
        result = 9;
      }
    };
    link.OnCdiCreateDevice = [&](bool&, int& result, int, std::int32_t, std::int32_t, AnsiString) {
      creating = true;
      create.wait();
      result = 8;
    };
  });
  // A test that fails before a release still lets the program end.
  Release releaseFirst{firstDone}, releaseCreate{createDone}, releaseSecond{secondDone};
  standIn->server().withProject([](ProjectDatabase& db) { return db.duplicateDevice(kDemoDeviceId); });
  ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
  SharedOutput printed;
  std::ostream out(&printed);
  CommandDriver driver(*standIn, out, 100);
  EXPECT_FALSE(driver.run({"download", "1"}));
  ASSERT_TRUE(etsbridge::test::pumpUntil([&] { return downloads.load() == 1; }));
  const auto send = [&](const std::vector<std::string>& line) {
    return std::async(std::launch::async, [&, line] {
      const DriverCommand c = parseDriverCommand(line, standIn->server().snapshot());
      return standIn->runCommand(c.code, c.block, etsbridge::test::kPatienceMs);
    });
  };
  auto again = send({"download", "1"});
  ASSERT_TRUE(etsbridge::test::pumpUntil([&] { return standIn->answersOwed() == 2; })) << "the second download taken";
  auto created = send({"create", "2"});
  ASSERT_TRUE(etsbridge::test::pumpUntil([&] { return creating.load() && standIn->answersOwed() == 3; }));

  releaseFirst.now();
  ASSERT_TRUE(etsbridge::test::pumpUntil([&] {
    return printed.text().find("download (1501): late answer:") != std::string::npos;
  })) << printed.text();
  EXPECT_EQ(printed.text(),
            "download (1501): no answer within 100 ms\n"
            "download (1501): late answer: return 0\n");
  releaseCreate.now();
  const CommandOutcome createOutcome = created.get();
  EXPECT_EQ(createOutcome.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(createOutcome.result, 8);
  releaseSecond.now();
  const CommandOutcome againOutcome = again.get();
  EXPECT_EQ(againOutcome.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(againOutcome.result, 9);
}

// ETS2 closes again (a signal after the script's end) while the program has an edit open that came after the
// first request: it is asked again. And when the program, asked once, ends one edit and has a further one open
// (it edits one device at a time and came to that one after the request), it is asked again without a signal.
TEST_F(CommandDriverSessionTest, TheProgramIsAskedAgainForAnEditStillOpenAfterTheFirstRequest) {
  for (const bool signalAgain : {true, false}) {
    SCOPED_TRACE(signalAgain ? "ETS2 closes again" : "the first edit ended");
    StandInOptions options;
    options.baseDir = dir.path();
    standIn = std::make_unique<Ets2StandIn>(demoProject(), options);
    std::atomic<bool> editing{false}, objectEditing{false};
    ScriptedProgram program(*standIn, [&](TEts2Cdi_Extended1& link) {
      link.OnCdiEditParameters = openEditor(editing);
      link.OnCdiEditObject = [&](bool& sendReturn, int& result, int, std::uint16_t, std::int32_t) {
        sendReturn = false;
        result = 1;
        objectEditing = true;
      };
    });
    ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
    SharedOutput printed;
    std::ostream out(&printed);
    CommandDriver driver(*standIn, out, 100);
    EXPECT_FALSE(driver.runScript("params 1\nobject 1\n"));
    ASSERT_TRUE(etsbridge::test::pumpUntil([&] { return objectEditing.load(); }));
    std::atomic<int> asked{0};
    // Each request ends the edit opened first; the program comes to it as it opens a device, reading from ETS2.
    const auto askToEnd = [&] {
      ++asked;
      program.run([&] {
        tagETSINFO info;
        EXPECT_TRUE(program.link().GetEtsInfo(info));
        program.link().ReturnToEts(1);
      });
    };
    standIn->close(askToEnd);
    ASSERT_TRUE(etsbridge::test::pumpUntil([&] {
      return printed.text().find("params (1201): late answer: return 1\n") != std::string::npos;
    })) << printed.text();
    if (signalAgain) {
      standIn->close(askToEnd);
      EXPECT_EQ(asked, 2) << "asked again";
      EXPECT_TRUE(standIn->waitForOpenEdits(etsbridge::test::kPatienceMs)) << printed.text();
    } else {
      EXPECT_TRUE(standIn->waitForOpenEditsAfterClose()) << printed.text();
      EXPECT_EQ(asked, 2) << "asked again";
    }
    EXPECT_TRUE(etsbridge::test::pumpUntil([&] {
      return printed.text().find("object (1202): late answer: return 1\n") != std::string::npos;
    })) << printed.text();
    standIn->close(askToEnd);
    EXPECT_EQ(asked, 2) << "nothing left to ask for";
  }
}

// ETS2 goes at once (its close asked for again): from then on the program's requests are not answered, so that
// the project it writes holds all that the program was told it holds.
TEST_F(CommandDriverSessionTest, AfterTheHangUpNoRequestIsTaken) {
  std::atomic<bool> editing{false};
  ScriptedProgram program(*standIn, [&](TEts2Cdi_Extended1& link) { link.OnCdiEditParameters = openEditor(editing); });
  ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
  const auto links = [&] { return standIn->server().withProject([](ProjectDatabase& db) { return db.links.size(); }); };
  const std::size_t linksBefore = links();
  const std::size_t requests = standIn->requestCodes().size();
  standIn->hangUp();
  const std::int32_t object =
      standIn->server().withProject([](ProjectDatabase& db) { return db.devices[0].objects[0].id; });
  bool linked = true;
  program.run([&] { linked = program.link().CoLinkObjectToSubGroup(object, 1003, -1, false, true, true) == 1; });
  EXPECT_FALSE(linked);
  EXPECT_EQ(standIn->requestCodes().size(), requests);
  EXPECT_EQ(links(), linksBefore);
}

TEST_F(CommandDriverSessionTest, WithoutProgramNothingIsDelivered) {
  CommandDriver driver(*standIn, out, 1000);
  EXPECT_FALSE(driver.run({"download", "1"}));
  EXPECT_FALSE(driver.run({"download"}));
  EXPECT_EQ(out.str(),
            "download (1501): not delivered: no program\n"
            "error: download takes 1 argument(s): download DEVICE [meter=N] [flags=N] [address=N] [w8=N] [v10=N] "
            "[v14=N] [v18=N]\n");
}

// The device's objects of one number: the sub groups ETS2 links to each, in the order of the device's objects,
// and whether the device's parameters use it.
struct NumberedObject {
  bool used = false;
  std::vector<std::int32_t> subGroups;
  bool operator==(const NumberedObject&) const = default;
};
void PrintTo(const NumberedObject& o, std::ostream* out) {
  *out << (o.used ? "used:" : "unused:");
  for (const std::int32_t g : o.subGroups) *out << " " << g;
}

class LinkCommandTest : public CommandDriverSessionTest {
 protected:
  void SetUp() override {
    // Key 2 dims: of the device's objects of number 1 its parameters use the dimming function's, not the first.
    standIn->server().withProject(
        [](ProjectDatabase& db) { setParameter(db, kDemoDeviceId, "Tastenfunktion Taste 2", 2); });
    ASSERT_EQ(objects(1).size(), 5u);
    ASSERT_FALSE(objects(1).front().used);
    ASSERT_EQ(objects(1)[1], (NumberedObject{true, {}}));
    ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
  }
  std::vector<NumberedObject> objects(int number) {
    return standIn->server().withProject([&](ProjectDatabase& db) {
      std::vector<NumberedObject> out;
      const Device& d = *db.device(kDemoDeviceId);
      for (const DeviceObject& o : d.objects) {
        if (o.number != number) continue;
        out.push_back({db.inUse(d, o), {}});
        for (const GroupLink& l : db.links)
          if (l.deviceObjectId == o.id) out.back().subGroups.push_back(l.subGroupId);
      }
      return out;
    });
  }
  std::vector<std::string> told() {
    std::lock_guard lock(mutex);
    return calls;
  }

  std::mutex mutex;
  std::vector<std::string> calls;
  ScriptedProgram program{*standIn, [this](TEts2Cdi_Extended1& link) {
                            const auto tell = [this](const char* what) {
                              return [this, what](bool&, int& result, int, std::uint16_t, std::int32_t device,
                                                  std::uint16_t object, std::int32_t subGroup) {
                                std::lock_guard lock(mutex);
                                calls.push_back(std::string(what) + " " + std::to_string(device) + " " +
                                                std::to_string(object) + " " + std::to_string(subGroup));
                                result = 1;
                              };
                            };
                            link.OnCdiLinkObjToSubGroup = tell("link");
                            link.OnCdiUnlinkObjFromSubGroup = tell("unlink");
                          }};
};

// The user links and unlinks the object ETS2 shows, the one the device's parameters use, and ETS2 tells the program.
TEST_F(LinkCommandTest, LinkAndUnlinkActOnTheObjectTheDeviceUses) {
  CommandDriver driver(*standIn, out, etsbridge::test::kPatienceMs);
  EXPECT_TRUE(driver.run({"link", "1", "1", "1003"}));
  EXPECT_TRUE(driver.run({"link", "1", "1", "1004"}));
  std::vector<NumberedObject> expected(5);
  expected[1] = {true, {1003, 1004}};
  EXPECT_EQ(objects(1), expected);
  EXPECT_TRUE(driver.run({"unlink", "1", "1", "1003"}));
  expected[1] = {true, {1004}};
  EXPECT_EQ(objects(1), expected);
  EXPECT_EQ(told(), (std::vector<std::string>{"link 1 1 1003", "link 1 1 1004", "unlink 1 1 1003"}));
  EXPECT_EQ(out.str(), "link (1300): return 1\nlink (1300): return 1\nunlink (1301): return 1\n");
}

// A link or an unlink ETS2 refuses changes nothing and the program is not told: the command fails with ETS2's reason.
TEST_F(LinkCommandTest, ALinkOrUnlinkEts2RefusesFailsWithItsReason) {
  CommandDriver linker(*standIn, out, etsbridge::test::kPatienceMs);
  ASSERT_TRUE(linker.run({"link", "1", "1", "1003"}));
  const auto linked = objects(1);
  const struct {
    std::vector<std::string> words;
    const char* says;
  } rows[] = {
      {{"link", "1", "1", "1012"}, "the group address 1/0/1 has another data type than object 1 of device 1"},
      {{"link", "1", "19", "1003"},
       "ETS2 shows no object 19 of device 1: the device's parameters use none of that number"},
      {{"link", "1", "999", "1003"},
       "ETS2 shows no object 999 of device 1: the device's parameters use none of that number"},
      {{"link", "1", "1", "4711"}, "the project has no group address of sub group 4711"},
      {{"link", "7", "1", "1003"}, "the project has no device 7"},
      {{"unlink", "2", "0", "1003"}, "the project has no device 2"},
      {{"unlink", "1", "999", "1003"},
       "ETS2 shows no object 999 of device 1: the device's parameters use none of that number"},
      {{"unlink", "1", "19", "1003"},
       "ETS2 shows no object 19 of device 1: the device's parameters use none of that number"},
      {{"unlink", "1", "0", "9999"},
       "ETS2 shows no object 0 of device 1: the device's parameters use none of that number"},
      {{"unlink", "1", "1", "9999"}, "the project has no group address of sub group 9999"},
      {{"unlink", "1", "1", "1004"}, "ETS2 shows no link of object 1 of device 1 to the group address 0/0/2"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.words[0] + " " + row.words[1] + " " + row.words[2] + " " + row.words[3]);
    const std::uint16_t code = row.words[0] == "link" ? FKT_CdiLinkObjToSubGroup : FKT_CdiUnlinkObjFromSubGroup;
    out.str("");
    CommandDriver driver(*standIn, out, etsbridge::test::kPatienceMs);
    EXPECT_FALSE(driver.run(row.words));
    EXPECT_EQ(out.str(), row.words[0] + (code == FKT_CdiLinkObjToSubGroup ? " (1300)" : " (1301)") +
                             ": refused by ETS2: " + row.says + "; the program was not told\n");
    EXPECT_EQ(objects(1), linked);
    const CommandOutcome outcome =
        standIn->runCommand(code, parseDriverCommand(row.words, demoProject()).block, etsbridge::test::kPatienceMs);
    EXPECT_EQ(outcome.status, CommandOutcome::Status::Refused);
    EXPECT_EQ(outcome.refusal, row.says);
  }
  EXPECT_EQ(told(), std::vector<std::string>{"link 1 1 1003"});
  // The unused objects of that number take no link either.
  std::vector<NumberedObject> expected(5);
  expected[1] = {true, {1003}};
  EXPECT_EQ(objects(1), expected);
}

// ETS2 makes a device in the project before it tells the program to create it:
// a create of a device the project lacks reaches no program, changes nothing
// and fails with ETS2's reason, as a copy of such a device does.
TEST_F(CommandDriverSessionTest, ACreateOfADeviceTheProjectLacksFailsWithItsReasonAndTheProgramIsNotTold) {
  std::mutex mutex;
  std::vector<std::string> told;
  ScriptedProgram program(*standIn, [&](TEts2Cdi_Extended1& link) {
    link.OnCdiCreateDevice = [&](bool&, int& result, int, std::int32_t, std::int32_t device, AnsiString) {
      std::lock_guard lock(mutex);
      told.push_back("create " + std::to_string(device));
      result = 1;
    };
  });
  ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
  expectRefused(FKT_CdiCreateDevice, {
                                         {{"create", "-5"}, "the project has no device -5"},
                                         {{"create", "0"}, "the project has no device 0"},
                                         {{"create", "2"}, "the project has no device 2"},
                                         {{"create", "2", "mode=-2"}, "the project has no device 2"},
                                         {{"create", "2147483647", "name=Neu"}, "the project has no device 2147483647"},
                                     });
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(told, std::vector<std::string>{});
  }
  // The device the project holds reaches the program.
  out.str("");
  CommandDriver driver(*standIn, out, etsbridge::test::kPatienceMs);
  EXPECT_TRUE(driver.run({"create", "1"}));
  EXPECT_EQ(out.str(), "create (1100): return 1\n");
  std::lock_guard lock(mutex);
  EXPECT_EQ(told, std::vector<std::string>{"create 1"});
}

// ETS2 makes the copy's device before it tells the program: a copy it cannot
// make (either device not in the project, or a device into itself) reaches no
// program, changes nothing and fails with ETS2's reason, as a refused link does.
TEST_F(CommandDriverSessionTest, ACopyEts2CannotMakeFailsWithItsReasonAndTheProgramIsNotTold) {
  const std::int32_t made =
      standIn->server().withProject([](ProjectDatabase& db) { return db.duplicateDevice(kDemoDeviceId); });
  ASSERT_EQ(made, 2);
  std::mutex mutex;
  std::vector<std::string> told;
  ScriptedProgram program(*standIn, [&](TEts2Cdi_Extended1& link) {
    link.OnCdiCopyDevice = [&](bool&, int& result, int, std::uint16_t, std::int32_t copy, std::int32_t source, bool) {
      std::lock_guard lock(mutex);
      told.push_back("copy " + std::to_string(copy) + " " + std::to_string(source));
      result = 1;
    };
  });
  ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
  expectRefused(FKT_CdiCopyDevice,
                {
                    {{"copy", "3", "1"}, "the project has no device 3"},
                    {{"copy", "2", "7"}, "the project has no device 7"},
                    {{"copy", "-1", "1"}, "the project has no device -1"},
                    {{"copy", "1", "1"}, "device 1 cannot be copied into itself: a copy is a device of its own"},
                });
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(told, std::vector<std::string>{});
  }
  // The copy into the device ETS2 made reaches the program.
  out.str("");
  CommandDriver driver(*standIn, out, etsbridge::test::kPatienceMs);
  EXPECT_TRUE(driver.run({"copy", "2", "1"}));
  EXPECT_EQ(out.str(), "copy (1605): return 1\n");
  std::lock_guard lock(mutex);
  EXPECT_EQ(told, std::vector<std::string>{"copy 2 1"});
}

}  // namespace
}  // namespace ets2sim::test
