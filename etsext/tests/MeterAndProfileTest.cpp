// The ETS progress dialog over an ETS2 meter, and the module profile accessor.
#include "Ets2Codes.h"
#include "StandInFixture.h"
#include "TEtsProfile.h"
#include "TEtsProgressDialog.h"

namespace etsext {
namespace {

class MeterAndProfileTest : public ets2sim::test::StandInLinkTest {};

TEST_F(MeterAndProfileTest, DialogDrivesTheMeterAndSeesTheUsersCancel) {
  void* meter = link->CoMeterDlgOpen(nullptr, 2);
  ASSERT_NE(meter, nullptr);
  TEtsProgressDialog dialog(link.get(), meter);
  dialog.EtsShowMeter(true);
  dialog.EtsMeterSetText1("Compiler");
  dialog.EtsMeterSetText2("Tasten");
  dialog.EtsMeterSetPosition(40);
  EXPECT_FALSE(dialog.EtsGetAbortFlag());
  dialog.EtsShowMeter(false);
  dialog.EtsMeterSetPosition(50);  // hidden: not sent
  // A copy taken before the cancel; its handle names the meter to cancel.
  const auto before = server().meters().at(0);
  EXPECT_EQ(before.text1, "Compiler");
  EXPECT_EQ(before.text2, "Tasten");
  EXPECT_EQ(before.positions, (std::vector<std::uint16_t>{40}));

  server().cancelMeter(before.handle);
  EXPECT_TRUE(dialog.EtsGetAbortFlag());
  EXPECT_TRUE(dialog.EtsGetAbortFlag());  // stays set
}

TEST_F(MeterAndProfileTest, UserAbortAtTheNthPositionReachesTheAbortFlag) {
  void* meter = link->CoMeterDlgOpen(nullptr, 13);
  TEtsProgressDialog dialog(link.get(), meter);
  ets2sim::Fault abort{ets2sim::FaultKind::UserAbort, 0, FKT_CoMeterSetPosition};
  // Counts position requests only: 10 and 20 pass, 30 is the third and raises the abort.
  abort.nth = 3;
  inject(abort);
  for (unsigned short position : {10, 20}) {
    dialog.EtsMeterSetPosition(position);
    EXPECT_FALSE(dialog.EtsGetAbortFlag()) << position;
  }
  dialog.EtsMeterSetPosition(30);
  EXPECT_TRUE(dialog.EtsGetAbortFlag());
}

TEST_F(MeterAndProfileTest, DialogWithoutMeterAsksNothing) {
  TEtsProgressDialog dialog(link.get(), nullptr);
  // Counted after construction, so the comparison covers just the two calls below.
  const auto requests = standIn->requestCodes().size();
  dialog.EtsMeterSetText("x");
  EXPECT_FALSE(dialog.EtsGetAbortFlag());
  EXPECT_EQ(standIn->requestCodes().size(), requests);
}

TEST_F(MeterAndProfileTest, ProfileKeepsNumbersFlagsAndTexts) {
  TEtsProfile profile(link.get());
  int number = 0;
  ASSERT_TRUE(profile.Read("Zielsystem7700", "BcuMaskVersion", 0, number));
  EXPECT_EQ(number, 18);
  // A missing key still reads as success and yields the default, so the result doesn't tell
  // whether the key exists.
  ASSERT_TRUE(profile.Read("Switches", "Fehlt", 7, number));
  EXPECT_EQ(number, 7);
  ASSERT_TRUE(profile.Write("Switches", "CdiLinkObjToSubGroup", true));
  bool flag = false;
  ASSERT_TRUE(profile.Read("Switches", "CdiLinkObjToSubGroup", false, flag));
  EXPECT_TRUE(flag);
  ASSERT_TRUE(profile.Write("Firmware", "Datei", "qor.s19"));
  AnsiString text;
  ASSERT_TRUE(profile.Read("Firmware", "Datei", "", text));
  EXPECT_EQ(text, "qor.s19");
  ASSERT_TRUE(profile.Write("Download", "MaxRepeat", "abc"));
  ASSERT_TRUE(profile.Read("Download", "MaxRepeat", 3, number));
  EXPECT_EQ(number, 3);  // not a number: the default
  // The flag true is kept as the text 1.
  EXPECT_NE(server().snapshot().ets.profile.find("CdiLinkObjToSubGroup=1"), std::string::npos);

  TEtsProfile unlinked(nullptr);
  EXPECT_FALSE(unlinked.Write("Switches", "x", 1));
}

}  // namespace
}  // namespace etsext
