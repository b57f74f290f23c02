// The menu's import and export of device data files on the open device, the
// template question, the configuration windows held still meanwhile, and the
// "DeviceId" parameter ETS2 is told through when edited data are closed.
// The stand-in runs in this process; the test's thread is the GUI thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>

#include "Cp1252.h"
#include "Ets2Codes.h"
#include "FileWriteText.h"
#include "HostMessages.h"
#include "MainRoads.h"
#include "ProgramFixture.h"
#include "RecordingFormVerw.h"
#include "ScriptedDialogHost.h"
#include "ScriptedRoadDialogs.h"
#include "Spredit.h"
#include "TDeviceInstanzQor.h"
#include "TEtsObjekt.h"
#include "TFDlgImport.h"
#include "T_DB_EnumFunktionsContainer.h"
#include "Window.h"

namespace {

using ets2sim::kDemoDeviceId;
using qoredit::test::RecordingFormVerw;

class MenuImportExportTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    devices->Roads().SetDialogs(&dialogs);
    ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  }
  void TearDown() override {
    if (devices) devices->Roads().SetDialogs(nullptr);
    ProgramFixture::TearDown();
  }
  TDeviceInstanzQor* current() { return dynamic_cast<TDeviceInstanzQor*>(devices->AktDevInst); }
  TEtsObjekt* firstObject() {
    for (const auto& [handle, object] : current()->Objects()) {
      if (auto* ets = dynamic_cast<TEtsObjekt*>(object.get())) return ets;
    }
    return nullptr;
  }
  std::string exportFile(const std::string& file) {
    dialogs.name = file;
    dm.FindAction("AExport")->Execute();
    std::string text;
    platform::tryReadWholeFile(file, text);
    return text;
  }
  // The first object linked to 0/0/1, then the template exported; the object's number (-1: not done).
  int exportWithALink(const std::string& file) {
    TEtsObjekt* object = firstObject();
    if (object == nullptr || !current()->LinkToSubGroup(1003, object->GetHandle(), true) || exportFile(file).empty())
      return -1;
    return object->GetObjektNummer();
  }
  // The menu's import of the file; the template question answered by choice (0: cancelled).
  void importFile(const std::string& file, int choice, bool withGroupAddresses = false) {
    prompt.push(platform::Answer::Yes);
    dialogs.name = file;
    host.onImport = [&](TFDlgImport& d) {
      EXPECT_FALSE(d.RBWithGroupAddress) << "the question starts without group addresses";
      d.RBWithGroupAddress = withGroupAddresses;
      return choice == 0 ? 2 : 1;
    };
    dm.FindAction("AImport")->Execute();
  }
  const platform::PromptRequest& lastBox() {
    static const platform::PromptRequest none;
    boxes = prompt.requests();
    return boxes.empty() ? none : boxes.back();
  }
  std::int32_t deviceIdParameter(std::int32_t deviceId) {
    return standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      for (const auto& p : db.device(deviceId)->parameters) {
        if (db.parameter(p.parameterId)->name == "DeviceId") return p.value;
      }
      return std::int32_t{-1};
    });
  }
  long parameterWrites(std::size_t from) {
    const auto codes = standIn->requestCodes();
    return std::count(codes.begin() + static_cast<long>(from), codes.end(), FKT_CoSetDeviceParameterValueLong);
  }

  ScriptedRoadDialogs dialogs;
  qoredit::test::ScriptedDialogHost host;
  qoredit::DialogHostScope hostScope{host};
  std::vector<platform::PromptRequest> boxes;
};

