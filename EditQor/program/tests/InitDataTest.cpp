// How a new device gets its initial data: the settings of its type and
// variant, handed to the device, and the default model when no template
// could be imported.
#include <gtest/gtest.h>

#include "MainRoads.h"
#include "ProgramFixture.h"
#include "RecordingHelpView.h"
#include "RegKeys.h"
#include "ScriptedRoadDialogs.h"
#include "TDeviceInstanzQor.h"
#include "TMyRegistry.h"

namespace {

using ets2sim::kDemoDeviceId;

// Settings are written through a temporary TMyRegistry into the section of dm.IniFile that the
// program reads, so a test has to call set before the SetDevice or create that is to pick them up.
class InitDataTest : public ProgramFixture {
 protected:
  // Null when no device is current or the current one is of another class. The tests dereference
  // it directly, so they first assert that SetDevice succeeded.
  TDeviceInstanzQor* current() { return dynamic_cast<TDeviceInstanzQor*>(devices->AktDevInst); }
  void set(const AnsiString& key, const AnsiString& value) {
    TMyRegistry().WriteString(dm.IniFile, RegKeys::Initialisierung, key, value);
  }
};

// The extension is q and the last two digits of the type, so 7704 gives q04, while a shorter type
// is taken whole, as 5 gives q5. The number at the end follows the flag and not the type: true
// gives 7704, false 7700, which is why type 5 still ends in 7700.
TEST(InitDataKey, TypeExtensionAndVariant) {
  EXPECT_EQ(TFormMain::InitDataKey("Modus", "7700", false), "Modus_q00_7700");
  EXPECT_EQ(TFormMain::InitDataKey("CreateIniFile", "7704", true), "CreateIniFile_q04_7704");
  EXPECT_EQ(TFormMain::InitDataKey("UserCreateIniFile", "5", false), "UserCreateIniFile_q5_7700");
}

TEST_F(InitDataTest, WithoutSettingsTheDeviceGetsTheDefaultModelAndTheLanguagesTemplatePath) {
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  EXPECT_EQ(current()->GetInitModus(), 0);
  EXPECT_EQ(current()->GetCreateIniFile(), dir.path() + "/Init/DEU/default.q53");
  EXPECT_EQ(current()->GetUserCreateIniFile(), dir.path() + "/Init/DEU/default.q53");
}

TEST_F(InitDataTest, TheKeysOfTheTypeReachTheDevice) {
  // Created before the keys are written, so this first create does not run into the template paths
  // below, which name no files of the test directory.
  ASSERT_EQ(command({"create", std::to_string(kDemoDeviceId)}).result, 1);
  set("Modus_q53_7700", "2");
  set("CreateIniFile_q53_7700", "/vorlagen/buero.q53");
  set("UserCreateIniFile_q53_7700", "/vorlagen/zuletzt.q53");
  set("Modus_q53_7704", "1");
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  // The key ending in 7704 holds 1, so reading 2 here shows that the variant's own key was taken.
  EXPECT_EQ(current()->GetInitModus(), 2);
  EXPECT_EQ(current()->GetCreateIniFile(), "/vorlagen/buero.q53");
  EXPECT_EQ(current()->GetUserCreateIniFile(), "/vorlagen/zuletzt.q53");
}

TEST_F(InitDataTest, ATemplateThatCannotBeImportedGivesTheDefaultModelWithItsBox) {
  set("Modus_q53_7700", "2");
  set("CreateIniFile_q53_7700", dir.path() + "/fehlt.q53");
  EXPECT_EQ(command({"create", std::to_string(kDemoDeviceId)}).result, 1);
  // A missing file brings this one box only, and the command still answers 1: a failed template
  // does not fail the create.
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text, "Die Initialisierung erfolgt ohne weitere Daten.");
  EXPECT_EQ(prompt.requests()[0].caption, "Ger\xE4t erzeugen");
  // Name and type are neighbouring columns of a record line, so this text matches the record of
  // type 6171 that belongs to the first key.
  EXPECT_NE(blob().find("\"Taste 1\",6171"), std::string::npos) << "the default model";
}

