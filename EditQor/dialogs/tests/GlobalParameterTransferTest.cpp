// The global-parameter transfer: marking an object's global parameters, the
// device list, the write-back into the BLOBs of chosen devices of the
// stand-in's project with backups, and the status report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>

#include "AtomicFile.h"
#include "BlobSections.h"
#include "Clock.h"
#include "Cp1252.h"
#include "DeviceRecordLines.h"
#include "DialogKit.h"
#include "Ets2Codes.h"
#include "FileWriteText.h"
#include "GlobalParameterProject.h"
#include "GridController.h"
#include "InstanceFixture.h"
#include "MessageQueue.h"
#include "ScriptedGlobalParameterDialogs.h"
#include "TDM.h"
#include "TDatenManager.h"
#include "TDlgGlobalParameter.h"
#include "TDlgGlobalParameterStatus.h"
#include "TDlgSelectDevice.h"
#include "TDrawGridSEComboBox.h"
#include "TEtsDeviceParam.h"
#include "TQorRegler.h"
#include "TQorReglerRaumTempMessung.h"
#include "TTreeNodes.h"

namespace qoredit::test {
namespace {

using ets2sim::Fault;
using ets2sim::FaultKind;
using qoredit::test::columnAs;
using qoredit::test::kHandleColumn;
using qoredit::test::kNextColumn;
using qoredit::test::kParentColumn;
using qoredit::test::rootUnder;
using qoredit::test::withDeviceRoot;
using qoredit::test::withRecord;
using qoredit::test::withSecondRoot;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

AnsiString t(const char* utf8) { return platform::utf8ToCp1252(utf8); }

class FakeGlobalView : public IDlgGlobalParameterView {
 public:
  void refresh() override { ++refreshes; }
  void setVisible(bool on) override { visible = on; }
  void postInit(int col, int row) override { posted.emplace_back(col, row); }
  int textWidth(const AnsiString& text) override { return 6 * static_cast<int>(text.size()); }
  int gridContentWidth() override { return 700; }
  int width() override { return dialogWidth; }
  void setWidth(int w) override { dialogWidth = w; }
  // Delivers the posted rebuilds, as the window does after the grid's event.
  void flush(TDlgGlobalParameter& d) {
    auto pending = std::move(posted);
    posted.clear();
    for (auto [col, row] : pending) d.InitData(col, row);
  }
  int refreshes = 0;
  bool visible = true;
  int dialogWidth = 610;
  std::vector<std::pair<int, int>> posted;
};

// The texts of the choice column, row by row.
std::vector<AnsiString> choices(const TDlgGlobalParameter& d) {
  std::vector<AnsiString> texts;
  for (int row = 0; row < d.Grid.GetRowCount(); ++row) {
    if (const TCell* c = d.Grid.GetCell(2, row)) texts.push_back(c->Text);
  }
  return texts;
}

// The record of the room temperature measurement in a BLOB text; Param10 weighs the external input.
std::optional<TDatenStruktur> messungRecord(const std::string& blob) {
  AnsiString db;
  if (!parseSection(blob, "DB", db)) return std::nullopt;
  TMemoryStream stream;
  stream.assign(db);
  TDatenManager<TDatenStruktur> records(&stream);
  for (auto& [key, r] : records.Records()) {
    if (r.Typ == ncQorReglerRaumTempMessung) return r;
  }
  return std::nullopt;
}

class GlobalParameterTest : public DeviceInstanceTest {
 protected:
  void SetUp() override {
    DeviceInstanceTest::SetUp();
    ets2sim::ProjectDatabase db = ets2sim::demoProject();
    targets = addDemoDeviceCopies(db, targetCount);
    otherProgram = addDeviceOfOtherProgram(db);
    start(std::move(db));
    main = HeadlessMainWindow(folder);
    dm = std::make_unique<TDM>(timers, folder + "qoredit");
    // Every device has the data of a new device with a heating controller.
    for (std::int32_t id : targets) heatingDevice(id);
    source = heatingDevice(ets2sim::kDemoDeviceId);
    for (const auto& [handle, object] : source->Objects()) {
      if (object->GetTyp() == ncQorReglerRaumTempMessung) messung = object.get();
    }
    ASSERT_NE(messung, nullptr);
    // The user weighs the external input with 37 %.
    platform::GridController grid([this](TDrawGridSE& g) { messung->BuildInfoWindow(&g, nullptr, false, -1, -1); });
    ASSERT_TRUE(grid.leave(TQorReglerRaumTempMessung::kTagWertungExternerEingang, 37));
    node = nodes.AddObject(messung->GetName(false), messung);
    context.Cdi = link.get();
    context.Device = source.get();
    context.Dm = dm.get();
    context.ProgramVersion = "2.1";
    context.Dialogs = &dialogs;
  }

