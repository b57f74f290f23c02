// A whole-file write goes through a temporary file of its own, made new in
// the target's folder and renamed over the target: every name the folder
// takes can be written, no file that is there is touched but the target, and
// a write that fails leaves the target as it was and nothing beside it.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "AtomicFile.h"
#include "MemoryFile.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(WholeFileWrite, EveryNameTheFolderTakesCanBeWritten) {
  platform::test::TestFolder folder("qor_whole_");
  const long most = ::pathconf(folder.path().c_str(), _PC_NAME_MAX);
  ASSERT_GT(most, 8);
  const struct {
    std::size_t length;
    int code;  // 0: written
  } rows[] = {
      {1, 0},
      {245, 0},
      {246, 0},
      {static_cast<std::size_t>(most), 0},
      {static_cast<std::size_t>(most) + 1, ENAMETOOLONG},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.length);
    const fs::path file = folder.path() / std::string(row.length, 'n');
    int code = 0;
    try {
      platform::writeFileAtomically(file.string(), "Inhalt");
    } catch (const platform::FileError& e) {
      code = e.Code;
    }
    EXPECT_EQ(code, row.code);
    EXPECT_EQ(namesIn(folder.path()), row.code ? std::set<std::string>{} : std::set<std::string>{file.filename()});
    if (row.code == 0) {
      EXPECT_EQ(contentOf(file), "Inhalt");
    }
    std::error_code tooLong;
    fs::remove(file, tooLong);
  }
}

// The names the earlier writers used beside the target, a user's files and
// links among them, stay as they are; a target that is a link is replaced by
// the file, and the file it led to stays.
TEST(WholeFileWrite, NoFileThatIsThereIsTouchedButTheTarget) {
  platform::test::TestFolder folder("qor_whole_");
  const fs::path dir = folder.path();
  const fs::path own = dir / "eigen.txt";
  std::ofstream(own) << "des Benutzers";
  std::ofstream(dir / "bericht.pdf.tmp") << "des Benutzers .tmp";
  std::ofstream(dir / "bericht.pdf.tmpAb12Cd") << "des Benutzers .tmpAb12Cd";
  fs::create_symlink(own, dir / "bericht.pdf.tmpXy34Ef");
  const fs::path linked = dir / "verweis.pdf";
  fs::create_symlink(own, linked);

  platform::writeFileAtomically((dir / "bericht.pdf").string(), "Bericht");
  platform::writeFileAtomically(linked.string(), "neu");

  EXPECT_EQ(contentOf(dir / "bericht.pdf"), "Bericht");
  EXPECT_EQ(contentOf(dir / "bericht.pdf.tmp"), "des Benutzers .tmp");
  EXPECT_EQ(contentOf(dir / "bericht.pdf.tmpAb12Cd"), "des Benutzers .tmpAb12Cd");
  EXPECT_EQ(fs::read_symlink(dir / "bericht.pdf.tmpXy34Ef"), own);
  EXPECT_FALSE(fs::is_symlink(linked));
  EXPECT_EQ(contentOf(linked), "neu");
  EXPECT_EQ(contentOf(own), "des Benutzers");
  EXPECT_EQ(namesIn(dir), (std::set<std::string>{"eigen.txt", "bericht.pdf", "bericht.pdf.tmp", "bericht.pdf.tmpAb12Cd",
                                                 "bericht.pdf.tmpXy34Ef", "verweis.pdf"}));
}

// A disk that is full before the first byte or fills during the write: the
// old file stays whole, the reason is the system's, nothing is left beside.
TEST(WholeFileWrite, AFailedWriteLeavesTheOldFileWholeAndNothingBeside) {
  platform::test::TestFolder folder("qor_whole_");
  const fs::path file = folder.path() / "projekt.json";
  const std::string old(10000, 'a');
  const std::string bytes(20000, 'b');
  const struct {
    const char* what;
    std::optional<std::size_t> bytesTaken;
    bool onTheFile;
  } rows[] = {
      {"before the first byte, the folder", std::nullopt, false},
      {"before the first byte, the file", std::nullopt, true},
      {"half way, the folder", 12345, false},
      {"half way, the file", 1, true},
      {"after the last byte", 20000, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    platform::writeFileAtomically(file.string(), old);
    const std::string place = row.onTheFile ? file.string() : folder.path().string() + "/";
    int code = 0;
    {
      std::optional<platform::WriteFailureScope> full;
      if (row.bytesTaken)
        full.emplace(place, ENOSPC, *row.bytesTaken);
      else
        full.emplace(place, ENOSPC);
      try {
        platform::writeFileAtomically(file.string(), bytes);
      } catch (const platform::FileError& e) {
        code = e.Code;
        EXPECT_EQ(e.Path, file.string());
      }
    }
    EXPECT_EQ(code, ENOSPC);
    EXPECT_EQ(contentOf(file), old);
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"projekt.json"});
  }
  // Without the scope the write goes through.
  platform::writeFileAtomically(file.string(), bytes);
  EXPECT_EQ(contentOf(file), bytes);
}

