// The user data at 0xEE00: five set-point values, the LCD voltage and sixteen
// key values of the profile, the end mark; the same in both variants.
#include "AreaFixture.h"
#include "RecordTypes.h"
#include "TAnwenderdaten.h"

namespace qorcomp::test {
namespace {

class UserDataTest : public AreaTest {
 public:
  // The whole 128-byte window after the compile's fill with 0xFF.
  Bytes compile(std::uint8_t variant) {
    TCompiler& c = compiler(variant);
    TAsmBlock* out = block(0xEE00, 0xEE7F);
    TAnwenderdaten anwenderdaten(&c, out);
    anwenderdaten.Einlesen();
    anwenderdaten.Erstellen();
    EXPECT_EQ(out->dwSize(), 41u);
    c.BlockAuffuellen(out, 0xFF);
    return bytes(out);
  }
};

TEST_F(UserDataTest, WithoutProfileEntries) {
  // The LCD voltage is 0 here, not the general area's default 5632.
  regler(kV7700);
  Bytes expected(5, 0x00);
  expected.insert(expected.end(), 2 + 32, 0x00);
  expected.insert(expected.end(), 128 - expected.size(), 0xFF);
  EXPECT_EQ(compile(kV7700), expected);
}

TEST_F(UserDataTest, SetPointsAndProfileValuesInBothVariants) {
  for (std::uint8_t variant : {kV7700, kV7704}) {
    records.clear();
    regler(variant);
    // Comfort 21 °C, standby -2.0 K / +1.5 K, night -4.0 K / +30.0 K (only its low byte).
    setParams(add(200, ncQorReglerSollWert, kRegler), {{4, 21}, {5, 20}, {9, 15}, {6, 40}, {10, 300}});
    profile("LcdSpannungPwm", "4660");
    profile("WertTaste-0", "70000");
    profile("WertTaste-15", "1000");
    const Bytes area = compile(variant);
    ASSERT_EQ(area.size(), 128u);
    EXPECT_EQ(Bytes(area.begin(), area.begin() + 11),
              (Bytes{0x15, 0x14, 0x0F, 0x28, 0x2C, 0x12, 0x34, 0x11, 0x70, 0x00, 0x00}));
    EXPECT_EQ(area[37], 0x03);
    EXPECT_EQ(area[38], 0xE8);
    EXPECT_EQ(area[39], 0xFF);
    EXPECT_EQ(area[40], 0xFF);
  }
}

TEST_F(UserDataTest, ProfileValueThatIsNoNumberEndsTheCompile) {
  regler(kV7700);
  profile("WertTaste-3", "x");
  EXPECT_THROW(compile(kV7700), EConvertError);
}

TEST_F(UserDataTest, WithoutControllerTheCompileEnds) {
  const Failure f = failure([&] { compile(kV7700); });
  EXPECT_EQ(f.caption, "TDbRegler::Get()-Error");
  EXPECT_EQ(f.text, report("keine Basis-Daten!", "DbRegler", 151));
}

}  // namespace
}  // namespace qorcomp::test
