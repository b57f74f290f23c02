// The main window's roads on a device of the stand-in's demo project: the
// download command compiles and downloads and keeps the image of the last
// download in the BLOB; the reconstruct command reads the device out and
// reconstructs it; the report's content; the file dialogs the roads ask for.
// The stand-in runs in this process; the test's thread is the GUI thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "AtomicFile.h"
#include "Clock.h"
#include "Cp1252.h"
#include "DemoProject.h"
#include "ErrorBox.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "FileNames.h"
#include "FileWriteText.h"
#include "HostMessages.h"
#include "MainRoads.h"
#include "ModelTree.h"
#include "OpenDevices.h"
#include "QorMemoryMap.h"
#include "RecordingFormVerw.h"
#include "ScriptedRoadDialogs.h"
#include "SimBus.h"
#include "StandInFixture.h"
#include "TDM.h"
#include "TDeviceInstanz.h"
#include "TEtsObjekt.h"
#include "TFormMain.h"
#include "TMemoryStream.h"
#include "TMivoInternGrpSub.h"
#include "Window.h"

namespace {

using ets2sim::kDemoDeviceId;
using ets2sim::test::TempDir;

class RecordingPrinter : public qoredit::IReportPrinter {
 public:
  void preview(const qoredit::ReportContent&) override { calls.push_back("preview"); }
  void print(const qoredit::ReportContent&) override { calls.push_back("print"); }
  bool printToFile(const qoredit::ReportContent&, const AnsiString& file) override {
    calls.push_back("file " + file);
    return true;
  }
  std::vector<AnsiString> calls;
};

AnsiString section(const std::string& blob, const char* name) {
  TMemoryStream source, out;
  source.assign(blob);
  TDeviceInstanz::ParseData(source, out, name);
  return out.str();
}

// The number of records in the chain of the first record of the type: the record and those its Next leads to.
std::size_t chainLength(const std::string& records, int typ) {
  std::map<int, std::vector<std::string>> byHandle;
  int start = 0;
  std::istringstream in(records);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream columns(line);
    for (std::string f; std::getline(columns, f, ',');) fields.push_back(f);
    if (fields.size() < 6) continue;
    const int handle = std::atoi(fields[0].c_str());
    if (start == 0 && std::atoi(fields[2].c_str()) == typ) start = handle;
    byHandle[handle] = fields;
  }
  std::size_t length = 0;
  for (int at = start; at != 0 && byHandle.count(at) && length < 10; at = std::atoi(byHandle[at][5].c_str())) ++length;
  return length;
}

class MainRoadsTest : public ::testing::Test {
 protected:
  // The simulated device's group-address table holds one address beside its own (0x0901) and its association
  // table the bytes given (count first), as a device damaged after its download.
  void writeAssociations(const std::vector<std::uint8_t>& associations) {
    standIn->server().withBus([&](ets2sim::SimBus& bus) {
      ets2sim::SimQorDevice& device = *bus.device(ets2sim::kDemoPhysicalAddress);
      device.writeBcu(qormemory::kBcuAddressTableLength, 2);
      device.writeUser(qormemory::kUserGroupAddressTableSize, 2);
      device.writeBcu(0x119, 0x09);
      device.writeBcu(0x11A, 0x01);
      std::uint32_t at = qormemory::kWindows7700.verbindungsTabelle.first;
      for (const std::uint8_t b : associations) device.writeUser(at++, b);
      return 0;
    });
  }
  void SetUp() override {
    ets2sim::StandInOptions options;
    options.baseDir = dir.path();
    standIn = std::make_unique<ets2sim::Ets2StandIn>(ets2sim::demoProject(), options);
    main = std::make_unique<TFormMain>(dm, timers, "244_ID", standIn->linkOptions());
    devices = std::make_unique<OpenDevices>(*main, dm);
    main->SetRoads(devices.get());
    roads().SetDialogs(&dialogs);
    roads().SetReportPrinter(&printer);
    ASSERT_TRUE(etsbridge::test::pumpUntil([&] { return main->Cdi()->GethWndServer() != 0; }));
    ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
  }
  void TearDown() override {
    main->SetRoads(nullptr);
    devices.reset();
    main.reset();
  }
  MainRoads& roads() { return devices->Roads(); }
  std::string blob(std::int32_t id = kDemoDeviceId) {
    return standIn->server().withProject([&](ets2sim::ProjectDatabase& db) { return db.device(id)->blob; });
  }
  void createDevice() {
    auto record = etsext::emptyRecord<DAL_DEVICE>();
    ASSERT_EQ(main->Cdi()->DalGetDeviceData(DAL_BYID, kDemoDeviceId, -1, -1, -1, -1, &record), DAL_OK);
    ASSERT_TRUE(devices->CreateDevice(record));
  }
  // A configuration window with the device's tree becomes the current one: what printing walks.
  void showInWindow() {
    window.nodes.Clear();
    qoredit::buildModelTree(devices->AktDevInst->Objects(), window.nodes);
    for (const auto message : {hostmsg::WM_USER_FORMVERW_CREATED, hostmsg::WM_USER_FORMVERW_ACTIVATED})
      platform::sendMessage(main->handle(), message, 0, reinterpret_cast<platform::LParam>(&window));
  }
  DownloadCommand download(std::uint16_t flags = 0) {
    DownloadCommand c;
    c.deviceId = kDemoDeviceId;
    c.physicalAddress = ets2sim::kDemoPhysicalAddress;
    c.flags = flags;
    return c;
  }
  // The device's read-out waits take no real time.
  // ETS2's reconstruct command; for a read-out (mode 0) ETS2 has the user press the device's programming button.
  int reconstruct(int mode, const AnsiString& path, int type = 5153, int id = kDemoDeviceId) {
    platform::ManualClock waits;
    platform::ClockScope scope(waits);
    std::optional<ets2sim::Ets2Server::ProgrammingButtonPress> button;
    if (mode == 0) button.emplace(standIn->server(), id);
    return roads().DoReconstruct(id, type, mode, path);
  }

  TempDir dir;
  platform::ScriptedPrompt prompt;
  platform::PromptScope promptScope{prompt};
  platform::RecordingErrorBox errors;
  platform::ErrorBoxScope errorScope{errors};
  platform::ManualClock clock;
  TTimerList timers{clock};
  TDM dm{timers, dir.path() + "/qoredit"};
  ScriptedRoadDialogs dialogs;
  RecordingPrinter printer;
  qoredit::test::RecordingFormVerw window;
  std::unique_ptr<ets2sim::Ets2StandIn> standIn;
  std::unique_ptr<TFormMain> main;
  std::unique_ptr<OpenDevices> devices;
};

