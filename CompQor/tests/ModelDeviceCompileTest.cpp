// A whole device built by the device model (keys of every kind with their
// lock behaviours, an LED of its own, all keys lockable, the controller
// heating and cooling) compiles for both variants into its golden x19 image,
// and the image reads back through the system's own section reader into
// exactly the bytes that srec_cat finds in its S-records.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AtomicFile.h"
#include "CompilerFixture.h"
#include "QorDevice.h"

namespace qorcomp::test {
namespace {

struct ModelCase {
  int v7704;
  int keys;
  const char* golden;
};

const ModelCase kModels[] = {{.v7704 = 0, .keys = 9, .golden = "modelDevice7700.x19"},
                             {.v7704 = 1, .keys = 10, .golden = "modelDevice7704.x19"}};

class ModelDeviceCompileTest : public CompilerTest, public ::testing::WithParamInterface<ModelCase> {
 protected:
  void SetUp() override {
    setup.variant = GetParam().v7704 ? 7704 : 7700;
    setup.keyCount = GetParam().keys;
    CompilerTest::SetUp();
    qortest::QorDevice device(GetParam().v7704, GetParam().keys);
    for (int kind = 0; kind < GetParam().keys; ++kind) device.addKey(kind + 1, kind);
    qortest::QorKey& schalter = *device.keys[1];
    ASSERT_TRUE(qortest::GridView(*schalter.taste).choose(8, T_DB_EnumQorFunktionBasis::slLedStatusobjekt));
    ASSERT_TRUE(schalter.led);
    ASSERT_TRUE(qortest::GridView(*schalter.sperrverhalten).choose(1, 1));
    ASSERT_TRUE(qortest::GridView(*device.root).choose(19, 1));
    ASSERT_TRUE(qortest::GridView(*device.regler).choose(0, T_DB_EnumQorRegler::baHeizenKuehlen));
    device.copyRecords(records);
    addObjectRecord(records, 0, 1, true, true, false, true, true);
  }
};

TEST_P(ModelDeviceCompileTest, ImageMatchesItsGoldenFile) {
  ASSERT_TRUE(compile(static_cast<std::uint8_t>(GetParam().v7704)));
  EXPECT_TRUE(errorReports().empty());
  const std::string golden = std::string(QOR_TEST_DATA_DIR) + "/" + GetParam().golden;
  if (std::getenv("QOR_REGENERATE_GOLDEN")) platform::writeFileAtomically(golden, output());
  EXPECT_EQ(output(), platform::readWholeFile(golden));
}

TEST_P(ModelDeviceCompileTest, SectionsReadBackAsSrecCatReadsThem) {
  if (!srecCatAvailable()) GTEST_SKIP() << "srec_cat is not installed";
  ASSERT_TRUE(compile(static_cast<std::uint8_t>(GetParam().v7704)));
  const struct {
    const char* section;
    std::uint32_t first, last;
  } kWindows[] = {{"BcuSoftware", 0x100, 0x1FF}, {"UserSoftware", 0x8000, 0xEE7F}};
  for (const auto& w : kWindows) {
    const std::vector<int> ours = imageBytes(w.section, w.first, w.last);
    const std::string theirs = srecCatBytes(stream.str(), w.section, w.first, w.last);
    ASSERT_EQ(ours.size(), theirs.size()) << w.section;
    int written = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
      const int expected = static_cast<unsigned char>(theirs[i]);
      if (ours[i] < 0) {
        ASSERT_EQ(expected, 0xEE) << w.section << " gap at " << std::hex << w.first + i;
      } else {
        ++written;
        ASSERT_EQ(ours[i], expected) << w.section << " at " << std::hex << w.first + i;
      }
    }
    EXPECT_GT(written, 0) << w.section;
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, ModelDeviceCompileTest, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return info.param.v7704 ? "V7704" : "V7700"; });

}  // namespace
}  // namespace qorcomp::test
