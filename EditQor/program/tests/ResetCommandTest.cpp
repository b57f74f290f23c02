// The reset command of the main window: it asks first; No changes nothing,
// Yes puts the current device back to its initial data and switches the
// auto-save timer on again.
#include <gtest/gtest.h>

#include "DemoProject.h"
#include "OpenDevices.h"
#include "ProgramFixture.h"
#include "TDM.h"
#include "TDeviceInstanzQor.h"
#include "TDataBasis.h"
#include "T_DB_EnumFunktionsContainer.h"

namespace {

class ResetCommandTest : public ProgramFixture {
 protected:
  // Looked up afresh on each call, so it follows whatever AktDevInst holds after a reset. The cast
  // gives null for no device or another type, so a test must open its device before using the
  // result.
  TDeviceInstanzQor* current() { return dynamic_cast<TDeviceInstanzQor*>(devices->AktDevInst); }
};

TEST_F(ResetCommandTest, AsksFirstAndResetsOnlyOnYes) {
  dm.AutoSave = true;
  dm.AutoSaveMinuten = 10;
  ASSERT_TRUE(devices->OpenMivoVisible(ets2sim::kDemoDeviceId));
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  // Taken after the key is created: after No the lines must equal this state, after Yes they must
  // differ.
  const auto withKey = current()->RecordLines();

  // Queued before Execute, which asks the question while it runs.
  prompt.push(platform::Answer::No);
  dm.FindAction("ADefault")->Execute();
  // Ends the test here on a wrong count, since requests()[0] is read next.
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text, "Durch diesen Vorgang gehen ALLE parametrierten Daten verloren.\nFortsetzen?");
  EXPECT_EQ(prompt.requests()[0].caption, "Best\xE4tigen");
  EXPECT_EQ(prompt.requests()[0].buttons, platform::Buttons::YesNo);
  EXPECT_EQ(current()->RecordLines(), withKey);
  EXPECT_TRUE(dm.TimerAutoSave.Enabled());

  prompt.push(platform::Answer::Yes);
  dm.FindAction("ADefault")->Execute();
  EXPECT_NE(current()->RecordLines(), withKey);
  // Differing lines alone would not show that key 3 lost its function, so every line is searched
  // for its name.
  bool keyThree = false;
  for (const AnsiString& line : current()->RecordLines()) keyThree |= line.find("Jalousie") != AnsiString::npos;
  EXPECT_FALSE(keyThree) << "the key's function is gone with the reset";
  EXPECT_TRUE(dm.TimerAutoSave.Enabled());
}

TEST_F(ResetCommandTest, KeepsTheDevicesNameAndPhysicalAddress) {
  ASSERT_TRUE(devices->OpenMivoVisible(ets2sim::kDemoDeviceId));
  const AnsiString shown = current()->GetDevice()->GetName(true);
  // Makes sure the name carries the address; otherwise the comparison after the reset would prove
  // nothing about it.
  ASSERT_NE(shown.find(" [01.01.003]"), AnsiString::npos) << shown;
  prompt.push(platform::Answer::Yes);
  dm.FindAction("ADefault")->Execute();
  ASSERT_NE(current()->GetDevice(), nullptr);
  EXPECT_EQ(current()->GetDevice()->GetName(true), shown);
}

TEST_F(ResetCommandTest, WithoutACurrentDeviceNothingHappensAfterTheQuestion) {
  prompt.push(platform::Answer::Yes);
  dm.FindAction("ADefault")->Execute();
  EXPECT_EQ(prompt.count(), 1u);
  EXPECT_FALSE(dm.TimerAutoSave.Enabled());
}

}  // namespace