TEST_F(MenuImportExportTest, ExportIntoNewFoldersThenImportTakesTheTemplateBack) {
  TMemoryStream expected;
  current()->CopyStrukturDatenToDB(nullptr, &expected);
  const auto before = current()->RecordLines();
  const std::string file = dir.path() + "/neu/unter/vorlage.q53";
  EXPECT_EQ(exportFile(file), expected.str());
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, "Export");
  EXPECT_EQ(dialogs.asked[0].filter, "Qor-Vorlagen Typ 5153 (*.q53)|*.q53|Alle Dateien (*.*)|*.*");
  EXPECT_EQ(dialogs.asked[0].defaultExt, "q53");
  EXPECT_TRUE(dialogs.asked[0].fileName.empty());
  EXPECT_TRUE(dialogs.asked[0].overwritePrompt);
  EXPECT_EQ(lastBox().text, "Export beendet");
  EXPECT_EQ(lastBox().caption, "Export");
  EXPECT_EQ(lastBox().icon, platform::Icon::None);

  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  ASSERT_NE(current()->RecordLines(), before);
  importFile(file, 1);
  ASSERT_EQ(host.shownImport, 1);
  ASSERT_EQ(prompt.requests().size(), 3u);
  EXPECT_EQ(prompt.requests()[1].text, Spredit::Text(9134));
  EXPECT_EQ(prompt.requests()[1].caption, "Import");
  EXPECT_EQ(prompt.requests()[1].buttons, platform::Buttons::YesNo);
  ASSERT_EQ(dialogs.asked.size(), 2u);
  EXPECT_EQ(dialogs.asked[1].title, "Import");
  EXPECT_EQ(dialogs.asked[1].filter, dialogs.asked[0].filter);
  EXPECT_TRUE(dialogs.asked[1].fileMustExist);
  EXPECT_TRUE(dialogs.asked[1].pathMustExist);
  EXPECT_EQ(lastBox().text, "Import beendet");
  EXPECT_EQ(lastBox().caption, "Import");
  // The template's model again (the import gives its records new handles).
  EXPECT_EQ(recordTypes(current()->RecordLines()), recordTypes(before));
  EXPECT_TRUE(dm.TimerAutoSave.Enabled());
}

// Templates in folders a desktop user picks, named with umlauts, blanks or the
// euro sign: the file lands in the folder the dialog showed and imports from
// there. A name with a letter beyond Windows-1252 is refused in one box and
// nothing is written, neither there nor in a folder of a like name.
TEST_F(MenuImportExportTest, TemplatesInFoldersWithUmlautsAndBlanksGoWhereTheDialogShowed) {
  for (const char* folder : {"Büro", "Prüfstand Ärger", "Ordner-ÄÖÜß-€"}) {
    SCOPED_TRACE(folder);
    TMemoryStream expected;
    current()->CopyStrukturDatenToDB(nullptr, &expected);
    const std::string file = dir.path() + "/" + folder + "/Vorlage Büro.q53";
    EXPECT_EQ(exportFile(file), expected.str());
    EXPECT_EQ(lastBox().text, "Export beendet");
    importFile(file, 1);
    EXPECT_EQ(lastBox().text, "Import beendet");
  }
  const std::size_t shown = prompt.requests().size();
  EXPECT_EQ(exportFile(dir.path() + "/Zürich-Łódź/vorlage.q53"), "");
  ASSERT_EQ(prompt.requests().size(), shown + 1);
  EXPECT_EQ(lastBox().text.rfind(platform::utf8ToCp1252("Der Name enthält Zeichen"), 0), 0u) << lastBox().text;
  EXPECT_EQ(lastBox().caption, "Export");
  importFile(dir.path() + "/Zürich-Łódź/vorlage.q53", 1);
  EXPECT_EQ(host.shownImport, 3) << "refused before the template question";
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("Z", 0) == 0) names.push_back(name);
  }
  EXPECT_EQ(names, std::vector<std::string>{});
}

TEST_F(MenuImportExportTest, TheTemplatesGroupAddressesComeOnlyWhenChosen) {
  const std::string file = dir.path() + "/mit.q53";
  const int number = exportWithALink(file);
  ASSERT_GE(number, 0);

  importFile(file, 1, false);
  ASSERT_NE(current()->GetObjectFromObjectNr(number), nullptr);
  EXPECT_TRUE(current()->GetObjectFromObjectNr(number)->GetSubGroupLinks().empty());
  EXPECT_EQ(lastBox().text, "Import beendet");

  importFile(file, 1, true);
  ASSERT_NE(current()->GetObjectFromObjectNr(number), nullptr);
  EXPECT_EQ(current()->GetObjectFromObjectNr(number)->GetSubGroupLinks(),
            (std::vector<TObjektBasis::RecGrpAdrId>{{1003, 1}}));
  EXPECT_EQ(lastBox().text, "Import beendet");
}