  std::unique_ptr<TDeviceInstanzQor> heatingDevice(std::int32_t id) {
    auto device = makeInstance(id);
    EXPECT_TRUE(device->GetDataFromServer(false));
    EXPECT_TRUE(device->ChangeReglerBetriebsart(device->GetRegler(), T_DB_EnumQorRegler::baHeizen));
    EXPECT_TRUE(device->WriteBlob());
    return device;
  }

  // Marks the weighting of the external input for transfer in the first dialog, then goes on.
  void markWertungAndGoOn() {
    dialogs.onGlobal = [](TDlgGlobalParameter& d) {
      d.GetObject()->SetGlobalParameterValue(TQorReglerRaumTempMessung::kTagWertungExternerEingang, gpvAendern);
      d.InitData(1, 0);
      EXPECT_TRUE(d.BtnNextEnabled);
      d.BtnNextClick();
      return d.ModalResult;
    };
  }

  std::string backupFolder() const { return folder + "Qor/GlobalParameter/"; }
  std::int32_t deviceIdParameter(std::int32_t deviceId) {
    return server().withProject([&](ets2sim::ProjectDatabase& db) {
      const auto* d = db.device(deviceId);
      for (const auto& p : d->parameters) {
        if (db.parameter(p.parameterId)->name == "DeviceId") return p.value;
      }
      return std::int32_t{-1};
    });
  }

  // Data a target takes no global parameter with, and what its report line says.
  struct Refused {
    std::string data;
    AnsiString says;
  };
  // The first targets hold the data given, and the parameter's write-back
  // leaves their BLOBs as they were, their report lines saying why; the last
  // target takes the parameter, its BLOB written alone. No write stores the
  // data never written, nor writes the target's BLOB.
  void expectRefusedWhileTheLastTakesIt(const std::vector<Refused>& refused, const std::string& neverWritten) {
    ASSERT_LT(refused.size(), targets.size());
    for (std::size_t i = 0; i < refused.size(); ++i) setBlob(refused[i].data, targets[i]);
    const std::size_t requests = standIn->requestCodes().size();

    markWertungAndGoOn();
    EXPECT_EQ(CreateDlgGlobalParameter(context, node), 1);

    for (std::size_t i = 0; i < refused.size(); ++i) {
      EXPECT_EQ(blob(targets[i]), refused[i].data) << i;
      EXPECT_THAT(dialogs.report,
                  HasSubstr("01.02.00" + std::to_string(i + 1) + " Qor Raum-Controller   Fehler  " + refused[i].says))
          << i;
    }
    const auto taken = messungRecord(blob(targets.back()));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Param10, 37);
    const auto codes = standIn->requestCodes();
    EXPECT_EQ(std::count(codes.begin() + static_cast<long>(requests), codes.end(), FKT_ClBlobWrite), 1)
        << "the last device's alone";

    TStringList params;
    TDlgSelectDevice select(context, messung, ets2sim::kDemoDeviceId, &params);
    TMemoryStream stream;
    stream.assign(neverWritten);
    const std::string kept = blob(targets.back());
    EXPECT_FALSE(select.WriteBlobToDevice(targets.back(), &stream));
    EXPECT_EQ(blob(targets.back()), kept);
  }

