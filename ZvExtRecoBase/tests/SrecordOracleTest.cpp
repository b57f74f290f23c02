// srec_cat and srec_cmp (package srecord) as an independent judge: records
// they write read into the same bytes, and the Intel-HEX this library writes
// holds, to them, the same bytes at the same addresses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "AtomicFile.h"
#include "RecoTestSupport.h"
#include "TCdiHexData.h"

namespace {

struct ByteRun {
  std::uint32_t address;
  std::uint32_t length;
};

unsigned char byteAt(std::uint32_t address) { return static_cast<unsigned char>((address * 2654435761u) >> 24); }

class SrecordOracle : public recotest::BoxesFixture {
 protected:
  std::filesystem::path dir;

  void SetUp() override {
    if (std::system("srec_cat -VERSion >/dev/null 2>&1") != 0) GTEST_SKIP() << "srec_cat is not installed";
    dir = std::filesystem::temp_directory_path() /
          ("recobase-srec-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }

  // srec_cat inputs for the runs: every run a binary file at its address.
  std::string inputsFor(const std::vector<ByteRun>& runs) {
    std::string inputs;
    for (const ByteRun& run : runs) {
      std::string bytes;
      for (std::uint32_t i = 0; i < run.length; ++i) bytes.push_back(static_cast<char>(byteAt(run.address + i)));
      const std::string file = (dir / ("run-" + std::to_string(run.address) + ".bin")).string();
      platform::writeFileAtomically(file, bytes);
      inputs += " '" + file + "' -binary -offset " + std::to_string(run.address);
    }
    return inputs;
  }

  int shell(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()); }
};

}  // namespace

TEST_F(SrecordOracle, SrecCatRecordsReadIntoExactlyTheirBytes) {
  const std::vector<ByteRun> runs = {{0x8000, 0x123}, {0x8131, 7}, {0x8F00, 0x100}};
  const std::string records = (dir / "records.s19").string();
  ASSERT_EQ(shell("srec_cat" + inputsFor(runs) + " -o '" + records +
                  "' -motorola -address-length=2 -Output_Block_Size=16 -header HDR -execution-start-address 0"
                  " -disable=data-count -line-termination=crlf"),
            0);
  TMemoryStream section;
  section.assign("<UserSoftware>\r\nSX \r\n" + platform::readWholeFile(records) + "</UserSoftware>\r\n");
  TCdiHexData image(0x8000, 0x8FFF, 0, 0x00, 0);
  ASSERT_TRUE(image.Read(&section, "UserSoftware"));
  std::uint32_t expectedCount = 0;
  for (const ByteRun& r : runs) {
    expectedCount += r.length;
    for (std::uint32_t a = r.address; a < r.address + r.length; ++a) {
      ASSERT_TRUE(image.GetPatch(a)) << std::hex << a;
      ASSERT_EQ(image.GetData(a), byteAt(a)) << std::hex << a;
    }
  }
  EXPECT_EQ(image.PatchAnzahl(), expectedCount);
}

TEST_F(SrecordOracle, WrittenIntelHexHoldsTheSameBytesForSrecCmp) {
  // Runs with gaps, one across the 64 KiB boundary, one at the window's end.
  const std::vector<ByteRun> runs = {{0xFF00, 5}, {0xFF10, 40}, {0xFFF8, 16}, {0x10030, 1}, {0x100F0, 16}};
  for (unsigned char base : {0x00, 0x55}) {
    TCdiHexData image(0xFF00, 0x100FF, 0, 0xFF, base);
    for (const ByteRun& r : runs)
      for (std::uint32_t a = r.address; a < r.address + r.length; ++a) image.Insert(a, byteAt(a));
    TMemoryStream text;
    ASSERT_TRUE(image.Write(&text, "", ""));
    const std::string written = (dir / "written.hex").string();
    platform::writeFileAtomically(written, text.view());
    const std::string expected = (dir / "expected.s19").string();
    ASSERT_EQ(shell("srec_cat" + inputsFor(runs) + " -o '" + expected + "' -motorola -address-length=4"), 0);
    // srec_cmp knows only the standard checksum; with another base it must be told to ignore it.
    const std::string compare = " '" + written + "' -intel '" + expected + "' -motorola";
    EXPECT_EQ(shell("srec_cmp -ignore-checksums" + compare), 0) << text.str();
    EXPECT_EQ(shell("srec_cmp" + compare) == 0, base == 0);
  }
}
