// The main window's actions on the current device: printing and the file
// roads reach the frame's printer and dialogs, the options dialog and the
// global-parameter transfer open for the current device and the selected
// node, the help opens the help file through the data module's viewer, the configuration
// windows follow the current one, and reset takes the type's initial-data
// settings. Without a current device nothing is printed or opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "Cp1252.h"
#include "DemoProject.h"
#include "FileVersion.h"
#include "GlobalParameterDialogs.h"
#include "HostMessages.h"
#include "MainActions.h"
#include "MainRoads.h"
#include "ModelTree.h"
#include "ProgramDialogs.h"
#include "ProgramFixture.h"
#include "RecordingFormVerw.h"
#include "RecordingHelpView.h"
#include "ScriptedDialogHost.h"
#include "TDataBasis.h"
#include "TDeviceInstanzQor.h"
#include "TDlgGlobalParameter.h"
#include "TDlgGlobalParameterStatus.h"
#include "TDlgSelGrpAddr.h"
#include "TDlgSelectDevice.h"
#include "TTreeNodes.h"

namespace {

using qoredit::MainActions;
using qoredit::test::RecordingFormVerw;

// Stands in for the user at the file dialogs. One scripted name answers both the open and the save
// dialog, and the recorded requests show which dialog a road asked for and with what settings.
class ScriptedFiles : public qoredit::IRoadDialogs {
 public:
  struct Asked {
    qoredit::FileDialogRequest request;
    bool save;
  };
  std::vector<Asked> asked;
  std::string name;  // empty: cancelled

 protected:
  bool chooseSaveFile(const qoredit::FileDialogRequest& r, std::string& name) override { return answer(r, name, true); }
  bool chooseOpenFile(const qoredit::FileDialogRequest& r, std::string& name) override {
    return answer(r, name, false);
  }

 private:
  // The request is recorded before the answer is decided, so a cancelled dialog still shows up in
  // asked. On cancel the caller's string is left untouched. The parameter is called fileName
  // because name here means the scripted member; the two callers above pass in their own name,
  // which hides that member.
  bool answer(const qoredit::FileDialogRequest& r, std::string& fileName, bool save) {
    asked.push_back({r, save});
    if (name.empty()) return false;
    fileName = name;
    return true;
  }
};

// Notes the calls in order instead of printing. printToFile reports success without writing a
// file, so a test can check the name it was given but not look for the file on disk.
class RecordingPrinter : public qoredit::IReportPrinter {
 public:
  void preview(const qoredit::ReportContent& r) override { note("preview", r); }
  void print(const qoredit::ReportContent& r) override { note("print", r); }
  bool printToFile(const qoredit::ReportContent& r, const AnsiString& file) override {
    note("file " + file, r);
    return true;
  }
  std::vector<AnsiString> calls;
  // Title of the most recent report; each call overwrites it.
  AnsiString device;