TEST_F(MainRoadsTest, DownloadKeepsTheImageOnlyWhenTheDeviceTookIt) {
  createDevice();
  ASSERT_EQ(roads().DoDownload(download()), 1);
  const AnsiString image = section(blob(), "CompData");
  EXPECT_NE(image.find("<UserSoftware>"), AnsiString::npos);
  EXPECT_EQ(image, devices->AktDevInst->GetNewImageStream().str());

  // A device that does not answer: the old image goes, the BLOB says so.
  standIn->server().faults().add({.kind = ets2sim::FaultKind::DeviceAbsent, .times = 0});
  EXPECT_EQ(roads().DoDownload(download()), 0);
  EXPECT_EQ(section(blob(), "CompData"), "");
  EXPECT_TRUE(devices->AktDevInst->GetCompDataStream().str().empty());
}

TEST_F(MainRoadsTest, FailedCompileDownloadsNothingAndKeepsTheLastImage) {
  createDevice();
  ASSERT_EQ(roads().DoDownload(download()), 1);
  const AnsiString image = section(blob(), "CompData");
  const std::string before = blob();
  // A replacement file that is missing fails the compile after its first section.
  ASSERT_TRUE(main->Cdi()->ProfileWrite("Debug: Compiler", "UseSoftwareFile", "1"));
  ASSERT_TRUE(main->Cdi()->ProfileWrite("Debug: Compiler", "UserSoftwarePfad", "fehlt.s19"));
  const auto mark = standIn->requestCodes().size();
  EXPECT_EQ(roads().DoDownload(download()), 0);
  const auto codes = standIn->requestCodes();
  const std::vector<std::uint16_t> since(codes.begin() + static_cast<long>(mark), codes.end());
  EXPECT_TRUE(std::none_of(since.begin(), since.end(), [](std::uint16_t c) { return c >= 5100 && c < 5500; }))
      << "no bus access";
  // A download that answers 0 writes nothing into ETS2.
  EXPECT_EQ(std::find(since.begin(), since.end(), FKT_ClBlobWrite), since.end());
  EXPECT_EQ(blob(), before);
  EXPECT_EQ(section(blob(), "CompData"), image);
  // No half image is left for a download from ETS2's database to take.
  EXPECT_TRUE(devices->AktDevInst->GetNewImageStream().str().empty());
}

// A download writes ETS2's BLOB only for what it changed: the image of a
// download that succeeded, beside the records as they were; the download of
// a device unchanged since writes nothing.
TEST_F(MainRoadsTest, DownloadsOfAnUnchangedDeviceKeepItsRecordsAsTheyWere) {
  createDevice();
  // An object with a link: its further records hold it.
  TEtsObjekt* object = nullptr;
  for (const auto& [handle, o] : devices->AktDevInst->Objects())
    if (!object) object = dynamic_cast<TEtsObjekt*>(o.get());
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(devices->AktDevInst->LinkToSubGroup(1003, object->GetHandle(), true));
  ASSERT_TRUE(devices->AktDevInst->WriteBlob());
  const AnsiString records = section(blob(), "DB");

  ASSERT_EQ(roads().DoDownload(download()), 1);
  EXPECT_EQ(section(blob(), "DB"), records);
  EXPECT_NE(section(blob(), "CompData"), "");
  const std::string downloaded = blob();
  for (int again = 1; again <= 2; ++again) {
    SCOPED_TRACE("download " + std::to_string(again + 1));
    const auto mark = standIn->requestCodes().size();
    ASSERT_EQ(roads().DoDownload(download()), 1);
    const auto codes = standIn->requestCodes();
    EXPECT_EQ(std::find(codes.begin() + static_cast<long>(mark), codes.end(), FKT_ClBlobWrite), codes.end());
    EXPECT_EQ(blob(), downloaded);
  }
}

TEST_F(MainRoadsTest, DatabaseDownloadCompilesNothingAndLeavesNoImage) {
  createDevice();
  ASSERT_EQ(roads().DoDownload(download()), 1);
  const AnsiString compiled = devices->AktDevInst->GetNewImageStream().str();
  standIn->server().setDbDownload({0, {}, {}});
  EXPECT_EQ(roads().DoDownload(download(1)), 1);
  EXPECT_EQ(section(blob(), "CompData"), "");
  EXPECT_EQ(devices->AktDevInst->GetNewImageStream().str(), compiled);
  standIn->server().setDbDownload({42, {}, {}});
  EXPECT_EQ(roads().DoDownload(download(1)), 0);
}

TEST_F(MainRoadsTest, ReadOutThenReconstructIntoTheNamedDevice) {
  createDevice();
  ASSERT_EQ(roads().DoDownload(download()), 1);
  // ETS2 names the folder; the image is named after the device's own physical address and ETS2's project.
  ASSERT_EQ(reconstruct(0, dir.path() + "/reco/Geraet.x19"), 1);
  const std::string image = dir.path() + "/reco/1103_1_Demo-Projekt.x19";
  EXPECT_TRUE(std::filesystem::exists(image));
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/reco/ItRecoCommunicationData_1103_1_Demo-Projekt.txt"));

  const std::string before = blob();
  ASSERT_EQ(reconstruct(2, image), 1);
  const std::string after = blob();
  EXPECT_NE(after, before);
  EXPECT_NE(section(after, "DB").find(",106,"), AnsiString::npos);
  // The reconstruction's chains of the device root and the controller are the 7700's: two records each.
  EXPECT_EQ(chainLength(section(after, "DB"), 106), 2u);
  EXPECT_EQ(chainLength(section(after, "DB"), 6183), 2u);
  // The reconstruction compiles and downloads again without a change to write.
  standIn->server().resetCost();
  EXPECT_EQ(roads().DoDownload(download()), 1);
}

