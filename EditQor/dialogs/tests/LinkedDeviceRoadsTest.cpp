// A device linked as a real project links it, carried through every road
// that moves its data besides the download and the read-out: ETS2's export
// and import (onto the device and onto a new one), ETS2's copy, the menu's
// template export and import with and without group addresses, the restore
// of the auto-save copy (from the menu and offered at the open after an edit
// that died) and the global parameters' write-back into its BLOB. After each,
// ETS2's links and the BLOB's link records are what they were and agree; the
// copy and the template without group addresses by their nature hold none of
// the project's, but keep the links to the device's internal addresses. The
// same with devices whose tables are full, in both variants.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "BlobSections.h"
#include "CopyWithAChange.h"
#include "DemoProject7704.h"
#include "DialogHost.h"
#include "GridController.h"
#include "HostMessages.h"
#include "LinkedDevice.h"
#include "MainRoads.h"
#include "ProgramFixture.h"
#include "RecordingFormVerw.h"
#include "ScriptedDialogHost.h"
#include "ScriptedGlobalParameterDialogs.h"
#include "ScriptedRoadDialogs.h"
#include "Spredit.h"
#include "TDatenManager.h"
#include "TDeviceInstanzQor.h"
#include "TFDlgImport.h"
#include "TMyRegistry.h"
#include "TQorRegler.h"
#include "TQorReglerRaumTempMessung.h"
#include "TTreeNodes.h"
#include "Window.h"

namespace {

using ets2sim::kDemoDeviceId;
using namespace qoredit::test;

enum class Kind { Linked, Limits7700, Limits7704 };

// What a road leaves of the device's links: the links it had, or none of the
// project's (a copy stands elsewhere in the project; a template taken without
// group addresses brings none).
struct Outcome {
  std::int32_t deviceId = kDemoDeviceId;
  bool linksKept = true;
};

// The links to the device's internal addresses alone, whose sending mark is left out.
StoredLinks internalLinks(const StoredLinks& stored) {
  StoredLinks out;
  for (const auto& [number, object] : stored) {
    StoredObject internal;
    for (const StoredLink& l : object.links)
      if (l.subGroupId == 0) internal.links.push_back(l);
    if (!internal.links.empty()) out[number] = internal;
  }
  return out;
}

class LinkedDeviceRoadsTest;
struct Road {
  const char* name;
  Outcome (*run)(LinkedDeviceRoadsTest&);
};

const char* const kKindNames[] = {"Linked", "Limits7700", "Limits7704"};
void PrintTo(Kind kind, std::ostream* out) { *out << kKindNames[static_cast<int>(kind)]; }
void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

class LinkedDeviceRoadsTest : public ProgramFixture, public ::testing::WithParamInterface<std::tuple<Kind, Road>> {
 public:
  // What the roads of the table drive.
  using ProgramFixture::command;
  using ProgramGround::dm;
  using ProgramGround::prompt;
  using ProgramStandIn::blob;
  using ProgramStandIn::devices;
  using ProgramStandIn::main;