  static constexpr int targetCount = 5;
  platform::ManualClock clock{1000};
  TTimerList timers{clock};
  std::unique_ptr<TDM> dm;
  std::vector<std::int32_t> targets;
  std::int32_t otherProgram = 0;
  std::unique_ptr<TDeviceInstanzQor> source;
  TDataBasis* messung = nullptr;
  TTreeNodes nodes;
  TTreeNode* node = nullptr;
  ScriptedGlobalParameterDialogs dialogs;
  GlobalParameterContext context;
};

TEST_F(GlobalParameterTest, WriteBackToProjectDevicesGivesBackupsBlobsAndReportLines) {
  // Target 2 holds data of an unknown version, target 3's BLOB write is lost,
  // target 4's records are damaged; targets 1 and 5 take the parameter.
  std::string foreign = blob(targets[1]);
  const auto versionAt = foreign.find("Version=SX Version:");
  ASSERT_NE(versionAt, std::string::npos);
  foreign.replace(versionAt + 19, 5, " 2. 0");
  setBlob(foreign, targets[1]);
  std::string damaged = blob(targets[3]);
  const auto dbAt = damaged.find("<DB>\r\n");
  ASSERT_NE(dbAt, std::string::npos);
  damaged.insert(dbAt + 6, "12,kaputt\r\n");
  setBlob(damaged, targets[3]);
  // Target 1 has lost its "DeviceId" parameter in ETS2.
  server().withProject([&](ets2sim::ProjectDatabase& db) {
    auto& params = db.device(targets[0])->parameters;
    std::erase_if(params,
                  [&](const ets2sim::DeviceParameter& p) { return db.parameter(p.parameterId)->name == "DeviceId"; });
    return 0;
  });
  std::vector<std::string> before;
  for (std::int32_t id : targets) before.push_back(blob(id));
  platform::ClockScope clockScope(clock);
  inject({FaultKind::NoAcknowledge, 0, FKT_ClBlobWrite, {}, 0xFFFFFFFF, false, 2, 1});

  markWertungAndGoOn();
  EXPECT_EQ(CreateDlgGlobalParameter(context, node), 1);

  // Only the devices of the same program are offered; the source is not among them.
  EXPECT_EQ(dialogs.listed, targets);
  for (std::size_t i : {0u, 4u}) {
    const auto r = messungRecord(blob(targets[i]));
    ASSERT_TRUE(r) << i;
    EXPECT_EQ(r->Param10, 37) << i;
    EXPECT_TRUE(findSection(blob(targets[i]), "GlobalParam")) << i;
  }
  EXPECT_EQ(deviceIdParameter(targets[4]), targets[4]);
  for (std::size_t i : {1u, 2u, 3u}) EXPECT_EQ(blob(targets[i]), before[i]) << i;
  // Each BLOB that was read is kept as it was before the change.
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const std::string name = "01_02_00" + std::to_string(i + 1) + "_" + std::to_string(targets[i]) + ".gps";
    EXPECT_EQ(platform::readWholeFile(backupFolder() + name), before[i]) << name;
  }
  const AnsiString& report = dialogs.report;
  EXPECT_THAT(
      report,
      HasSubstr(
          t("Erfolgreich geänderte Produkte:\r\n"
            "01.02.001 Qor Raum-Controller   Ok   Clear Par-Flag Fehler: Parameter wurde nicht in der Ets-Datenbank "
            "gefunden. [DeviceId]\r\n"
            "01.02.005 Qor Raum-Controller   Ok  \r\n")));
  EXPECT_THAT(report, HasSubstr(t("Nicht geänderte Produkte:\r\n"
                                  "01.02.002 Qor Raum-Controller   Produkt nicht kompatibel  \r\n"
                                  "01.02.003 Qor Raum-Controller   Fehler  \r\n"
                                  "01.02.004 Qor Raum-Controller   Fehler  ")));
  EXPECT_THAT(report,
              HasSubstr("01.02.004 Qor Raum-Controller   Fehler  TDatenStruktur::Fill(String Datensatz) Handle: 12"));
}

// The write-back with any one of its requests to ETS2 failing in turn: a
// device the report does not name as changed keeps its data in ETS2 as they
// were, its BLOB byte for byte, its parameters, objects and links (a changed
// device's "DeviceId" parameter is written after its BLOB).
TEST_F(GlobalParameterTest, AFailureAtAnyStepLeavesTheDataOfTheDevicesNotChangedAsTheyWere) {
  const ets2sim::ProjectDatabase project = server().snapshot();
  // The device's BLOB, parameters and objects, and the links of its objects.
  const auto deviceData = [&](std::int32_t id) {
    ets2sim::ProjectDatabase db = server().snapshot();
    ets2sim::ProjectDatabase one;
    one.devices.push_back(*db.device(id));
    for (const ets2sim::GroupLink& l : db.links) {
      const ets2sim::Device* owner = nullptr;
      if (db.deviceObject(l.deviceObjectId, &owner) != nullptr && owner->id == id) one.links.push_back(l);
    }
    return one.toJson();
  };
  const auto run = [&] {
    server().withProject([&](ets2sim::ProjectDatabase& db) {
      db = project;
      return 0;
    });
    dialogs.report.clear();
    markWertungAndGoOn();
    CreateDlgGlobalParameter(context, node);
  };
  std::vector<std::string> before;
  for (std::int32_t id : targets) {
    before.push_back(deviceData(id));
  }
  std::size_t from = standIn->requestCodes().size();
  run();
  std::vector<std::uint16_t> steps = standIn->requestCodes();
  steps.erase(steps.begin(), steps.begin() + static_cast<long>(from));
  ASSERT_NE(std::find(steps.begin(), steps.end(), FKT_ClBlobWrite), steps.end());
  // Each request whose code comes first between the codes before and after it, and each BLOB write.
  std::set<std::array<int, 3>> seen;
  int unchanged = 0;
  for (std::size_t k = 0; k < steps.size() && !HasFailure(); ++k) {
    const std::array<int, 3> around = {k > 0 ? steps[k - 1] : -1, steps[k], k + 1 < steps.size() ? steps[k + 1] : -1};
    if (!seen.insert(around).second && steps[k] != FKT_ClBlobWrite) continue;
    const auto nth =
        static_cast<std::uint32_t>(std::count(steps.begin(), steps.begin() + static_cast<long>(k) + 1, steps[k]));
    SCOPED_TRACE("request " + std::to_string(k + 1) + " of " + std::to_string(steps.size()) + ", code " +
                 std::to_string(steps[k]) + ", the " + std::to_string(nth) + ". of its code, fails");
    inject({.kind = FaultKind::Result, .value = -1, .code = steps[k], .nth = nth});
    run();
    server().faults().clear();
    const AnsiString& report = dialogs.report;
    const std::size_t changedFrom = report.find(t("Erfolgreich geänderte Produkte:"));
    const AnsiString changed =
        changedFrom == AnsiString::npos
            ? AnsiString()
            : report.substr(changedFrom, report.find(t("Nicht geänderte Produkte:")) - changedFrom);
    for (std::size_t i = 0; i < targets.size(); ++i) {
      if (changed.find("01.02.00" + std::to_string(i + 1) + " ") != AnsiString::npos) continue;
      ++unchanged;
      EXPECT_EQ(deviceData(targets[i]), before[i]) << "01.02.00" << i + 1;
    }
  }
  EXPECT_GT(unchanged, 0);
}

