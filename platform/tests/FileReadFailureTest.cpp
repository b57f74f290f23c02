// A file the user named is read whole only when it is a plain file within its
// bound; every other case is the system's reason, never a wait, never a file
// read into memory beyond the bound. A read-failure scope makes a read fail as
// a file without permission or a failing disk does, also for tests that run
// as root.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "AtomicFile.h"
#include "PipeRelease.h"
#include "ProfileFile.h"
#include "TMemoryStream.h"
#include "TStringList.h"
#include "TestFolder.h"

namespace fs = std::filesystem;

namespace {

// The code with which the bounded read fails, 0 when it reads; what it read.
int boundedReadCode(const std::string& path, std::uintmax_t limit, std::string* read = nullptr) {
  try {
    const std::string bytes = platform::readNamedFile(path, limit);
    if (read) *read = bytes;
    return 0;
  } catch (const platform::FileError& e) {
    EXPECT_EQ(e.Path, path);
    return e.Code;
  }
}

}  // namespace

TEST(FileReadFailure, BoundedReadTakesOnlyAPlainFileWithinItsBound) {
  platform::test::TestFolder folder("qor_reads_");
  const std::string base = folder.path().string();
  platform::writeFileAtomically(base + "/zehn", "0123456789");
  platform::writeFileAtomically(base + "/leer", "");
  fs::create_directories(base + "/ordner");
  fs::create_symlink(base + "/schleife", base + "/schleife");
  fs::create_symlink(base + "/zehn", base + "/verweis");
  ASSERT_EQ(::mkfifo((base + "/rohr").c_str(), 0600), 0);
  platform::test::PipeRelease release;
  release.watch(base + "/rohr");
  const struct {
    const char* what;
    std::string path;
    std::uintmax_t limit;
    int code;
  } cases[] = {
      {"a file at its bound", base + "/zehn", 10, 0},
      {"an empty file", base + "/leer", 0, 0},
      {"a link to a file", base + "/verweis", 10, 0},
      {"a file one byte beyond its bound", base + "/zehn", 9, EFBIG},
      {"a folder", base + "/ordner", 1000, EISDIR},
      {"a folder named with a slash", base + "/ordner/", 1000, EISDIR},
      {"a link loop", base + "/schleife", 1000, ELOOP},
      // Read as a file, a pipe without a writer would wait for ever.
      {"a pipe", base + "/rohr", 1000, ENXIO},
      {"a device", "/dev/zero", 1000, ENXIO},
      {"no file", base + "/fehlt", 1000, ENOENT},
      {"a file in place of a folder", base + "/zehn/unter", 1000, ENOTDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string read = "vorher";
    EXPECT_EQ(boundedReadCode(c.path, c.limit, &read), c.code);
    if (c.code == 0) {
      EXPECT_EQ(read, c.limit == 0 ? "" : "0123456789");
    }
  }
  EXPECT_FALSE(release.released()) << "a read waited in the pipe";
}

// Either scope, on the file or on its folder, fails every read of it with its
// code until it ends; a read of another place, and every write, go on.
TEST(FileReadFailure, ScopeFailsTheReadsOfItsFileOrFolderAlone) {
  platform::test::TestFolder folder("qor_reads_");
  const std::string base = folder.path().string();
  fs::create_directories(base + "/da");
  platform::writeFileAtomically(base + "/da/datei", "Inhalt");
  platform::writeFileAtomically(base + "/andere", "andere");
  for (const std::string& place : {base + "/da/datei", base + "/da", base + "/da/"}) {
    for (const int code : {EACCES, EIO}) {
      SCOPED_TRACE(place + " " + std::to_string(code));
      {
        platform::ReadFailureScope scope(place, code);
        EXPECT_EQ(boundedReadCode(base + "/da/datei", 100), code);
        std::string out = "vorher";
        EXPECT_FALSE(platform::tryReadWholeFile(base + "/da/datei", out));
        EXPECT_EQ(errno, code);
        EXPECT_EQ(out, "");
        try {
          platform::readWholeFile(base + "/da/datei");
          ADD_FAILURE() << "read";
        } catch (const platform::FileError& e) {
          EXPECT_EQ(e.Code, code);
        }
        EXPECT_EQ(platform::readWholeFile(base + "/andere"), "andere");
        // A file beyond its bound is refused before a byte of it is read.
        EXPECT_EQ(boundedReadCode(base + "/da/datei", 5), EFBIG);
        EXPECT_EQ(platform::folderWriteFailure(base + "/da"), 0);
        platform::writeFileAtomically(base + "/da/datei", "Inhalt");
      }
      EXPECT_EQ(platform::readNamedFile(base + "/da/datei", 100), "Inhalt");
    }
  }
}

namespace {

// The file as it is: its type and size.
std::string fileState(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "none";
  return std::to_string(st.st_mode & S_IFMT) + " " + std::to_string(st.st_size);
}

// A read that let a file beyond its bound through would read it whole, two gigabytes for the largest bound: once
// the patience has passed while the read runs, the file is cut to nothing, so that such a read ends within seconds
// and its test fails.
class CutWhenLate {
 public:
  CutWhenLate(std::string file, std::chrono::milliseconds patience)
      : file_(std::move(file)), thread_([this, patience] {
          std::unique_lock lock(mutex_);
          if (!ended_.wait_for(lock, patience, [this] { return done_; })) cut_ = ::truncate(file_.c_str(), 0) == 0;
        }) {}
  ~CutWhenLate() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    ended_.notify_all();
    thread_.join();
  }
  CutWhenLate(const CutWhenLate&) = delete;
  CutWhenLate& operator=(const CutWhenLate&) = delete;
  bool cut() const { return cut_; }

 private:
  std::string file_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::atomic<bool> cut_{false};
  std::thread thread_;
};

// Counts the opens of one file, whatever kind it is, as the system reports them.
class OpenCount {
 public:
  explicit OpenCount(const std::string& file) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0 && ::inotify_add_watch(fd_, file.c_str(), IN_OPEN) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~OpenCount() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenCount(const OpenCount&) = delete;
  OpenCount& operator=(const OpenCount&) = delete;
  bool watching() const { return fd_ >= 0; }
  // The opens since the last call.
  int taken() {
    int opens = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = ::read(fd_, events, sizeof events)) > 0;) {
      for (const char* at = events; at < events + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->mask & IN_OPEN) ++opens;
        at += sizeof(inotify_event) + event->len;
      }
    }
    return opens;
  }

 private:
  int fd_;
};

}  // namespace