// Two devices of the project, 1.1.3 and 1.1.4, read out into one folder:
// each keeps its image and its text, both named by the device's address, and
// the second read-out leaves the first device's files as they were.
TEST_F(MainRoadsTest, TwoDevicesReadOutIntoOneFolderKeepEachItsImageAndText) {
  const std::int32_t second = standIn->server().withProject([](ets2sim::ProjectDatabase& db) {
    const std::int32_t made = db.duplicateDevice(kDemoDeviceId);
    return db.physicalAddress(*db.device(made)) == 0x1104 ? made : 0;
  });
  ASSERT_NE(second, 0);
  standIn->server().withBus([](ets2sim::SimBus& bus) {
    ets2sim::BusDeviceConfig config = bus.device(ets2sim::kDemoPhysicalAddress)->config();
    config.address = 0x1104;
    config.bcuMemory.clear();
    bus.addDevice(config);
    return 0;
  });
  for (const std::int32_t id : {kDemoDeviceId, second}) {
    auto record = etsext::emptyRecord<DAL_DEVICE>();
    ASSERT_EQ(main->Cdi()->DalGetDeviceData(DAL_BYID, id, -1, -1, -1, -1, &record), DAL_OK);
    ASSERT_TRUE(devices->CreateDevice(record));
    DownloadCommand c = download();
    c.deviceId = id;
    c.physicalAddress = id == kDemoDeviceId ? ets2sim::kDemoPhysicalAddress : 0x1104;
    ASSERT_EQ(roads().DoDownload(c), 1);
  }
  // The first device's group-address table holds one address beside its own, linked to its first object.
  int number = -1;
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  for (const auto& [handle, object] : devices->AktDevInst->Objects())
    if (auto* ets = dynamic_cast<TEtsObjekt*>(object.get()); ets && number < 0) number = ets->GetObjektNummer();
  ASSERT_GE(number, 0);
  writeAssociations({1, 1, static_cast<std::uint8_t>(number)});

  const std::string folder = dir.path() + "/reco";
  const struct {
    std::int32_t id;
    const char* stem;
    const char* groupAddresses;
  } rows[] = {{kDemoDeviceId, "1103_1_Demo-Projekt", "NumberOfGroupAddresses=1\r\n1=2305\r\n"},
              {second, "1104_1_Demo-Projekt", "NumberOfGroupAddresses=0\r\n"}};
  std::map<std::string, std::string> kept;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stem);
    ASSERT_EQ(reconstruct(0, folder + "/Geraet.x19", 5153, row.id), 1);
    for (const std::string& name :
         {std::string(row.stem) + ".x19", "ItRecoCommunicationData_" + std::string(row.stem) + ".txt"})
      EXPECT_TRUE(platform::tryReadWholeFile(folder + "/" + name, kept[name])) << name;
    EXPECT_NE(kept["ItRecoCommunicationData_" + std::string(row.stem) + ".txt"].find(row.groupAddresses),
              std::string::npos);
  }
  // Both read-outs' files, each as its read-out wrote it, and no other.
  const auto inFolder = [&folder] {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      files[entry.path().filename().string()] = platform::readWholeFile(entry.path().string());
    return files;
  };
  EXPECT_EQ(inFolder(), kept);
  EXPECT_NE(kept.at("1103_1_Demo-Projekt.x19"), kept.at("1104_1_Demo-Projekt.x19"));

  // The second device refused at its identification: its text goes, the first device's files stay.
  standIn->server().withBus([](ets2sim::SimBus& bus) {
    bus.device(0x1104)->writeBcu(qormemory::kBcuSyncRate, 0x42);
    return 0;
  });
  EXPECT_EQ(reconstruct(0, folder + "/Geraet.x19", 5153, second), 0);
  kept.erase("ItRecoCommunicationData_1104_1_Demo-Projekt.txt");
  EXPECT_EQ(inFolder(), kept);
}

// A device whose object is linked to an internal group address (bit 15 set)
// reconstructs into the device: the address becomes the model's internal
// group address that the object links to, and is stored with the device;
// neither the reconstruction nor a later open of the stored data calls its
// record of an unknown type.
TEST_F(MainRoadsTest, ReconstructionOfAnInternalGroupAddressKeepsItInTheDevice) {
  createDevice();
  ASSERT_EQ(roads().DoDownload(download()), 1);
  // The device's first communication object linked to its one group address, the internal address 3.
  int number = -1;
  for (const auto& [handle, object] : devices->AktDevInst->Objects())
    if (auto* ets = dynamic_cast<TEtsObjekt*>(object.get()); ets && number < 0) number = ets->GetObjektNummer();
  ASSERT_GE(number, 0);
  const auto linkToInternal = [&] {
    standIn->server().withBus([&](ets2sim::SimBus& bus) {
      ets2sim::SimQorDevice& device = *bus.device(ets2sim::kDemoPhysicalAddress);
      device.writeBcu(qormemory::kBcuAddressTableLength, 2);
      device.writeUser(qormemory::kUserGroupAddressTableSize, 2);
      device.writeBcu(0x119, 0x80);
      device.writeBcu(0x11A, 0x03);
      std::uint32_t at = qormemory::kWindows7700.verbindungsTabelle.first;
      for (const int b : {1, 1, number}) device.writeUser(at++, static_cast<std::uint8_t>(b));
      return 0;
    });
  };
  linkToInternal();
  const std::size_t asked = prompt.count();
  ASSERT_EQ(reconstruct(0, dir.path() + "/reco/Geraet.x19"), 1);
  EXPECT_NE(platform::readWholeFile(dir.path() + "/reco/ItRecoCommunicationData_1103_1_Demo-Projekt.txt")
                .find("NumberOfGroupAddresses=1\r\n1=32771\r\n"),
            std::string::npos);
  ASSERT_EQ(reconstruct(2, dir.path() + "/reco/1103_1_Demo-Projekt.x19"), 1);
  EXPECT_EQ(errors.count(), 0u);
  const auto unknownType = [&](std::size_t from) {
    std::vector<std::string> said;
    for (std::size_t i = from; i < prompt.count(); ++i)
      if (prompt.requests()[i].text.find("Unbekannter Typ") != std::string::npos)
        said.push_back(prompt.requests()[i].text);
    return said;
  };
  EXPECT_EQ(unknownType(asked), std::vector<std::string>{});

  const auto linkedInternal = [&](TDeviceInstanz& device) {
    std::vector<std::uint16_t> words;
    for (const auto& [handle, object] : device.Objects()) {
      auto* ets = dynamic_cast<TEtsObjekt*>(object.get());
      if (!ets || ets->GetObjektNummer() != number) continue;
      for (const int link : ets->GetInternGroupLinks())
        if (auto* intern = dynamic_cast<TMivoInternGrpSub*>(device.GetDataPointer(link)))
          words.push_back(intern->GetKomplettGrpAdr(0));
    }
    return words;
  };
  EXPECT_EQ(linkedInternal(*devices->AktDevInst), std::vector<std::uint16_t>{0x8003});
  EXPECT_NE(section(blob(), "DB").find(",5006,"), AnsiString::npos);

  // Read again from what ETS2 stores, and downloaded: still no unknown type.
  const std::size_t reopened = prompt.count();
  ASSERT_TRUE(devices->AktDevInst->GetDataFromServer(true));
  EXPECT_EQ(linkedInternal(*devices->AktDevInst), std::vector<std::uint16_t>{0x8003});
  EXPECT_EQ(roads().DoDownload(download()), 1);
  EXPECT_EQ(unknownType(reopened), std::vector<std::string>{});

  // The menu's road takes the same device whole.
  linkToInternal();
  const std::size_t menu = prompt.count();
  prompt.push(platform::Answer::Yes);
  {
    platform::ManualClock waits;
    platform::ClockScope scope(waits);
    roads().ReconstructDevice();
  }
  EXPECT_EQ(errors.count(), 0u);
  ASSERT_GT(prompt.count(), menu);
  EXPECT_EQ(prompt.requests().back().text, "Das Ger\xE4t wurde erfolgreich rekonstruiert.");
  EXPECT_EQ(unknownType(menu), std::vector<std::string>{});
  EXPECT_EQ(linkedInternal(*devices->AktDevInst), std::vector<std::uint16_t>{0x8003});
}

