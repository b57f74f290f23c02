// The program's own version, the one its build gives it: the data module
// answers it, the device data the program saves carry it, the version-conflict
// box names it as the installed software, and the about box shows it with the
// picture of the current device's type. The program's core runs against the
// stand-in.
#include <gtest/gtest.h>

#include <string>

#include "DialogKit.h"
#include "ErrorBox.h"
#include "FileVersion.h"
#include "ProgramFixture.h"
#include "TDeviceInstanz.h"

namespace {

class ProgramVersionTest : public ProgramFixture {
 protected:
  platform::RecordingErrorBox errors;
  platform::ErrorBoxScope errorScope{errors};
};

TEST_F(ProgramVersionTest, TheDataModuleAnswersTheVersionOfTheBuild) {
  const AnsiString version = dm.GetSwVersion();
  EXPECT_EQ(version, platform::programFileVersion());
  EXPECT_FALSE(version.empty());
  EXPECT_NE(version, "1.0.0.0");
}

TEST_F(ProgramVersionTest, TheSavedBlobCarriesIt) {
  ASSERT_TRUE(devices->SetDevice(ets2sim::kDemoDeviceId, false));
  ASSERT_TRUE(devices->AktDevInst->WriteBlob());
  const std::string saved = blob();
  EXPECT_NE(saved.find("\r\nSW-Version=" + dm.GetSwVersion() + "\r\n</Version>\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\nSW-Name=" + dm.ExeName + "\r\n"), std::string::npos);
}

TEST_F(ProgramVersionTest, TheVersionConflictNamesItAsTheInstalledSoftware) {
  standIn->server().withProject([](ets2sim::ProjectDatabase& db) {
    db.device(ets2sim::kDemoDeviceId)->blob =
        "#Handle\r\n<Version>\r\nVersion=SX Version: 9. 9 Typ:mivo/Qor5153\r\nSW-Version=9.0.0.0\r\n</Version>\r\n"
        "<DB>\r\n</DB>\r\n";
  });
  EXPECT_FALSE(devices->SetDevice(ets2sim::kDemoDeviceId, false));
  ASSERT_EQ(errors.count(), 1u);
  const AnsiString text = errors.shown()[0].text;
  EXPECT_NE(text.find("installed software:\nDevice = QOR\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nSW-Version = " + dm.GetSwVersion() + "\nPhys.Adr. = "), std::string::npos) << text;
  EXPECT_NE(text.find("needed software (or higher):\nSW-Version = 9.0.0.0\n"), std::string::npos) << text;
}

TEST_F(ProgramVersionTest, TheAboutBoxShowsItWithThePictureOfTheCurrentDevicesType) {
  platform::RecordingDialogKit kit;
  platform::DialogKitScope scope(kit);
  ASSERT_TRUE(devices->SetDevice(ets2sim::kDemoDeviceId, false));
  dm.VersionAnzahlStellen = 2;
  ASSERT_TRUE(dm.FindAction("AAbout")->Execute());
  const auto events = kit.events();
  ASSERT_FALSE(events.empty());
  ASSERT_EQ(events.back().call, platform::RecordingDialogKit::Call::Info);
  const RecDlgInfoEx info = events.back().info;
  EXPECT_EQ(platform::aboutText(info), "Version: " + platform::shortVersion(dm.GetSwVersion(), 2) +
                                           "\nCopyright: " + platform::programLegalCopyright());
  const int type = devices->AktDevInst->GetDeviceEtsInfo().TypenNummer;
  EXPECT_EQ(info.Picture, dir.path() + "/" + std::to_string(type) + ".bmp");
}

}  // namespace