 private:
  void note(const AnsiString& call, const qoredit::ReportContent& r) {
    calls.push_back(call);
    device = r.title;
  }
};

// The transfer's first window: what it was opened for, then the user's
// answer: cancel, or on with every device to the status report.
class ScriptedGlobalParameter : public qoredit::IGlobalParameterDialogs {
 public:
  // The object is recorded before goOn is looked at, so a cancelled window counts as opened too.
  // With goOn set, the result is whatever BtnNextClick leaves in ModalResult.
  int runGlobalParameter(TDlgGlobalParameter& d) override {
    d.FormCreate();
    opened.push_back(d.GetObject());
    if (!goOn) return 2;
    d.BtnNextClick();
    return d.ModalResult;
  }
  // Marks every device before going on, so a device duplicated into the project by a test is taken
  // as well.
  int runSelectDevice(TDlgSelectDevice& d) override {
    d.FormCreate();
    d.BtnAllClick();
    d.BtnNextClick();
    return d.ModalResult;
  }
  // The text is read after FormCreate and kept, because the dialog is out of the test's reach once
  // the run is over.
  int runStatus(TDlgGlobalParameterStatus& d) override {
    d.FormCreate();
    report = d.PlainText();
    return 2;
  }
  std::vector<TDataBasis*> opened;
  bool goOn = false;
  AnsiString report;
};

// Puts the scripted dialogs and the recording printer in place of the real ones. The tests run
// actions by name and then look at what these members recorded.
class MainActionsTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    // Needs the base SetUp first, since main and devices are dereferenced here. For the same
    // reason TearDown releases the dialogs before the base takes the program down.
    dialogs = std::make_unique<qoredit::ProgramDialogs>(*main, dm, *devices);
    devices->Roads().SetDialogs(&files);
    devices->Roads().SetReportPrinter(&printer);
    dialogs->SetGlobalParameterDialogs(&globalParameter);
  }
  void TearDown() override {
    dialogs.reset();
    ProgramFixture::TearDown();
  }
  // Success means that the action was found and ran, not that it had an effect: the tests also run
  // actions without a device and expect true. A failed assertion here leaves this helper, and the
  // calling test goes on.
  void run(const char* action) { ASSERT_TRUE(dm.FindAction(action)->Execute()) << action; }
  void open() { ASSERT_TRUE(devices->SetDevice(ets2sim::kDemoDeviceId, false)); }
  // Makes the window known to the main window without making it the current one; the tests that
  // need a current window call activate afterwards.
  void addWindow(RecordingFormVerw& w) { send(hostmsg::WM_USER_FORMVERW_CREATED, w); }
  // The window becomes the main window's current one.
  void activate(RecordingFormVerw& w) { send(hostmsg::WM_USER_FORMVERW_ACTIVATED, w); }
  // The message carries the window's address in its LParam, so the main window works on the test's
  // own object and its recordings can be read directly.
  void send(platform::MessageId message, RecordingFormVerw& w) {
    platform::sendMessage(main->handle(), message, 0, reinterpret_cast<platform::LParam>(&w));
  }

  ScriptedFiles files;
  RecordingPrinter printer;
  ScriptedGlobalParameter globalParameter;
  std::unique_ptr<qoredit::ProgramDialogs> dialogs;
};

TEST_F(MainActionsTest, PrintActionsReachTheFramesPrinterWithTheCurrentDevice) {
  for (const char* a : {"APrint", "APrintPreview", "APrintFile", "AReadDeviceImage", "AReconstructDeviceImage",
                        "ARecoDataPrintToFile", "AGlobalParameter", "ALinkObjectToGrpAddr"})
    run(a);
  EXPECT_TRUE(printer.calls.empty());
  EXPECT_TRUE(files.asked.empty());
  EXPECT_TRUE(globalParameter.opened.empty());
  EXPECT_EQ(prompt.count(), 0u) << "nothing is asked without a device";
  // Kept out of the loop above because this action does raise a box without a device, which would
  // break the count of zero.
  run("ARestoreSaveCopy");
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text, "Device not found!!!");

  open();
  run("APrint");
  EXPECT_TRUE(printer.calls.empty()) << "no configuration window: no tree to print";
  RecordingFormVerw window;
  // Fills the window's nodes from the device's objects, which gives the print actions a tree to
  // print.
  qoredit::buildModelTree(devices->AktDevInst->Objects(), window.nodes);
  addWindow(window);
  activate(window);
  run("APrint");
  run("APrintPreview");
  // Given without an extension: the expected call below ends in Bericht.pdf, so the road has to
  // add the ending itself.
  files.name = dir.path() + "/Bericht";
  run("APrintFile");
  // Three entries for four print runs: the first APrint, made before there was a window, must
  // leave none.
  EXPECT_EQ(printer.calls, (std::vector<AnsiString>{"print", "preview", "file " + dir.path() + "/Bericht.pdf"}));
  EXPECT_EQ(printer.device, devices->AktDevInst->GetDeviceEtsInfo().Name);
}