// ETS2's read-out whose image or text cannot be written answers 0 with one
// box that names the file and the reason. The earlier read-out's image and
// text stay together: when a new image was written, the earlier text, which
// would not go with it, goes.
TEST_F(MainRoadsTest, ReadOutWhoseFilesCannotBeWrittenAnswersNoughtWithOneBox) {
  createDevice();
  ASSERT_EQ(roads().DoDownload(download()), 1);
  const std::string folder = dir.path() + "/reco";
  const std::string image = folder + "/1103_1_Demo-Projekt.x19";
  const std::string text = folder + "/ItRecoCommunicationData_1103_1_Demo-Projekt.txt";
  const struct {
    const char* name;
    std::string fails;  // the file or folder whose write fails
    int code;
    std::string named;
    const char* reason;
    bool earlierKept;
  } rows[] = {
      {"the folder's disk full", folder, ENOSPC, image, "Auf dem Laufwerk ist kein Platz mehr frei", true},
      {"the disk full for the text", text, ENOSPC, text, "Auf dem Laufwerk ist kein Platz mehr frei", false},
      {"a folder in the text's place", text, EISDIR, text, "An der Stelle der Datei steht ein Ordner", false},
  };
  const std::string earlierText = "[Group_Address_Entry]\r\nNumberOfGroupAddresses=0\r\n";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    platform::writeFileAtomically(image, "<UserSoftware>\r\n");
    platform::writeFileAtomically(text, earlierText);
    std::optional<platform::WriteFailureScope> full;
    if (row.code == ENOSPC) full.emplace(row.fails, ENOSPC);
    if (row.code == EISDIR) {
      std::filesystem::remove(text);
      std::filesystem::create_directory(text);
    }
    const std::size_t asked = prompt.count();
    const std::size_t shown = errors.count();
    EXPECT_EQ(reconstruct(0, folder + "/Geraet.x19"), 0);
    // What a file holds; none where there is no file to read.
    const auto content = [](const std::string& file) {
      std::string bytes;
      return platform::tryReadWholeFile(file, bytes) ? std::optional<std::string>(bytes) : std::nullopt;
    };
    const std::optional<std::string> imageNow = content(image);
    EXPECT_TRUE(imageNow.has_value()) << "an image, the earlier one or a new one";
    EXPECT_EQ(imageNow == "<UserSoftware>\r\n", row.earlierKept);
    if (row.earlierKept) {
      EXPECT_EQ(content(text), earlierText);
    } else {
      EXPECT_FALSE(std::filesystem::is_regular_file(text));
    }
    EXPECT_EQ(errors.count(), shown);
    ASSERT_EQ(prompt.count(), asked + 1);
    const platform::PromptRequest box = prompt.requests().back();
    EXPECT_EQ(platform::cp1252ToUtf8(box.text),
              "Die Datei \"" + row.named + "\" konnte nicht geschrieben werden.\nGrund: " + row.reason + ".");
    EXPECT_EQ(box.caption, "Fehler");
  }
}

// ETS2's read-out of a device that its identification refuses (another
// sync rate, configuration byte or device type than the profile's, or no
// answer at all) answers 0 after its box and leaves no text in ETS2's
// folder: an earlier read-out's text is not this device's communication part.
TEST_F(MainRoadsTest, ReadOutRefusedAtIdentificationAnswersNoughtAndRemovesTheEarlierText) {
  createDevice();
  ASSERT_EQ(roads().DoDownload(download()), 1);
  const std::string folder = dir.path() + "/reco";
  const std::string image = folder + "/1103_1_Demo-Projekt.x19";
  const std::string text = folder + "/ItRecoCommunicationData_1103_1_Demo-Projekt.txt";
  const struct {
    const char* name;
    std::uint16_t address;  // the BCU byte changed, none with 0
    std::uint8_t value;
    const char* says;  // the start of the box's text (of a detail box, its caption)
  } rows[] = {
      {"another sync rate", qormemory::kBcuSyncRate, 0x42, "Das Gerät hat die falsche SyncRate."},
      {"another configuration byte", qormemory::kBcuConfigDes, 0x42, "Das Gerät hat die falsche ConfigDes."},
      {"another device type", qormemory::kBcuTypeNumber + 1, 0x22, "Fehler in der Geräteerkennung."},
      {"no device answers", 0, 0, "Beim Auslesen des Raum-Controller ist ein Fehler aufgetreten."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    platform::writeFileAtomically(image, "<UserSoftware>\r\n");
    platform::writeFileAtomically(text, "[Group_Address_Entry]\r\nNumberOfGroupAddresses=0\r\n");
    const std::uint8_t held = standIn->server().withBus([&](ets2sim::SimBus& bus) {
      ets2sim::SimQorDevice& device = *bus.device(ets2sim::kDemoPhysicalAddress);
      const std::uint8_t before = device.bcu(row.address);
      if (row.address != 0) device.writeBcu(row.address, row.value);
      return before;
    });
    if (row.address == 0) standIn->server().faults().add({.kind = ets2sim::FaultKind::DeviceAbsent, .times = 0});
    const std::size_t asked = prompt.count();
    const std::size_t shown = errors.count();
    EXPECT_EQ(reconstruct(0, folder + "/Geraet.x19"), 0);
    std::vector<std::string> said;
    for (std::size_t i = asked; i < prompt.count(); ++i)
      said.push_back(platform::cp1252ToUtf8(prompt.requests()[i].text));
    for (std::size_t i = shown; i < errors.count(); ++i)
      said.push_back(platform::cp1252ToUtf8(errors.shown()[i].caption));
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& t) { return t.rfind(row.says, 0) == 0; }))
        << ::testing::PrintToString(said);
    EXPECT_FALSE(std::filesystem::exists(text));
    // No image of the refused device: the earlier one is all the folder holds.
    EXPECT_EQ(platform::readWholeFile(image), "<UserSoftware>\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    standIn->server().faults().clear();
    standIn->server().withBus([&](ets2sim::SimBus& bus) {
      bus.device(ets2sim::kDemoPhysicalAddress)->writeBcu(row.address, held);
      return 0;
    });
  }
}

