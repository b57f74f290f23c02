// The language command while a device is edited: the dialog offers the
// languages of the settings file, the language chosen becomes the program's
// language code for the next start (and for the initial device data), and
// the next end of editing ends the program instead of waiting hidden for
// ETS2. Cancelled, nothing changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <utility>

#include "CommandDriver.h"
#include "Cp1252.h"
#include "DialogKit.h"
#include "MainActions.h"
#include "ProgramFixture.h"
#include "UserRegistry.h"

namespace {

using ets2sim::CommandOutcome;

class LanguageChangeTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    ::setenv("QOR_REGISTRY_FILE", registry.c_str(), 1);
    platform::writeFileAtomically(dm.IniFile,
                                  "[Sprache]\nCount=2\nSprache0=Deutsch\nSprachExt0=DEU\nSprache1=Englisch\n"
                                  "SprachExt1=ENU\n");
  }
  void TearDown() override {
    ::unsetenv("QOR_REGISTRY_FILE");
    ProgramFixture::TearDown();
  }
  // ETS2's edit command; its answer comes when the editor ends.
  std::future<CommandOutcome> startEdit() {
    const auto c =
        ets2sim::parseDriverCommand({"params", std::to_string(ets2sim::kDemoDeviceId)}, standIn->server().snapshot());
    auto answer = std::async(std::launch::async, [this, c] {
      return standIn->runCommand(c.code, c.block, etsbridge::test::answerPatienceMs());
    });
    EXPECT_TRUE(etsbridge::test::pumpUntil([&] { return main->Visible(); }));
    return answer;
  }
  // The program's language code as the program reads it: under the executable's
  // path, where the dialog kit keeps it (the test's data module has a path of its own).
  AnsiString programLanguage() {
    const AnsiString own = std::exchange(dm.ExeName, platform::programPath());
    const AnsiString language = main->GetLocaleLanguage();
    dm.ExeName = own;
    return language;
  }
  CommandOutcome endEditing(std::future<CommandOutcome>& answer) {
    EXPECT_TRUE(dm.FindAction("ABeenden")->Execute());
    EXPECT_TRUE(etsbridge::test::pumpUntil(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return answer.get();
  }

  // The language dialogs shown (opening the device shows its progress too).
  std::vector<platform::RecordingDialogKit::Event> languageDialogs() const {
    std::vector<platform::RecordingDialogKit::Event> shown;
    for (const auto& e : kit.events())
      if (e.call == platform::RecordingDialogKit::Call::Language) shown.push_back(e);
    return shown;
  }

  std::string registry = dir.path() + "/registry/registry.ini";
  platform::RecordingDialogKit kit;
  platform::DialogKitScope kitScope{kit};
};

TEST_F(LanguageChangeTest, TheChosenLanguageIsKeptForTheNextStartAndEndingTheEditorEndsTheProgram) {
  auto answer = startEdit();
  kit.pickLanguage("ENU");
  ASSERT_TRUE(dm.FindAction("ASprache")->Execute());

  const auto events = languageDialogs();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].language.Caption, platform::utf8ToCp1252("Spracheinstellung ändern"));
  EXPECT_EQ(events[0].language.Languages, (std::map<AnsiString, AnsiString>{{"DEU", "Deutsch"}, {"ENU", "Englisch"}}));
  EXPECT_EQ(events[0].presentLanguage, "DEU");
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text,
            platform::utf8ToCp1252("Die Änderungen werden erst nach einem Neustart des Programms wirksam."));
  EXPECT_EQ(prompt.requests()[0].caption, platform::utf8ToCp1252("Sprache geändert."));
  EXPECT_TRUE(dm.LanguageChanged);
  EXPECT_EQ(programLanguage(), "ENU");
  // The editor stays open until the user ends it.
  EXPECT_TRUE(main->Visible());
  EXPECT_FALSE(main->Closed());

  const CommandOutcome outcome = endEditing(answer);
  EXPECT_EQ(outcome.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(outcome.result, 1);
  EXPECT_TRUE(main->Closed());
}

TEST_F(LanguageChangeTest, CancelledTheProgramKeepsItsLanguageAndWaitsForEtsAgain) {
  auto answer = startEdit();
  kit.pickLanguage(std::nullopt);
  ASSERT_TRUE(dm.FindAction("ASprache")->Execute());
  EXPECT_EQ(languageDialogs().size(), 1u);
  EXPECT_EQ(prompt.count(), 0u);
  EXPECT_FALSE(dm.LanguageChanged);
  EXPECT_FALSE(std::filesystem::exists(registry));
  EXPECT_EQ(programLanguage(), "DEU");

  EXPECT_EQ(endEditing(answer).result, 1);
  EXPECT_FALSE(main->Closed());
  EXPECT_FALSE(main->Visible());
}

}  // namespace
