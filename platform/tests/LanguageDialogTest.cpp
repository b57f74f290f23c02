// The dialog kit's language dialog: the language picked becomes the program's
// locale override in the user's registry and the user is told it takes effect
// at the next start; cancel, the present language again and every failure
// leave the registry as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "AtomicFile.h"
#include "DialogKit.h"
#include "Prompt.h"
#include "TestFolder.h"
#include "UserRegistry.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Runs _StartDlgSpracheinstellung without a user: the recording kit answers with the language
// given to pickLanguage and notes each dialog opened, and the scripted prompt collects the message
// boxes. The registry is an ini file in a test folder, found through QOR_REGISTRY_FILE, so a test
// can prepare it and compare the whole file afterwards. A test sets the pick before it starts the
// dialog. The rows that the dialog offers are checked apart, without the fixture.
class LanguageDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useRegistry((dir_ / "config" / "registry.ini").string());
    record_.Caption = "Spracheinstellung";
    // The last language has a name but no code: it can be picked, but there is nothing to store
    // for it.
    record_.Languages = {{"DEU", "Deutsch"}, {"ENU", "Englisch"}, {"", "Ohne Kennung"}};
    record_.RestartHint = "Neustart";
    record_.Changed = "Sprache geändert.";
    record_.Failed = "fehlgeschlagen";
    record_.ErrorCaption = "Fehler";
    record_.RegistryWriteFailed = "nicht eingetragen";
    record_.RegistryOpenFailed = "nicht geöffnet";
  }
  // The environment belongs to the whole process, so the variable must not outlive the test and
  // its folder.
  void TearDown() override { ::unsetenv("QOR_REGISTRY_FILE"); }
  void useRegistry(const std::string& file) {
    registry_ = file;
    ::setenv("QOR_REGISTRY_FILE", registry_.c_str(), 1);
  }
  // The override is one value per program: its name is the program's path, its content the
  // language code. Empty when nothing is stored.
  std::optional<AnsiString> stored() const {
    return readUserRegistry(kLocaleOverrideRoot, kLocaleOverrideKeyPath, programPath());
  }
  // The key's header line as it stands in the ini file. The tests compare whole files, so it has
  // to match the writer's form to the byte.
  std::string section() const { return std::string("[") + kLocaleOverrideRoot + "\\" + kLocaleOverrideKeyPath + "]\n"; }

  // The order of the members matters: dir_ is made from folder_, and each scope follows the object
  // it is given, so that it is gone before that object is destroyed.
  platform::test::TestFolder folder_{"qor_lang_"};
  const fs::path dir_ = folder_.path();
  std::string registry_;
  RecDlgDprache record_;
  RecordingDialogKit kit_;
  DialogKitScope kitScope_{kit_};
  ScriptedPrompt prompt_;
  PromptScope promptScope_{prompt_};
};

TEST_F(LanguageDialogTest, TheLanguagePickedIsStoredForThisProgramAndTakesEffectAtTheNextStart) {
  // Neither the registry's folder nor its file exist yet.
  kit_.pickLanguage("ENU");
  EXPECT_TRUE(_StartDlgSpracheinstellung(record_));

  EXPECT_EQ(stored(), "ENU");
  const auto events = kit_.events();
  // Stops here if the dialog was not opened, as the lines below index the first event.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].call, RecordingDialogKit::Call::Language);
  EXPECT_EQ(events[0].presentLanguage, "DEU") << "without an override the program's own language is the present one";
  EXPECT_EQ(events[0].language.Languages, record_.Languages);
  const auto boxes = prompt_.requests();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Neustart");
  EXPECT_EQ(boxes[0].caption, "Sprache geändert.");
}

TEST_F(LanguageDialogTest, OtherValuesOfTheRegistryStayAndAnotherPickReplacesTheFirst) {
  fs::create_directories(fs::path(registry_).parent_path());
  // The file holds a foreign key and another program's value beside this program's ENU. Only the
  // last line may change, to DEU; the comparison of the whole file also fails on a lost or
  // reordered line.
  writeFileAtomically(registry_, "[HKEY_CURRENT_USER\\Software\\Other]\nKeep=1\n" + section() + "/opt/other=FRA\n" +
                                     programPath() + "=ENU\n");
  kit_.pickLanguage("DEU");
  EXPECT_TRUE(_StartDlgSpracheinstellung(record_));
  EXPECT_EQ(kit_.events().at(0).presentLanguage, "ENU");
  EXPECT_EQ(readWholeFile(registry_), "[HKEY_CURRENT_USER\\Software\\Other]\nKeep=1\n" + section() +
                                          "/opt/other=FRA\n" + programPath() + "=DEU\n");
}

