// A settings file's cost follows its size, whatever its shape: a file near its
// bound of empty lines, of keys without a value, of one-letter sections, of
// many sections or keys, or of one long line is read, looked up key by key,
// checked for its doubts and written within seconds and a small multiple of
// its size in memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "AtomicFile.h"
#include "Exception.h"
#include "ProfileFile.h"
#include "SaidInAChild.h"
#include "TestFolder.h"

namespace platform {
namespace {

// Far more than any case takes, on a loaded machine and in the sanitizers' build too.
constexpr std::chrono::seconds kPatience{30};
// The memory a read and a write may take beyond what the process holds, as a multiple of the file's bound.
constexpr std::size_t kMemoryPerByte = 16;

// The text of the file: the head, then the piece again and again while the file stays room bytes below its bound,
// then the tail.
std::string nearTheBound(const std::string& head, const std::string& piece, const std::string& tail,
                         std::size_t room = 64) {
  std::string text = head;
  text.reserve(kProfileFileMaxBytes);
  while (text.size() + piece.size() + tail.size() + room <= kProfileFileMaxBytes) text += piece;
  return text + tail;
}

// What the use of the file comes to, said by the use, or "failed: " and why. It runs in a process of its own, with
// an address space only so much larger than it holds now (but in the address sanitizer's build, which reserves more
// than any such bound leaves), so that a use that costs without bound is ended and said as such.
std::string usedWithin(const std::function<std::string()>& use) {
  return test::saidInAChild(
      [&use] {
        if (!test::kAddressSanitizer && !test::limitAddressSpace(kMemoryPerByte * kProfileFileMaxBytes))
          return std::string("failed: no limit");
        return use();
      },
      kPatience);
}

// How many of the numbered sections or keys a file read once gives as written, each looked up by its name.
std::string everyOneFound(const std::string& path, std::size_t count, bool sections) {
  ProfileReader reader;
  const ProfileSnapshot& file = reader.file(path);
  std::size_t found = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    // Another case than the file's: the look-up is without regard to it.
    const std::string value = sections ? file.readString("S" + n, "K", "") : file.readString("OPTIONS", "K" + n, "");
    found += value == n ? 1 : 0;
  }
  return std::to_string(found) + " found";
}

TEST(ProfileFileShapeTest, AFileNearItsBoundIsReadLookedUpAndWrittenWhateverItsShape) {
  test::TestFolder folder("qor_ini_shape_");
  const std::string path = (folder.path() / "qoredit.ini").string();
  std::string manySections, manyKeys = "[Options]\n", sectionsTwice;
  std::size_t sectionCount = 0, keyCount = 0, twiceCount = 0;
  for (; manySections.size() + 64 < kProfileFileMaxBytes; ++sectionCount) {
    const std::string n = std::to_string(sectionCount);
    manySections += "[s" + n + "]\nk=" + n + "\n";
  }
  for (; manyKeys.size() + 64 < kProfileFileMaxBytes; ++keyCount) {
    const std::string n = std::to_string(keyCount);
    manyKeys += "k" + n + "=" + n + "\n";
  }
  for (; sectionsTwice.size() + 64 < kProfileFileMaxBytes; ++twiceCount) {
    const std::string n = std::to_string(twiceCount);
    sectionsTwice += "[" + n + "]\n[" + n + "]\n";
  }
  // Empty lines in UTF-16, as many as leave the file near its bound.
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string(kProfileFileMaxBytes / 2 - 64, '\n') + "[Options]\nx=1\n") {
    utf16 += c;
    utf16 += '\0';
  }
  // Reads the key x of [Options], writes y=2 into it and says what it read, what the file then holds for y and
  // by how many bytes the write made it larger.
  const auto readAndWrite = [&](const std::string& section, const std::string& key) {
    return [&path, section, key] {
      const std::string before = readWholeFile(path);
      std::string said = ProfileReader().file(path).readString(section, key, "none");
      const ProfileDoubts doubts = ProfileFile(path).doubts();
      for (const AnsiString& repeated : doubts.repeatedSections) said += " [" + repeated + "]";
      ProfileFile(path).writeString(section, "y", "2");
      said += " y=" + ProfileFile(path).readString(section, "y", "none");
      return said + " +" + std::to_string(readWholeFile(path).size() - before.size());
    };
  };
  const struct {
    const char* what;
    std::string text;
    std::function<std::string()> use;
    std::string said;
  } cases[] = {
      {"empty lines", nearTheBound("", "\n", "[Options]\nx=1\n"), readAndWrite("Options", "x"), "1 y=2 +4"},
      {"empty lines ended by CR alone", nearTheBound("", "\r", "[Options]\rx=1\r"), readAndWrite("options", "X"),
       "1 y=2 +4"},
      {"empty lines ended by CR LF", nearTheBound("", "\r\n", "[Options]\r\nx=1\r\n"), readAndWrite("Options", "x"),
       "1 y=2 +5"},
      {"keys without a value", nearTheBound("[Options]\n", "x=\n", ""), readAndWrite("Options", "x"), " y=2 +4"},
      {"one-letter sections", nearTheBound("", "[a]\n", ""), readAndWrite("A", "x"), "none [a] y=2 +4"},
      {"one long line", "[Options]\nx=" + std::string(kProfileFileMaxBytes - 64, 'A') + "\n",
       [&] {
         const std::string value = ProfileReader().file(path).readString("Options", "x", "");
         ProfileFile(path).writeString("Options", "y", "2");
         return std::to_string(value.size()) + " y=" + ProfileFile(path).readString("Options", "y", "none");
       },
       std::to_string(kProfileFileMaxBytes - 64) + " y=2"},
      {"empty lines in UTF-16", utf16, readAndWrite("Options", "x"), "1 y=2 +8"},
      {"many sections, each looked up", manySections, [&] { return everyOneFound(path, sectionCount, true); },
       std::to_string(sectionCount) + " found"},
      {"many keys in one section, each looked up", manyKeys, [&] { return everyOneFound(path, keyCount, false); },
       std::to_string(keyCount) + " found"},
      {"many keys in one section, read as one", manyKeys,
       [&] {
         const ProfileSection options = ProfileReader().file(path).section("Options");
         return options.readString("k0", "") + " " + options.readString("K" + std::to_string(keyCount - 1), "");
       },
       "0 " + std::to_string(keyCount - 1)},
      {"many sections written twice", sectionsTwice,
       [&] { return std::to_string(ProfileFile(path).doubts().repeatedSections.size()) + " twice"; },
       std::to_string(twiceCount) + " twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_LE(c.text.size(), kProfileFileMaxBytes);
    writeFileAtomically(path, c.text);
    EXPECT_EQ(usedWithin(c.use), c.said);
  }
}

}  // namespace
}  // namespace platform