// Where the earlier text is a link (to a file elsewhere, to nothing, to a
// folder), ETS2's read-out of a device whose tables are damaged removes the
// link at the text's place, so that ETS2 does not read the old text beside
// the new image; what the link leads to stays as it was.
TEST_F(MainRoadsTest, ReadOutRefusedForDamagedTablesRemovesTheLinkAtTheTextsPlaceNeverItsFile) {
  namespace fs = std::filesystem;
  createDevice();
  ASSERT_EQ(roads().DoDownload(download()), 1);
  // An association to object 255, which the object table does not hold.
  writeAssociations({1, 1, 0xFF});
  const std::string folder = dir.path() + "/reco";
  const std::string text = folder + "/ItRecoCommunicationData_1103_1_Demo-Projekt.txt";
  const std::string elsewhere = dir.path() + "/anderswo";
  const std::string earlierText = "[Group_Address_Entry]\r\nNumberOfGroupAddresses=0\r\n";
  const struct {
    const char* name;
    std::string target;
    bool folderTarget;
  } rows[] = {
      {"a link to a file elsewhere", elsewhere + "/frueher.txt", false},
      {"a link to nothing", elsewhere + "/fehlt.txt", false},
      {"a link to a folder", elsewhere + "/ordner", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    fs::remove_all(folder);
    fs::remove_all(elsewhere);
    fs::create_directories(folder);
    fs::create_directories(elsewhere);
    platform::writeFileAtomically(elsewhere + "/frueher.txt", earlierText);
    fs::create_directory(elsewhere + "/ordner");
    platform::writeFileAtomically(elsewhere + "/ordner/drin.txt", earlierText);
    fs::create_symlink(row.target, text);
    const std::size_t shown = errors.count();
    EXPECT_EQ(reconstruct(0, folder + "/Geraet.x19"), 0);
    EXPECT_EQ(errors.count(), shown + 1) << "the box of the damaged table";
    EXPECT_FALSE(fs::exists(fs::symlink_status(text))) << "the link stays at the text's place";
    EXPECT_EQ(platform::readWholeFile(elsewhere + "/frueher.txt"), earlierText);
    EXPECT_EQ(platform::readWholeFile(elsewhere + "/ordner/drin.txt"), earlierText);
    EXPECT_FALSE(fs::exists(elsewhere + "/fehlt.txt"));
  }
}

// What the user's table shows of the model's records: the root's open groups
// and, per object number, whether the status flag can be edited.
struct ShownTable {
  std::vector<bool> rootGroupsOpen;
  std::map<int, bool> statusEditable;
};

ShownTable shownTable(TDeviceInstanz& device) {
  TDatenManager<TDatenStruktur> records;
  device.CopyStrukturDatenToDB(&records, nullptr);
  ShownTable shown;
  for (const auto& [key, r] : records.Records()) {
    if (r.Typ == 106) shown.rootGroupsOpen = {r.Bool6, r.Bool7, r.Bool8, r.Bool9, r.Bool10};
    if (r.Typ == 806) shown.statusEditable[r.Param4] = (r.Param18 & 32) != 0;
  }
  return shown;
}

TEST_F(MainRoadsTest, MenuReconstructionOfADownloadedDeviceKeepsTheUsersTable) {
  createDevice();
  ASSERT_EQ(roads().DoDownload(download()), 1);
  const ShownTable before = shownTable(*devices->AktDevInst);
  ASSERT_FALSE(before.statusEditable.empty());
  for (const auto& [number, editable] : before.statusEditable) ASSERT_TRUE(editable) << number;
  prompt.push(platform::Answer::Yes);
  prompt.push(platform::Answer::Ok);
  {
    platform::ManualClock waits;
    platform::ClockScope scope(waits);
    roads().ReconstructDevice();
  }
  const auto asked = prompt.requests();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().text, "Das Ger\xE4t wurde erfolgreich rekonstruiert.");
  EXPECT_EQ(errors.count(), 0u);
  const ShownTable after = shownTable(*devices->AktDevInst);
  EXPECT_EQ(after.rootGroupsOpen, before.rootGroupsOpen);
  EXPECT_EQ(after.statusEditable, before.statusEditable);
}

TEST_F(MainRoadsTest, Ets2ReconstructionOfADownloadedDeviceKeepsTheUsersTable) {
  createDevice();
  ASSERT_EQ(roads().DoDownload(download()), 1);
  const ShownTable before = shownTable(*devices->AktDevInst);
  ASSERT_FALSE(before.statusEditable.empty());
  for (const auto& [number, editable] : before.statusEditable) ASSERT_TRUE(editable) << number;
  ASSERT_EQ(reconstruct(0, dir.path() + "/reco/Geraet.x19"), 1);
  ASSERT_EQ(reconstruct(2, dir.path() + "/reco/1103_1_Demo-Projekt.x19"), 1);
  EXPECT_EQ(errors.count(), 0u);
  const ShownTable after = shownTable(*devices->AktDevInst);
  EXPECT_EQ(after.rootGroupsOpen, before.rootGroupsOpen);
  EXPECT_EQ(after.statusEditable, before.statusEditable);
}

