// ETS2's list of exported files is separated by blanks: a file whose path has
// one is named by a link without blanks in the first folder of the user's own
// that serves, and only there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Cp1252.h"
#include "Exception.h"
#include "FileNames.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the test's time, or removes it.
class EnvScope {
 public:
  EnvScope(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* before = std::getenv(name)) before_ = before;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~EnvScope() {
    if (before_)
      ::setenv(name_, before_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  EnvScope(const EnvScope&) = delete;
  EnvScope& operator=(const EnvScope&) = delete;

 private:
  const char* name_;
  std::optional<std::string> before_;
};

void makeFolder(const fs::path& folder, mode_t mode) {
  fs::create_directories(folder);
  ASSERT_EQ(::chmod(folder.c_str(), mode), 0) << folder;
}

void giveAway(const fs::path& path) { ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0) << path; }

std::string fileWithBlank(const fs::path& base, const std::string& name = "datei.qvp") {
  const fs::path folder = base / "mit Leerzeichen \xC3\xA4";
  fs::create_directories(folder);
  const std::string file = (folder / name).string();
  std::ofstream(file) << "das exportierte Gerät";
  return file;
}

std::string contentOf(const std::string& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ShortPathName, TheLinkLiesInTheFirstFolderOfTheUsersOwnThatServes) {
  enum class Where { Runtime, Fixed, Fresh };
  const std::string uid = std::to_string(::getuid());
  const struct Row {
    const char* what;
    const char* runtime;  // below the row's folder; none: the desktop gives none
    std::function<void(const fs::path& base)> prepare;
    Where where;
    bool asRoot;  // needs another user's folder
  } rows[] = {
      {"no runtime folder", nullptr, [](const fs::path&) {}, Where::Fixed, false},
      {"the runtime folder serves", "run", [](const fs::path& b) { makeFolder(b / "run", 0700); }, Where::Runtime,
       false},
      {"the runtime folder has a blank", "lauf zeit", [](const fs::path& b) { makeFolder(b / "lauf zeit", 0700); },
       Where::Fixed, false},
      {"the runtime folder does not exist", "nicht da", [](const fs::path&) {}, Where::Fixed, false},
      {"others may write into the runtime folder", "run", [](const fs::path& b) { makeFolder(b / "run", 0777); },
       Where::Fixed, false},
      {"the group may write into the runtime folder", "run", [](const fs::path& b) { makeFolder(b / "run", 0770); },
       Where::Fixed, false},
      {"the runtime folder lies in a folder its group may write", "offen/run",
       [](const fs::path& b) {
         makeFolder(b / "offen/run", 0700);
         makeFolder(b / "offen", 0775);
       },
       Where::Fixed, false},
      {"the runtime folder is another user's", "run",
       [](const fs::path& b) {
         makeFolder(b / "run", 0700);
         giveAway(b / "run");
       },
       Where::Fixed, true},
      {"others may read the program's folder in it", "run",
       [](const fs::path& b) {
         makeFolder(b / "run", 0700);
         makeFolder(b / "run/qoredit", 0755);
       },
       Where::Fixed, false},
      {"the program's folder in it is a link", "run",
       [](const fs::path& b) {
         makeFolder(b / "run", 0700);
         makeFolder(b / "privat", 0700);
         fs::create_directory_symlink(b / "privat", b / "run/qoredit");
       },
       Where::Fixed, false},
      {"the fixed folder is another user's", nullptr,
       [uid](const fs::path& b) {
         makeFolder(b / "tmp" / ("qoredit-" + uid), 0700);
         giveAway(b / "tmp" / ("qoredit-" + uid));
       },
       Where::Fresh, true},
      {"the fixed folder is a link", nullptr,
       [uid](const fs::path& b) {
         makeFolder(b / "privat", 0700);
         fs::create_directory_symlink(b / "privat", b / "tmp" / ("qoredit-" + uid));
       },
       Where::Fresh, false},
      {"others may write into the fixed folder", nullptr,
       [uid](const fs::path& b) { makeFolder(b / "tmp" / ("qoredit-" + uid), 0777); }, Where::Fresh, false},
      {"the group may read the fixed folder", nullptr,
       [uid](const fs::path& b) { makeFolder(b / "tmp" / ("qoredit-" + uid), 0750); }, Where::Fresh, false},
      {"the fixed folder is a file", nullptr,
       [uid](const fs::path& b) { std::ofstream(b / "tmp" / ("qoredit-" + uid)) << "x"; }, Where::Fresh, false},
  };
  platform::test::TestFolder folder("short_path_");
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.asRoot && ::getuid() != 0) continue;  // only root makes a folder of another user's
    const fs::path base = folder.path() / std::to_string(n++);
    makeFolder(base / "tmp", 0755);
    row.prepare(base);
    const std::string file = fileWithBlank(base);
    const EnvScope tmp("TMPDIR", (base / "tmp").string());
    const EnvScope runtime("XDG_RUNTIME_DIR",
                           row.runtime ? std::optional<std::string>((base / row.runtime).string()) : std::nullopt);
    AnsiString shortName;
    ASSERT_NO_THROW(shortName = platform::shortPathName(platform::programName(file)));
    EXPECT_EQ(shortName.find(' '), AnsiString::npos) << shortName;
    const fs::path linkFolder = fs::path(platform::systemName(shortName)).parent_path();
    switch (row.where) {
      case Where::Runtime:
        EXPECT_EQ(linkFolder, base / "run/qoredit");
        break;
      case Where::Fixed:
        EXPECT_EQ(linkFolder, base / "tmp" / ("qoredit-" + uid));
        break;
      case Where::Fresh:
        EXPECT_EQ(linkFolder.parent_path(), base / "tmp");
        EXPECT_EQ(linkFolder.filename().string().rfind("qoredit-" + uid + "-", 0), 0u) << linkFolder;
        break;
    }
    struct stat st {};
    ASSERT_EQ(::lstat(linkFolder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(contentOf(platform::systemName(shortName)), "das exportierte Gerät");
    // The next export of the file lists the same name.
    EXPECT_EQ(platform::shortPathName(platform::programName(file)), shortName);
  }
}

// A folder serves only where no other user can change the way to it: he
// could rename a folder on it away and put his own folder and link in its
// place, and the name handed to ETS2 would read his file. Every folder on the
// way belongs to the user or to root and no other user may write into it (a
// sticky folder aside, as /tmp), and no link on the way is another user's;
// else the next folder serves, and where none does the box names the part of
// the way and why.
TEST(ShortPathName, NoFolderServesWhoseWayAnotherUserCanChange) {
  // Root's link folders are named "qoredit-0".
  if (::getuid() != 0) GTEST_SKIP() << "only root makes folders and links of another user's";
  const struct Row {
    const char* what;
    const char* runtime;  // below the row's folder
    const char* tmp;      // below the row's folder
    std::function<void(const fs::path& base)> prepare;
    const char* linkFolder;  // below the row's folder; none: refused
    const char* named;       // the part of the way the box names when refused
    const char* reason;
  } rows[] = {
      {"the runtime folder lies in another user's folder", "fremd/run", "tmp",
       [](const fs::path& b) {
         makeFolder(b / "fremd/run", 0700);
         giveAway(b / "fremd");
       },
       "tmp/qoredit-0", nullptr, nullptr},
      {"the runtime folder is a link another user owns", "run-link", "tmp",
       [](const fs::path& b) {
         makeFolder(b / "run", 0700);
         fs::create_directory_symlink(b / "run", b / "run-link");
         giveAway(b / "run-link");
       },
       "tmp/qoredit-0", nullptr, nullptr},
      {"the runtime folder lies behind a link another user owns", "weg/run", "tmp",
       [](const fs::path& b) {
         makeFolder(b / "echt/run", 0700);
         fs::create_directory_symlink(b / "echt", b / "weg");
         giveAway(b / "weg");
       },
       "tmp/qoredit-0", nullptr, nullptr},
      {"the runtime folder lies in a folder every user may write", "offen/run", "tmp",
       [](const fs::path& b) {
         makeFolder(b / "offen/run", 0700);
         makeFolder(b / "offen", 0777);
       },
       "tmp/qoredit-0", nullptr, nullptr},
      {"the runtime folder lies in a sticky folder every user may write", "offen/run", "tmp",
       [](const fs::path& b) {
         makeFolder(b / "offen/run", 0700);
         makeFolder(b / "offen", 01777);
       },
       "offen/run/qoredit", nullptr, nullptr},
      {"the runtime folder is a link of the user's own, through ..", "run-link/../run", "tmp",
       [](const fs::path& b) {
         makeFolder(b / "run", 0700);
         fs::create_directory_symlink(b / "run", b / "run-link");
       },
       "run/qoredit", nullptr, nullptr},
      {"the temporary folder is another user's", "keins", "tmp", [](const fs::path& b) { giveAway(b / "tmp"); },
       nullptr, "tmp", "Grund: Der Ordner gehört einem anderen Benutzer."},
      {"the temporary folder is a link another user owns", "keins", "tmp-link",
       [](const fs::path& b) {
         fs::create_directory_symlink(b / "tmp", b / "tmp-link");
         giveAway(b / "tmp-link");
       },
       nullptr, "tmp-link", "Grund: Die Verknüpfung gehört einem anderen Benutzer."},
      {"the temporary folder lies in a folder every user may write", "keins", "offen/tmp",
       [](const fs::path& b) {
         makeFolder(b / "offen/tmp", 0755);
         makeFolder(b / "offen", 0777);
       },
       nullptr, "offen", "Grund: Andere Benutzer dürfen in den Ordner schreiben."},
      {"every user may write into the temporary folder", "keins", "tmp",
       [](const fs::path& b) { makeFolder(b / "tmp", 0777); }, nullptr, "tmp",
       "Grund: Andere Benutzer dürfen in den Ordner schreiben."},
      {"the group may write into the temporary folder", "keins", "tmp",
       [](const fs::path& b) { makeFolder(b / "tmp", 0775); }, nullptr, "tmp",
       "Grund: Andere Benutzer dürfen in den Ordner schreiben."},
      {"the temporary folder is sticky and every user may write into it", "keins", "tmp",
       [](const fs::path& b) { makeFolder(b / "tmp", 01777); }, "tmp/qoredit-0", nullptr, nullptr},
  };
  platform::test::TestFolder folder("short_path_");
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const fs::path base = folder.path() / std::to_string(n++);
    makeFolder(base / "tmp", 0755);
    row.prepare(base);
    const std::string file = fileWithBlank(base);
    const EnvScope tmp("TMPDIR", (base / row.tmp).string());
    const EnvScope runtime("XDG_RUNTIME_DIR", (base / row.runtime).string());
    if (row.linkFolder) {
      AnsiString shortName;
      ASSERT_NO_THROW(shortName = platform::shortPathName(platform::programName(file)));
      EXPECT_EQ(fs::weakly_canonical(fs::path(platform::systemName(shortName)).parent_path()),
                fs::weakly_canonical(base / row.linkFolder));
      EXPECT_EQ(contentOf(platform::systemName(shortName)), "das exportierte Gerät");
    } else {
      try {
        platform::shortPathName(platform::programName(file));
        ADD_FAILURE() << "a name was made";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message, platform::utf8ToCp1252("Die Datei kann ETS2 nicht ohne Leerzeichen genannt werden:\n" +
                                                    file + "\nKein Ordner dafür ist nutzbar:\n" +
                                                    (base / row.named).string() + "\n" + row.reason));
      }
      // Nothing was made on the way another user can change.
      EXPECT_FALSE(fs::exists(base / row.tmp / "qoredit-0"));
    }
    const bool runtimeServes = row.linkFolder && std::string_view(row.linkFolder).ends_with("/qoredit");
    EXPECT_EQ(fs::exists(base / row.runtime / "qoredit"), runtimeServes);
  }
}