// A device whose data hold no device root that reads (its handle no number
// in range), or two roots, takes no global parameter: its report line says
// why and its BLOB stays as it was; the others take the parameter. No write
// ever stores data of two roots.
TEST_F(GlobalParameterTest, DataWithoutOneDeviceRootTakeNoParameter) {
  const AnsiString none = t("<DB> enthält kein Gerät."), two = t("<DB> enthält mehr als ein Gerät.");
  const struct {
    qoredit::test::RecordEdit edit;
    const AnsiString& says;
  } rows[] = {
      {rootUnder("abc", nullptr), none},
      {rootUnder("4294967297", nullptr), none},
      {rootUnder("-5", nullptr), none},
      {withSecondRoot, two},
  };
  std::vector<Refused> refused;
  for (std::size_t i = 0; i < std::size(rows); ++i)
    refused.push_back({withDeviceRoot(blob(targets[i]), rows[i].edit), rows[i].says});
  expectRefusedWhileTheLastTakesIt(refused, withDeviceRoot(blob(targets[4]), withSecondRoot));
}

// A device whose data hold a record the model cannot place (its handle no
// number from 1 to 65534 or that of an earlier record, its parent or next no
// number) takes no global parameter either: written back, the record would
// lose its place. Its report line names the record and the field, and its
// BLOB stays as it was; the last device takes the parameter.
TEST_F(GlobalParameterTest, DataWithARecordTheModelCannotPlaceTakeNoParameter) {
  // The handle of the first record of that type in the target's data.
  const auto handle = [this](std::size_t target, int typ) {
    return qoredit::test::fieldsOfRecord(blob(targets[target]), typ)[kHandleColumn];
  };
  const std::string key = handle(1, ncQorTaste), measurement = handle(2, ncQorReglerRaumTempMessung),
                    firstKey = handle(3, ncQorTaste);
  const struct {
    int typ, nth;
    std::size_t column;
    std::string value, says;
  } rows[] = {
      {ncQorTaste, 0, kHandleColumn, "abc",
       "<DB>, Datensatz abc \"Taste 1\": Handle abc ist keine Zahl von 1 bis 65534."},
      {ncQorTaste, 0, kParentColumn, "abc",
       "<DB>, Datensatz " + key + " \"Taste 1\": Parent abc ist keine Zahl von 0 bis 65534."},
      {ncQorReglerRaumTempMessung, 0, kNextColumn, "abc",
       "<DB>, Datensatz " + measurement + " \"Raumtemperaturmessung\": Next abc ist keine Zahl von 0 bis 65534."},
      {ncQorTaste, 1, kHandleColumn, firstKey,
       "<DB>, Datensatz " + firstKey + " \"Taste 2\": Handle " + firstKey + " hat schon der Datensatz \"Taste 1\"."},
  };
  std::vector<Refused> refused;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    refused.push_back({withRecord(blob(targets[i]), row.typ, row.nth, columnAs(row.column, row.value)), row.says});
  }
  expectRefusedWhileTheLastTakesIt(refused,
                                   withRecord(blob(targets[4]), ncQorTaste, 0, columnAs(kParentColumn, "abc")));
}