// A link of the template that ETS2 refuses is said in its box, and the
// import, which then is not whole, says so instead of its success.
TEST_F(MenuImportExportTest, ALinkEtsRefusesIsToldAndTheImportIsNotReportedAsDone) {
  const std::string file = dir.path() + "/mit.q53";
  const int number = exportWithALink(file);
  ASSERT_GE(number, 0);
  standIn->server().faults().add(
      {.kind = ets2sim::FaultKind::Result, .value = -1, .code = FKT_CoLinkObjectToSubGroup, .nth = 1});
  const std::size_t from = prompt.count();
  importFile(file, 1, true);
  std::vector<AnsiString> said;
  for (std::size_t i = from; i < prompt.count(); ++i) said.push_back(prompt.requests()[i].text);
  ASSERT_EQ(said.size(), 3u) << "the question, the link's box, the end";
  EXPECT_EQ(said[1].rfind("Herstellen der Verbindung fehlgeschlagen.\n", 0), 0u) << said[1];
  EXPECT_EQ(said[2], Spredit::Text(9133));
  ASSERT_NE(current()->GetObjectFromObjectNr(number), nullptr);
  EXPECT_TRUE(current()->GetObjectFromObjectNr(number)->GetSubGroupLinks().empty());
}

TEST_F(MenuImportExportTest, NothingImportedShowsNoSuccessAndLeavesTheModel) {
  const std::string file = dir.path() + "/vorlage.q53";
  ASSERT_FALSE(exportFile(file).empty());
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  const auto edited = current()->RecordLines();

  // Declined at the first question: no file is asked for.
  prompt.push(platform::Answer::No);
  const std::size_t asked = dialogs.asked.size();
  dm.FindAction("AImport")->Execute();
  EXPECT_EQ(dialogs.asked.size(), asked);

  // The file dialog cancelled, then the template question cancelled: no box at all.
  std::size_t count = prompt.count();
  prompt.push(platform::Answer::Yes);
  dialogs.name.clear();
  dm.FindAction("AImport")->Execute();
  EXPECT_EQ(prompt.count(), count + 1);
  count = prompt.count();
  importFile(file, 0);
  EXPECT_EQ(prompt.count(), count + 1) << lastBox().text;
  EXPECT_EQ(current()->RecordLines(), edited);
  EXPECT_TRUE(dm.TimerAutoSave.Enabled());

  // A file that is no device data: one box, which says why; the model unchanged.
  const std::string bad = dir.path() + "/kaputt.q53";
  platform::writeFileAtomically(bad, "kein Geraet\r\n");
  count = prompt.count();
  importFile(bad, 1);
  EXPECT_EQ(prompt.count(), count + 2) << "the template question and the refusal";
  EXPECT_EQ(lastBox().text, "Fehler beim Lesen der Datei:\n<DB> fehlt oder ist nicht abgeschlossen.");
  EXPECT_EQ(lastBox().icon, platform::Icon::Error);
  EXPECT_EQ(current()->RecordLines(), edited);
  EXPECT_TRUE(dm.TimerAutoSave.Enabled());
}

