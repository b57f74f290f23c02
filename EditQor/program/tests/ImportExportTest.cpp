// ETS2's export, import, copy, link and unlink commands on the open devices:
// the files, the conversion of the model's ETS2 ids to the project and the
// progress meter, closed on every way out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>

#include "AtomicFile.h"
#include "Cp1252.h"
#include "DeviceDataFile.h"
#include "ErrorBox.h"
#include "Ets2Codes.h"
#include "FileWriteText.h"
#include "MainRoads.h"
#include "ProgramFixture.h"
#include "ScriptedRoadDialogs.h"
#include "Spredit.h"
#include "TDeviceInstanz.h"
#include "TEtsObjekt.h"

namespace {

using ets2sim::CommandOutcome;
using ets2sim::kDemoDeviceId;

class ImportExportTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    ASSERT_EQ(command({"create", std::to_string(kDemoDeviceId)}).result, 1);
  }
  // The first communication object of the open device.
  TEtsObjekt* firstObject() {
    for (const auto& [handle, object] : devices->AktDevInst->Objects()) {
      if (auto* ets = dynamic_cast<TEtsObjekt*>(object.get())) return ets;
    }
    return nullptr;
  }
  // withLinks: as ETS2 imports a device, with its links.
  std::int32_t duplicate(std::int32_t id, bool withLinks = false) {
    return standIn->server().withProject(
        [&](ets2sim::ProjectDatabase& db) { return db.duplicateDevice(id, withLinks); });
  }
  std::vector<std::int32_t> deviceObjectIds(std::int32_t deviceId) {
    return standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      std::vector<std::int32_t> ids;
      for (const auto& o : db.device(deviceId)->objects) ids.push_back(o.id);
      return ids;
    });
  }
  // Meter opens and closes among ETS2's requests since the mark.
  std::pair<int, int> meterCalls(std::size_t from) {
    const auto codes = standIn->requestCodes();
    return {static_cast<int>(std::count(codes.begin() + static_cast<long>(from), codes.end(), FKT_CoMeterDlgOpen)),
            static_cast<int>(std::count(codes.begin() + static_cast<long>(from), codes.end(), FKT_CoMeterDlgClose))};
  }
  std::string workFile(std::int32_t oldId) { return dir.path() + "/ets/" + std::to_string(oldId) + ".qvp"; }
  // The export of the demo device, which ETS2 keeps in its work folder, where an import finds it.
  void exportToWorkFolder() {
    const CommandOutcome o = command({"export", std::to_string(kDemoDeviceId)});
    ASSERT_EQ(o.status, CommandOutcome::Status::Exported);
    ASSERT_EQ(o.files.size(), 1u);
    ASSERT_EQ(platform::readWholeFile(workFile(kDemoDeviceId)), platform::readWholeFile(o.files[0]));
  }
  // Links the first object of the demo device to the sub group as ETS2's link command does.
  int linkFirst(std::int32_t subGroupId) {
    devices->SetDevice(kDemoDeviceId, false);
    const int number = firstObject()->GetObjektNummer();
    return static_cast<int>(
        command({"link", std::to_string(kDemoDeviceId), std::to_string(number), std::to_string(subGroupId)}).result);
  }
};

// The file dialogs name the device data files as what they are, with their type, and offer every file after them.
TEST(DeviceDataFileTest, TheFiltersNameTheFilesAndTheirType) {
  const struct {
    const char* type;
    const char* extension;
    const char* filter;
  } cases[] = {
      {"5153", "q53", "Qor-Vorlagen Typ 5153 (*.q53)|*.q53|Alle Dateien (*.*)|*.*"},
      {"7704", "q04", "Qor-Vorlagen Typ 7704 (*.q04)|*.q04|Alle Dateien (*.*)|*.*"},
      {"5", "q5", "Qor-Vorlagen Typ 5 (*.q5)|*.q5|Alle Dateien (*.*)|*.*"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qoredit::deviceDataExtension(c.type), c.extension) << c.type;
    EXPECT_EQ(qoredit::deviceDataFilter(c.type), c.filter) << c.type;
  }
}