// files.name stays empty throughout, so each dialog is cancelled. Every road must have asked
// exactly once and then stopped, without printing and without a box.
TEST_F(MainActionsTest, FileRoadsAskTheirDialogAndStopWhenItIsCancelled) {
  open();
  RecordingFormVerw window;
  addWindow(window);
  activate(window);
  struct Row {
    const char* action;
    bool save;
    const char* defaultExt;
    // An empty title means that the row does not check it.
    AnsiString title;
  };
  const Row rows[] = {
      {"AReadDeviceImage", true, "x19", platform::utf8ToCp1252("Auszulesendes Geräte-Image speichern")},
      {"AReconstructDeviceImage", false, "x19", {}},
      {"ARecoDataPrintToFile", true, "txt", {}},
      {"APrintFile", true, "pdf", "In Datei drucken"},
  };
  for (const Row& r : rows) {
    // Cleared for each row, so that asked[0] belongs to the action just run.
    files.asked.clear();
    run(r.action);
    ASSERT_EQ(files.asked.size(), 1u) << r.action;
    EXPECT_EQ(files.asked[0].save, r.save) << r.action;
    EXPECT_EQ(files.asked[0].request.defaultExt, r.defaultExt) << r.action;
    if (!r.title.empty()) {
      EXPECT_EQ(files.asked[0].request.title, r.title) << r.action;
    }
  }
  EXPECT_TRUE(printer.calls.empty());
  EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(MainActionsTest, OptionsOpenForTheCurrentDeviceAndTheirLooksReachTheWindows) {
  int shown = 0;
  AnsiString typeExtension;
  // Plays the user: switches the grid lines off, then enters the size field, types 90 and leaves
  // it. Each value is set before the handler that reacts to it is called, as nothing here raises
  // these events by itself.
  dialogs->SetOptionsDialog([&](TDlgOptionen& d) {
    ++shown;
    d.FormCreate();
    typeExtension = d.TypeExtension();
    d.CBGridLine = false;
    d.CBGridLineClick();
    d.EditGridColDefSizeEnter();
    d.EditGridColDefSize = "90";
    d.EditGridColDefSizeExit();
    d.BtnOkClick();
    return d.ModalResult;
  });
  run("AOption");
  EXPECT_EQ(shown, 0);

  RecordingFormVerw window;
  addWindow(window);
  open();
  dm.ColorGridCell = 0x123456;
  // Called directly rather than through run, because the dialog's result is wanted: what the
  // scripted dialog returns comes back from here.
  EXPECT_EQ(actions->AOptionExecute(), 7);
  EXPECT_EQ(shown, 1);
  const AnsiString type = devices->AktDevInst->GetDeviceEtsInfo().TypenNummerText;
  // The extension is q and the last two characters of the type number, so a number ending in 04
  // gives q04.
  EXPECT_EQ(typeExtension, "q" + type.substr(type.size() - 2));
  // The window was added but not activated, so the looks must reach windows that are not current.
  // The colour is written in decimal: 0x123456 appears as 1193046.
  EXPECT_EQ(window.take(), (std::vector<std::string>{"colour " + std::to_string(0x123456) + " 0", "size 90"}));
  EXPECT_EQ(dm.Gitternetzlinien, 0);
}

TEST_F(MainActionsTest, GlobalParameterOpensForTheSelectedNodeOnly) {
  open();
  run("AGlobalParameter");
  EXPECT_TRUE(globalParameter.opened.empty()) << "no configuration window";
  RecordingFormVerw window;
  addWindow(window);
  activate(window);
  run("AGlobalParameter");
  EXPECT_TRUE(globalParameter.opened.empty()) << "no selected node";

  TTreeNodes nodes;
  qoredit::buildModelTree(devices->AktDevInst->Objects(), nodes);
  ASSERT_FALSE(nodes.InOrder().empty());
  TTreeNode* node = nodes.InOrder().back();
  window.selected = node;
  run("AGlobalParameter");
  // goOn is still false, so this first opening is cancelled and leaves no report. The node's Data
  // is the model object itself, hence the comparison of pointers.
  EXPECT_EQ(globalParameter.opened, (std::vector<TDataBasis*>{static_cast<TDataBasis*>(node->Data)}));

  // On to the report with another device of the program: its version line is the program's, in the places the
  // settings ask for.
  standIn->server().withProject(
      [](ets2sim::ProjectDatabase& db) { return db.duplicateDevice(ets2sim::kDemoDeviceId); });
  globalParameter.goOn = true;
  run("AGlobalParameter");
  // The line breaks on both sides make this match the whole version line, so a longer version
  // number would not pass.
  EXPECT_NE(globalParameter.report.find("\r\nVersion: " + platform::shortVersion(dm.GetSwVersion(), 3) + "\r\n"),
            std::string::npos)
      << globalParameter.report;

  // Without dialogs to run, the transfer must return 0 instead of opening.
  dialogs->SetGlobalParameterDialogs(nullptr);
  EXPECT_EQ(actions->CreateDlgGlobalParameter(), 0);
}

TEST_F(MainActionsTest, LinkDialogOpensForASelectedCommunicationObjectOnly) {
  qoredit::test::ScriptedDialogHost host;
  qoredit::DialogHostScope hostScope(host);
  open();
  TTreeNodes nodes;
  qoredit::buildModelTree(devices->AktDevInst->Objects(), nodes);
  TTreeNode* root = nodes.InOrder().front();
  TTreeNode* object = nullptr;
  for (TTreeNode* n : nodes.InOrder()) {
    // A node may carry no object; it then counts as type 0 and is passed over. The first node of
    // type 806 or 807 is kept.
    const int type = n->Data ? static_cast<TDataBasis*>(n->Data)->GetTyp() : 0;
    if (!object && (type == 806 || type == 807)) object = n;
  }
  ASSERT_NE(object, nullptr);
  RecordingFormVerw window;
  addWindow(window);
  activate(window);
  // The root serves as the counterexample: the same action with the same window must open nothing
  // until a matching node is selected.
  window.selected = root;
  run("ALinkObjectToGrpAddr");
  EXPECT_EQ(host.shownLink, 0);
  window.selected = object;
  run("ALinkObjectToGrpAddr");
  EXPECT_EQ(host.shownLink, 1);
}

TEST_F(MainActionsTest, HelpShowsThePageOfItsContextInTheHelpWindowOrSaysWhatIsMissing) {
  // Without a help window a box says so and names the page.
  run("ADeviceHelp");
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].caption, "Hilfe");
  EXPECT_EQ(prompt.requests()[0].text,
            platform::utf8ToCp1252("Für dieses Programm ist keine Hilfeanzeige installiert.\n\nHilfeseite: ") +
                dm.HelpFolder() + "index.html");
  EXPECT_EQ(dm.HelpFolder(), dir.path() + "/qor/Help/");

  qoredit::test::RecordingHelpView view;
  dm.HelpView = &view;
  // No help folder: the window says so, with the folder it looked for.
  run("ADeviceHelp");
  ASSERT_EQ(view.shown.size(), 1u);
  EXPECT_EQ(view.shown[0], "message: Der Hilfeordner wurde nicht gefunden:\n" + dm.HelpFolder());

  // The folder is found whatever its case: the help action shows the contents,
  // the options dialog's button its context's page, or says that page is missing.
  const std::string folder = dir.path() + "/QOR/help/";
  // Differs in case from the qor/Help that HelpFolder names, so on a case-sensitive file system an
  // exact lookup would miss it.
  std::filesystem::create_directories(folder);
  platform::writeFileAtomically(folder + "index.html", "<html><body>Inhalt</body></html>");
  run("ADeviceHelp");
  dialogs->SetOptionsDialog([](TDlgOptionen& d) {
    d.FormCreate();
    d.BtnHelpClick();
    return 2;
  });
  open();
  // Run once before and once after 5000.html is written: the first gives the missing-page message,
  // the second the page.
  EXPECT_EQ(actions->AOptionExecute(), 2);
  platform::writeFileAtomically(folder + "5000.html", "<html><body>Optionen</body></html>");
  EXPECT_EQ(actions->AOptionExecute(), 2);

  // The group-address selection dialog's help button shows its page and leaves the dialog as it is.
  platform::writeFileAtomically(folder + "5110.html", "<html><body>Auswahl</body></html>");
  qoredit::test::ScriptedDialogHost host;
  qoredit::DialogHostScope hostScope(host);
  host.onSelect = [](TDlgSelGrpAddr& d) {
    d.BtnHelpClick();
    return 2;
  };
  TDataBasis* object = nullptr;
  for (const auto& [handle, o] : devices->AktDevInst->Objects())
    if (!object && (o->GetTyp() == 806 || o->GetTyp() == 807)) object = o.get();
  ASSERT_NE(object, nullptr);
  EXPECT_FALSE(devices->AktDevInst->OpenDlgGrpAdrToObject(object));
  EXPECT_EQ(host.shownSelect, 1);
  // The list covers the whole test in order. The missing folder is reported as HelpFolder spells
  // it, the pages under the folder as it is spelled on disk.
  EXPECT_EQ(view.shown, (std::vector<std::string>{
                            "message: Der Hilfeordner wurde nicht gefunden:\n" + dm.HelpFolder(),
                            "page: " + folder + "index.html",
                            "message: Die Hilfeseite wurde nicht gefunden:\n" + folder + "5000.html",
                            "page: " + folder + "5000.html",
                            "page: " + folder + "5110.html",
                        }));
  // Still the one box from the start: once a help window is set, messages go there instead.
  EXPECT_EQ(prompt.count(), 1u);
  // The view is local to this test while dm belongs to the fixture, so the pointer is taken back
  // before the view goes.
  dm.HelpView = nullptr;
}

