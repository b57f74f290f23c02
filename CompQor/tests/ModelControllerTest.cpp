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
  // Bytes 2 and 3 of the area: every mode but cooling alone gives channel A a
  // stage with the default P-band (5.0 K as 50); channel B's byte holds 50 in every mode.
  const struct {
    int modus;
    int byte2;
    int byte3;
  } cases[] = {
      {.modus = 1, .byte2 = 50, .byte3 = 50}, {.modus = 2, .byte2 = 0, .byte3 = 50},
      {.modus = 3, .byte2 = 50, .byte3 = 50}, {.modus = 4, .byte2 = 50, .byte3 = 50},
      {.modus = 5, .byte2 = 50, .byte3 = 50},
  };
  for (const auto& c : cases) {
    qortest::ControllerDevice device(1);
    qortest::GridView view(*device.regler);
    ASSERT_TRUE(view.choose(TQorRegler::kTagBetriebsart, c.modus)) << c.modus;
    takeRecords(device.host);
    const Bytes area = compile(kV7704);
    ASSERT_EQ(area.size(), 42u) << c.modus;
    EXPECT_EQ(area[0] & 0x0F, c.modus);
    EXPECT_EQ(area[2], c.byte2) << c.modus;
    EXPECT_EQ(area[3], c.byte3) << c.modus;
  }
}

}  // namespace
}  // namespace qorcomp::test