TEST_F(GlobalParameterTest, AllTogglesTheMarksAndNextFollowsThem) {
  FakeGlobalView view;
  TDlgGlobalParameter d(context, node, ets2sim::kDemoDeviceId);
  d.SetView(&view);
  d.FormCreate();
  EXPECT_EQ(d.Caption, "Globale Parameter");
  EXPECT_THAT(d.ColumnCaptions, ElementsAre("Parameter", "Wert", t("Zielgeräte")));
  ASSERT_TRUE(d.GridVisible);
  EXPECT_EQ(d.Grid.GetColCount(), 3);
  EXPECT_FALSE(d.BtnNextEnabled);
  EXPECT_EQ(view.dialogWidth, 720);  // widened to the grid's columns
  const std::vector<AnsiString> none(choices(d).size(), t("Nicht ändern"));
  const std::vector<AnsiString> all(none.size(), t("Ändern"));

  d.BtnAllClick();
  EXPECT_EQ(choices(d), none);  // the grid is rebuilt only from the posted notice
  view.flush(d);
  EXPECT_EQ(choices(d), all);
  EXPECT_TRUE(d.BtnNextEnabled);
  d.BtnAllClick();
  view.flush(d);
  EXPECT_EQ(choices(d), none);
  EXPECT_FALSE(d.BtnNextEnabled);

  // One choice in the grid's combo box.
  int row = 0;
  while (d.Grid.GetCell(2, row)->Tag != TQorReglerRaumTempMessung::kTagWertungExternerEingang) ++row;
  TCell cell = *d.Grid.GetCell(2, row);
  TDrawGridSEComboBox combo(cell);
  combo.ItemIndex = 1;
  d.Grid.OnGridComboBoxChange(&combo, cell, 2, row);
  ASSERT_EQ(view.posted, (std::vector<std::pair<int, int>>{{2, row}}));
  view.flush(d);
  EXPECT_TRUE(d.BtnNextEnabled);

  // Back from the device list: the dialog shows again with its marks.
  dialogs.onSelect = [](TDlgSelectDevice& s) {
    s.BtnBackClick();
    return s.ModalResult;
  };
  d.BtnNextClick();
  EXPECT_EQ(dialogs.selectRuns, 1);
  EXPECT_EQ(d.ModalResult, 0);
  EXPECT_TRUE(view.visible);
  EXPECT_TRUE(messung->ChangeParameter(TQorReglerRaumTempMessung::kTagWertungExternerEingang));
}

TEST_F(GlobalParameterTest, FolderShowsItsChildrenAsAList) {
  FakeGlobalView view;
  TTreeNode* folderNode = nodes.AddObject("Regler", nullptr);
  nodes.AddChildObject(folderNode, "A", nullptr);
  nodes.AddChildObject(folderNode, "Raumtemperaturmessung", messung);
  TDlgGlobalParameter d(context, folderNode, ets2sim::kDemoDeviceId);
  d.SetView(&view);
  d.FormCreate();
  EXPECT_TRUE(d.ListVisible);
  EXPECT_FALSE(d.GridVisible);
  ASSERT_EQ(d.ListView.Items.Count(), 2);
  EXPECT_EQ(d.ListView.Items.Item(1).Data, messung);
  EXPECT_EQ(d.ListColumnWidth, 6 * 21 + 50);
  EXPECT_FALSE(d.BtnNextEnabled);
  TTreeNode* shortNames = nodes.AddObject("x", nullptr);
  nodes.AddChildObject(shortNames, "B", nullptr);
  TDlgGlobalParameter narrow(context, shortNames, ets2sim::kDemoDeviceId);
  narrow.SetView(&view);
  narrow.FormCreate();
  EXPECT_EQ(narrow.ListColumnWidth, 110);
}

TEST_F(GlobalParameterTest, ParameterTableTakesEachColumnsLongestText) {
  TTreeNode* empty = nodes.AddObject("leer", nullptr);
  TDlgGlobalParameter d(context, empty, ets2sim::kDemoDeviceId);
  TStringList list;
  ASSERT_TRUE(d.ParamTableToStringList(&list));
  EXPECT_THAT(list.items(), ElementsAre("++++", "++++"));
  d.Grid.SetColCount(3);
  const char* cells[2][3] = {{"ab", "c", "def"}, {"a", "cc|", ""}};
  d.Grid.SetRowCount(2);
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 3; ++col) {
      TCell c;
      c.Text = cells[row][col];
      d.Grid.SetCell(col, row, c);
    }
  }
  ASSERT_TRUE(d.ParamTableToStringList(&list));
  EXPECT_THAT(list.items(),
              ElementsAre("+--+---+---+", "|ab|c  |def|", "+--+---+---+", "|a |cc||   |", "+--+---+---+"));
  d.Grid.SetColCount(4);
  EXPECT_FALSE(d.ParamTableToStringList(&list));
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(GlobalParameterTest, DeviceListSortsByColumnAndFlipsOnTheSameColumn) {
  TStringList params;
  TDlgSelectDevice d(context, messung, ets2sim::kDemoDeviceId, &params);
  d.FormCreate();
  ASSERT_EQ(d.Rows().size(), targets.size());
  EXPECT_EQ(d.Rows()[0].Caption, "01.02.001");
  EXPECT_FALSE(d.BtnNextEnabled);
  d.lvProjectDevicesColumnClick(1);  // starts as column 1 ascending: the first click sorts descending
  EXPECT_FALSE(d.SortAscending());
  EXPECT_EQ(d.ColumnCaptions[1], "Produkt *");
  d.lvProjectDevicesColumnClick(1);
  EXPECT_TRUE(d.SortAscending());
  d.lvProjectDevicesColumnClick(0);
  EXPECT_TRUE(d.SortAscending());
  EXPECT_EQ(d.ColumnCaptions[0], "Phys.Adr. *");
  EXPECT_EQ(d.ColumnCaptions[1], "Produkt");
  d.lvProjectDevicesColumnClick(0);
  EXPECT_EQ(d.Rows()[0].Caption, "01.02.005");
  SDeviceData a, b;
  a.PhysAddress = b.PhysAddress = 0x1203;
  d.lvProjectDevicesColumnClick(0);
  EXPECT_EQ(d.lvProjectDevicesCompare(&a, &b), -1);
  EXPECT_EQ(d.lvProjectDevicesCompare(&b, &a), -1);
  d.SetSelection({1});
  d.lvProjectDevicesClick();
  EXPECT_TRUE(d.BtnNextEnabled);
  d.BtnAllClick();  // something selected: all off
  EXPECT_FALSE(d.BtnNextEnabled);
}