// The folder as the file system names it: a letter beyond Windows-1252 is
// shown as it is, where the program's own text has '?'.
TEST(ShortPathName, WhereNoFolderServesTheBoxNamesTheFolderAndWhy) {
  platform::test::TestFolder folder("short_path_");
  const std::string file = fileWithBlank(folder.path());
  const struct {
    const char* temporary;
    bool folder;  // a folder there; else a file where it should be
    const char* reason;
  } rows[] = {
      {"tmp", false, "Grund: Ein Teil des Pfades ist eine Datei, kein Ordner."},
      {"tmp-\u0142", true, "Grund: Der Name des Ordners hat Zeichen außerhalb von Windows-1252."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.temporary);
    const fs::path temporary = folder.path() / row.temporary;
    if (row.folder)
      makeFolder(temporary, 0755);
    else
      std::ofstream(temporary) << "x";
    const EnvScope tmp("TMPDIR", temporary.string());
    const EnvScope runtime("XDG_RUNTIME_DIR", std::nullopt);
    const std::string shown = "Die Datei kann ETS2 nicht ohne Leerzeichen genannt werden:\n" + file +
                              "\nKein Ordner dafür ist nutzbar:\n" + temporary.string() + "\n" + row.reason;
    try {
      platform::shortPathName(platform::programName(file));
      ADD_FAILURE() << "a name was made";
    } catch (const platform::NameShowingException& e) {
      EXPECT_EQ(e.Message, platform::utf8ToCp1252(shown));
      EXPECT_EQ(e.ShownMessage, shown);
    }
  }
}