// A file that is there but cannot be read imports nothing: one box names the
// file and the system's reason, no second box says the import failed.
TEST_F(MenuImportExportTest, AFileThatCannotBeReadIsNamedWithItsReason) {
  const std::string file = dir.path() + "/vorlage.q53";
  ASSERT_FALSE(exportFile(file).empty());
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  const auto edited = current()->RecordLines();
  std::filesystem::create_directory(dir.path() + "/ordner.q53");
  std::filesystem::create_symlink(dir.path() + "/schleife.q53", dir.path() + "/schleife.q53");
  const struct {
    const char* what;
    std::string path;
    int code;
    bool scope;  // a read-failure scope gives the code
  } cases[] = {
      {"a folder", dir.path() + "/ordner.q53", EISDIR, false},
      {"a link loop", dir.path() + "/schleife.q53", ELOOP, false},
      {"no permission", file, EACCES, true},
      {"a read that fails", file, EIO, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<platform::ReadFailureScope> failing;
    if (c.scope) failing.emplace(c.path, c.code);
    const std::size_t count = prompt.count();
    importFile(c.path, 1);
    EXPECT_EQ(prompt.count(), count + 2) << "the first question and the refusal";
    EXPECT_EQ(lastBox().text, qortext::fileNotRead(c.path, c.code));
    EXPECT_EQ(lastBox().caption, "Import");
    EXPECT_EQ(lastBox().icon, platform::Icon::Warning);
    EXPECT_EQ(current()->RecordLines(), edited);
    EXPECT_TRUE(dm.TimerAutoSave.Enabled());
  }
}

TEST_F(MenuImportExportTest, ExportFailuresShowTheirBoxAndNoSuccess) {
  // A folder that cannot be made: a file stands where it would go.
  platform::writeFileAtomically(dir.path() + "/datei", "x");
  exportFile(dir.path() + "/datei/unter/v.q53");
  EXPECT_EQ(lastBox().text, qortext::fileNotWritten(dir.path() + "/datei/unter/v.q53", ENOTDIR));
  EXPECT_EQ(lastBox().caption, "Export");
  EXPECT_EQ(lastBox().icon, platform::Icon::Warning);

  // A target that cannot be written (a folder of that name): no file, no half file.
  const std::string folder = dir.path() + "/ordner.q53";
  std::filesystem::create_directories(folder);
  exportFile(folder);
  EXPECT_EQ(lastBox().text, qortext::fileNotWritten(folder, EISDIR));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

  // Cancelled: nothing at all.
  const std::size_t count = prompt.count();
  dialogs.name.clear();
  dm.FindAction("AExport")->Execute();
  EXPECT_EQ(prompt.count(), count);
}

TEST_F(MenuImportExportTest, WithoutADeviceBothRoadsSayDeviceNotFound) {
  devices->DeleteDevice(kDemoDeviceId);
  dm.FindAction("AExport")->Execute();
  EXPECT_EQ(lastBox().text, "Device not found!!!");
  EXPECT_EQ(lastBox().caption, "Fehler");
  EXPECT_EQ(lastBox().icon, platform::Icon::Warning);
  prompt.push(platform::Answer::Yes);
  dm.FindAction("AImport")->Execute();
  EXPECT_EQ(lastBox().text, "Device not found!!!");
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_FALSE(devices->Roads().DatenImport(dir.path() + "/nichts.q53", false));
}

TEST_F(MenuImportExportTest, ADeviceDeletedWhileTheTemplateQuestionIsOpenIsNotImportedInto) {
  const std::string file = dir.path() + "/vorlage.q53";
  ASSERT_FALSE(exportFile(file).empty());
  const std::string stored = blob();
  prompt.push(platform::Answer::Yes);
  dialogs.name = file;
  // ETS2's delete is served while the question waits for the user.
  host.onImport = [&](TFDlgImport&) {
    devices->DeleteDevice(kDemoDeviceId);
    return 1;
  };
  const std::size_t count = prompt.count();
  dm.FindAction("AImport")->Execute();
  EXPECT_EQ(host.shownImport, 1);
  EXPECT_EQ(prompt.count(), count + 2) << "the question, then one box";
  EXPECT_EQ(lastBox().text, "Device not found!!!");
  EXPECT_EQ(devices->AktDevInst, nullptr);
  EXPECT_EQ(blob(), stored);
  EXPECT_FALSE(dm.TimerAutoSave.Enabled());
}

TEST_F(MenuImportExportTest, TheWindowsHoldStillDuringTheImportAndFollowTheCurrentOne) {
  const std::string file = dir.path() + "/vorlage.q53";
  ASSERT_FALSE(exportFile(file).empty());
  RecordingFormVerw windows[2];
  for (RecordingFormVerw& w : windows)
    platform::sendMessage(main->handle(), hostmsg::WM_USER_FORMVERW_CREATED, 0, reinterpret_cast<platform::LParam>(&w));
  platform::sendMessage(main->handle(), hostmsg::WM_USER_FORMVERW_ACTIVATED, 0,
                        reinterpret_cast<platform::LParam>(&windows[1]));
  // Without a question: the data without group addresses.
  ASSERT_TRUE(devices->Roads().DatenImport(file, false));
  EXPECT_EQ(host.shownImport, 0);
  // Every window on the device lets go of its nodes before the import frees the objects.
  EXPECT_EQ(windows[0].take(),
            (std::vector<std::string>{"drop", "begin", "unsorted", "clear", "abgleich", "end", "sorted"}));
  EXPECT_EQ(windows[1].take(), (std::vector<std::string>{"drop", "begin", "unsorted", "drop", "clear", "resync",
                                                         "refresh 1,0", "end", "sorted"}));

  // Without a current window the windows are left alone.
  platform::sendMessage(main->handle(), hostmsg::WM_USER_FORMVERW_DESTROYED, 0,
                        reinterpret_cast<platform::LParam>(&windows[1]));
  platform::sendMessage(main->handle(), hostmsg::WM_USER_FORMVERW_DESTROYED, 0,
                        reinterpret_cast<platform::LParam>(&windows[0]));
  ASSERT_TRUE(devices->Roads().DatenImport(file, false));
  EXPECT_TRUE(windows[0].take().empty());
}

TEST_F(MenuImportExportTest, EditedDataTellEtsThroughTheDeviceIdParameterWhenClosed) {
  const std::int32_t copy =
      standIn->server().withProject([](ets2sim::ProjectDatabase& db) { return db.duplicateDevice(kDemoDeviceId); });
  ASSERT_TRUE(devices->SetDevice(copy, false));
  ASSERT_EQ(deviceIdParameter(copy), copy);

  // Unchanged data: ETS2's parameter is not touched.
  std::size_t mark = standIn->requestCodes().size();
  dm.DataChanged = false;
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(parameterWrites(mark), 0);

  // Changed data: 1, then the device's id again.
  ASSERT_TRUE(devices->SetDevice(copy, false));
  mark = standIn->requestCodes().size();
  dm.DataChanged = true;
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(parameterWrites(mark), 2);
  EXPECT_EQ(deviceIdParameter(copy), copy);
  EXPECT_TRUE(prompt.requests().empty()) << prompt.requests().back().text;

  // A device whose application lacks the parameter: the box, and false.
  ASSERT_TRUE(devices->SetDevice(copy, false));
  standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
    std::erase_if(db.device(copy)->parameters,
                  [&](const ets2sim::DeviceParameter& p) { return db.parameter(p.parameterId)->name == "DeviceId"; });
    return 0;
  });
  EXPECT_FALSE(main->ClearEtsParFlag());
  EXPECT_EQ(lastBox().text, Spredit::Text(Spredit::ParameterNichtGefunden) + "\n\nDeviceId");
  EXPECT_EQ(lastBox().caption, "Clear Par-Flag");
  EXPECT_EQ(lastBox().icon, platform::Icon::Error);

  devices->DeleteDevice(copy);
  EXPECT_TRUE(main->ClearEtsParFlag()) << "no device: nothing to tell";
}

