// A name given for writing writes a plain file at that name, or nothing: what
// stands there that is no plain file (a device, a pipe, a socket, a folder),
// also at the end of a link, is refused before anything is made, as are a link
// that leads nowhere, links in a loop and a link to a process's open file; the
// name is left as it was. A file made gets the umask's mode, or the mode of
// the plain file it replaces, never another kind of file's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "AboutBox.h"
#include "AtomicFile.h"
#include "Exception.h"
#include "ProfileFile.h"
#include "TMemoryStream.h"
#include "TStringList.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// What stands at a name, as far as a write could change it.
struct Standing {
  mode_t mode = 0;  // of the entry itself; 0: nothing
  std::string link;
  std::string content;
  bool operator==(const Standing&) const = default;
};

Standing standing(const fs::path& name) {
  Standing s;
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) return s;
  s.mode = st.st_mode;
  std::error_code error;
  if (S_ISLNK(st.st_mode)) s.link = fs::read_symlink(name, error).string();
  if (S_ISREG(st.st_mode)) s.content = platform::readWholeFile(name.string());
  return s;
}

mode_t modeOf(const fs::path& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0 ? st.st_mode : 0;
}

// A socket file bound at the name; it stays when the socket closes.
void makeSocket(const fs::path& name) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(name.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, name.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  ::close(fd);
}

// The writers of a name a user, ETS2 or the settings give, each from bytes to the name; each throws where it fails.
struct Writer {
  const char* what;
  std::function<void(const std::string& name)> write;
};

const Writer kWriters[] = {
    {"the whole-file writer", [](const std::string& name) { platform::writeFileAtomically(name, "neu"); }},
    {"a memory stream's save",
     [](const std::string& name) {
       TMemoryStream stream;
       stream.assign("neu");
       stream.SaveToFile(name);
     }},
    {"a text list's save",
     [](const std::string& name) {
       TStringList lines;
       lines.SetText("neu");
       lines.SaveToFile(name);
     }},
    {"a settings file's value",
     [](const std::string& name) { platform::ProfileFile(name).writeString("Options", "Wert", "neu"); }},
    {"the about box's report", [](const std::string& name) { platform::saveAboutReport(name, "neu"); }},
};