TEST_F(LanguageDialogTest, CancelThePresentLanguageOrAFailureChangesNothing) {
  // One way for the dialog to end without storing anything, with what was stored before and the
  // error box expected.
  struct Row {
    const char* what;
    std::optional<AnsiString> pick;
    const char* present;  // stored before; null: no registry file
    const char* box;      // null: none
  };
  const Row rows[] = {
      {"cancel", std::nullopt, nullptr, nullptr},
      {"the program's own language", AnsiString("DEU"), nullptr, nullptr},
      {"the present language in other case", AnsiString("enu"), "ENU", nullptr},
      {"a language without a code", AnsiString(""), "ENU", "fehlgeschlagen"},
      {"a code the record does not offer", AnsiString("FRA"), "ENU", "fehlgeschlagen"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row starts without the registry's folder. Where nothing was stored, the check below
    // then also shows that the dialog did not create the file.
    fs::remove_all(fs::path(registry_).parent_path());
    std::string before;
    if (row.present) {
      fs::create_directories(fs::path(registry_).parent_path());
      before = section() + programPath() + "=" + row.present + "\n";
      writeFileAtomically(registry_, before);
    }
    // The prompt keeps its requests from row to row, so a row's own box is found as the difference
    // to this count.
    const std::size_t boxesBefore = prompt_.count();
    kit_.pickLanguage(row.pick);
    EXPECT_FALSE(_StartDlgSpracheinstellung(record_));
    if (row.present)
      EXPECT_EQ(readWholeFile(registry_), before);
    else
      EXPECT_FALSE(fs::exists(registry_));
    const auto boxes = prompt_.requests();
    ASSERT_EQ(boxes.size(), boxesBefore + (row.box ? 1 : 0));
    if (row.box) {
      EXPECT_EQ(boxes.back().text, row.box);
      EXPECT_EQ(boxes.back().caption, "Fehler");
    }
  }
}

TEST_F(LanguageDialogTest, ARegistryThatCannotBeReadOrWrittenIsSaidAndLeftAlone) {
  // A folder where the registry file should be: it cannot be read, so the dialog does not open.
  fs::create_directories(registry_);
  // This pick also serves the second start below: the first one ends before the dialog opens and
  // so does not use it.
  kit_.pickLanguage("ENU");
  EXPECT_FALSE(_StartDlgSpracheinstellung(record_));
  EXPECT_TRUE(kit_.events().empty());
  ASSERT_EQ(prompt_.count(), 1u);
  EXPECT_EQ(prompt_.requests()[0].text, "nicht geöffnet");
  EXPECT_TRUE(fs::is_directory(registry_));

  // A plain file where the registry's folder should be: it cannot be written.
  writeFileAtomically((dir_ / "blocked").string(), "kein Ordner");
  // Nothing can exist below a plain file, so reading merely finds no override and the dialog
  // opens; the failure comes only when ENU is to be written. Hence the other text in the box.
  useRegistry((dir_ / "blocked" / "registry.ini").string());
  EXPECT_FALSE(_StartDlgSpracheinstellung(record_));
  ASSERT_EQ(prompt_.count(), 2u);
  EXPECT_EQ(prompt_.requests()[1].text, "nicht eingetragen");
  EXPECT_EQ(prompt_.requests()[1].caption, "Fehler");
  EXPECT_EQ(readWholeFile((dir_ / "blocked").string()), "kein Ordner");
}

TEST(LanguageRowsTest, EachLanguageShowsItsNameAndCodeAndThePresentOneIsFoundInAnyCase) {
  RecDlgDprache record;
  // The first entry is dropped, so rows and languages are numbered differently: DEU is language 1
  // but row 0, and presentLanguageRow answers with the row.
  record.Languages = {{"", ""}, {"DEU", "Deutsch"}, {"ENU", ""}};
  const auto rows = languageRows(record);
  ASSERT_EQ(rows.size(), 2u) << "a language with neither name nor code is not offered";
  EXPECT_EQ(rows[0].text, "Deutsch (DEU)");
  EXPECT_EQ(rows[1].text, "ENU");
  EXPECT_EQ(rows[1].code, "ENU");
  EXPECT_EQ(presentLanguageRow(rows, "deu"), 0);
  EXPECT_EQ(presentLanguageRow(rows, "FRA"), -1);

  // A name alone is enough for a row; it is then shown without the brackets for the code.
  record.Languages = {{"", "Ohne Kennung"}};
  const auto unnamed = languageRows(record);
  ASSERT_EQ(unnamed.size(), 1u);
  EXPECT_EQ(unnamed[0].text, "Ohne Kennung");
  EXPECT_EQ(presentLanguageRow(unnamed, ""), -1) << "no present language selects no row";
}

}  // namespace
}  // namespace platform
