// The stand-in's command line refuses a start it cannot make: one line that
// says what is wrong, a status, nothing started and nothing left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "DemoProject.h"
#include "Ets2TestSupport.h"
#include "NamedFileRead.h"
#include "ProgramStart.h"
#include "ProjectDatabase.h"
#include "StandInFixture.h"

extern char** environ;

namespace ets2sim {
namespace {

// A program that says it was started by making the file started.
void writeProgramMarkingItsStart(const std::string& program, const std::string& started) {
  platform::writeFileAtomically(program, "#!/bin/sh\ntouch " + started + "\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

TEST(StartFailureTest, EachFaultOfTheStartIsOneLineAndAStatus) {
  test::TempDir dir;
  const std::string d = dir.path();
  platform::writeFileAtomically(d + "/bad.json", "{bad");
  platform::writeFileAtomically(d + "/afile", "");
  platform::writeFileAtomically(d + "/projekt.json", demoProject().toJson());
  // A program that would say it was started; none of these starts gets that far.
  const std::string program = d + "/program.sh", started = d + "/started";
  writeProgramMarkingItsStart(program, started);
  platform::writeFileAtomically(d + "/plain.sh", "#!/bin/sh\ntouch " + started + "\n");
  std::filesystem::create_directories(d + "/ordner");
  // The stand-in alone in its folder, without qoredit beside it.
  std::filesystem::create_directories(d + "/allein");
  std::filesystem::copy_file(ETS2SIM_PATH, d + "/allein/ets2sim");
  // Working folders that are gone: a relative path still reaches the project, but has no absolute path.
  std::filesystem::create_directories(d + "/weg");
  std::filesystem::create_directories(d + "/fort");
  // A working folder where ets/ cannot be made, for root too: a file holds its name.
  std::filesystem::create_directories(d + "/besetzt");
  platform::writeFileAtomically(d + "/besetzt/ets", "");
  const std::string run = std::string(ETS2SIM_PATH) + " --program " + program + " --connect-timeout 1 ";
  const std::string start = std::string(ETS2SIM_PATH) + " --demo --base " + d + " --connect-timeout 1 ";
  const struct {
    const char* what;
    std::string line;
    std::string said;
  } cases[] = {
      {"a temporary folder that is not there", "TMPDIR=" + d + "/none " + run + "--demo --base " + d + " create 1",
       "ets2sim: the temporary folder for the socket, TMPDIR=" + d + "/none, is not a folder"},
      {"a temporary folder that is a file", "TMPDIR=" + d + "/afile " + run + "--demo --base " + d + " create 1",
       "ets2sim: the temporary folder for the socket, TMPDIR=" + d + "/afile, is not a folder"},
      {"a relative temporary folder", "TMPDIR=tmp " + run + "--demo --base " + d + " create 1",
       "ets2sim: the temporary folder for the socket, TMPDIR=tmp, is not an absolute path"},
      {"a base that is a file", run + "--demo --base " + d + "/afile create 1",
       "ets2sim: cannot create ETS2 folder " + d + "/afile/ets/: Not a directory"},
      {"a project file that is not there", run + "--project " + d + "/none.json create 1",
       "ets2sim: project file " + d + "/none.json cannot be read: No such file or directory"},
      {"a project file that is a folder", run + "--project " + d + "/ordner create 1",
       "ets2sim: project file " + d + "/ordner cannot be read: Is a directory"},
      {"a project file that is not JSON", run + "--project " + d + "/bad.json create 1",
       "ets2sim: " + d + "/bad.json: project file: not JSON at line 1, column 2"},
      {"a socket in a folder that is not there",
       run + "--demo --base " + d + " --socket " + d + "/none/s.sock create 1",
       "ets2sim: cannot bind " + d + "/none/s.sock: No such file or directory"},
      {"a socket path that names a file", run + "--demo --base " + d + " --socket " + d + "/afile create 1",
       "ets2sim: not a socket, left in place: " + d + "/afile"},
      {"a socket path too long for a socket",
       run + "--demo --base " + d + " --socket " + d + "/" + std::string(120, 's') + " create 1",
       "ets2sim: unusable socket path: " + d + "/" + std::string(120, 's')},
      {"a program that is not there", start + "--program " + d + "/none --socket " + d + "/s.sock create 1",
       "ets2sim: cannot start " + d + "/none: No such file or directory"},
      {"a program that is not executable", start + "--program " + d + "/plain.sh create 1",
       "ets2sim: cannot start " + d + "/plain.sh: it is not executable"},
      {"a program that is a folder", start + "--program " + d + "/ordner create 1",
       "ets2sim: cannot start " + d + "/ordner: it is a folder"},
      {"no qoredit beside the stand-in", d + "/allein/ets2sim --demo --base " + d + " create 1",
       "ets2sim: cannot start " + d + "/allein/qoredit: No such file or directory"},
      {"a program that ends at once", start + "--program /bin/false --socket " + d + "/s.sock create 1",
       "ets2sim: the program ended before it connected, exit status 1"},
      {"a program that ends at once, in a base folder not there yet",
       std::string(ETS2SIM_PATH) + " --demo --base " + d + "/neu/basis --program /bin/false create 1",
       "ets2sim: the program ended before it connected, exit status 1"},
      {"a project whose folder is found from a working folder that has been removed",
       "cd " + d + "/weg && rmdir ../weg && " + run + "--project ../projekt.json create 1",
       "ets2sim: cannot find the folder of the project file ../projekt.json: the working folder " + d +
           "/weg has been removed"},
      {"ETS2's folders in a working folder where they cannot be made, named with it",
       "cd " + d + "/besetzt && " + run + "--demo create 1",
       "ets2sim: cannot create ETS2 folder " + d + "/besetzt/ets/: "},
      {"ETS2's folders in a working folder that has been removed",
       "cd " + d + "/fort && rmdir ../fort && " + run + "--demo create 1",
       "ets2sim: cannot create ETS2 folder ets/: the working folder " + d + "/fort has been removed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both streams, as the terminal shows them.
    const auto [status, text] = test::runShell(c.line);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status << ": " << text;
    EXPECT_EQ(text.rfind(c.said, 0), 0u) << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
    EXPECT_FALSE(std::filesystem::exists(started)) << "nothing starts";
    EXPECT_FALSE(std::filesystem::exists(d + "/s.sock")) << "the socket goes with the stand-in";
    for (const char* made : {"/ets", "/lib", "/neu", "/allein/ets", "/allein/lib"})
      EXPECT_FALSE(std::filesystem::exists(d + made)) << made << " is left behind";
  }
}

// A number of seconds is a whole number above 0, the whole word: any other is
// refused as a wrong option, with the usage, before anything starts.
TEST(StartFailureTest, ANumberOfSecondsIsAWholeNumberAboveZero) {
  test::TempDir dir;
  const std::string d = dir.path();
  const std::string program = d + "/program.sh", started = d + "/started";
  writeProgramMarkingItsStart(program, started);
  const struct {
    const char* option;
    const char* value;
  } cases[] = {
      {"--connect-timeout", "5abc"},
      {"--timeout", "1.5"},
      {"--timeout", "0"},
      {"--connect-timeout", "-3"},
      {"--timeout", ""},
      {"--timeout", " 5"},
      {"--timeout", "99999999999"},
      {"--connect-timeout", "0x10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " '" + c.value + "'");
    const std::string line = std::string(ETS2SIM_PATH) + " --demo --base " + d + " --program " + program + " " +
                             c.option + " '" + c.value + "' create 1";
    const auto [status, text] = test::runShell(line);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "status " << status << ": " << text;
    EXPECT_EQ(text.rfind("ets2sim: " + std::string(c.option) + " takes a whole number of seconds above 0, not \"" +
                             c.value + "\"\nusage: ets2sim",
                         0),
              0u)
        << text;
    EXPECT_FALSE(std::filesystem::exists(started)) << "nothing starts";
    EXPECT_FALSE(std::filesystem::exists(d + "/ets")) << "nothing is made";
  }
}

// A project that ETS2 could never hold is refused at its load as every damaged
// project is: one line that names the file and the fault, status 1, nothing
// started, and the file as it was, also where the run would save to it.
TEST(StartFailureTest, AProjectEts2CouldNeverHoldIsRefusedAtItsLoad) {
  test::TempDir dir;
  const std::string d = dir.path();
  const std::string program = d + "/program.sh", started = d + "/started";
  writeProgramMarkingItsStart(program, started);
  // Run 9000 of the device's user memory given once more, under the key's other spelling.
  const auto underTwoKeys = [](std::string text) {
    const std::string run = "\"9000\": \"0102\"";
    return text.replace(text.find(run), run.size(), run + ", \"09000\": \"0304\"");
  };
  const std::int32_t object = demoProject().devices[0].objects[5].id;
  const struct {
    const char* what;
    std::function<void(ProjectDatabase&)> change;
    std::string said;
    std::function<std::string(std::string)> edit = [](std::string text) { return text; };
  } cases[] = {
      {"one object linked to one group address twice",
       [](ProjectDatabase& db) {
         db.links.push_back({1, 1003, db.devices[0].objects[0].id, 1});
         db.links.push_back({2, 1003, db.devices[0].objects[0].id, 0});
       },
       "links 1 and 2 both link device object"},
      {"a second sub group of the same number in one middle group",
       [](ProjectDatabase& db) {
         db.subGroups.push_back({2001, 1002, 1, "Zwilling", -1});
         db.links.push_back({1, 2001, db.devices[0].objects[0].id, 1});
       },
       "sub groups 1003 and 2001 are both the group address 0/0/1"},
      {"a second middle group of the same number in one main group",
       [](ProjectDatabase& db) {
         db.middleGroups.push_back({2001, 1010, 0, "Zwilling"});
         db.subGroups.push_back({2002, 2001, 1, "Zwilling", -1});
       },
       "middle groups 1011 and 2001 are both middle group 1/0"},
      {"a second main group of the same number",
       [](ProjectDatabase& db) {
         db.mainGroups.insert(db.mainGroups.begin(), {2001, 1, "Zwilling"});
         db.middleGroups.push_back({2002, 2001, 3, "Zwilling"});
       },
       "main groups 2001 and 1010 are both main group 1"},
      {"a second device object of one object number on one device",
       [](ProjectDatabase& db) {
         DeviceObject twin = db.devices[0].objects[5];
         twin.id = 9999;
         db.devices[0].objects.push_back(twin);
         db.links.push_back({1, 1003, twin.id, 1});
       },
       "device objects " + std::to_string(object) + " and 9999 of device 1 are both object 16 (communication object " +
           std::to_string(demoProject().devices[0].objects[5].commObjectId) + ")"},
      {"a memory given under two keys for one address",
       [](ProjectDatabase& db) { db.busDevices[0].userMemory[0x9000] = "\x01\x02"; },
       ".bus[0].userMemory gives the memory at 0x9000 twice: under \"9000\" and \"09000\"", underTwoKeys},
      {"a memory given twice under one key",
       [](ProjectDatabase& db) { db.busDevices[0].userMemory[0x9000] = "\x01\x02"; },
       ".bus[0].userMemory.9000 is given twice",
       [](std::string text) {
         const std::string run = "\"9000\": \"0102\"";
         return text.replace(text.find(run), run.size(), run + ", \"9000\": \"0304\"");
       }},
      {"a memory whose runs share a byte",
       [](ProjectDatabase& db) {
         db.busDevices[0].userMemory[0x9000] = "\x01\x02";
         db.busDevices[0].userMemory[0x9001] = "\x03";
       },
       ".bus[0].userMemory gives the memory at 0x9001 twice: under \"9000\" and \"9001\""},
      {"a memory that runs past 0xFFFF", [](ProjectDatabase& db) { db.busDevices[0].userMemory[0xFFFF] = "\x01\x02"; },
       "bus[0].userMemory.FFFF leaves the memory (0x0000-0xFFFF)"},
      {"70,000 bytes from 0x8000",
       [](ProjectDatabase& db) { db.busDevices[0].userMemory[0x8000] = std::string(70000, '\x5A'); },
       "bus[0].userMemory.8000 leaves the memory (0x0000-0xFFFF)"},
      {"a device at 1.1.4 whose memory says 1.1.3",
       [](ProjectDatabase& db) {
         db.busDevices[0].address = 0x1104;
         db.busDevices[0].bcuMemory[0x117] = "\x11\x03";
       },
       "the bus device at 1.1.4 holds 1.1.3 as its own address (BCU memory 0x117-0x118)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProjectDatabase project = demoProject();
    c.change(project);
    const std::string file = d + "/projekt.json";
    // Written as it is, without the load's checks.
    const std::string text = c.edit(project.toJson());
    platform::writeFileAtomically(file, text);
    const auto [status, said] = test::runShell(std::string(ETS2SIM_PATH) + " --project " + file + " --base " + d +
                                               " --program " + program + " --save create 1");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status << ": " << said;
    EXPECT_EQ(said.rfind("ets2sim: " + file + ": project file: ", 0), 0u) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    EXPECT_EQ(platform::readWholeFile(file), text) << "the file as it was";
    EXPECT_FALSE(std::filesystem::exists(started)) << "nothing starts";
    EXPECT_FALSE(std::filesystem::exists(d + "/ets")) << "nothing is made";
  }
}

// The file as it is: its type and size.
std::string fileState(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "none";
  return std::to_string(st.st_mode & S_IFMT) + " " + std::to_string(st.st_size);
}

// A sparse file of that many bytes.
void makeSparse(const std::string& path, std::uintmax_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0) << path;
  EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
  ::close(fd);
}

// A project or a script that is a named pipe (which, opened as a file, waits
// for a writer for ever), a device (which, read as a file, never ends) or a
// file larger than any of its kind is refused at once, before it is read:
// one line naming the file and why, the status of a start that cannot be
// made (a script's that of a wrong call), nothing started or made, and the
// file as it was. A stand-in that waits all the same is killed when the
// test's patience has run out, and fails.
TEST(StartFailureTest, APipeADeviceOrAFileTooLargeAsProjectOrScriptIsRefusedAtOnce) {
  test::TempDir dir;
  const std::string d = dir.path();
  const std::string program = d + "/program.sh", started = d + "/started";
  writeProgramMarkingItsStart(program, started);
  ASSERT_EQ(::mkfifo((d + "/rohr.json").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((d + "/rohr.txt").c_str(), 0600), 0);
  ASSERT_NO_FATAL_FAILURE(makeSparse(d + "/riesig.json", kProjectFileMaxBytes + 1));
  ASSERT_NO_FATAL_FAILURE(makeSparse(d + "/riesig.txt", kScriptFileMaxBytes + 1));
  const std::string run =
      std::string(ETS2SIM_PATH) + " --base " + d + " --program " + program + " --connect-timeout 1 ";
  const std::string project = "ets2sim: project file ", script = "ets2sim: cannot read the script ";
  const struct {
    const char* what;
    std::string file;
    std::string options;
    int status;
    std::string said;
  } cases[] = {
      {"a pipe as project", d + "/rohr.json", "--save --project " + d + "/rohr.json create 1", 1,
       project + d + "/rohr.json cannot be read: it is no plain file"},
      {"a device as project", "/dev/zero", "--project /dev/zero create 1", 1,
       project + "/dev/zero cannot be read: it is no plain file"},
      {"a project larger than any", d + "/riesig.json", "--save --project " + d + "/riesig.json create 1", 1,
       project + d + "/riesig.json cannot be read: it is too large: " + std::to_string(kProjectFileMaxBytes + 1) +
           " bytes, at most " + std::to_string(kProjectFileMaxBytes)},
      {"a pipe as script", d + "/rohr.txt", "--demo --script " + d + "/rohr.txt", 2,
       script + d + "/rohr.txt: it is no plain file"},
      {"a device as script", "/dev/null", "--demo --script /dev/null", 2, script + "/dev/null: it is no plain file"},
      {"a script larger than any", d + "/riesig.txt", "--demo --script " + d + "/riesig.txt", 2,
       script + d + "/riesig.txt: it is too large: " + std::to_string(kScriptFileMaxBytes + 1) + " bytes, at most " +
           std::to_string(kScriptFileMaxBytes)},
  };
  // One patience for all the cases, so that the test ends in it however many of them wait.
  const auto deadline = std::chrono::steady_clock::now() + etsbridge::test::kPatience;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = fileState(c.file);
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(deadline - std::chrono::steady_clock::now());
    const auto [status, text] =
        test::runShell("timeout -s KILL " + std::to_string(std::max<long>(1, left.count())) + " " + run + c.options);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << "status " << status << ": " << text;
    EXPECT_EQ(text, c.said + "\n");
    EXPECT_EQ(fileState(c.file), before) << "the file as it was";
    EXPECT_FALSE(std::filesystem::exists(started)) << "nothing starts";
    for (const char* made : {"/ets", "/lib"}) EXPECT_FALSE(std::filesystem::exists(d + made)) << made << " is made";
  }
}

// A name for --save-to at which, or at whose link's end, something stands
// that is no plain file (a device, a pipe, a socket, a link to a process's
// open file as /dev/stdin is), or a link that leads nowhere or round in a
// loop, is refused at the start as that thing given directly is: one line
// naming it and why, the status of a wrong call, nothing started, the name as
// it was. A plain file there, or a link to one, is taken.
TEST(StartFailureTest, ANameToSaveToThatLeadsToNoPlainFileIsRefusedAtTheStart) {
  test::TempDir dir;
  const std::string d = dir.path();
  const std::string program = d + "/program.sh", started = d + "/started";
  writeProgramMarkingItsStart(program, started);
  ASSERT_EQ(::mkfifo((d + "/rohr").c_str(), 0600), 0);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socket, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketFile = d + "/sock";
  ASSERT_LT(socketFile.size(), sizeof address.sun_path);
  socketFile.copy(address.sun_path, socketFile.size());
  ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(socket);
  const std::string said = "ets2sim: cannot save the project to ";
  const struct {
    const char* what;
    std::string link;  // the name made a link to it; empty: the file given directly
    std::string file;
    std::string reason;
  } cases[] = {
      {"a link to /dev/null", "/dev/null", d + "/l1.json", "it is a link to /dev/null, which is no plain file"},
      {"a link to /dev/zero", "/dev/zero", d + "/l2.json", "it is a link to /dev/zero, which is no plain file"},
      {"a link to a pipe", d + "/rohr", d + "/l3.json", "it is a link to " + d + "/rohr, which is no plain file"},
      {"a link to a socket", d + "/sock", d + "/l4.json", "it is a link to " + d + "/sock, which is no plain file"},
      {"a link that leads nowhere", d + "/fehlt.json", d + "/l5.json",
       "it is a link to " + d + "/fehlt.json, which is not there"},
      {"a link in a loop", d + "/l6.json", d + "/l6.json", "it is a link whose links lead round in a loop"},
      {"a link to standard input", "/proc/self/fd/0", d + "/l7.json",
       "it is a link to /proc/self/fd/0, which is no plain file"},
      {"a pipe", "", d + "/rohr", "it is no plain file"},
      {"a socket", "", d + "/sock", "it is no plain file"},
      {"a device", "", "/dev/null", "it is no plain file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.link.empty()) std::filesystem::create_symlink(c.link, c.file);
    const std::string before = fileState(c.file);
    const auto [status, text] =
        test::runShell(std::string(ETS2SIM_PATH) + " --demo --base " + d + " --program " + program +
                       " --connect-timeout 1 --save-to " + c.file + " create 1 </dev/null");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "status " << status << ": " << text;
    EXPECT_EQ(text, said + c.file + ": " + c.reason + "\n");
    EXPECT_EQ(fileState(c.file), before) << "the name as it was";
    EXPECT_FALSE(std::filesystem::exists(started)) << "nothing starts";
  }
  struct stat null {};
  ASSERT_EQ(::stat("/dev/null", &null), 0);
  EXPECT_TRUE(S_ISCHR(null.st_mode));
}

// Ctrl+C ends the stand-in's start whatever it waits for, also where the
// terminal's Ctrl+C would find it ignored (a shell's job in the background
// ignores it) and before the stand-in has made anything: here its start
// waits to say the faults of a long script, on a standard error that nobody
// reads. It ends at once, as ETS2's close (status 130), and makes nothing.
TEST(StartFailureTest, CtrlCEndsTheStartWhateverItWaitsFor) {
  test::TempDir dir;
  const std::string d = dir.path();
  std::string lines;
  for (int n = 0; n < 5000; ++n) lines += "hilfe\n";
  platform::writeFileAtomically(d + "/falsch.txt", lines);
  int err[2] = {-1, -1};
  ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
  const std::string line = "trap '' INT; exec " + std::string(ETS2SIM_PATH) + " --demo --base " + d +
                           " --program /bin/false --script " + d + "/falsch.txt";
  std::vector<std::string> args = {"/bin/sh", "-c", line};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  ::posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(err[1]);
  ASSERT_EQ(spawned, 0);
  // A test that fails leaves nothing behind: the stand-in is killed, and the pipe goes once it is collected.
  struct Collected {
    pid_t pid;
    int pipe;
    ~Collected() {
      if (pid > 0) {
        ::kill(-pid, SIGKILL);
        waitForProgram(pid);
      }
      ::close(pipe);
    }
  } collected{pid, err[0]};
  // It waits once the pipe is full and it sleeps: its main thread then waits to write.
  const int capacity = ::fcntl(err[0], F_GETPIPE_SZ);
  const auto waitsToWrite = [&] {
    int queued = 0;
    std::string stat;
    if (::ioctl(err[0], FIONREAD, &queued) != 0 || queued < capacity / 2) return false;
    if (!platform::tryReadWholeFile("/proc/" + std::to_string(pid) + "/stat", stat)) return false;
    const std::size_t name = stat.rfind(')');
    return name != std::string::npos && stat.compare(name, 3, ") S") == 0;
  };
  ASSERT_TRUE(etsbridge::test::pumpUntil(waitsToWrite)) << "the start waits to say its faults";

  ::kill(pid, SIGINT);
  const bool ended = programEndsWithin(pid, static_cast<int>(etsbridge::test::kPatienceMs));
  EXPECT_TRUE(ended) << "Ctrl+C did not end the start";
  if (!ended) ::kill(-pid, SIGKILL);
  const std::optional<int> status = waitForProgram(pid);
  collected.pid = 0;
  EXPECT_EQ(status, 128 + SIGINT);
  for (const char* made : {"/ets", "/lib"}) EXPECT_FALSE(std::filesystem::exists(d + made)) << made << " is made";
}

}  // namespace
}  // namespace ets2sim
