// A compiled x19 image (made with srec_cat by data/x19/make-golden) reads
// back into buffers that hold exactly the compiled blocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "AtomicFile.h"
#include "RecoTestSupport.h"
#include "TCdiHexData.h"
#include "TRecoReadHexFile.h"

namespace {

const std::string kDir = recotest::dataDir() + "/x19";

// address -> byte of every block file "<prefix>-<address>.bin".
std::map<std::uint32_t, unsigned char> blocks(const std::string& prefix) {
  // Being keyed by address, the map leaves gaps between blocks visible as missing keys, which the
  // tests use to tell compiled bytes from filler.
  std::map<std::uint32_t, unsigned char> bytes;
  for (const auto& entry : std::filesystem::directory_iterator(kDir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix + "-", 0) != 0 || entry.path().extension() != ".bin") continue;
    // The start address is the four hex digits after the dash: "bcu-0100.bin" gives "0100", so its
    // first byte belongs to 0x0100.
    const auto start = static_cast<std::uint32_t>(std::stoul(name.substr(prefix.size() + 1, 4), nullptr, 16));
    const std::string content = platform::readWholeFile(entry.path().string());
    for (std::size_t i = 0; i < content.size(); ++i)
      bytes[start + static_cast<std::uint32_t>(i)] = static_cast<unsigned char>(content[i]);
  }
  return bytes;
}

}  // namespace

class CompiledImage : public recotest::BoxesFixture {
 protected:
  TMemoryStream image;
  void SetUp() override { image.LoadFromFile(kDir + "/compiled.x19"); }

  // Checks both directions: each address with a compiled byte must be patched and hold it, and
  // each other address must be unpatched and read 0xFF.
  void expectSection(const char* section, std::uint32_t first, std::uint32_t last, const std::string& prefix) {
    SCOPED_TRACE(section);
    const auto expected = blocks(prefix);
    // Without this an empty map would turn the test into a check for an empty buffer.
    ASSERT_FALSE(expected.empty());
    // The fourth argument is 0x00 while uncovered addresses are expected to read 0xFF, so that
    // value cannot stem from this argument.
    TCdiHexData buffer(first, last, 0, 0x00, 0);
    ASSERT_TRUE(buffer.Read(&image, section));
    EXPECT_EQ(buffer.PatchAnzahl(), expected.size());
    // The assertions stop at the first wrong address, which spares thousands of repeated failures.
    // They leave just this helper, so the next section is still checked.
    for (std::uint32_t a = first; a <= last; ++a) {
      const auto it = expected.find(a);
      ASSERT_EQ(buffer.GetPatch(a), it != expected.end()) << std::hex << a;
      ASSERT_EQ(buffer.GetData(a), it != expected.end() ? it->second : 0xFF) << std::hex << a;
    }
  }
};

// The UserFirmware range lies inside the UserSoftware range, so the section name alone must decide
// which records are read.
TEST_F(CompiledImage, EverySectionReadsBackExactlyItsBlocks) {
  expectSection("BcuSoftware", 0x0100, 0x01FF, "bcu");
  expectSection("UserSoftware", 0x8000, 0xEE7F, "user");
  expectSection("UserFirmware", 0x8400, 0xEDFF, "firmware");
  EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(CompiledImage, FileReaderDeliversTheBcuWindow) {
  TRecoReadHexFile reader;
  TStringList* lines = nullptr;
  TMemoryStream window;
  ASSERT_TRUE(reader.ReadHexFile(&window, lines, kDir + "/compiled.x19", "BcuSoftware", 0x0100, 0x01FF, 0));
  ASSERT_EQ(window.Size(), 0x100);
  const auto expected = blocks("bcu");
  for (std::uint32_t a = 0x100; a <= 0x1FF; ++a) {
    const auto it = expected.find(a);
    // The window starts at 0x100, so address 0x1FF is byte 0xFF of the stream.
    ASSERT_EQ(window.Memory()[a - 0x100], it != expected.end() ? it->second : 0xFF) << std::hex << a;
  }
}

TEST_F(CompiledImage, UserSoftwareDoesNotFitTheLowerUserWindowAlone) {
  // The section also holds the block at 0xEE00, above the window 0x8000..0x83FF.
  TCdiHexData lower(0x8000, 0x83FF, 0, 0xFF, 0);
  // A record outside the buffer ends the read with a box and an exception instead of being cut
  // off. The comparison covers just the fixed first line of the text.
  EXPECT_THROW(lower.Read(&image, "UserSoftware"), E_ErrorStr);
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text.substr(0, 33), "S1-Data bigger than Buffer-Size!\n");
}