TEST(WriteTarget, WhatIsNoPlainFileAtTheNameOrAtItsLinksEndIsRefusedAndLeftAsItWas) {
  platform::test::TestFolder folder("qor_target_");
  const fs::path d = folder.path();
  fs::create_directory(d / "ordner");
  ASSERT_EQ(::mkfifo((d / "rohr").c_str(), 0600), 0);
  makeSocket(d / "sock");
  // A plain file this process holds open: /proc/self/fd/N leads to it, as /dev/stdin to standard input.
  platform::writeFileAtomically((d / "offen").string(), "offen");
  const int open = ::open((d / "offen").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(open, 0);
  const struct {
    const char* what;
    std::function<void(const fs::path& name)> make;
    int code;
  } targets[] = {
      {"a link to /dev/null", [](const fs::path& n) { fs::create_symlink("/dev/null", n); }, ENXIO},
      {"a link to /dev/zero", [](const fs::path& n) { fs::create_symlink("/dev/zero", n); }, ENXIO},
      {"a link to a pipe", [&](const fs::path& n) { fs::create_symlink(d / "rohr", n); }, ENXIO},
      {"a link to a socket", [&](const fs::path& n) { fs::create_symlink(d / "sock", n); }, ENXIO},
      {"a link to a link to a pipe",
       [&](const fs::path& n) {
         fs::create_symlink(d / "rohr", d / "zwischen");
         fs::create_symlink("zwischen", n);
       },
       ENXIO},
      {"a link that leads nowhere", [&](const fs::path& n) { fs::create_symlink(d / "fehlt", n); }, ENXIO},
      {"a link into a file in a folder that is not there",
       [&](const fs::path& n) { fs::create_symlink(d / "fehlt" / "x", n); }, ENXIO},
      {"links in a loop",
       [&](const fs::path& n) {
         fs::create_symlink(d / "kreis", n);
         fs::create_symlink(n, d / "kreis");
       },
       ELOOP},
      {"a link to a folder", [&](const fs::path& n) { fs::create_symlink(d / "ordner", n); }, EISDIR},
      {"a link to a process's open file",
       [&](const fs::path& n) { fs::create_symlink("/proc/self/fd/" + std::to_string(open), n); }, ENXIO},
      {"a link to /dev/fd/N", [&](const fs::path& n) { fs::create_symlink("/dev/fd/" + std::to_string(open), n); },
       ENXIO},
      {"a pipe", [](const fs::path& n) { ASSERT_EQ(::mkfifo(n.c_str(), 0600), 0); }, ENXIO},
      {"a socket", [](const fs::path& n) { makeSocket(n); }, ENXIO},
      {"a folder", [](const fs::path& n) { fs::create_directory(n); }, EISDIR},
  };
  const std::set<std::string> kept = namesIn(d);
  for (const auto& target : targets) {
    SCOPED_TRACE(target.what);
    const fs::path name = d / "ziel";
    target.make(name);
    const Standing before = standing(name);
    EXPECT_EQ(platform::writeTargetFailure(name.string()), target.code);
    for (const Writer& writer : kWriters) {
      SCOPED_TRACE(writer.what);
      int code = 0;
      bool thrown = false;
      try {
        writer.write(name.string());
      } catch (const platform::FileError& e) {
        thrown = true;
        code = e.Code;
      } catch (const Exception&) {
        thrown = true;
      }
      EXPECT_TRUE(thrown);
      if (std::string(writer.what) == "the whole-file writer") {
        EXPECT_EQ(code, target.code);
      }
      EXPECT_EQ(standing(name), before) << "the name is as it was";
    }
    std::error_code error;
    fs::remove_all(name, error);
    fs::remove(d / "zwischen", error);
    fs::remove(d / "kreis", error);
    EXPECT_EQ(namesIn(d), kept) << "nothing is left beside";
  }
  EXPECT_EQ(standing(d / "rohr").mode & S_IFMT, S_IFIFO);
  EXPECT_EQ(platform::readWholeFile((d / "offen").string()), "offen");
  ::close(open);
  struct stat null {};
  ASSERT_EQ(::stat("/dev/null", &null), 0);
  EXPECT_TRUE(S_ISCHR(null.st_mode));
}

// A new file gets the mode the umask leaves; a plain file replaced, also one a link leads to (the link then makes
// room for the file), keeps its mode; the file a link led to stays as it was.
TEST(WriteTarget, AFileMadeTakesTheUmasksModeOrThatOfThePlainFileItReplaces) {
  platform::test::TestFolder folder("qor_target_");
  const fs::path d = folder.path();
  const mode_t umask = ::umask(027);
  const struct {
    const char* what;
    std::function<void(const fs::path& name)> make;
    mode_t mode;
  } targets[] = {
      {"a new name", [](const fs::path&) {}, 0640},
      {"a plain file of mode 0604",
       [](const fs::path& n) {
         platform::writeFileAtomically(n.string(), "alt");
         fs::permissions(n, static_cast<fs::perms>(0604));
       },
       0604},
      {"a link to a plain file of mode 0600",
       [&](const fs::path& n) {
         platform::writeFileAtomically((d / "eigen").string(), "alt");
         fs::permissions(d / "eigen", static_cast<fs::perms>(0600));
         fs::create_symlink(d / "eigen", n);
       },
       0600},
  };
  for (const auto& target : targets) {
    SCOPED_TRACE(target.what);
    for (const Writer& writer : kWriters) {
      SCOPED_TRACE(writer.what);
      const fs::path name = d / "ziel";
      std::error_code error;
      fs::remove(name, error);
      fs::remove(d / "eigen", error);
      target.make(name);
      EXPECT_EQ(platform::writeTargetFailure(name.string()), 0);
      EXPECT_NO_THROW(writer.write(name.string()));
      EXPECT_EQ(modeOf(name), S_IFREG | target.mode);
      EXPECT_NE(platform::readWholeFile(name.string()).find("neu"), std::string::npos);
      if (fs::exists(d / "eigen")) {
        EXPECT_EQ(platform::readWholeFile((d / "eigen").string()), "alt");
      }
    }
  }
  ::umask(umask);
}

}  // namespace