// A writer that takes nothing but a name (Qt's printer opens it anew and
// truncates it) writes into memory, whatever the file system holds.
TEST(WholeFileWrite, AWriterByNameWritesIntoMemoryFromWhereTheBytesGoTheOneWay) {
  platform::test::TestFolder folder("qor_whole_");
  const platform::MemoryFile pages;
  ASSERT_EQ(pages.error(), 0);
  for (const std::string text : {"erster langer Druck", "zweiter"}) {
    std::ofstream out(pages.name(), std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    ASSERT_TRUE(out) << pages.name();
    EXPECT_EQ(pages.bytes(), text);
  }
  platform::writeFileAtomically((folder.path() / "druck.pdf").string(), pages.bytes());
  EXPECT_EQ(contentOf(folder.path() / "druck.pdf"), "zweiter");
}

// The user's umask while it lives.
class UmaskScope {
 public:
  explicit UmaskScope(mode_t mask) : before_(::umask(mask)) {}
  ~UmaskScope() { ::umask(before_); }
  UmaskScope(const UmaskScope&) = delete;
  UmaskScope& operator=(const UmaskScope&) = delete;

 private:
  mode_t before_;
};

struct stat statOf(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
  return st;
}

// A new file is as private as the user's umask makes every new file: a file
// the shell makes under the same umask gets the same mode.
TEST(WholeFileWrite, ANewFileGetsTheModeTheUmaskLeaves) {
  platform::test::TestFolder folder("qor_whole_");
  const struct {
    mode_t umask;
    mode_t mode;
  } rows[] = {{077, 0600}, {022, 0644}, {002, 0664}, {027, 0640}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.umask));
    const fs::path file = folder.path() / ("neu" + std::to_string(row.umask) + ".json");
    {
      const UmaskScope mask(row.umask);
      platform::writeFileAtomically(file.string(), "Inhalt");
    }
    EXPECT_EQ(statOf(file).st_mode & 07777, row.mode);
    EXPECT_EQ(contentOf(file), "Inhalt");
  }
}

// A file written anew keeps its mode whatever the umask, special bits
// included, and, written by root, its owner and group: another user's file
// stays his, readable by him as before.
TEST(WholeFileWrite, AReplacedFileKeepsItsModeAndOwner) {
  platform::test::TestFolder folder("qor_whole_");
  const bool asRoot = ::geteuid() == 0;
  constexpr uid_t kNobody = 65534;
  const struct {
    const char* what;
    mode_t mode;
    bool foreign;  // nobody's (root alone can make it so)
  } rows[] = {
      {"a private file under a lax umask", 0600, false},
      {"a shared file under a strict umask", 0664, false},
      {"another user's private file", 0600, true},
      {"another user's program with its set-group bit", 02750, true},
  };
  const UmaskScope mask(077);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.foreign && !asRoot) continue;
    const fs::path file = folder.path() / "projekt.json";
    fs::remove(file);
    platform::writeFileAtomically(file.string(), "alt");
    if (row.foreign) {
      ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(::chmod(file.c_str(), row.mode), 0);
    const struct stat before = statOf(file);

    platform::writeFileAtomically(file.string(), "neu");

    const struct stat after = statOf(file);
    EXPECT_NE(after.st_ino, before.st_ino) << "written anew, by a rename";
    EXPECT_EQ(after.st_mode & 07777, row.mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(contentOf(file), "neu");
  }
  if (!asRoot) GTEST_SKIP() << "another user's file needs root to make";
}

// A user who may not give a file away replaces another user's file in a
// folder he may write as his own: the write goes through all the same.
TEST(WholeFileWrite, AReplacedFileThatCannotBeGivenAwayIsTheWritersOwn) {
  if (::geteuid() != 0) GTEST_SKIP() << "runs as another user, which needs root";
  platform::test::TestFolder folder("qor_whole_");
  constexpr uid_t kNobody = 65534;
  const fs::path file = folder.path() / "projekt.json";
  platform::writeFileAtomically(file.string(), "alt");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(::chown(folder.path().c_str(), kNobody, kNobody), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int status = 1;
    if (::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
        ::setresuid(kNobody, kNobody, kNobody) == 0) {
      try {
        platform::writeFileAtomically(file.string(), "neu");
        status = 0;
      } catch (const platform::FileError&) {
        status = 2;
      }
    }
    ::_exit(status);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  const struct stat after = statOf(file);
  EXPECT_EQ(after.st_uid, kNobody);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(contentOf(file), "neu");
}

}  // namespace