// An empty device list says why: no other device of the type in the project, the project not read from ETS2, or
// its reading cancelled by the user, and "Alle" has nothing to mark. A list with devices says nothing.
TEST_F(GlobalParameterTest, AnEmptyDeviceListSaysWhy) {
  TStringList params;
  const auto opened = [&](const GlobalParameterContext& with, bool cancel) {
    auto d = std::make_unique<TDlgSelectDevice>(with, messung, ets2sim::kDemoDeviceId, &params);
    if (cancel) platform::postMessage(d->handle(), platform::kWmUserProgressExCancel, 0, 0);
    d->FormCreate();
    return d;
  };
  auto listed = opened(context, false);
  EXPECT_EQ(listed->Rows().size(), targets.size());
  EXPECT_EQ(listed->EmptyListText, "");
  EXPECT_TRUE(listed->BtnAllEnabled);
  auto cancelled = opened(context, true);
  EXPECT_TRUE(cancelled->Rows().empty());
  EXPECT_EQ(cancelled->EmptyListText, t("Das Lesen der Geräte des Projekts wurde abgebrochen."));
  EXPECT_FALSE(cancelled->BtnAllEnabled);
  GlobalParameterContext offline = context;
  offline.Cdi = nullptr;
  auto unread = opened(offline, false);
  EXPECT_TRUE(unread->Rows().empty());
  EXPECT_EQ(unread->EmptyListText, t("Die Geräte des Projekts konnten nicht aus der Ets gelesen werden."));
  EXPECT_FALSE(unread->BtnAllEnabled);
  server().withProject([&](ets2sim::ProjectDatabase& db) {
    std::erase_if(db.devices,
                  [&](const auto& d) { return std::find(targets.begin(), targets.end(), d.id) != targets.end(); });
  });
  auto alone = opened(context, false);
  EXPECT_TRUE(alone->Rows().empty());
  EXPECT_FALSE(alone->BtnAllEnabled);
  EXPECT_EQ(alone->EmptyListText, t("Das Projekt enthält kein weiteres Gerät dieses Typs: die globalen Parameter "
                                    "können in kein anderes Gerät übertragen werden."));
}

TEST_F(GlobalParameterTest, VersionsAcceptedForTheWriteBack) {
  TStringList params;
  TDlgSelectDevice d(context, messung, ets2sim::kDemoDeviceId, &params);
  struct Case {
    const char* version;
    bool accepted;
    bool warned;
  };
  const Case cases[] = {
      {"Version=SX Version: 1. 4 Typ:other", true, false},  // the open device's own numbers; the type is not compared
      {"Version=SX Version: 1. 1 Typ:x", true, false},
      {"Version=SX Version: 0. 5 Typ:x", true, false},
      {"VERSION=SX Version: 1. 2 Typ:x", true, false},
      {"Version=SX Version: 0. 4 Typ:x", false, false},
      {"Version=SX Version: 2. 0 Typ:x", false, false},
      {"SW-Name=x\r\nVersion=SX Version: 1. 4 Typ:x", false, false},
      {"Version=", false, false},
      {"Version=1.4", false, true},
  };
  for (const Case& c : cases) {
    TMemoryStream blobText;
    blobText.assign(AnsiString("<Version>\r\n") + c.version + "\r\n</Version>\r\n");
    const std::size_t boxes = prompt.count();
    int major = -1, minor = -1;
    EXPECT_EQ(d.CheckBlobVersion(&blobText, source->GetVersion(), true, major, minor), c.accepted) << c.version;
    EXPECT_EQ(prompt.count() - boxes, c.warned ? 1u : 0u) << c.version;
  }
  EXPECT_EQ(prompt.requests().back().text,
            "Unbekannte Version\n1.4\nErwartete Version:\nSX Version: 1. 4 Typ:mivo/Qor5153");
}

TEST_F(GlobalParameterTest, BackupsOfOneDeviceAreNumbered) {
  TStringList params;
  TDlgSelectDevice d(context, messung, ets2sim::kDemoDeviceId, &params);
  TMemoryStream data;
  data.assign("BLOB");
  SDeviceData device;
  device.EtsDeviceId = 7;
  device.PhysAddress = 0x1203;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(d.BackupBlobData(&data, &device));
  device.PhysAddress = 0;
  ASSERT_TRUE(d.BackupBlobData(&data, &device));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(backupFolder())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_THAT(names, ElementsAre("-.-.-_7.gps", "01_02_003_7.gps", "01_02_003_7_1.gps", "01_02_003_7_2.gps"));
}