  void SetUp() override {
    const Kind kind = std::get<0>(GetParam());
    // Configuring and linking the device takes long; each kind's project, the
    // device's BLOB and ETS2's links in it, is made once and then taken as it is.
    static std::map<Kind, ets2sim::ProjectDatabase> linkedProjects;
    if (const auto made = linkedProjects.find(kind); made != linkedProjects.end()) {
      start(made->second);
      devices->Roads().SetDialogs(&files);
      ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
    } else {
      ets2sim::ProjectDatabase project =
          kind == Kind::Limits7704 ? ets2sim::test::demoProject7704() : ets2sim::demoProject();
      std::vector<std::uint16_t> addresses;
      if (kind != Kind::Linked) addresses = addGroupAddresses(project, TDeviceInstanz::kMaxGroupAddresses - 2);
      start(std::move(project));
      devices->Roads().SetDialogs(&files);
      ASSERT_EQ(command({"create", std::to_string(kDemoDeviceId)}).result, 1);
      ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
      auto& device = dynamic_cast<TDeviceInstanzQor&>(*devices->AktDevInst);
      if (kind == Kind::Linked) {
        linkAsAProject(device);
      } else {
        linkToTheLimits(device, addresses);
      }
      ASSERT_FALSE(HasFailure());
      linkedProjects.emplace(kind, standIn->server().snapshot());
    }
    ASSERT_EQ(dynamic_cast<TDeviceInstanzQor&>(*devices->AktDevInst).Is7704(), kind == Kind::Limits7704);
    // The device is edited, as it is when the menu's roads run.
    window.device = devices->AktDevInst;
    platform::sendMessage(main->handle(), hostmsg::WM_USER_FORMVERW_CREATED, 0,
                          reinterpret_cast<platform::LParam>(&window));
    platform::sendMessage(main->handle(), hostmsg::WM_USER_FORMVERW_ACTIVATED, 0,
                          reinterpret_cast<platform::LParam>(&window));
    boxesBefore = prompt.count();
  }
  void TearDown() override {
    if (main)
      platform::sendMessage(main->handle(), hostmsg::WM_USER_FORMVERW_DESTROYED, 0,
                            reinterpret_cast<platform::LParam>(&window));
    if (devices) devices->Roads().SetDialogs(nullptr);
    ProgramFixture::TearDown();
  }

  std::int32_t duplicate(bool withLinks) {
    return standIn->server().withProject(
        [&](ets2sim::ProjectDatabase& db) { return db.duplicateDevice(kDemoDeviceId, withLinks); });
  }
  StoredLinks stored(std::int32_t deviceId) { return storedLinks(blob(deviceId)); }
  EtsLinks ets(std::int32_t deviceId) {
    return standIn->server().withProject([&](ets2sim::ProjectDatabase& db) { return etsLinks(db, deviceId); });
  }
  // ETS2's commands are served by their handlers as the command thread hands
  // them over: a device at the tables' limits keeps ETS2 waiting longer than
  // the stand-in's driver waits in a test, and ETS2 waits as long as it takes.
  // LinkedDeviceProcessTest carries one such device through the real program over the socket.
  int exportDevice(TStringList& files) {
    bool sendReturn = false;
    int result = 0;
    main->OnCdiExportDevice(sendReturn, result, kDemoDeviceId, files);
    return result;
  }
  int importDevice(std::int32_t id) {
    bool sendReturn = false;
    int result = 0;
    main->OnCdiImportDevice(sendReturn, result, id);
    return result;
  }
  int copyDevice(std::int32_t id) {
    bool sendReturn = false;
    int result = 0;
    main->OnCdiCopyDevice(sendReturn, result, id, kDemoDeviceId, false);
    return result;
  }
  // ETS2's export of the demo device, placed in its work folder as ETS2 places it for an import.
  void exportToWorkFolder() {
    TStringList files;
    ASSERT_EQ(exportDevice(files), 1);
    ASSERT_EQ(files.Count(), 1);
    std::filesystem::create_directories(dir.path() + "/ets");
    std::filesystem::copy_file(files[0], dir.path() + "/ets/1.qvp", std::filesystem::copy_options::overwrite_existing);
  }
  // The menu's template export of the open device, then its import with or without the group addresses.
  void importTemplate(bool withGroupAddresses) {
    files.name = dir.path() + "/Vorlage.q53";
    dm.FindAction("AExport")->Execute();
    ASSERT_EQ(prompt.requests().back().text, "Export beendet");
    prompt.push(platform::Answer::Yes);
    host.onImport = [&](TFDlgImport& d) {
      d.RBWithGroupAddress = withGroupAddresses;
      return 1;
    };
    dm.FindAction("AImport")->Execute();
    EXPECT_EQ(prompt.requests().back().text, "Import beendet");
    // The edit's end stores the data.
    EXPECT_TRUE(devices->AktDevInst->WriteBlob());
  }