// A file beyond its bound is refused with its size and the bound, as the
// system tells them, before a byte of it is read; the bound itself reads.
TEST(FileReadFailure, AFileBeyondItsBoundIsRefusedWithItsSizeAndTheBound) {
  platform::test::TestFolder folder("qor_reads_");
  const std::string file = folder.path().string() + "/gross";
  platform::writeFileAtomically(file, "Anfang");
  std::filesystem::resize_file(file, 5000);
  EXPECT_EQ(platform::readNamedFile(file, 5000).size(), 5000u);
  try {
    platform::readNamedFile(file, 4999);
    ADD_FAILURE() << "read";
  } catch (const platform::FileError& e) {
    EXPECT_EQ(e.Code, EFBIG);
    EXPECT_EQ(e.Size, 5000u);
    EXPECT_EQ(e.Limit, 4999u);
    EXPECT_TRUE(e.beyondLimit());
  }
  // Any other refusal has no size.
  try {
    platform::readNamedFile(folder.path().string(), 4999);
    ADD_FAILURE() << "read";
  } catch (const platform::FileError& e) {
    EXPECT_EQ(e.Code, EISDIR);
    EXPECT_FALSE(e.beyondLimit());
  }
}

// Every read of a file that the user, ETS2 or the settings name, whatever
// form it takes, refuses a named pipe (never waiting for a writer), a device
// (never reading it without end) and a file beyond the bound of its kind, with
// the system's reason; nothing is read, and the file stays as it was, also
// where a settings write would replace it.
TEST(FileReadFailure, EveryReadOfANamedFileRefusesAPipeADeviceAndAFileBeyondItsBound) {
  platform::test::TestFolder folder("qor_reads_");
  const std::string base = folder.path().string();
  struct Reader {
    const char* what;
    std::uintmax_t bound;
    // The reader's refusal: the system's error number; 0 when it read.
    std::function<int(const std::string& path)> code;
  };
  const auto thrown = [](const std::function<void()>& read) {
    try {
      read();
      return 0;
    } catch (const platform::FileError& e) {
      return e.Code;
    }
  };
  const Reader readers[] = {
      {"readNamedFile", 100,
       [&](const std::string& path) { return thrown([&] { platform::readNamedFile(path, 100); }); }},
      {"tryReadNamedFile", 100,
       [](const std::string& path) {
         std::string out = "vorher";
         const bool read = platform::tryReadNamedFile(path, out, 100);
         const int code = errno;
         EXPECT_TRUE(out.empty()) << out.size() << " bytes read";
         return read ? 0 : code;
       }},
      {"readNamedFileIfPresent", 100,
       [&](const std::string& path) {
         std::string out = "vorher";
         const int code = thrown([&] { EXPECT_TRUE(platform::readNamedFileIfPresent(path, out, 100)); });
         EXPECT_TRUE(out.empty()) << out.size() << " bytes read";
         return code;
       }},
      {"TMemoryStream::LoadFromFile", static_cast<std::uintmax_t>(INT_MAX),
       [&](const std::string& path) {
         TMemoryStream stream;
         stream.assign("vorher");
         const int code = thrown([&] { stream.LoadFromFile(path); });
         // Compared, never printed: a read that went past the bound holds gigabytes.
         EXPECT_TRUE(stream.str() == "vorher")
             << "a failed load keeps the content, not " << stream.str().size() << " bytes";
         return code;
       }},
      {"TStringList::LoadFromFile", static_cast<std::uintmax_t>(INT_MAX),
       [&](const std::string& path) {
         TStringList list;
         return thrown([&] { list.LoadFromFile(path); });
       }},
      {"a settings file", platform::kProfileFileMaxBytes,
       [&](const std::string& path) {
         platform::ProfileFile settings(path);
         EXPECT_EQ(settings.readString("Options", "ToolAccess", "voreingestellt"), "voreingestellt");
         EXPECT_FALSE(settings.hasSection("Options"));
         // A file that cannot be read is never replaced by a write.
         EXPECT_THROW(settings.writeString("Options", "ToolAccess", "1"), Exception);
         return settings.readFailure();
       }},
  };
  const std::string pipe = base + "/rohr", device = base + "/geraet";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  platform::test::PipeRelease release;
  release.watch(pipe);
  // A pipe's name is looked at before it is opened: an open, even one that does not wait, would let a writer that
  // waits in the pipe go on.
  OpenCount pipeOpens(pipe);
  ASSERT_TRUE(pipeOpens.watching());
  // A device that ends at once: a reader that took it for a file would not read two gigabytes of /dev/zero.
  std::filesystem::create_symlink("/dev/null", device);
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.what);
    const std::string large = base + "/gross";
    platform::writeFileAtomically(large, "[Options]\nToolAccess=1\n");
    const int fd = ::open(large.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(reader.bound + 1)), 0);
    ::close(fd);
    for (const auto& [path, code] : {std::pair{pipe, ENXIO}, std::pair{device, ENXIO}, std::pair{large, EFBIG}}) {
      SCOPED_TRACE(path);
      const std::string before = fileState(path);
      {
        const CutWhenLate cut(large, std::chrono::seconds(3));
        EXPECT_EQ(reader.code(path), code);
        EXPECT_FALSE(cut.cut()) << "the read went on until the file was cut";
      }
      EXPECT_EQ(fileState(path), before);
    }
    EXPECT_EQ(pipeOpens.taken(), 0) << "the pipe was opened";
  }
  EXPECT_FALSE(release.released()) << "a read waited in the pipe";
}