// The write-back's "Abbrechen" at the second device, or the program's end
// asked then (as the main window asks it when it takes a close), which gives
// the write-back up as its cancel does: the devices after it stay untouched,
// and the report says so.
TEST_F(GlobalParameterTest, CancelLeavesTheRestUntouchedAndStillReports) {
  // Asks the end of the work as the step shows, on the thread of the write-back.
  class EndAskingKit : public platform::RecordingDialogKit {
   public:
    void setProgress(bool extended, int step, const RecDlgProgressEx& record) override {
      platform::RecordingDialogKit::setProgress(extended, step, record);
      if (extended && step == 2) platform::MessageQueue::current().askEnd(platform::EndAsked::Work);
    }
  };
  const platform::MessageQueue::EndScope endScope(platform::MessageQueue::current());
  for (const bool programsEnd : {false, true}) {
    SCOPED_TRACE(programsEnd ? "the program's end" : "the user's cancel");
    platform::MessageQueue::current().forgetEnd();
    EndAskingKit endAsking;
    platform::RecordingDialogKit cancelling;
    cancelling.cancelAtStep(2);
    platform::RecordingDialogKit& kit = programsEnd ? endAsking : cancelling;
    platform::DialogKitScope kitScope(kit);
    markWertungAndGoOn();
    EXPECT_EQ(CreateDlgGlobalParameter(context, node), 1);
    EXPECT_THAT(dialogs.report, HasSubstr("01.02.001 Qor Raum-Controller   Ok  \r\n"
                                          "01.02.002 Qor Raum-Controller   Ok  \r\n"));
    EXPECT_THAT(dialogs.report, HasSubstr("01.02.003 Qor Raum-Controller   Produkt nicht bearbeitet  \r\n"
                                          "01.02.004 Qor Raum-Controller   Produkt nicht bearbeitet  \r\n"
                                          "01.02.005 Qor Raum-Controller   Produkt nicht bearbeitet  \r\n"));
    EXPECT_FALSE(kit.open(true));
  }
}

class FakeStatusView : public IDlgGlobalParameterStatusView {
 public:
  void refresh() override {}
  std::optional<AnsiString> askSaveFileName(const AnsiString& path, const AnsiString& filter, int index,
                                            const AnsiString& ext) override {
    asked = {path, filter, IntToStr(index), ext};
    return answer;
  }
  bool printerSetup(const AnsiString& file) override {
    printFile = file;
    return printerOk;
  }
  void print(const std::vector<platform::RtfRun>& runs, const AnsiString& title) override {
    printedRuns = runs.size();
    printTitle = title;
  }
  std::vector<AnsiString> asked;
  std::optional<AnsiString> answer;
  bool printerOk = true;
  AnsiString printFile;
  std::size_t printedRuns = 0;
  AnsiString printTitle;
};