TEST_F(ImportExportTest, LinkAndUnlinkFollowEtsInTheModelAndTheBlob) {
  ASSERT_EQ(linkFirst(1003), 1);
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  TEtsObjekt* object = firstObject();
  ASSERT_EQ(object->GetSubGroupLinks().size(), 1u);
  EXPECT_EQ(object->GetSubGroupLinks()[0].SubGroupId, 1003);
  const int number = object->GetObjektNummer();
  EXPECT_EQ(command({"unlink", std::to_string(kDemoDeviceId), std::to_string(number), "1003"}).result, 1);
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  EXPECT_TRUE(firstObject()->GetSubGroupLinks().empty());
  // An object number the device does not have: ETS2 refuses the link and the unlink, and tells the program neither.
  const auto calls = standIn->requestCodes().size();
  EXPECT_EQ(command({"link", std::to_string(kDemoDeviceId), "999", "1003"}).status,
            ets2sim::CommandOutcome::Status::Refused);
  EXPECT_EQ(command({"unlink", std::to_string(kDemoDeviceId), "999", "1003"}).status,
            ets2sim::CommandOutcome::Status::Refused);
  EXPECT_EQ(standIn->requestCodes().size(), calls);
}

TEST_F(ImportExportTest, ExportThenImportOnANewIdConvertsTheIdsAndKeepsTheLinks) {
  ASSERT_EQ(linkFirst(1003), 1);
  exportToWorkFolder();
  const std::int32_t newId = duplicate(kDemoDeviceId, true);
  const auto mark = standIn->requestCodes().size();
  const CommandOutcome o = command({"import", std::to_string(newId)});
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(meterCalls(mark), std::make_pair(1, 1));
  EXPECT_FALSE(std::filesystem::exists(workFile(kDemoDeviceId))) << "the import file is used up";
  EXPECT_FALSE(blob(newId).empty());

  ASSERT_TRUE(devices->SetDevice(newId, false));
  const auto ids = deviceObjectIds(newId);
  int objects = 0;
  for (const auto& [handle, object] : devices->AktDevInst->Objects()) {
    auto* ets = dynamic_cast<TEtsObjekt*>(object.get());
    if (!ets) continue;
    ++objects;
    EXPECT_NE(std::find(ids.begin(), ids.end(), ets->GetDeviceObjectId()), ids.end()) << ets->GetName(true);
  }
  EXPECT_GT(objects, 0);
  ASSERT_EQ(firstObject()->GetSubGroupLinks().size(), 1u);
  EXPECT_EQ(firstObject()->GetSubGroupLinks()[0].SubGroupId, 1003);
  int stored = 0;
  ASSERT_TRUE(main->GetParamDeviceIdFromEts(newId, stored));
  EXPECT_EQ(stored, newId);
  EXPECT_TRUE(prompt.requests().empty());
}

TEST_F(ImportExportTest, ALinkWhoseAddressTheProjectLacksIsDroppedWithItsBox) {
  ASSERT_EQ(linkFirst(1003), 1);
  exportToWorkFolder();
  const std::int32_t newId = duplicate(kDemoDeviceId, true);
  standIn->server().withProject([](ets2sim::ProjectDatabase& db) {
    std::erase_if(db.subGroups, [](const ets2sim::SubGroup& s) { return s.id == 1003; });
    std::erase_if(db.links, [](const ets2sim::GroupLink& l) { return l.subGroupId == 1003; });
  });
  EXPECT_EQ(command({"import", std::to_string(newId)}).result, 1);
  const auto boxes = prompt.requests();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("Gruppenadresse konnte nicht konvertiert werden.\n0/0/1\n", 0), 0u) << boxes[0].text;
  ASSERT_TRUE(devices->SetDevice(newId, false));
  EXPECT_TRUE(firstObject()->GetSubGroupLinks().empty());
}

