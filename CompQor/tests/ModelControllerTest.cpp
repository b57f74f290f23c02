// The records that the device model writes for its controller compile: every
// operating mode's defaults pass the checks, and the fan settings of the
// 7704 land where the device reads them.
#include "ControllerDevice.h"
#include "ControllerFixture.h"

namespace qorcomp::test {
namespace {

class ModelControllerTest : public ControllerTest {
 public:
  void takeRecords(const mivobase::TestHost& host) {
    records.clear();
    for (const auto& line : host.recordLines()) records.emplace_back().Fill(line);
  }
};

TEST_F(ModelControllerTest, NewControllerOf7704) {
  qortest::ControllerDevice device(1);
  takeRecords(device.host);
  const Bytes area = compile(kV7704);
  ASSERT_EQ(area.size(), 42u);
  // Fan off, automatic on 1, switching objects; thresholds 1, 30, 60, 90 % and hysteresis 3 %; 2.0 s wait.
  EXPECT_EQ(Bytes(area.begin() + 32, area.end()), (Bytes{0x40, 0x03, 0x4C, 0x99, 0xE5, 0x08, 0x14, 0x00, 0x00, 0x00}));
}

TEST_F(ModelControllerTest, EveryOperatingModeCompiles) {
  for (int modus = 1; modus <= 5; ++modus) {
    qortest::ControllerDevice device(1);
    qortest::GridView view(*device.regler);
    ASSERT_TRUE(view.choose(0, modus)) << modus;
    takeRecords(device.host);
    const Bytes area = compile(kV7704);
    ASSERT_EQ(area.size(), 42u) << modus;
    EXPECT_EQ(area[0] & 0x0F, modus);
    // Every mode but cooling alone gives channel A a stage with a P-band.
    if (modus != 2) {
      EXPECT_NE(area[2], 0) << modus;
    }
    EXPECT_NE(area[3], 0) << modus;
  }
}

}  // namespace
}  // namespace qorcomp::test