TEST_F(GlobalParameterTest, ReportIsSavedAsRtfUnlessTxtAndPrinted) {
  SDeviceData ok;
  ok.TransferStatus = SDeviceData::kOk;
  ok.ProductName = "Qor";
  std::list<SDeviceData*> devices{&ok};
  TStringList params;
  params.Add("+-+");
  TDlgGlobalParameterStatus d(context, messung, &devices, &params);
  FakeStatusView view;
  d.SetView(&view);
  d.FormCreate();
  EXPECT_TRUE(d.BtnSaveAsEnabled);
  EXPECT_THAT(d.PlainText(),
              HasSubstr(t("Erfolgreich geänderte Produkte:\r\n-.-.- Qor                   Ok  \r\n\r\n\r\n"
                          "Nicht geänderte Produkte:\r\n---\r\n")));

  view.answer = folder + "report.TXT";
  ASSERT_TRUE(d.BtnSaveAsClick());
  EXPECT_EQ(view.asked,
            (std::vector<AnsiString>{folder + "GlobalParameterStatus.rtf",
                                     "Alle Dateien (*.*)|*.*|RTF-Dateien (*.rtf)|*.rtf|Text-Dateien (*.txt)|*.txt", "2",
                                     "rtf"}));
  EXPECT_EQ(platform::readWholeFile(folder + "report.rtf"), platform::writeRtf(d.Runs()));
  EXPECT_FALSE(d.PlainTextMode());
  view.answer = folder + "report.txt";
  ASSERT_TRUE(d.BtnSaveAsClick());
  EXPECT_EQ(platform::readWholeFile(folder + "report.txt"), d.PlainText());
  EXPECT_TRUE(d.PlainTextMode());
  // The dialog answers as the file system names files: a folder with umlauts
  // and blanks takes the report; a name beyond Windows-1252 is refused in a box.
  std::filesystem::create_directory(folder + "Prüfstand Ärger");
  view.answer = folder + "Prüfstand Ärger/Bericht.txt";
  ASSERT_TRUE(d.BtnSaveAsClick());
  EXPECT_EQ(platform::readWholeFile(folder + "Prüfstand Ärger/Bericht.txt"), d.PlainText());
  const std::size_t shown = prompt.requests().size();
  view.answer = folder + "Zürich-Łódź.txt";
  EXPECT_FALSE(d.BtnSaveAsClick());
  ASSERT_EQ(prompt.requests().size(), shown + 1);
  EXPECT_EQ(prompt.requests().back().text.rfind(t("Der Name enthält Zeichen"), 0), 0u);
  EXPECT_NE(platform::shownText(prompt.requests().back()).find(folder + "Zürich-Łódź.txt"), std::string::npos)
      << "the name as the file system holds it";
  EXPECT_FALSE(std::filesystem::exists(folder + "Zürich-Łódź.txt"));
  // A report that cannot be written: one German box with the file and the reason.
  view.answer = folder + "voll.txt";
  {
    platform::WriteFailureScope full(folder + "voll.txt", ENOSPC);
    EXPECT_FALSE(d.BtnSaveAsClick());
  }
  ASSERT_EQ(prompt.requests().size(), shown + 2);
  EXPECT_EQ(prompt.requests().back().text, qortext::fileNotWritten(folder + "voll.txt", ENOSPC));
  EXPECT_FALSE(std::filesystem::exists(folder + "voll.txt"));
  view.answer.reset();
  EXPECT_FALSE(d.BtnSaveAsClick());

  d.BtnPrintClick();
  EXPECT_EQ(view.printedRuns, d.Runs().size());
  EXPECT_EQ(view.printTitle, "Status \"Globale Parameter\"");
  // A print to a file offers it in the data folder, as the device's print does.
  EXPECT_EQ(view.printFile, folder + "Qor/GlobalParameterStatus.pdf");
  view.printerOk = false;
  view.printedRuns = 0;
  d.BtnPrintClick();
  EXPECT_EQ(view.printedRuns, 0u);
  d.FormClose();
  EXPECT_EQ(d.ModalResult, 1);
}

TEST_F(GlobalParameterTest, ReportStillListsTheDevicesWhenEtsCannotGiveTheSourceFacts) {
  server().withProject([](ets2sim::ProjectDatabase& db) {
    std::erase_if(db.device(ets2sim::kDemoDeviceId)->parameters,
                  [&](const ets2sim::DeviceParameter& p) { return db.parameter(p.parameterId)->displayOrder == 60; });
    return 0;
  });
  SDeviceData ok;
  ok.TransferStatus = SDeviceData::kOk;
  ok.ProductName = "Qor";
  std::list<SDeviceData*> devices{&ok};
  TDlgGlobalParameterStatus d(context, messung, &devices, nullptr);
  d.FormCreate();
  EXPECT_THAT(d.PlainText(), HasSubstr("Projekt: \r\n"));
  EXPECT_THAT(d.PlainText(), HasSubstr(t("Erfolgreich geänderte Produkte:\r\n-.-.- Qor                   Ok  \r\n")));
  EXPECT_EQ(prompt.requests().back().caption, "TDeviceInstanz::GetDeviceEtsInfo-Error");
}

TEST(GlobalParameterReport, VersionPartsStatusTextsAndFileTypes) {
  EXPECT_EQ(TDlgGlobalParameterStatus::GetFormatedVersion("2.1", 3), "2.1.0");
  EXPECT_EQ(TDlgGlobalParameterStatus::GetFormatedVersion("2.1", 5), "");
  EXPECT_EQ(TDlgGlobalParameterStatus::GetFormatedVersion("1.2.3.4", 2), "1.2");
  EXPECT_EQ(TDlgGlobalParameterStatus::GetFormatedVersion("", 2), "");
  EXPECT_EQ(TDlgGlobalParameterStatus::GetFormatedVersion("x", 1), "");
  const std::pair<int, const char*> statuses[] = {{246, "Produkt nicht bearbeitet"},
                                                  {248, "Produkt nicht kompatibel"},
                                                  {0, "Keine gleichartige Parametrierung gefunden!"},
                                                  {3, "Ok"},
                                                  {2, "Fehler"},
                                                  {247, "Fehler"},
                                                  {4, "Fehler"}};
  for (auto [status, text] : statuses) EXPECT_EQ(TDlgGlobalParameterStatus::StatusToString(status), text);
  EXPECT_EQ(TDlgGlobalParameterStatus::SaveDialogTypeChange("/a/b/report.rtf", 3), "report.txt");
  EXPECT_EQ(TDlgGlobalParameterStatus::SaveDialogTypeChange("/a/b/report", 2), "report.rtf");
  EXPECT_EQ(TDlgGlobalParameterStatus::SaveDialogTypeChange("/a/b.c/report", 1), "report");
}

}  // namespace
}  // namespace qoredit::test