TEST_F(ImportExportTest, ImportFailuresAnswerZeroAndCloseAnyMeterOpened) {
  const std::int32_t newId = duplicate(kDemoDeviceId);
  const auto mark = standIn->requestCodes().size();
  EXPECT_EQ(command({"import", std::to_string(newId)}).result, 0);
  EXPECT_EQ(meterCalls(mark), std::make_pair(1, 1));
  const auto boxes = prompt.requests();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, Spredit::Text(Spredit::ImportDateiNichtGefunden) + "\nDeviceId = 1");
  EXPECT_EQ(boxes[1].text.rfind(Spredit::Text(Spredit::ImportFehlerGeraet) + "\n", 0), 0u);
  EXPECT_EQ(boxes[1].caption, Spredit::Text(Spredit::EtsProjektImport));

  // The file the user picks instead is imported. The device came from one whose export ETS2 does not hold (ETS2
  // keeps an export of the project and places it for the import).
  exportToWorkFolder();
  const std::string chosen = dir.path() + "/chosen.qvp";
  std::filesystem::rename(workFile(kDemoDeviceId), chosen);
  standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
    for (ets2sim::DeviceParameter& p : db.device(newId)->parameters)
      if (db.parameter(p.parameterId)->name == "DeviceId") p.value = 4711;
    return 0;
  });
  ScriptedRoadDialogs dialogs;
  dialogs.name = chosen;
  devices->Roads().SetDialogs(&dialogs);
  EXPECT_EQ(command({"import", std::to_string(newId)}).result, 1);
  devices->Roads().SetDialogs(nullptr);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].filter, "Qor-Vorlagen Typ 5153 (*.q53)|*.q53|Alle Dateien (*.*)|*.*");
  EXPECT_EQ(dialogs.asked[0].initialDir, dir.path() + "/ets/");
  EXPECT_TRUE(dialogs.asked[0].fileMustExist);
  // No device record: nothing imported, and that is a failure; no meter was opened.
  std::size_t from = standIn->requestCodes().size();
  EXPECT_EQ(command({"import", "4242"}).result, 0);
  EXPECT_EQ(meterCalls(from), std::make_pair(0, 0));
  // No id of the export to be had: the box, and the meter closed.
  const std::int32_t bare = duplicate(kDemoDeviceId);
  standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
    std::erase_if(db.device(bare)->parameters,
                  [&](const ets2sim::DeviceParameter& p) { return db.parameter(p.parameterId)->name == "DeviceId"; });
    return 0;
  });
  from = standIn->requestCodes().size();
  EXPECT_EQ(command({"import", std::to_string(bare)}).result, 0);
  EXPECT_EQ(meterCalls(from), std::make_pair(1, 1));
  EXPECT_EQ(prompt.requests().back().text.rfind(Spredit::Text(Spredit::ImportFehlerGeraet) + "\n", 0), 0u);
}

// An export in the work folder that is there but cannot be read is named with
// the system's reason in the import's one box: not called missing, no other
// file asked for, nothing imported, ETS2 answered 0. (The stand-in replaces a
// link loop in the place of an export it keeps, as it places every export.)
TEST_F(ImportExportTest, AnImportFileThatCannotBeReadIsNamedWithItsReason) {
  exportToWorkFolder();
  const std::int32_t newId = duplicate(kDemoDeviceId);
  const std::string file = workFile(kDemoDeviceId);
  const std::string saved = dir.path() + "/export.qvp";
  std::filesystem::copy_file(file, saved);
  const struct {
    const char* what;
    int code;
    void (*make)(const std::string& file);  // null: a read-failure scope gives the code
  } cases[] = {
      {"a folder", EISDIR,
       [](const std::string& f) {
         std::filesystem::remove(f);
         std::filesystem::create_directory(f);
       }},
      {"no permission", EACCES, nullptr},
      {"a read that fails", EIO, nullptr},
  };
  ScriptedRoadDialogs dialogs;
  devices->Roads().SetDialogs(&dialogs);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(file);
    std::filesystem::copy_file(saved, file);
    std::optional<platform::ReadFailureScope> failing;
    if (c.make)
      c.make(file);
    else
      failing.emplace(file, c.code);
    const std::string before =
        standIn->server().withProject([&](ets2sim::ProjectDatabase& db) { return db.device(newId)->blob; });
    const std::size_t shown = prompt.count();
    EXPECT_EQ(command({"import", std::to_string(newId)}).result, 0);
    ASSERT_EQ(prompt.count(), shown + 1);
    const auto box = prompt.requests().back();
    EXPECT_EQ(box.text, Spredit::Text(Spredit::ImportFehlerGeraet) + "\n" + devices->AktDevInst->GetPhysAdrText(newId) +
                            "\n" + qortext::fileNotRead(file, c.code));
    EXPECT_EQ(box.caption, Spredit::Text(Spredit::EtsProjektImport));
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(standIn->server().withProject([&](ets2sim::ProjectDatabase& db) { return db.device(newId)->blob; }),
              before);
  }
  // A link loop in the place of an export ETS2 placed itself (the stand-in keeps none of device 4711).
  standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
    for (ets2sim::DeviceParameter& p : db.device(newId)->parameters)
      if (db.parameter(p.parameterId)->name == "DeviceId") p.value = 4711;
    return 0;
  });
  const std::string loop = workFile(4711);
  std::filesystem::create_symlink(loop, loop);
  EXPECT_EQ(command({"import", std::to_string(newId)}).result, 0);
  EXPECT_EQ(prompt.requests().back().text, Spredit::Text(Spredit::ImportFehlerGeraet) + "\n" +
                                               devices->AktDevInst->GetPhysAdrText(newId) + "\n" +
                                               qortext::fileNotRead(loop, ELOOP));
  EXPECT_TRUE(dialogs.asked.empty());
  devices->Roads().SetDialogs(nullptr);
}