// A template whose DB section holds no device would leave the new device
// empty: it is refused, and the device gets the default model.
TEST_F(InitDataTest, ATemplateWithoutTheDeviceGivesTheDefaultModelWithItsBoxes) {
  ASSERT_EQ(command({"create", std::to_string(kDemoDeviceId)}).result, 1);
  const std::string full = dir.path() + "/voll.q53";
  ASSERT_TRUE(devices->SaveToFile(full));
  const std::string text = platform::readWholeFile(full);
  const std::string empty = dir.path() + "/leer.q53";
  // The 6 is the length of the opening tag with its line end. Both tags stay and only the record
  // lines between them go, so the file still has a DB section, but an empty one.
  platform::writeFileAtomically(empty, text.substr(0, text.find("<DB>\r\n") + 6) + text.substr(text.find("</DB>")));
  set("Modus_q53_7700", "2");
  set("CreateIniFile_q53_7700", empty);
  // The prompt keeps the boxes of the whole test, so the new ones are counted from here.
  const std::size_t boxes = prompt.count();
  EXPECT_EQ(command({"create", std::to_string(kDemoDeviceId)}).result, 1);
  ASSERT_EQ(prompt.count(), boxes + 2);
  // The reason comes first, then the notice that the default model is used.
  EXPECT_EQ(prompt.requests()[boxes].text, "Fehler beim Lesen der Datei:\n<DB> enth\xE4lt kein Ger\xE4t.");
  EXPECT_EQ(prompt.requests()[boxes + 1].text, "Die Initialisierung erfolgt ohne weitere Daten.");
  EXPECT_NE(blob().find("\"Taste 1\",6171"), std::string::npos) << "the default model";
}

TEST_F(InitDataTest, AnAskedTemplateBecomesTheLastOneOnlyOnceItIsImported) {
  ScriptedRoadDialogs dialogs;
  devices->Roads().SetDialogs(&dialogs);
  set("Modus_q53_7700", "1");
  // Reads the stored setting afresh on each call, so it shows what the create before it left in
  // the ini file.
  const auto last = [&] {
    AnsiString value;
    TMyRegistry().ReadString(dm.IniFile, RegKeys::Initialisierung, "UserCreateIniFile_q53_7700", "", value);
    return value;
  };
  // A file that is no device data: the default model, and the last template stays as it was.
  const std::string bad = dir.path() + "/kaputt.q53";
  platform::writeFileAtomically(bad, "kein Geraet\r\n");
  dialogs.name = bad;
  ASSERT_EQ(command({"create", std::to_string(kDemoDeviceId)}).result, 1);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, "Initialisierungsdatei ausw\xE4hlen");
  // With no last template stored, the dialog starts at the language's default path.
  EXPECT_EQ(dialogs.asked[0].fileName, dir.path() + "/Init/DEU/default.q53");
  EXPECT_EQ(dialogs.asked[0].filter, "Qor-Vorlagen Typ 5153 (*.q53)|*.q53|Alle Dateien (*.*)|*.*");
  EXPECT_TRUE(dialogs.asked[0].fileMustExist);
  EXPECT_EQ(last(), "");
  // Its help button opens the program's help at the dialog's page.
  EXPECT_EQ(dialogs.asked[0].helpContext, 5045);
  // The request keeps its help callback, so it can be called here after the dialog has been
  // answered.
  ASSERT_TRUE(dialogs.asked[0].help);
  // The page is looked up beside the help file by its context number, 5045 giving 5045.html;
  // Qor.hlp itself is never written.
  dm.HelpFile = dir.path() + "/Qor.hlp";
  platform::writeFileAtomically(dir.path() + "/5045.html", "<html><body>Vorlage</body></html>");
  qoredit::test::RecordingHelpView view;
  dm.HelpView = &view;
  dialogs.asked[0].help(dialogs.asked[0].helpContext);
  EXPECT_EQ(view.shown, std::vector<std::string>{"page: " + dir.path() + "/5045.html"});
  // The view is local to this test, so the pointer to it is taken back once the page has been
  // shown.
  dm.HelpView = nullptr;

  const std::string good = dir.path() + "/vorlage.q53";
  // The refused file left the device with the default model, so saving it now yields a whole
  // template for the second create.
  ASSERT_TRUE(devices->SaveToFile(good));
  dialogs.name = good;
  ASSERT_EQ(command({"create", std::to_string(kDemoDeviceId)}).result, 1);
  EXPECT_EQ(last(), good);
  // The roads hold a plain pointer to the local dialogs, which must not outlast them.
  devices->Roads().SetDialogs(nullptr);
}

}  // namespace
