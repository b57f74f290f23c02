// Save and recovery between the programs of one folder: each program runs in
// a process of its own (two ETS2 windows of one project edit one device, a
// third opens it), is killed as a crash kills it, and the recovery unit of
// each decides who writes the device's copy, whether an open offers it and
// whether an end takes the mark off. Every change of the list is kept,
// however many programs change it at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "CaseInsensitivePath.h"
#include "Cp1252.h"
#include "HeadlessMainWindow.h"
#include "ProfileFile.h"
#include "Recovery.h"
#include "StandInFixture.h"

namespace qoredit::test {
namespace {

const EtsProject kProject{1, "Demo-Projekt"};
constexpr int kDevice = 1;
const AnsiString kMark = "1_1_Demo-Projekt";

// What a program does, or what the test looks at.
enum class Act {
  Open,    // an edit of the device opens: "nothing", "mark" or "copy"
  Save,    // an auto-save: "yes" when the program wrote its copy (its name as the copy's text), else "no"
  Answer,  // the user answers the offer of the copy
  End,     // the edit ends, ETS2 holding its data
  Fail,    // the edit ends without ETS2 taking its data
  Delete,  // ETS2 deletes the device
  Kill,    // the program is killed (kill -9)
  Marks,   // the test: the list as the settings hold it
  Copy,    // the test: the copy's text ("" when there is none)
  Crowd,   // the test: opens of 16 other devices in another program fill the list
  // An edit of the device opens and holds as soon as its edit lock stands: "held" (its open's answer comes with
  // Release, the program's next act)
  OpenHeld,
  Release,
};

struct Step {
  char program;  // 'A', 'B', 'C'; '-' for the test's own acts
  Act act;
  std::string expected = {};
  int device = kDevice;  // of the program's acts
};

struct Row {
  std::string what;
  std::vector<Step> steps;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.what; }

// The program folder and its settings file, shared by the programs of a test.
struct Folder {
  std::string path;
  std::string ini() const { return path + "qoredit.ini"; }
  std::string copy(int device = kDevice) const {
    return findCaseInsensitive(dataFolder(path) + "AutoSave/") + deviceStem(device, kProject) + ".qvs";
  }
};

// One program of the folder in a process of its own: it runs the acts the
// test sends it, one at a time, and answers each.
class Program {
 public:
  Program(const Folder& folder, char name) {
    int toChild[2];
    int toParent[2];
    if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(toChild[1]);
      ::close(toParent[0]);
      serve(folder, name, toChild[0], toParent[1]);
    }
    ::close(toChild[0]);
    ::close(toParent[1]);
    to_ = toChild[1];
    from_ = toParent[0];
  }
  ~Program() {
    ::close(to_);
    ::close(from_);
    kill();
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The program's answer to the act on the device; "(gone)" when it did not answer.
  std::string run(Act act, int device) {
    const char command[2] = {static_cast<char>('0' + static_cast<int>(act)), static_cast<char>(device)};
    char answer[16] = {};
    if (::write(to_, command, 2) != 2) return "(gone)";
    const ssize_t got = ::read(from_, answer, sizeof answer - 1);
    return got > 0 ? std::string(answer, static_cast<std::size_t>(got)) : "(gone)";
  }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  [[noreturn]] static void serve(const Folder& folder, char name, int in, int out) {
    HeadlessMainWindow main(folder.path);
    main.iniFile = folder.ini();
    Recovery recovery(main);
    char command[2] = {};
    while (::read(in, command, 2) == 2) {
      std::string answer;
      const int device = command[1];
      switch (static_cast<Act>(command[0] - '0')) {
        case Act::Open: {
          const Recovery::Found found = recovery.opened(device, kProject);
          answer = found == Recovery::Found::Copy ? "copy" : found == Recovery::Found::Mark ? "mark" : "nothing";
          break;
        }
        case Act::Save:
          answer = recovery.mayWriteCopy(device, kProject, true) ? "yes" : "no";
          if (answer == "yes") platform::writeFileAtomically(folder.copy(device), std::string(1, name));
          break;
        case Act::Answer:
          recovery.offerAnswered(device, kProject);
          break;
        case Act::End:
        case Act::Fail:
          recovery.ended(device, kProject, static_cast<Act>(command[0] - '0') == Act::End);
          break;
        case Act::Delete:
          recovery.deleted(device, kProject);
          break;
        case Act::Crowd:
          for (int other = 2; other <= 17; ++other) recovery.opened(other, kProject);
          break;
        case Act::OpenHeld: {
          // Held until the test's next act, which the open answers.
          recovery.setEditLockTaken([&] {
            if (::write(out, "held.", 5) != 5 || ::read(in, command, 2) != 2) ::_exit(1);
          });
          const Recovery::Found found = recovery.opened(device, kProject);
          recovery.setEditLockTaken(nullptr);
          answer = found == Recovery::Found::Copy ? "copy" : found == Recovery::Found::Mark ? "mark" : "nothing";
          break;
        }
        default:
          answer = "?";
      }
      answer += '.';
      if (::write(out, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) break;
    }
    ::_exit(0);
  }

  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
};

AnsiString marks(const Folder& folder) {
  return platform::ProfileFile(folder.ini()).readString("Options", "NotClosed", "");
}

std::vector<AnsiString> splitMarks(const AnsiString& text) {
  std::vector<AnsiString> items;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    items.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return items;
}

// The marks of the 16 devices that Crowd opens, without the demo device's.
AnsiString crowd(int from = 2) {
  AnsiString text;
  for (int other = from; other <= 17; ++other)
    text += (text.empty() ? "" : ",") + std::to_string(other) + "_1_Demo-Projekt";
  return text;
}

// Programs killed while each edits a device of its own, its copy written:
// every device's next open, in one further program, offers its crash's copy,
// however many marks the list could hold.
Row unendedEdits(int count) {
  Row row{std::to_string(count) + " programs killed while editing, each its own device: every crash is offered", {}};
  const auto program = [](int device) { return static_cast<char>('a' + device - 1); };
  for (int device = 1; device <= count; ++device) {
    row.steps.push_back({program(device), Act::Open, "nothing", device});
    row.steps.push_back({program(device), Act::Save, "yes", device});
  }
  for (int device = 1; device <= count; ++device) row.steps.push_back({program(device), Act::Kill});
  for (int device = 1; device <= count; ++device) row.steps.push_back({'Z', Act::Open, "copy", device});
  return row;
}

void play(const Row& row) {
  ets2sim::test::TempDir dir;
  const Folder folder{dir.path() + "/"};
  std::map<char, std::unique_ptr<Program>> programs;
  for (std::size_t n = 0; n < row.steps.size(); ++n) {
    const Step& step = row.steps[n];
    SCOPED_TRACE("step " + std::to_string(n + 1) + " of: " + row.what);
    std::string seen;
    if (step.act == Act::Marks) {
      seen = marks(folder);
    } else if (step.act == Act::Copy) {
      platform::tryReadWholeFile(folder.copy(), seen);
    } else if (step.act == Act::Kill) {
      ASSERT_TRUE(programs.count(step.program));
      programs[step.program]->kill();
    } else {
      auto& program = programs[step.program];
      if (!program) program = std::make_unique<Program>(folder, step.program);
      seen = program->run(step.act, step.device);
      ASSERT_EQ(seen.back(), '.') << seen;
      seen.pop_back();
    }
    ASSERT_EQ(seen, step.expected);
  }
}

class CrashRecovery : public ::testing::TestWithParam<Row> {};

TEST_P(CrashRecovery, ACrashIsOfferedAtTheNextOpenWhoeverElseEditsTheDevice) { play(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Programs, CrashRecovery,
    ::testing::Values(
        Row{"the writer is killed while another program edits: that program neither writes over the copy nor takes "
            "the mark off at its end, and the next open offers the copy",
            {{'A', Act::Open, "nothing"},
             {'A', Act::Save, "yes"},
             {'B', Act::Open, "nothing"},
             {'B', Act::Save, "no"},
             {'A', Act::Kill},
             {'B', Act::Save, "no"},
             {'-', Act::Copy, "A"},
             {'B', Act::End},
             {'-', Act::Marks, kMark},
             {'-', Act::Copy, "A"},
             {'C', Act::Open, "copy"},
             {'C', Act::Answer},
             {'C', Act::Save, "yes"},
             {'C', Act::End},
             {'-', Act::Marks, ""}}},
        Row{"the writer is killed: an open while another program still edits offers the copy, and its program "
            "writes the copy from then on",
            {{'A', Act::Open, "nothing"},
             {'A', Act::Save, "yes"},
             {'B', Act::Open, "nothing"},
             {'A', Act::Kill},
             {'C', Act::Open, "copy"},
             {'C', Act::Save, "no"},
             {'-', Act::Copy, "A"},
             {'C', Act::Answer},
             {'C', Act::Save, "yes"},
             {'B', Act::Save, "no"},
             {'B', Act::End},
             {'-', Act::Marks, kMark},
             {'C', Act::End},
             {'-', Act::Marks, ""}}},
        Row{"the writer's end while another program edits leaves it the mark; its next save takes the copy",
            {{'A', Act::Open, "nothing"},
             {'B', Act::Open, "nothing"},
             {'A', Act::Save, "yes"},
             {'A', Act::End},
             {'-', Act::Marks, kMark},
             {'B', Act::Save, "yes"},
             {'-', Act::Copy, "B"},
             {'C', Act::Open, "nothing"},
             {'B', Act::End},
             {'-', Act::Marks, kMark},
             {'C', Act::End},
             {'-', Act::Marks, ""}}},
        Row{"a mark that other devices' opens pushed off the list while its edit went on is listed again by the "
            "save that makes the edit the copy's writer",
            {{'A', Act::Open, "nothing"},
             {'B', Act::Open, "nothing"},
             {'A', Act::End},
             {'C', Act::Crowd},
             {'-', Act::Marks, crowd()},
             {'B', Act::Save, "yes"},
             {'-', Act::Marks, crowd(3) + "," + kMark}}},
        Row{"a program killed while another is the writer had no copy: the writer's end takes the mark off",
            {{'A', Act::Open, "nothing"},
             {'B', Act::Open, "nothing"},
             {'A', Act::Save, "yes"},
             {'B', Act::Kill},
             {'A', Act::End},
             {'-', Act::Marks, ""},
             {'C', Act::Open, "nothing"}}},
        Row{"an end that ETS2 refused leaves the copy to the next open, in another program too",
            {{'A', Act::Open, "nothing"},
             {'A', Act::Save, "yes"},
             {'A', Act::Fail},
             {'-', Act::Marks, kMark},
             {'B', Act::Open, "copy"},
             {'A', Act::Save, "no"}}},
        Row{"an edit that goes on after its end failed writes its copy again, and the end that ETS2 takes takes the "
            "mark off",
            {{'A', Act::Open, "nothing"},
             {'A', Act::Save, "yes"},
             {'A', Act::Fail},
             {'A', Act::Save, "yes"},
             {'A', Act::End},
             {'-', Act::Marks, ""},
             {'B', Act::Open, "nothing"}}},
        Row{"an offer that the end of its edit interrupts is offered again: the end writes nothing over the copy "
            "and leaves the mark",
            {{'A', Act::Open, "nothing"},
             {'A', Act::Save, "yes"},
             {'A', Act::Kill},
             {'B', Act::Open, "copy"},
             {'B', Act::Save, "no"},
             {'B', Act::End},
             {'-', Act::Marks, kMark},
             {'-', Act::Copy, "A"},
             {'C', Act::Open, "copy"},
             {'B', Act::Open, "nothing"}}},
        Row{"ETS2's delete takes a waiting copy, its mark and its lock file; a program that edits keeps them",
            {{'A', Act::Open, "nothing"},
             {'A', Act::Save, "yes"},
             {'B', Act::Delete},
             {'-', Act::Marks, kMark},
             {'-', Act::Copy, "A"},
             {'A', Act::Kill},
             {'B', Act::Delete},
             {'-', Act::Marks, ""},
             {'-', Act::Copy, ""},
             {'C', Act::Open, "nothing"},
             {'C', Act::Save, "yes"}}},
        unendedEdits(16), unendedEdits(17), unendedEdits(20), unendedEdits(26),
        // The open looks at the writer before its edit lock stands: a program that has seen that lock knows that
        // what becomes of the writer from then on is news to that open.
        Row{"the writer is killed once another program's open has taken its edit lock: that open had found the "
            "writer live, and the next open offers the copy",
            {{'A', Act::Open, "nothing"},
             {'A', Act::Save, "yes"},
             {'B', Act::OpenHeld, "held"},
             {'A', Act::Kill},
             {'B', Act::Release, "nothing"},
             {'B', Act::Save, "no"},
             {'-', Act::Copy, "A"},
             {'C', Act::Open, "copy"},
             {'C', Act::Answer},
             {'C', Act::Save, "yes"}}}));

// A program in a folder with an umlaut: its lock files and its mark lie where
// the file system names that folder, and nowhere else.
TEST(RecoveryFiles, TheLockFilesAndTheMarkOfAProgramInAFolderWithAnUmlautLieInIt) {
  ets2sim::test::TempDir dir;
  const std::string folder = dir.path() + "/Büro Ä/";
  std::filesystem::create_directories(folder);
  HeadlessMainWindow main(platform::utf8ToCp1252(folder));
  main.iniFile = platform::utf8ToCp1252(folder + "qoredit.ini");
  Recovery recovery(main);
  recovery.opened(kDevice, kProject);
  const std::string lock = folder + "Qor/AutoSave/" + deviceStem(kDevice, kProject) + ".lock";
  EXPECT_TRUE(std::filesystem::exists(lock)) << lock;
  EXPECT_TRUE(std::filesystem::exists(lock + "." + std::to_string(::getpid()))) << lock;
  EXPECT_EQ(platform::ProfileFile(folder + "qoredit.ini").readString("Options", "NotClosed", ""),
            deviceStem(kDevice, kProject));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"Büro Ä"});
  recovery.ended(kDevice, kProject, true);
}

// Programs on devices of their own open and end their edits at the same
// moments: each program finds its own mark as its last change left it, and
// at the end every program's mark is there.
TEST(MarkList, NoChangeIsLostHoweverManyProgramsChangeTheListAtOnce) {
  constexpr int kPrograms = 4;
  constexpr int kChanges = 40;
  ets2sim::test::TempDir dir;
  const Folder folder{dir.path() + "/"};
  std::vector<pid_t> programs;
  for (int p = 0; p < kPrograms; ++p) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      HeadlessMainWindow main(folder.path);
      main.iniFile = folder.ini();
      Recovery recovery(main);
      const int device = 2 + p;
      const AnsiString own = deviceStem(device, kProject);
      int lost = 0;
      for (int change = 0; change <= kChanges; ++change) {
        const std::vector<AnsiString> now = recovery.marks();
        const bool listed = std::find(now.begin(), now.end(), own) != now.end();
        if (listed != (change % 2 == 1)) ++lost;
        if (change % 2 == 0)
          recovery.opened(device, kProject);
        else
          recovery.ended(device, kProject, true);
      }
      ::_exit(lost == 0 ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    programs.push_back(pid);
  }
  for (const pid_t pid : programs) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a program found its own mark changed by another";
  }
  std::vector<AnsiString> left = splitMarks(marks(folder));
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left,
            (std::vector<AnsiString>{"2_1_Demo-Projekt", "3_1_Demo-Projekt", "4_1_Demo-Projekt", "5_1_Demo-Projekt"}));
}

}  // namespace
}  // namespace qoredit::test