// An import file that holds no device (empty, or its DB section empty) is
// refused before anything changes: 0 with its boxes, the meter closed, and
// the device's data in ETS2 and the file as they were.
TEST_F(ImportExportTest, AnImportFileWithoutTheDeviceIsRefusedAndLosesNothing) {
  exportToWorkFolder();
  const std::string exported = platform::readWholeFile(workFile(kDemoDeviceId));
  const std::size_t records = exported.find("<DB>\r\n") + 6;
  const std::string before = blob();
  const struct {
    const char* what;
    std::string text;
    const char* box;
  } cases[] = {
      {"an empty file", "", "Fehler beim Lesen der Datei:\n<DB> fehlt oder ist nicht abgeschlossen."},
      {"an empty DB section", exported.substr(0, records) + exported.substr(exported.find("</DB>")),
       "Fehler beim Lesen der Datei:\n<DB> enth\xE4lt kein Ger\xE4t."},
  };
  for (const auto& c : cases) {
    platform::writeFileAtomically(workFile(kDemoDeviceId), c.text);
    const std::size_t mark = standIn->requestCodes().size();
    const std::size_t boxes = prompt.count();
    EXPECT_EQ(command({"import", std::to_string(kDemoDeviceId)}).result, 0) << c.what;
    // One box, which says why.
    ASSERT_EQ(prompt.count(), boxes + 1) << c.what;
    EXPECT_EQ(prompt.requests()[boxes].text, c.box) << c.what;
    EXPECT_EQ(meterCalls(mark), std::make_pair(1, 1)) << c.what;
    const auto codes = standIn->requestCodes();
    EXPECT_EQ(std::count(codes.begin() + static_cast<long>(mark), codes.end(), FKT_ClBlobWrite), 0) << c.what;
    EXPECT_EQ(blob(), before) << c.what;
    EXPECT_EQ(platform::readWholeFile(workFile(kDemoDeviceId)), c.text) << c.what;
  }
}

TEST_F(ImportExportTest, CopyDropsEveryLinkAndTakesTheNewDevicesIds) {
  ASSERT_EQ(linkFirst(1003), 1);
  const std::int32_t newId = duplicate(kDemoDeviceId);
  const auto mark = standIn->requestCodes().size();
  EXPECT_EQ(command({"copy", std::to_string(newId), std::to_string(kDemoDeviceId)}).result, 1);
  EXPECT_EQ(meterCalls(mark), std::make_pair(1, 1));
  ASSERT_TRUE(devices->SetDevice(newId, false));
  const auto ids = deviceObjectIds(newId);
  for (const auto& [handle, object] : devices->AktDevInst->Objects()) {
    auto* ets = dynamic_cast<TEtsObjekt*>(object.get());
    if (!ets) continue;
    EXPECT_TRUE(ets->GetSubGroupLinks().empty());
    EXPECT_NE(std::find(ids.begin(), ids.end(), ets->GetDeviceObjectId()), ids.end());
  }
}

TEST_F(ImportExportTest, CopyOfADeviceWithoutBlobFailsWithItsBoxAndClosesTheMeter) {
  const std::int32_t source = duplicate(kDemoDeviceId);
  const std::int32_t newId = duplicate(kDemoDeviceId);
  const auto mark = standIn->requestCodes().size();
  EXPECT_EQ(command({"copy", std::to_string(newId), std::to_string(source)}).result, 0);
  EXPECT_EQ(meterCalls(mark), std::make_pair(1, 1));
  ASSERT_FALSE(prompt.requests().empty());
  EXPECT_EQ(prompt.requests().back().text, Spredit::Text(Spredit::KopierenFehler));
  EXPECT_EQ(prompt.requests().back().caption, Spredit::Text(Spredit::EtsGeraetKopieren));
}

