// A whole-file write goes through a temporary file of its own, made new in
// the target's folder and renamed over the target: every name the folder
// takes can be written, no file that is there is touched but the target, and
// a write that fails leaves the target as it was and nothing beside it.
#include <gtest/gtest.h>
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

}  // namespace