// The menu's reconstruction of a device that cannot be reconstructed: the
// question, then the one box that says why, and the device's records stay.
TEST_F(MainRoadsTest, MenuReconstructionOfADeviceThatCannotBeReconstructedSaysWhyInOneBox) {
  createDevice();
  const struct {
    const char* name;
    bool downloaded;
    // The association table the device then holds (its count first), with the group address 1/1/1.
    std::vector<std::uint8_t> associations;
    const char* says;
  } rows[] = {
      {"a device without application", false, {}, "Im Gerät ist keine Applikation geladen: "},
      {"an association to an object past the object count",
       true,
       {1, 1, 0xFF},
       "Die Verbindungs-Tabelle im Gerät ist beschädigt: ihre Verbindung 1 (an Adresse 0x8155) verweist auf das Objekt "
       "255, die Objekt-Tabelle hat aber nur die Objekte 0 bis 83.\nBitte laden Sie das Gerät erneut mit einem "
       "Download und rekonstruieren Sie es dann."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.downloaded) {
      ASSERT_EQ(roads().DoDownload(download()), 1);
      writeAssociations(row.associations);
    }
    const std::string before = blob();
    const std::size_t asked = prompt.count();
    const std::size_t shown = errors.count();
    prompt.push(platform::Answer::Yes);
    {
      platform::ManualClock waits;
      platform::ClockScope scope(waits);
      roads().ReconstructDevice();
    }
    EXPECT_EQ(prompt.count(), asked + 1);
    ASSERT_EQ(errors.count(), shown + 1);
    const auto box = errors.shown().back();
    EXPECT_EQ(box.caption, "Das ausgelesene Ger\xE4te-Image konnte nicht rekonstruiert werden.");
    EXPECT_EQ(box.programId, "Raum-Controller");
    EXPECT_EQ(platform::cp1252ToUtf8(box.text).rfind(row.says, 0), 0u) << platform::cp1252ToUtf8(box.text);
    EXPECT_EQ(box.function, "TFormMain::ReconstructDeviceImage");
    EXPECT_EQ(blob(), before);
  }
}

// An image that is there but cannot be read, or is larger than any image, is
// named as the file's fault with the reason in one box, on each road that
// reads one: ETS2's reconstruction from a path, the menu's reconstruction of
// an image file, the menu's reconstruction of the device read out; ETS2 is
// answered 0 and the device's records stay.
TEST_F(MainRoadsTest, AnImageThatCannotBeReadIsNamedWithItsReasonInOneBox) {
  createDevice();
  ASSERT_EQ(roads().DoDownload(download()), 1);
  ASSERT_EQ(reconstruct(0, dir.path() + "/reco/Geraet.x19"), 1);
  const std::string image = dir.path() + "/reco/1103_1_Demo-Projekt.x19";
  const std::string huge = dir.path() + "/reco/riesig.x19";
  std::filesystem::copy_file(image, huge);
  std::filesystem::resize_file(huge, 200u << 20);
  std::filesystem::create_directory(dir.path() + "/reco/ordner.x19");
  std::filesystem::create_symlink(dir.path() + "/reco/schleife.x19", dir.path() + "/reco/schleife.x19");
  const std::string unread = "\" kann nicht gelesen werden.\nGrund: ";
  const struct {
    const char* what;
    std::string path;
    int failure;  // of a read-failure scope on the file; 0 for none
    std::string says;
  } rows[] = {
      {"a folder", dir.path() + "/reco/ordner.x19", 0, unread + "An der Stelle der Datei steht ein Ordner."},
      {"a link loop", dir.path() + "/reco/schleife.x19", 0, unread + "Der Pfad hat zu viele Verknüpfungen."},
      {"no permission", image, EACCES, unread + "Zugriff verweigert."},
      {"a read that fails", image, EIO, unread + "Ein- oder Ausgabefehler des Laufwerks."},
      {"200 MB", huge, 0,
       "\" ist kein vollständiges ausgelesenes Geräte-Image: sie ist größer als 256 KB, größer als jedes ausgelesene "
       "Geräte-Image.\nBitte lesen Sie das Gerät erneut aus und rekonstruieren Sie es dann."},
  };
  const std::string readOut = platform::cp1252ToUtf8(devices->AktDevInst->GetRecoImageFile());
  enum Road { kEts2, kMenuImage, kMenuDevice };
  for (const Road road : {kEts2, kMenuImage, kMenuDevice}) {
    for (const auto& row : rows) {
      // The menu's device road reads its own read-out, which only a failing read spoils.
      if (road == kMenuDevice && row.failure == 0) continue;
      const std::string file = road == kMenuDevice ? readOut : row.path;
      SCOPED_TRACE(std::to_string(road) + ": " + row.what);
      std::optional<platform::ReadFailureScope> failing;
      if (row.failure != 0) failing.emplace(file, row.failure);
      const std::string before = blob();
      const std::size_t asked = prompt.count(), shown = errors.count();
      if (road == kEts2) {
        EXPECT_EQ(reconstruct(2, platform::utf8ToCp1252(file)), 0);
      } else if (road == kMenuImage) {
        dialogs.name = file;
        EXPECT_FALSE(roads().ReconstructDeviceImage(true, "", false));
      } else {
        prompt.push(platform::Answer::Yes);
        platform::ManualClock waits;
        platform::ClockScope scope(waits);
        roads().ReconstructDevice();
      }
      // The menu's device road asks first; nothing else is asked or said.
      EXPECT_EQ(prompt.count(), asked + (road == kMenuDevice ? 1 : 0));
      ASSERT_EQ(errors.count(), shown + 1);
      const auto box = errors.shown().back();
      EXPECT_EQ(box.caption, "Das ausgelesene Ger\xE4te-Image konnte nicht rekonstruiert werden.");
      EXPECT_EQ(platform::cp1252ToUtf8(box.text), "Die Datei \"" + file + row.says);
      EXPECT_EQ(blob(), before);
    }
  }
}

TEST_F(MainRoadsTest, ReconstructOfADeviceThatCannotBeOpenedWritesNothing) {
  createDevice();
  const std::string before = blob();
  prompt.push(platform::Answer::Ok);
  EXPECT_EQ(reconstruct(2, dir.path() + "/fehlt.x19", 5153, 99), 0);
  EXPECT_EQ(blob(), before);
  const auto asked = prompt.requests();
  // The failed open shows its own box first; the command's box follows.
  EXPECT_TRUE(
      std::any_of(asked.begin(), asked.end(), [](const auto& r) { return r.text == "TFormMain::OnCdiDoReconstruct"; }));
  EXPECT_EQ(reconstruct(1, dir.path() + "/x.x19"), 0);
}