// ETS2's copy into a device ETS2 cannot say anything of (the stand-in
// refuses such a copy, so the program's handler is called here as ETS2 would
// call it): the device's type cannot be read, which its box says once, and
// no version conflict; ETS2 is answered 0, the meter closes and the source
// stays as it was.
TEST_F(ImportExportTest, ACopyIntoADeviceEts2LacksSaysTheFailedReadOnceAndNoVersionConflict) {
  platform::RecordingErrorBox errors;
  platform::ErrorBoxScope errorScope{errors};
  const std::string source = blob();
  const std::size_t boxes = prompt.count();
  const auto mark = standIn->requestCodes().size();
  bool sendReturn = false;
  int result = -1;
  main->OnCdiCopyDevice(sendReturn, result, 2, kDemoDeviceId, false);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(meterCalls(mark), std::make_pair(1, 1));
  EXPECT_EQ(errors.count(), 0u) << errors.shown().front().programId;
  ASSERT_EQ(prompt.count(), boxes + 1);
  const platform::PromptRequest box = prompt.requests().back();
  EXPECT_EQ(box.caption, "TDeviceInstanz::GetDeviceEtsInfo-Error");
  EXPECT_EQ(box.text.rfind("GetDeviceParamData(wTypenNummer)\n", 0), 0u) << box.text;
  EXPECT_EQ(blob(), source);
}

TEST_F(ImportExportTest, ACopyOrImportThatFailsPartWayLeavesTheOpenDeviceAsItWas) {
  ASSERT_EQ(linkFirst(1003), 1);
  const int missingNumber = firstObject()->GetObjektNummer();
  for (const bool copy : {true, false}) {
    SCOPED_TRACE(copy ? "copy" : "import");
    const std::int32_t target = duplicate(kDemoDeviceId);
    ASSERT_EQ(command({"create", std::to_string(target)}).result, 1);
    int exportedId = 0;
    ASSERT_TRUE(main->GetParamDeviceIdFromEts(target, exportedId));
    if (!copy) {
      exportToWorkFolder();
      if (exportedId != kDemoDeviceId) std::filesystem::rename(workFile(kDemoDeviceId), workFile(exportedId));
    }
    ASSERT_TRUE(devices->SetDevice(target, false));
    TDeviceInstanz* device = devices->AktDevInst;
    const auto lines = device->RecordLines();
    std::map<int, TDataBasis*> objects;
    for (const auto& [handle, object] : device->Objects()) objects.emplace(handle, object.get());
    const std::string stored = blob(target);
    // The target lacks an object of the source: the conversion stops at it.
    standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      std::erase_if(db.device(target)->objects,
                    [&](const ets2sim::DeviceObject& o) { return o.number == missingNumber; });
      return 0;
    });
    const auto from = prompt.requests().size();
    const CommandOutcome o = copy ? command({"copy", std::to_string(target), std::to_string(kDemoDeviceId)})
                                  : command({"import", std::to_string(target)});
    EXPECT_EQ(o.result, 0);
    // One box, which says why.
    const auto boxes = prompt.requests();
    ASSERT_EQ(boxes.size(), from + 1);
    EXPECT_EQ(boxes[from].text.rfind("Objekt nicht gefunden.\n", 0), 0u) << boxes[from].text;
    // The same device: its records, its very objects, and ETS2's BLOB untouched.
    ASSERT_EQ(devices->AktDevInst, device);
    EXPECT_EQ(device->RecordLines(), lines);
    std::map<int, TDataBasis*> after;
    for (const auto& [handle, object] : device->Objects()) after.emplace(handle, object.get());
    EXPECT_EQ(after, objects);
    EXPECT_EQ(blob(target), stored);
    // What the next save stores is the device's own data.
    ASSERT_TRUE(device->WriteBlob());
    EXPECT_EQ(device->RecordLines(), lines);
    std::filesystem::remove(workFile(exportedId));
  }
}