TEST_F(MenuImportExportTest, AWriteOfTheDeviceIdParameterThatEtsRefusesShowsItsBoxAndFails) {
  struct Case {
    std::uint32_t failingWrite;  // 1: the write of 1, 2: the write of the device id
    const char* caption;
  };
  for (const Case& c : {Case{1, "Clear Par-Flag"}, Case{2, "SetDeviceParameter"}}) {
    standIn->server().faults().clear();
    standIn->server().faults().add({.kind = ets2sim::FaultKind::Result,
                                    .value = 0,
                                    .code = FKT_CoSetDeviceParameterValueLong,
                                    .nth = c.failingWrite});
    const std::size_t shown = prompt.requests().size();
    EXPECT_FALSE(main->ClearEtsParFlag()) << c.caption;
    ASSERT_EQ(prompt.requests().size(), shown + 1) << c.caption;
    EXPECT_EQ(lastBox().text, Spredit::Text(Spredit::ParameterNichtGelesen) + "\n\nDeviceId");
    EXPECT_EQ(lastBox().caption, c.caption);
    EXPECT_EQ(lastBox().icon, platform::Icon::Error);
  }
}

TEST_F(MenuImportExportTest, TheActionsRunTheRoadsOnlyWhileTheRoadsLive) {
  prompt.push(platform::Answer::No);
  EXPECT_TRUE(dm.FindAction("AImport")->Execute());
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text, Spredit::Text(9134));
  devices->Roads().SetDialogs(nullptr);
  main->SetRoads(nullptr);
  // As the program ends: the actions' binder goes before the roads it serves them with.
  actions.reset();
  devices.reset();
  EXPECT_FALSE(dm.FindAction("AImport")->Execute());
  EXPECT_FALSE(dm.FindAction("AExport")->Execute());
}

}  // namespace