// A device whose application this program does not read is refused before
// the bus is touched, in one German box that says what is wrong and what to
// do; an earlier read-out's text, which is not this device's, goes.
TEST_F(MainRoadsTest, UnknownDeviceTypeGivesItsBoxAndNoBusRequest) {
  const std::string text = dir.path() + "/ItRecoCommunicationData_1103_1_Demo-Projekt.txt";
  platform::writeFileAtomically(text, "[Group_Address_Entry]\r\nNumberOfGroupAddresses=0\r\n");
  const auto before = standIn->requestCodes().size();
  EXPECT_EQ(reconstruct(0, dir.path() + "/x.x19", 9999), 0);
  // ETS2 is asked for the project that names the text, the bus for nothing.
  const auto codes = standIn->requestCodes();
  EXPECT_TRUE(std::none_of(codes.begin() + static_cast<long>(before), codes.end(),
                           [](std::uint16_t c) { return c >= 5100 && c < 5500; }));
  EXPECT_FALSE(std::filesystem::exists(text));
  EXPECT_EQ(prompt.count(), 0u);
  ASSERT_EQ(errors.count(), 1u);
  const auto shown = errors.shown().front();
  EXPECT_EQ(platform::cp1252ToUtf8(shown.caption),
            "Unbekannte Applikation!\nDie Plugin-Software unterstützt die Rekonstruktion der ausgewählten "
            "Applikation nicht.\n\nBitte installieren Sie eine aktuelle Plugin-Software.");
  EXPECT_EQ(platform::cp1252ToUtf8(shown.text),
            "Die ETS nennt für das Gerät die Applikation 9999. Diese Plugin-Software liest nur die Applikationen des "
            "Raum-Controllers aus; das Gerät wurde nicht ausgelesen.\nBitte prüfen Sie, ob das Gerät in der ETS mit "
            "der richtigen Applikation angelegt ist.");
  EXPECT_EQ(shown.programId, "Rekonstruktion[QOR]");
  EXPECT_EQ(shown.iconFlags, 48u);
  EXPECT_EQ(shown.function, "TFormMain::ReadDeviceCommunicationImage");
}

// The dialog answers the file as the file system names it: in folders with
// umlauts and blanks the image lands there, and reconstructs from there; a
// name beyond Windows-1252 is refused in one box and nothing is read.
TEST_F(MainRoadsTest, ReadOutSaveDialogTakesANewFileName) {
  createDevice();
  ASSERT_EQ(roads().DoDownload(download()), 1);
  for (const char* name : {"/neu.x19", "/Büro/neu.x19", "/Prüfstand Ärger/Gerät 1.x19"}) {
    SCOPED_TRACE(name);
    dialogs.name = dir.path() + name;
    AnsiString used;
    {
      platform::ManualClock waits;
      platform::ClockScope scope(waits);
      ASSERT_TRUE(roads().ReadDeviceImage(true, used));
    }
    EXPECT_EQ(used, platform::utf8ToCp1252(dialogs.name));
    EXPECT_TRUE(std::filesystem::is_regular_file(dialogs.name));
    EXPECT_EQ(prompt.requests().back().text, "Das Ger\xE4te-Image wurde erfolgreich ausgelesen und gespeichert.");
    prompt.push(platform::Answer::Ok);
    EXPECT_TRUE(roads().ReconstructDeviceImage(true, "", false));
    EXPECT_EQ(prompt.requests().back().text, "Das Ger\xE4t wurde erfolgreich rekonstruiert.");
  }
  const std::size_t shown = prompt.requests().size();
  dialogs.name = dir.path() + "/Zürich-Łódź/neu.x19";
  AnsiString used;
  EXPECT_FALSE(roads().ReadDeviceImage(true, used));
  EXPECT_FALSE(roads().ReconstructDeviceImage(true, "", false));
  ASSERT_EQ(prompt.requests().size(), shown + 2);
  EXPECT_EQ(prompt.requests().back().text.rfind(platform::utf8ToCp1252("Der Name enthält Zeichen"), 0), 0u);
  // The box shows the name as the file system holds it, the letters to change among it.
  for (std::size_t box = shown; box < shown + 2; ++box)
    EXPECT_NE(platform::shownText(prompt.requests()[box]).find(dialogs.name), std::string::npos)
        << platform::shownText(prompt.requests()[box]);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/Zürich-Łódź"));
  dialogs.asked.erase(dialogs.asked.begin() + 1, dialogs.asked.end());
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_FALSE(dialogs.asked[0].fileMustExist);
  EXPECT_TRUE(dialogs.asked[0].overwritePrompt);
  EXPECT_EQ(dialogs.asked[0].title, "Auszulesendes Ger\xE4te-Image speichern");
  // Cancelled: nothing is read.
  dialogs.name.clear();
  EXPECT_FALSE(roads().ReadDeviceImage(true, used));
}

TEST(MergeGrpAdrStringToWord, ReadsAreaLineDevice) {
  const struct {
    const char* text;
    std::uint16_t word;
  } kCases[] = {
      {"1.1.1", 0x1101}, {"15.15.255", 0xFFFF}, {"01.02.003", 0x1203}, {"1.1", 0}, {"a.1.1", 0}, {"1..1", 0}, {"", 0}};
  for (const auto& c : kCases) EXPECT_EQ(MainRoads::MergeGrpAdrStringToWord(c.text), c.word) << c.text;
}

TEST_F(MainRoadsTest, ReportHoldsTheHeaderAndEveryObjectsRows) {
  createDevice();
  showInWindow();
  roads().SeitenVorschau();
  ASSERT_NE(roads().Report(), nullptr);
  const qoredit::ReportContent& report = *roads().Report();
  ASSERT_GE(report.header.size(), 2u);
  EXPECT_NE(report.header[1].find(", Phys.Adr.: 01.01.003"), AnsiString::npos);
  ASSERT_GT(report.nodes.size(), 3u);
  EXPECT_EQ(report.nodes[0].level, 0);
  EXPECT_FALSE(report.nodes[0].rows.empty());
  EXPECT_EQ(printer.calls, std::vector<AnsiString>{"preview"});
}