TEST_F(ImportExportTest, ExportWritesTheDeviceDataFileBesideTheAutoSaveCopy) {
  const CommandOutcome o = command({"export", std::to_string(kDemoDeviceId)});
  ASSERT_EQ(o.files.size(), 1u);
  EXPECT_EQ(o.files[0], dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvp");
  std::string text;
  ASSERT_TRUE(platform::tryReadWholeFile(o.files[0], text));
  // The device's records, as its BLOB holds them.
  for (const char* section : {"<Version>\r\n", "</Version>\r\n<DB>\r\n", "</DB>\r\n"})
    EXPECT_NE(text.find(section), std::string::npos) << section;
  EXPECT_NE(text.find("1,\"Qor Raum-Controller\",106,"), std::string::npos);
  // A device ETS2 does not know cannot be exported.
  const CommandOutcome none = command({"export", "4242"});
  EXPECT_TRUE(none.files.empty());
}

// An export whose file cannot be written names the file and the reason in
// one German box; ETS2 gets no file and learns that nothing was exported.
TEST_F(ImportExportTest, ExportWhoseFileCannotBeWrittenSaysWhyInOneBox) {
  const std::string folder = dir.path() + "/Qor/AutoSave";
  const std::string file = folder + "/1_1_Demo-Projekt.qvp";
  const struct {
    const char* name;
    void (*spoil)(const std::string& folder, const std::string& file);
    int fullDisk;  // the place that is full, by its system error; 0: none
    const char* reason;
  } rows[] = {
      {"the auto-save folder full", [](const std::string&, const std::string&) {}, ENOSPC,
       "Auf dem Laufwerk ist kein Platz mehr frei"},
      {"a folder in the file's place",
       [](const std::string&, const std::string& f) { std::filesystem::create_directories(f); }, 0,
       "An der Stelle der Datei steht ein Ordner"},
      {"a file in the auto-save folder's place",
       [](const std::string& d, const std::string&) {
         std::filesystem::remove_all(d);
         platform::writeFileAtomically(d, "kein Ordner");
       },
       0, "An der Stelle des Ordners steht eine Datei"},
      // A link there is followed no further than a plain file: what it leads to is never written, nor taken over.
      {"a link to a device in the file's place",
       [](const std::string&, const std::string& f) { std::filesystem::create_symlink("/dev/null", f); }, 0,
       "An der Stelle der Datei steht keine gewöhnliche Datei"},
      {"a link to a pipe in the file's place",
       [](const std::string& d, const std::string& f) {
         ASSERT_EQ(::mkfifo((d + "/rohr").c_str(), 0600), 0);
         std::filesystem::create_symlink(d + "/rohr", f);
       },
       0, "An der Stelle der Datei steht keine gewöhnliche Datei"},
      {"a link that leads nowhere in the file's place",
       [](const std::string& d, const std::string& f) { std::filesystem::create_symlink(d + "/fehlt", f); }, 0,
       "An der Stelle der Datei steht keine gewöhnliche Datei"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    row.spoil(folder, file);
    std::optional<platform::WriteFailureScope> full;
    if (row.fullDisk != 0) full.emplace(folder, row.fullDisk);
    const auto from = prompt.requests().size();
    const CommandOutcome o = command({"export", std::to_string(kDemoDeviceId)});
    EXPECT_EQ(o.status, CommandOutcome::Status::Exported);
    EXPECT_TRUE(o.files.empty());
    EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
    const auto boxes = prompt.requests();
    ASSERT_EQ(boxes.size(), from + 1);
    EXPECT_EQ(platform::cp1252ToUtf8(boxes[from].text),
              "Die Datei \"" + file + "\" konnte nicht geschrieben werden.\nGrund: " + row.reason +
                  ".\nDas Gerät wurde nicht exportiert.");
    EXPECT_EQ(boxes[from].caption, "Export");
    full.reset();
    std::filesystem::remove_all(folder);
  }
}

TEST_F(ImportExportTest, ADeviceThatCannotBeLoadedExportsNothingAndKeepsTheResult) {
  // ETS2 knows the device and its "DeviceId" parameter, but its BLOB is no device data and there is no copy.
  const std::int32_t broken = duplicate(kDemoDeviceId);
  standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
    db.device(broken)->blob = "kein Geraet\r\n";
    return 0;
  });
  bool sendReturn = false;
  int result = 0;
  TStringList files;
  main->OnCdiExportDevice(sendReturn, result, broken, files);
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(sendReturn);
  EXPECT_EQ(files.Count(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/Qor/AutoSave/" + std::to_string(broken) + "_1_Demo-Projekt.qvp"));
  for (const auto& box : prompt.requests()) EXPECT_EQ(box.text.find("Export Fehler"), std::string::npos) << box.text;
  // Through the link ETS2 sees the empty list.
  const CommandOutcome o = command({"export", std::to_string(broken)});
  EXPECT_EQ(o.status, CommandOutcome::Status::Exported);
  EXPECT_TRUE(o.files.empty());
}

}  // namespace
