// The small device (two group addresses, three objects, one key, a
// controller) compiled for both variants: the x19 text byte for byte, and its
// S-records read back by srec_cat into the bytes the images must hold.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AtomicFile.h"
#include "CompilerFixture.h"
#include "WholeImage.h"

namespace qorcomp::test {
namespace {

struct VariantCase {
  std::uint8_t variant;
  const char* golden;
  std::uint32_t objectTableEnd, associationStart, associationEnd;
  std::uint16_t applicationNumber;
};

const VariantCase kVariants[] = {
    {0, "compiled7700.x19", 0x8153, 0x8154, 0x82E4, 0x1234},
    {1, "compiled7704.x19", 0x8183, 0x8184, 0x8314, 0x1235},
};

class CompiledImageGoldenTest : public CompilerTest, public ::testing::WithParamInterface<VariantCase> {
 protected:
  void SetUp() override {
    setup.variant = GetParam().variant ? 7704 : 7700;
    CompilerTest::SetUp();
    addKeyAndController(records, GetParam().variant != 0);
    addObjectRecord(records, 0, 1, true, true, false, true, true);
    addObjectRecord(records, 2, 8, false, true, true, false, false);
  }
};

TEST_P(CompiledImageGoldenTest, ImageMatchesItsGoldenFile) {
  ASSERT_TRUE(compile(GetParam().variant));
  EXPECT_TRUE(errorBoxes().empty());
  const std::string golden = std::string(QOR_TEST_DATA_DIR) + "/" + GetParam().golden;
  // The golden files hold the key and controller areas as well; when their
  // compilers change, QOR_REGENERATE_GOLDEN=1 writes the new images.
  if (std::getenv("QOR_REGENERATE_GOLDEN")) platform::writeFileAtomically(golden, output());
  EXPECT_EQ(output(), platform::readWholeFile(golden));
}

TEST_P(CompiledImageGoldenTest, SrecCatReadsTheBcuImageAndTheTables) {
  if (!srecCatAvailable()) GTEST_SKIP() << "srec_cat is not installed";
  ASSERT_TRUE(compile(GetParam().variant));
  const std::string x19 = stream.str();

  // 0xEE marks what the image leaves out.
  std::string bcu(0xFF, '\xEE');
  auto put = [](std::string& image, std::uint32_t offset, std::initializer_list<int> bytes) {
    for (int b : bytes) image[offset++] = static_cast<char>(b);
  };
  const int app = GetParam().applicationNumber;
  put(bcu, 0x00, {0xFF});
  put(bcu, 0x05, {app >> 8, app & 0xFF, 0x05, 0xFF, 0x00, 0xC0, 0x00, 0x00});
  put(bcu, 0x0E, {0xE0, 0x63, 0xEE, 0xF9, 0xFA, 0xFE, 0xFE, 0xFE});
  put(bcu, 0x16, {0x03, 0x11, 0x05, 0x00, 0x01, 0x08, 0x01});
  put(bcu, 0xF9, {0x00, 0x00, 0xCE, 0xFF, 0xFF, 0x81});
  EXPECT_EQ(srecCatBytes(x19, "BcuSoftware", 0x100, 0x1FE), bcu);

  const auto& v = GetParam();
  std::string user(v.associationEnd - 0x8000 + 1, '\xFF');
  put(user, 0, {0xFF, 0xFF, 0x03});
  // object 0 and 2 configured, object 1 as the profile has it
  put(user, 3, {0x03, 0x10, 0x20, 0xD7, 0x00, 0x11, 0x21, 0x31, 0x41, 0x12, 0x22, 0x0F, 0x07});
  put(user, v.associationStart - 0x8000, {0x03, 0x01, 0x00, 0x02, 0x01, 0x02, 0x02});
  EXPECT_EQ(srecCatBytes(x19, "UserSoftware", 0x8000, v.associationEnd), user);
  // The whole user memory and the user data are written, nothing between them.
  const std::string all = srecCatBytes(x19, "UserSoftware", 0x8000, 0xEE7F);
  ASSERT_EQ(all.size(), 0xEE80u - 0x8000u);
  EXPECT_EQ(all.find('\xEE', 0x400), 0x400u);
  EXPECT_EQ(all.find_first_not_of('\xEE', 0x400), 0xEE00u - 0x8000u);
}

// The image is kept as the picture of the device for the next download, which takes only a whole one.
TEST_P(CompiledImageGoldenTest, ImageIsWholeForTheNextDownload) {
  ASSERT_TRUE(compile(GetParam().variant));
  EXPECT_EQ(recobase::imageFault(stream.view()), "");
}

INSTANTIATE_TEST_SUITE_P(Variants, CompiledImageGoldenTest, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return info.param.variant ? "V7704" : "V7700"; });

}  // namespace
}  // namespace qorcomp::test