  std::size_t boxesBefore = 0;
  RecordingFormVerw window;
  ScriptedRoadDialogs files;
  ScriptedDialogHost host;
  qoredit::DialogHostScope hostScope{host};
};

const Road kRoads[] = {
    {"EtsExportAndImport",
     [](LinkedDeviceRoadsTest& t) {
       t.exportToWorkFolder();
       EXPECT_EQ(t.importDevice(kDemoDeviceId), 1);
       return Outcome{};
     }},
    // ETS2 imported the device into the project with its links; the program fills its BLOB.
    {"EtsImportOntoANewDevice",
     [](LinkedDeviceRoadsTest& t) {
       t.exportToWorkFolder();
       const std::int32_t id = t.duplicate(true);
       EXPECT_EQ(t.importDevice(id), 1);
       return Outcome{id, true};
     }},
    {"EtsCopy",
     [](LinkedDeviceRoadsTest& t) {
       const std::int32_t id = t.duplicate(false);
       EXPECT_EQ(t.copyDevice(id), 1);
       return Outcome{id, false};
     }},
    {"TemplateWithGroupAddresses",
     [](LinkedDeviceRoadsTest& t) {
       t.importTemplate(true);
       return Outcome{};
     }},
    // The import drops the device's data, its links to the project's group
    // addresses with them, and takes none from the template.
    {"TemplateWithoutGroupAddresses",
     [](LinkedDeviceRoadsTest& t) {
       t.importTemplate(false);
       return Outcome{kDemoDeviceId, false};
     }},
    {"RestoreOfTheAutoSaveCopy",
     [](LinkedDeviceRoadsTest& t) {
       EXPECT_TRUE(t.devices->SaveToFile("0"));
       t.prompt.push(platform::Answer::Yes);
       const std::size_t from = t.prompt.count();
       EXPECT_TRUE(t.devices->RestoreSaveCopy());
       const auto boxes = t.prompt.requests();
       EXPECT_TRUE(std::any_of(boxes.begin() + static_cast<long>(from), boxes.end(),
                               [](const platform::PromptRequest& b) { return b.text == "Import beendet"; }));
       EXPECT_TRUE(t.devices->AktDevInst->WriteBlob());
       return Outcome{};
     }},
    // The edit died with its copy holding work ETS2 lacks: the next open offers the copy, the user takes it.
    {"RecoveryOfferedAtOpen",
     [](LinkedDeviceRoadsTest& t) {
       EXPECT_TRUE(t.devices->SaveToFile("0"));
       EXPECT_TRUE(giveTheCopyAChange(t.devices->AktDevInst->GetAutoSaveFile()));
       TMyRegistry().WriteString(t.dm.IniFile, "Options", "NotClosed", "1_1_Demo-Projekt");
       const std::size_t from = t.prompt.count();
       t.prompt.push(platform::Answer::Yes);
       t.prompt.push(platform::Answer::Yes);
       // The open that ETS2's edit command runs.
       EXPECT_TRUE(t.devices->OpenMivoVisible(kDemoDeviceId));
       const auto boxes = t.prompt.requests();
       EXPECT_GT(boxes.size(), from);
       if (boxes.size() > from) {
         EXPECT_EQ(boxes[from].text.rfind(Spredit::Text(9024), 0), 0u) << boxes[from].text;
       }
       EXPECT_TRUE(std::any_of(boxes.begin() + static_cast<long>(from), boxes.end(),
                               [](const platform::PromptRequest& b) { return b.text == "Import beendet"; }));
       // The edit's end stores the data.
       EXPECT_TRUE(t.devices->AktDevInst->WriteBlob());
       t.main->ApplCloseOrHide(false, false);
       return Outcome{};
     }},
    // Another device of the project writes a global parameter into the linked device's BLOB.
    {"GlobalParameterWriteBack",
     [](LinkedDeviceRoadsTest& t) {
       const std::int32_t source = t.duplicate(false);
       EXPECT_EQ(t.command({"create", std::to_string(source)}).result, 1);
       EXPECT_TRUE(t.devices->SetDevice(source, false));
       auto* device = dynamic_cast<TDeviceInstanzQor*>(t.devices->AktDevInst);
       EXPECT_TRUE(device->ChangeReglerBetriebsart(device->GetRegler(), T_DB_EnumQorRegler::baHeizen));
       TDataBasis* messung = nullptr;
       for (const auto& [handle, object] : device->Objects())
         if (object->GetTyp() == ncQorReglerRaumTempMessung) messung = object.get();
       if (messung == nullptr) {
         ADD_FAILURE() << "no room temperature measurement";
         return Outcome{};
       }
       platform::GridController grid([&](TDrawGridSE& g) { messung->BuildInfoWindow(&g, nullptr, false, -1, -1); });
       EXPECT_TRUE(grid.leave(TQorReglerRaumTempMessung::kTagWertungExternerEingang, 37));
       TTreeNodes nodes;
       // The user marks the weighting of the external input and goes on with every device.
       ScriptedGlobalParameterDialogs dialogs;
       dialogs.onGlobal = [](TDlgGlobalParameter& d) {
         d.GetObject()->SetGlobalParameterValue(TQorReglerRaumTempMessung::kTagWertungExternerEingang, gpvAendern);
         d.InitData(1, 0);
         d.BtnNextClick();
         return d.ModalResult;
       };
       qoredit::GlobalParameterContext context;
       context.Cdi = t.main->Cdi();
       context.Device = device;
       context.Dm = &t.dm;
       context.ProgramVersion = "2.1";
       context.Dialogs = &dialogs;
       EXPECT_EQ(qoredit::CreateDlgGlobalParameter(context, nodes.AddObject(messung->GetName(false), messung)), 1);
       // The parameter reached the BLOB.
       AnsiString db;
       EXPECT_TRUE(qoredit::parseSection(t.blob(kDemoDeviceId), "DB", db));
       TMemoryStream stream;
       stream.assign(db);
       TDatenManager<TDatenStruktur> records(&stream);
       int weighted = 0;
       for (const auto& [key, r] : records.Records())
         if (r.Typ == ncQorReglerRaumTempMessung) weighted = r.Param10;
       EXPECT_EQ(weighted, 37) << dialogs.report;
       return Outcome{};
     }},
};

TEST_P(LinkedDeviceRoadsTest, KeepsEtsLinksAndTheBlobsLinkRecordsInStep) {
  const Road& road = std::get<1>(GetParam());
  const StoredLinks storedBefore = stored(kDemoDeviceId);
  const EtsLinks etsBefore = ets(kDemoDeviceId);
  ASSERT_FALSE(storedBefore.empty());
  ASSERT_EQ(disagreements(storedBefore, etsBefore), std::vector<std::string>{});

  const Outcome outcome = road.run(*this);
  ASSERT_FALSE(HasFailure()) << road.name;

  // The device the road took its data from keeps its links.
  if (outcome.deviceId != kDemoDeviceId) {
    EXPECT_EQ(stored(kDemoDeviceId), storedBefore);
    EXPECT_EQ(ets(kDemoDeviceId), etsBefore);
  }
  // The device the road gave data to holds the same links, or none, on both sides alike.
  const StoredLinks storedAfter = stored(outcome.deviceId);
  const EtsLinks etsAfter = ets(outcome.deviceId);
  EXPECT_EQ(disagreements(storedAfter, etsAfter), std::vector<std::string>{});
  if (outcome.linksKept) {
    EXPECT_EQ(storedAfter, storedBefore);
    EXPECT_EQ(etsAfter, etsBefore);
  } else {
    EXPECT_EQ(internalLinks(storedAfter), internalLinks(storedBefore));
    for (const auto& [number, object] : storedAfter)
      for (const StoredLink& l : object.links) EXPECT_EQ(l.subGroupId, 0) << "object " << number;
    EXPECT_EQ(etsAfter, EtsLinks{});
  }
  const auto boxes = prompt.requests();
  for (std::size_t i = boxesBefore; i < boxes.size(); ++i)
    EXPECT_NE(boxes[i].icon, platform::Icon::Warning) << boxes[i].text;
}

std::string rowName(const ::testing::TestParamInfo<std::tuple<Kind, Road>>& info) {
  return std::string(kKindNames[static_cast<int>(std::get<0>(info.param))]) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Roads, LinkedDeviceRoadsTest,
                         ::testing::Combine(::testing::Values(Kind::Linked, Kind::Limits7700, Kind::Limits7704),
                                            ::testing::ValuesIn(kRoads)),
                         rowName);

}  // namespace