TEST_F(MainActionsTest, ResetTakesTheTypesInitialDataSettingsAndBringsTheWindowsInLine) {
  // Numbered as the program numbers its windows: the reset keeps the first.
  RecordingFormVerw current, other;
  current.number = 1;
  other.number = 2;
  addWindow(current);
  addWindow(other);
  activate(current);
  open();
  auto* device = dynamic_cast<TDeviceInstanzQor*>(devices->AktDevInst);
  ASSERT_NE(device, nullptr);
  // Settings the type's keys do not hold: the reset reads them again (none: the language's default template).
  device->SetCreateIniFile("elsewhere.q53");
  // Queued before the action runs, because the reset asks for confirmation while it executes.
  prompt.push(platform::Answer::Yes);
  run("ADefault");
  const AnsiString type = device->GetDeviceEtsInfo().TypenNummerText;
  EXPECT_EQ(device->GetCreateIniFile(), dir.path() + "/Init/DEU/default.q" + type.substr(type.size() - 2));
  // Keeps just the two kinds of abgleich entry, so other calls a window records do not matter. The
  // list is taken by value and filtered as a copy.
  const auto abgleichCalls = [](std::vector<std::string> calls) {
    std::erase_if(calls, [](const std::string& c) { return c != "abgleich" && c != "abgleich self"; });
    return calls;
  };
  // The other window is brought in line exactly once; the current one must record neither form of
  // the call.
  EXPECT_EQ(abgleichCalls(other.take()), (std::vector<std::string>{"abgleich"}));
  EXPECT_TRUE(abgleichCalls(current.take()).empty());
}

}  // namespace