// The link's name is the file's without its blanks and control characters, and
// leads to that file even where a link of that name led elsewhere before; links
// whose file is gone go.
TEST(ShortPathName, TheLinkHasNoControlCharacterLeadsToItsFileAndOldLinksToNothingGo) {
  platform::test::TestFolder folder("short_path_");
  makeFolder(folder.path() / "tmp", 0755);
  const EnvScope tmp("TMPDIR", (folder.path() / "tmp").string());
  const EnvScope runtime("XDG_RUNTIME_DIR", std::nullopt);
  const std::string file = fileWithBlank(folder.path(),
                                         "a\tb\x7F"
                                         "c.qvp");
  const fs::path linkFolder = folder.path() / "tmp" / ("qoredit-" + std::to_string(::getuid()));
  makeFolder(linkFolder, 0700);
  const fs::path toNothing = linkFolder / "0123456789abcdef_weg.qvp";
  fs::create_symlink(folder.path() / "weg.qvp", toNothing);
  const fs::path other = folder.path() / "andere.qvp";
  std::ofstream(other) << "eine andere Datei";
  const fs::path toOther = linkFolder / "0123456789abcdef_andere.qvp";
  fs::create_symlink(other, toOther);

  const AnsiString shortName = platform::shortPathName(platform::programName(file));
  const fs::path link = platform::systemName(shortName);
  EXPECT_EQ(link.parent_path(), linkFolder);
  EXPECT_EQ(link.filename().string().substr(16), "_a_b_c.qvp");
  for (unsigned char c : shortName) EXPECT_GT(c, ' ') << shortName;
  EXPECT_FALSE(fs::is_symlink(toNothing)) << "a link whose file is gone stays";
  EXPECT_TRUE(fs::is_symlink(toOther)) << "a link to a file that is there went";

  // A link of the same name that leads to another file is not taken for it.
  fs::remove(link);
  fs::create_symlink(other, link);
  EXPECT_EQ(platform::shortPathName(platform::programName(file)), shortName);
  EXPECT_EQ(fs::read_symlink(link), fs::path(file));
  EXPECT_EQ(contentOf(link), "das exportierte Gerät");
}

}  // namespace