TEST(ReportHeader, LinesOfTheDevicesFacts) {
  tagRecDeviceEtsInfo info;
  info.Projekt = "Haus A";
  info.Name = "Raum 12";
  info.PhysAdr = "1.1.5";
  EXPECT_EQ(qoredit::reportHeader(info),
            (std::vector<AnsiString>{"Projekt: Haus A", "Ger\xE4t: Raum 12, Phys.Adr.: 1.1.5"}));
  info.Beschreibung = "Wand links\r\nneben T\xFCr";
  EXPECT_EQ(
      qoredit::reportHeader(info),
      (std::vector<AnsiString>{"Projekt: Haus A", "Ger\xE4t: Raum 12, Phys.Adr.: 1.1.5", "[Wand links neben T\xFCr]"}));
}

// The page preview says what it is and which device it shows.
TEST(ReportHeader, ThePreviewIsCalledSeitenansichtWithTheDevice) {
  qoredit::ReportContent report;
  report.title = "Qor Raum-Controller";
  EXPECT_EQ(qoredit::previewCaption(report), "Seitenansicht - Qor Raum-Controller");
  report.title.clear();
  EXPECT_EQ(qoredit::previewCaption(report), "Seitenansicht");
}

// A print to a file is offered where the program's printed files lie: its data folder.
TEST_F(MainRoadsTest, ThePrintersFileIsTheDeviceTextInTheDataFolder) {
  createDevice();
  showInWindow();
  roads().Drucken();
  ASSERT_NE(roads().Report(), nullptr);
  EXPECT_EQ(printer.calls, std::vector<AnsiString>{"print"});
  ASSERT_FALSE(main->DataDir.empty());
  EXPECT_EQ(roads().Report()->printFile, main->DataDir + roads().Report()->title + ".pdf");
  EXPECT_EQ(main->DataDir, platform::programName(dir.path() + "/Qor/"));
}

TEST(ReportHeader, TheReportsFileIsNamedByTheDeviceText) {
  const struct {
    const char* title;
    const char* file;
  } kCases[] = {{"Qor Raum-Controller", "/p/Qor/Qor Raum-Controller.pdf"},
                {"B\xFCro 1/2\t3", "/p/Qor/B\xFCro 1_2_3.pdf"},
                {"", "/p/Qor/Qor.pdf"}};
  for (const auto& c : kCases) EXPECT_EQ(qoredit::printFileIn("/p/Qor/", c.title), c.file) << c.title;
}

TEST_F(MainRoadsTest, PrintToFileAlwaysEndsInLowerCasePdf) {
  createDevice();
  showInWindow();
  const struct {
    const char* typed;
    const char* written;
  } kCases[] = {{"/r/report.txt", "/r/report.txt.pdf"},
                {"/r/REPORT.PDF", "/r/REPORT.pdf"},
                {"/r/a.pdf", "/r/a.pdf"},
                {"/r/Büro/Prüfbericht 1.pdf",
                 "/r/B\xFCro/Pr\xFC"
                 "fbericht 1.pdf"},
                {"/r/Zürich-Łódź/a.pdf", nullptr}};
  for (const auto& c : kCases) {
    printer.calls.clear();
    dialogs.name = c.typed;
    roads().DruckeInDatei();
    if (c.written)
      EXPECT_EQ(printer.calls, std::vector<AnsiString>{AnsiString("file ") + c.written}) << c.typed;
    else
      EXPECT_TRUE(printer.calls.empty()) << c.typed;
    // The dialog checks the length of the name the print writes, as the file system names it.
    ASSERT_TRUE(dialogs.asked.back().writtenName);
    if (c.written) {
      EXPECT_EQ(dialogs.asked.back().writtenName(c.typed), platform::cp1252ToUtf8(c.written));
    }
  }
  EXPECT_EQ(dialogs.asked.back().filterIndex, 2);
  EXPECT_EQ(dialogs.asked.back().title, "In Datei drucken");
  dialogs.name.clear();
  printer.calls.clear();
  roads().DruckeInDatei();
  EXPECT_TRUE(printer.calls.empty());
}

TEST_F(MainRoadsTest, TreeDataGoesIntoTheChosenTextFile) {
  createDevice();
  showInWindow();
  EXPECT_FALSE(roads().RecoDataPrintToFile());
  dialogs.name = dir.path() + "/baum.txt";
  ASSERT_TRUE(roads().RecoDataPrintToFile());
  EXPECT_TRUE(dialogs.asked.back().overwritePrompt);
  EXPECT_EQ(dialogs.asked.back().defaultExt, "txt");
  const std::string text = platform::readWholeFile(dialogs.name);
  EXPECT_EQ(text.rfind("Qor Raum-Controller", 0), 0u) << text.substr(0, 200);
  EXPECT_NE(text.find("  Funktion der Betriebs-LED = LED immer EIN"), std::string::npos);

  // A file that cannot be written: one German box with the file and the reason, and no success.
  const std::size_t shown = prompt.count();
  {
    platform::WriteFailureScope full(dialogs.name, ENOSPC);
    EXPECT_FALSE(roads().RecoDataPrintToFile());
  }
  ASSERT_EQ(prompt.count(), shown + 1);
  EXPECT_EQ(prompt.requests().back().text, qortext::fileNotWritten(dialogs.name, ENOSPC));
  EXPECT_EQ(platform::readWholeFile(dialogs.name), text);
}

TEST_F(MainRoadsTest, NewImageDumpGoesOnlyIntoAFileThatExists) {
  EXPECT_FALSE(roads().Compiler(0, kDemoDeviceId, ets2sim::kDemoPhysicalAddress));
  EXPECT_FALSE(roads().Download(0, kDemoDeviceId, ets2sim::kDemoPhysicalAddress, 0, 0, 0, 0, 0));
  const std::string dump = dir.path() + "/NewCompData.txt";
  platform::writeFileAtomically(dm.IniFile, "[Debug]\nWriteNewCompData=1\nNewCompData=" + dump + "\n");
  createDevice();
  ASSERT_EQ(roads().DoDownload(download()), 1);
  EXPECT_FALSE(std::filesystem::exists(dump));
  const AnsiString first = devices->AktDevInst->GetNewImageStream().str();
  platform::writeFileAtomically(dump, "");
  ASSERT_EQ(roads().DoDownload(download()), 1);
  // The image as it stood before this compile.
  EXPECT_EQ(platform::readWholeFile(dump), first);
}

}  // namespace
