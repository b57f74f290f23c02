// The download and reconstruct commands served by the real qoredit under the
// ETS2 stand-in: two downloads (the second writes only what changed), a failed
// download, ETS2's database download, read-out and reconstruction of the
// simulated device, a damaged firmware file, and a device type the
// reconstruction does not know. The program's boxes go to its standard
// error, which the test keeps in a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "AtomicFile.h"
#include "CommandDriver.h"
#include "Cp1252.h"
#include "DemoProject.h"
#include "Ets2Codes.h"
#include "FileNames.h"
#include "ProgramStart.h"
#include "QorMemoryMap.h"
#include "StandInFixture.h"
#include "TDeviceInstanz.h"
#include "TMemoryStream.h"

namespace {

using ets2sim::CommandOutcome;
using ets2sim::kDemoDeviceId;
using ets2sim::test::TempDir;

// Column of Param13 in a record line: Handle, Name, Typ, Parent, System, Next, Param1 ...
constexpr std::size_t kParam13 = 18;

std::vector<std::string> splitLine(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
  return fields;
}

class DeviceRoadsProcessTest : public ::testing::Test {
 protected:
  // The folder of the program, beside ETS2's folders of the stand-in.
  virtual std::string home() const { return dir.path(); }
  virtual ets2sim::ProjectDatabase project() const { return ets2sim::demoProject(); }
  void SetUp() override {
    program = home() + "/qoredit";
    std::filesystem::copy_file(QOREDIT_PATH, program);
    ets2sim::StandInOptions options;
    options.baseDir = home();
    standIn = std::make_unique<ets2sim::Ets2StandIn>(project(), options);
    // The program's boxes (standard error) go to a file of the test.
    const int saved = ::dup(2);
    const int log = ::open(boxesFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(log, 2);
    pid = ets2sim::startProgram({program, "244_ID", standIn->socketPath()});
    ::dup2(saved, 2);
    ::close(log);
    ::close(saved);
    ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
    ASSERT_EQ(command({"create", "1"}).result, 1);
  }
  void TearDown() override {
    if (pid) {
      standIn->stopProgram();
      ::kill(*pid, SIGKILL);
      ets2sim::waitForProgram(*pid);
    }
  }
  std::string boxesFile() const { return home() + "/boxes.txt"; }
  std::string boxes() const { return platform::readWholeFile(boxesFile()); }
  CommandOutcome command(const std::vector<std::string>& words, std::int64_t timeoutMs = etsbridge::test::kPatienceMs) {
    const auto c = ets2sim::parseDriverCommand(words, standIn->server().snapshot());
    return standIn->runCommand(c.code, c.block, etsbridge::test::answerPatienceMs(timeoutMs));
  }
  std::string blob() {
    return standIn->server().withProject([](ets2sim::ProjectDatabase& db) { return db.device(kDemoDeviceId)->blob; });
  }
  std::string compData() {
    TMemoryStream source, out;
    source.assign(blob());
    TDeviceInstanz::ParseData(source, out, "CompData");
    return out.str();
  }
  // The device root's record (type 106) in the BLOB ETS2 holds.
  std::string rootParam13() {
    std::stringstream in(blob());
    for (std::string line; std::getline(in, line);) {
      const auto f = splitLine(line);
      if (f.size() > kParam13 && f[2] == "106") return f[kParam13];
    }
    return {};
  }
  // Changes the root's Param13 in the BLOB, as an edit in the configuration window would.
  void setRootParam13(const std::string& value) {
    std::string text = blob();
    std::stringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);) {
      auto f = splitLine(line);
      if (f.size() > kParam13 && f[2] == "106") {
        f[kParam13] = value;
        line.clear();
        for (std::size_t i = 0; i < f.size(); ++i) line += (i ? "," : "") + f[i];
      }
      out += line + "\n";
    }
    standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      db.device(kDemoDeviceId)->blob = out;
      return 0;
    });
  }
  std::vector<std::uint8_t> userBytes() {
    return standIn->server().withBus(
        [](ets2sim::SimBus& bus) { return bus.device(ets2sim::kDemoPhysicalAddress)->userBytes(0x8000, 0x400); });
  }
  std::uint64_t downloadCost() {
    standIn->server().resetCost();
    EXPECT_EQ(command({"download", "1"}).result, 1);
    return standIn->server().cost().telegrams;
  }

  TempDir dir;
  std::string program;
  std::unique_ptr<ets2sim::Ets2StandIn> standIn;
  std::optional<pid_t> pid;
};

TEST_F(DeviceRoadsProcessTest, SecondDownloadWritesOnlyWhatChangedAndAFailureClearsTheImage) {
  const std::uint64_t first = downloadCost();
  const std::string image = compData();
  ASSERT_NE(image.find("<UserSoftware>"), std::string::npos);
  const std::string old = rootParam13();
  ASSERT_FALSE(old.empty());
  setRootParam13(old == "1" ? "2" : "1");
  const std::uint64_t second = downloadCost();
  EXPECT_LT(second, first / 2);
  EXPECT_NE(compData(), image);
  EXPECT_FALSE(compData().empty());

  standIn->server().faults().add({.kind = ets2sim::FaultKind::DeviceAbsent, .times = 0});
  EXPECT_EQ(command({"download", "1"}).result, 0);
  EXPECT_TRUE(compData().empty());
}

TEST_F(DeviceRoadsProcessTest, DatabaseDownloadLeavesNoImageOfOurs) {
  downloadCost();
  ASSERT_FALSE(compData().empty());
  standIn->server().setDbDownload({0, {}, {}});
  const auto before = standIn->requestCodes().size();
  EXPECT_EQ(command({"download", "1", "flags=1"}).result, 1);
  EXPECT_TRUE(compData().empty());
  const auto codes = standIn->requestCodes();
  EXPECT_NE(std::find(codes.begin() + static_cast<long>(before), codes.end(), FKT_EibDbDoDownload2), codes.end());
}

TEST_F(DeviceRoadsProcessTest, ReadOutAndReconstructRestoreTheDevicesParameters) {
  downloadCost();
  const auto held = userBytes();
  const std::string downloaded = rootParam13();
  setRootParam13(downloaded == "1" ? "2" : "1");
  const std::string folder = dir.path() + "/reco";
  EXPECT_EQ(command({"reconstruct", "1", "0", folder + "/image.x19"}).result, 1);
  const std::string image = folder + "/1103_1_Demo-Projekt.x19";
  ASSERT_TRUE(std::filesystem::exists(image)) << boxes();
  EXPECT_TRUE(std::filesystem::exists(folder + "/ItRecoCommunicationData_1103_1_Demo-Projekt.txt"));
  EXPECT_EQ(command({"reconstruct", "1", "2", image}).result, 1) << boxes();
  EXPECT_EQ(rootParam13(), downloaded);
  // The reconstruction downloads to the parameter bytes the device held. The object table is
  // left out: the demo project's ETS2 program switches the controller's objects with the
  // general ones, while the reconstruction makes them by the controller's mode.
  downloadCost();
  const auto after = userBytes();
  const auto objects = qormemory::kWindows7700.objektTabelle;
  for (std::uint32_t a = objects.last + 1; a < 0x8400; ++a)
    EXPECT_EQ(after[a - 0x8000], held[a - 0x8000]) << std::hex << a;
}

// The device's parameters enable objects its object table does not count (the count at 0x8003 lowered to 20, the
// descriptors after it left or erased): the communication part holds the 20 counted objects, but the reconstruction
// answers 0 with one box naming the count and the object, and ETS2 keeps the device as it was.
TEST_F(DeviceRoadsProcessTest, ReconstructionOfObjectsPastTheObjectCountSaysTheTableIsDamaged) {
  downloadCost();
  const std::string folder = dir.path() + "/reco";
  const std::string image = folder + "/1103_1_Demo-Projekt.x19";
  const auto objects = qormemory::kWindows7700.objektTabelle;
  for (const bool erased : {false, true}) {
    SCOPED_TRACE(erased ? "descriptors erased" : "descriptors left");
    standIn->server().withBus([&](ets2sim::SimBus& bus) {
      ets2sim::SimQorDevice& device = *bus.device(ets2sim::kDemoPhysicalAddress);
      device.writeUser(objects.first, 20);
      if (erased)
        for (std::uint32_t a = objects.first + 1 + 4 * 20; a <= objects.last; ++a) device.writeUser(a, 0xFF);
      return 0;
    });
    EXPECT_EQ(command({"reconstruct", "1", "0", folder + "/image.x19"}).result, 1) << boxes();
    EXPECT_NE(platform::readWholeFile(folder + "/ItRecoCommunicationData_1103_1_Demo-Projekt.txt")
                  .find("[Group_Object_Entry]\r\nNumberOfObjects=20\r\n"),
              std::string::npos);
    const std::string held = blob();
    const std::size_t shown = boxes().size();
    EXPECT_EQ(command({"reconstruct", "1", "2", image}).result, 0);
    const std::string box = boxes().substr(shown);
    std::size_t details = 0;
    for (std::size_t at = box.find("Error ["); at != std::string::npos; at = box.find("Error [", at + 1)) ++details;
    EXPECT_EQ(details, 1u) << box;
    EXPECT_EQ(("\n" + box).find("\n["), std::string::npos) << box;
    EXPECT_NE(box.find("Die Objekt-Tabelle im Gerät ist beschädigt: die Parameter des Geräts verwenden das Objekt "),
              std::string::npos)
        << box;
    EXPECT_NE(box.find("ihre Länge (0x14 an Adresse 0x8003) zählt aber nur die Objekte 0 bis 19."), std::string::npos)
        << box;
    EXPECT_EQ(blob(), held);
  }
}

// An image file that lacks what every read-out writes (cut short, a record missing) or holds two records for one
// address is named as the file in the reconstruction's one box, not blamed on the device, and ETS2 is answered 0; the
// same image with CR alone as line ends reconstructs.
TEST_F(DeviceRoadsProcessTest, ReconstructionOfADamagedImageFileNamesTheFile) {
  downloadCost();
  const std::string folder = dir.path() + "/reco";
  ASSERT_EQ(command({"reconstruct", "1", "0", folder + "/image.x19"}).result, 1) << boxes();
  const std::string readOut = platform::readWholeFile(folder + "/1103_1_Demo-Projekt.x19");
  const auto lineAt = [&](const char* start) { return readOut.find(std::string("\r\n") + start) + 2; };
  const auto lineOf = [&](const char* start) {
    const std::size_t at = lineAt(start);
    return readOut.substr(at, readOut.find('\n', at) + 1 - at);
  };
  ASSERT_NE(readOut.find("\r\nS1138040"), std::string::npos) << readOut.substr(0, 200);
  std::string gap = readOut, doubled = readOut, crOnly = readOut;
  gap.erase(lineAt("S1138040"), lineOf("S1138040").size());
  doubled.insert(lineAt("S1138040"), lineOf("S1138040"));
  for (std::size_t at; (at = crOnly.find("\r\n")) != std::string::npos;) crOnly.erase(at + 1, 1);
  const struct {
    const char* what;
    std::string text;
    const char* says;
  } rows[] = {
      {"cut short", readOut.substr(0, lineAt("S1138100")),
       "Abschnitt <UserSoftware> ist nicht abgeschlossen, die Datei endet vorher."},
      {"a record missing", gap, "Abschnitt <UserSoftware>: es fehlen die Adressen 0x8040 bis 0x804F."},
      {"two records for one address", doubled,
       "Abschnitt <UserSoftware>, Zeile 9: die Adresse 0x8040 ist ein zweites Mal belegt."},
  };
  const std::string file = folder + "/damaged.x19";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    platform::writeFileAtomically(file, row.text);
    const std::size_t shown = boxes().size();
    EXPECT_EQ(command({"reconstruct", "1", "2", file}).result, 0);
    const std::string box = boxes().substr(shown);
    std::size_t details = 0;
    for (std::size_t at = box.find("Error ["); at != std::string::npos; at = box.find("Error [", at + 1)) ++details;
    EXPECT_EQ(details, 1u) << box;
    EXPECT_NE(box.find("Die Datei \"" + file + "\" ist kein vollständiges ausgelesenes Geräte-Image: " + row.says),
              std::string::npos)
        << box;
    EXPECT_EQ(box.find("im Gerät"), std::string::npos) << box;
  }
  platform::writeFileAtomically(file, crOnly);
  EXPECT_EQ(command({"reconstruct", "1", "2", file}).result, 1) << boxes();
}

// An image that is there but cannot be read (a folder, a link loop) or that is larger than any image is named as the
// file's fault with the reason in the reconstruction's one box: never "not found", never a second box; ETS2 is
// answered 0 and keeps the device's BLOB.
TEST_F(DeviceRoadsProcessTest, ReconstructionOfAFileThatCannotBeReadNamesTheFileAndTheReason) {
  downloadCost();
  const std::string folder = dir.path() + "/reco";
  ASSERT_EQ(command({"reconstruct", "1", "0", folder + "/image.x19"}).result, 1) << boxes();
  const std::string huge = folder + "/riesig.x19";
  std::filesystem::copy_file(folder + "/1103_1_Demo-Projekt.x19", huge);
  std::filesystem::resize_file(huge, 200u << 20);
  std::filesystem::create_directory(folder + "/ordner.x19");
  std::filesystem::create_symlink(folder + "/schleife.x19", folder + "/schleife.x19");
  const struct {
    const char* what;
    std::string file;
    const char* says;
  } rows[] = {
      {"a folder", folder + "/ordner.x19",
       "\" kann nicht gelesen werden.\nGrund: An der Stelle der Datei steht ein Ordner."},
      {"a link loop", folder + "/schleife.x19",
       "\" kann nicht gelesen werden.\nGrund: Der Pfad hat zu viele Verknüpfungen."},
      {"200 MB", huge, "\" ist kein vollständiges ausgelesenes Geräte-Image: sie ist größer als 256 KB"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string held = blob();
    const std::size_t shown = boxes().size();
    EXPECT_EQ(command({"reconstruct", "1", "2", row.file}).result, 0);
    const std::string box = boxes().substr(shown);
    std::size_t details = 0;
    for (std::size_t at = box.find("Error ["); at != std::string::npos; at = box.find("Error [", at + 1)) ++details;
    EXPECT_EQ(details, 1u) << box;
    EXPECT_EQ(("\n" + box).find("\n["), std::string::npos) << box;
    EXPECT_NE(box.find("Das ausgelesene Geräte-Image konnte nicht rekonstruiert werden."), std::string::npos) << box;
    EXPECT_NE(box.find("Die Datei \"" + row.file + row.says), std::string::npos) << box;
    for (const char* wrong : {"nicht gefunden", "Daten-Manager"}) EXPECT_EQ(box.find(wrong), std::string::npos) << box;
    EXPECT_EQ(blob(), held);
  }
}

// A device whose tables are damaged (a group-address table of length 0, not
// even its own address; a length whose copy in the user memory differs; an object or association count that runs past
// its table's memory; an association to an object or a group address its tables do not hold) is read out, but its
// communication part is not written: ETS2 is answered 0, the earlier text goes, and one box says in German which table
// is damaged; the reconstruction of the image says so in one box too.
TEST_F(DeviceRoadsProcessTest, ReadOutAndReconstructionOfADeviceWithADamagedTableSayItIsDamaged) {
  downloadCost();
  const std::vector<std::uint8_t> held = userBytes();
  const struct {
    const char* name;
    bool bcu;
    std::uint32_t address;
    std::uint8_t value;
    const char* says;
  } rows[] = {
      {"an address table of length 0", true, qormemory::kBcuAddressTableLength, 0x00,
       "Die Gruppenadress-Tabelle im Gerät ist beschädigt: ihre Länge (0x00 an Adresse 0x0116)"},
      // The user memory's copy of the length, erased.
      {"a length whose copy disagrees", false, qormemory::kUserGroupAddressTableSize, 0xFF,
       "Die Gruppenadress-Tabelle im Gerät ist beschädigt: ihre Länge (0x02 an Adresse 0x0116) und deren Kopie (0xFF "
       "an Adresse 0x8002) stimmen nicht überein."},
      {"an erased association count", false, qormemory::kWindows7700.verbindungsTabelle.first, 0xFF,
       "Die Verbindungs-Tabelle im Gerät ist beschädigt: ihre Länge (0xFF an Adresse 0x8154)"},
      {"an erased object count", false, qormemory::kWindows7700.objektTabelle.first, 0xFF,
       "Die Objekt-Tabelle im Gerät ist beschädigt: ihre Länge (0xFF an Adresse 0x8003)"},
      // The one association each row starts from, turned to an object and to a group address the tables do not hold.
      {"an association to an object past the object count", false, qormemory::kWindows7700.verbindungsTabelle.first + 2,
       0xFF,
       "Die Verbindungs-Tabelle im Gerät ist beschädigt: ihre Verbindung 1 (an Adresse 0x8155) verweist auf das "
       "Objekt 255, die Objekt-Tabelle hat aber nur die Objekte 0 bis 83."},
      {"an association to a group address past the table", false, qormemory::kWindows7700.verbindungsTabelle.first + 1,
       0x0B,
       "Die Verbindungs-Tabelle im Gerät ist beschädigt: ihre Verbindung 1 (an Adresse 0x8155) verweist auf die "
       "Gruppenadresse 11, die Gruppenadress-Tabelle hat aber nur die Gruppenadresse 1."},
  };
  const std::string folder = dir.path() + "/reco";
  const std::string text = folder + "/ItRecoCommunicationData_1103_1_Demo-Projekt.txt";
  const std::string image = folder + "/1103_1_Demo-Projekt.x19";
  // What one command showed: one detail box (its line "Error [") with the caption and the German words, no
  // message box (a line that starts with "["), and none of the English words of the reads it no longer makes.
  const auto expectOneGermanBox = [](const std::string& shown, const char* caption, const char* says) {
    std::size_t details = 0;
    for (std::size_t at = shown.find("Error ["); at != std::string::npos; at = shown.find("Error [", at + 1)) ++details;
    EXPECT_EQ(details, 1u) << shown;
    EXPECT_EQ(("\n" + shown).find("\n["), std::string::npos) << shown;
    EXPECT_NE(shown.find(caption), std::string::npos) << shown;
    EXPECT_NE(shown.find(says), std::string::npos) << shown;
    for (const char* english : {"readable", "GetByte", "GetWord", "out of range", "Exception", "Cannot"})
      EXPECT_EQ(shown.find(english), std::string::npos) << english << " in: " << shown;
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    standIn->server().withBus([&](ets2sim::SimBus& bus) {
      ets2sim::SimQorDevice& device = *bus.device(ets2sim::kDemoPhysicalAddress);
      std::uint32_t links = qormemory::kWindows7700.verbindungsTabelle.first;
      for (std::uint32_t a = 0; a < held.size(); ++a) device.writeUser(0x8000 + a, held[a]);
      // The demo project links none of its objects: each row starts from a device whose object 0 is linked to
      // its one group address 1/1/1.
      device.writeBcu(qormemory::kBcuAddressTableLength, 2);
      device.writeUser(qormemory::kUserGroupAddressTableSize, 2);
      device.writeBcu(0x119, 0x09);
      device.writeBcu(0x11A, 0x01);
      for (const std::uint8_t b : {1, 1, 0}) device.writeUser(links++, b);
      if (row.bcu)
        device.writeBcu(static_cast<std::uint16_t>(row.address), row.value);
      else
        device.writeUser(row.address, row.value);
      return 0;
    });
    std::filesystem::create_directories(folder);
    platform::writeFileAtomically(text, "[Group_Address_Entry]\r\nNumberOfGroupAddresses=0\r\n");
    std::size_t shown = boxes().size();
    EXPECT_EQ(command({"reconstruct", "1", "0", folder + "/image.x19"}).result, 0);
    expectOneGermanBox(boxes().substr(shown), "Der Daten-Manager für die Objekte konnte nicht erstellt werden.",
                       row.says);
    EXPECT_FALSE(std::filesystem::exists(text));
    ASSERT_TRUE(std::filesystem::exists(image)) << boxes().substr(shown);

    shown = boxes().size();
    EXPECT_EQ(command({"reconstruct", "1", "2", image}).result, 0);
    expectOneGermanBox(boxes().substr(shown), "Das ausgelesene Geräte-Image konnte nicht rekonstruiert werden.",
                       row.says);
  }
}

TEST_F(DeviceRoadsProcessTest, UnknownDeviceTypeGivesItsBoxAndNoBusTraffic) {
  standIn->server().resetCost();
  const auto before = standIn->requestCodes().size();
  EXPECT_EQ(command({"reconstruct", "1", "0", dir.path() + "/x.x19", "type=4711"}).result, 0);
  // ETS2 is asked where the device lies, whose earlier text goes; the bus is asked nothing.
  const auto codes = standIn->requestCodes();
  EXPECT_TRUE(std::none_of(codes.begin() + static_cast<long>(before), codes.end(),
                           [](std::uint16_t c) { return c >= 5100 && c < 5500; }));
  EXPECT_EQ(standIn->server().cost().telegrams, 0u);
  EXPECT_NE(boxes().find("Die ETS nennt für das Gerät die Applikation 4711."), std::string::npos) << boxes();
  EXPECT_NE(boxes().find("Unbekannte Applikation!"), std::string::npos) << boxes();
}

// A damaged firmware file fails the download with its box before anything is written, also one
// cut at a record boundary before the firmware id; the shipped firmware with CR-only line ends
// downloads whole, and the device then reports its version.
TEST_F(DeviceRoadsProcessTest, DamagedFirmwareFileFailsTheDownloadAndTheDeviceKeepsItsFirmware) {
  const std::string file = standIn->server().workDir() + "QorFirmware261.s19";
  const std::string shipped = platform::readWholeFile(file);
  std::string crOnly = shipped, cut = shipped.substr(0, shipped.find("S1138430"));
  for (std::size_t at; (at = crOnly.find("\r\n")) != std::string::npos;) crOnly.erase(at + 1, 1);
  ASSERT_EQ(std::count(cut.begin(), cut.end(), '\n'), 4) << "the header and three data records";
  std::string lastDropped = shipped;
  const std::size_t last = lastDropped.find("S113ED50");
  ASSERT_NE(last, std::string::npos);
  lastDropped.erase(last, lastDropped.find('\n', last) + 1 - last);
  const struct {
    const char* what;
    std::string text;
    int result;
    const char* reason;
  } rows[] = {
      {"hello world", "hello world\r\n", 0, "Zeile 1 ist kein S-Record"},
      {"cut after the third data record", cut, 0, "der End-Satz (S9) fehlt"},
      {"the last data record dropped", lastDropped, 0,
       "die Daten enden bei 0xED4F, vor der Firmware-Kennung bei 0xED5A"},
      {"CR-only line ends", crOnly, 1, nullptr},
  };
  const std::uint32_t area = qormemory::kFirmware.first, id = qormemory::kFirmwareVersion - area;
  auto firmware = [&] {
    return standIn->server().withBus([](ets2sim::SimBus& bus) {
      return bus.device(ets2sim::kDemoPhysicalAddress)
          ->userBytes(qormemory::kFirmware.first, qormemory::kFirmware.size());
    });
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // The device at firmware 260 with older firmware bytes, so the download writes firmware 261.
    standIn->server().withBus([](ets2sim::SimBus& bus) {
      ets2sim::SimQorDevice& d = *bus.device(ets2sim::kDemoPhysicalAddress);
      for (std::uint32_t a = qormemory::kFirmware.first; a < qormemory::kFirmware.first + 0x100; ++a)
        d.writeUser(a, static_cast<std::uint8_t>(a * 13 + 5));
      d.writeUser(qormemory::kFirmwareVersion, 0x01);
      d.writeUser(qormemory::kFirmwareVersion + 1, 0x04);
      return 0;
    });
    const auto before = firmware();
    std::ofstream(file, std::ios::binary) << row.text;
    const std::size_t boxesBefore = boxes().size();
    EXPECT_EQ(command({"download", "1"}).result, row.result);
    const auto after = firmware();
    const std::string shown = boxes().substr(boxesBefore);
    if (row.reason) {
      EXPECT_NE(shown.find("Die Firmware-Datei \"" + file + "\""), std::string::npos) << shown;
      EXPECT_NE(shown.find(row.reason), std::string::npos) << shown;
      EXPECT_TRUE(after == before) << "the device's firmware changed";
    } else {
      EXPECT_EQ(shown, "");
      EXPECT_EQ(after[0x10], 0x10);
      EXPECT_EQ(after[0x3F], static_cast<std::uint8_t>(0x30 + 15 * 7));
      EXPECT_EQ(after[0x40], 0x40) << "the firmware goes on behind its first records";
      EXPECT_EQ(after[id], 0x01);
      EXPECT_EQ(after[id + 1], 0x05) << "the device reports firmware 261";
    }
  }
}

// Two devices of the project on the line, 1.1.3 and 1.1.4: the read-out of each
// reaches that one (the one whose programming button ETS2 has pressed, as it
// asks the line for the device in programming mode), and its image and text
// are named by the address that device keeps, so that both devices' stay side
// by side; the other device is not in programming mode, then or after.
class TwoDevicesOnTheLineProcessTest : public DeviceRoadsProcessTest {
 protected:
  ets2sim::ProjectDatabase project() const override {
    ets2sim::ProjectDatabase db = ets2sim::demoProject();
    const std::int32_t second = db.duplicateDevice(kDemoDeviceId);
    ets2sim::BusDeviceConfig bus = db.busDevices.front();
    bus.address = db.physicalAddress(*db.device(second)).value();
    db.busDevices.push_back(bus);
    return db;
  }
  std::int32_t second() {
    return standIn->server().withProject([](ets2sim::ProjectDatabase& db) {
      for (const auto& d : db.devices)
        if (d.id != kDemoDeviceId) return d.id;
      return 0;
    });
  }
  std::vector<std::uint16_t> inProgrammingMode() {
    return standIn->server().withBus([](ets2sim::SimBus& bus) { return bus.readPhysicalAddresses(); });
  }
};

TEST_F(TwoDevicesOnTheLineProcessTest, EachDeviceIsReadOutWhileTheOtherIsOnTheLine) {
  const std::int32_t other = second();
  ASSERT_NE(other, 0);
  ASSERT_EQ(standIn->server().withProject(
                [&](ets2sim::ProjectDatabase& db) { return db.physicalAddress(*db.device(other)).value(); }),
            0x1104);
  ASSERT_EQ(command({"create", std::to_string(other)}).result, 1) << boxes();
  ASSERT_EQ(command({"download", "1"}).result, 1) << boxes();
  ASSERT_EQ(command({"download", std::to_string(other)}).result, 1) << boxes();
  const std::string folder = dir.path() + "/reco";
  const struct {
    std::int32_t device;
    const char* image;
    const char* text;
  } rows[] = {{kDemoDeviceId, "/1103_1_Demo-Projekt.x19", "/ItRecoCommunicationData_1103_1_Demo-Projekt.txt"},
              {other, "/1104_1_Demo-Projekt.x19", "/ItRecoCommunicationData_1104_1_Demo-Projekt.txt"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.image);
    EXPECT_EQ(command({"reconstruct", std::to_string(row.device), "0", folder + "/image.x19"}).result, 1) << boxes();
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + row.image)) << boxes();
    EXPECT_EQ(inProgrammingMode(), std::vector<std::uint16_t>{});
  }
  EXPECT_EQ(boxes().find("Fehler beim Auslesen des Ger"), std::string::npos) << boxes();
  // Each device's text beside its image, the first one's too.
  for (const auto& row : rows) EXPECT_TRUE(std::filesystem::is_regular_file(folder + row.text)) << row.text;
  // The image of each holds its own address in the BCU's memory.
  EXPECT_NE(platform::readWholeFile(folder + "/1103_1_Demo-Projekt.x19"),
            platform::readWholeFile(folder + "/1104_1_Demo-Projekt.x19"));
}

// The program and ETS2 in a folder whose name a Linux desktop gives it: with
// umlauts, the euro sign or a blank. ETS2 names the files in Windows-1252, the
// file system in UTF-8: every road finds its file, and no file lands in a
// folder named by the Windows-1252 bytes.
class FolderNamesProcessTest : public DeviceRoadsProcessTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string home() const override { return dir.path() + "/" + GetParam(); }
  void SetUp() override {
    std::filesystem::create_directories(home());
    DeviceRoadsProcessTest::SetUp();
  }
  // Every name below the test's folder, as the file system has it, that is no UTF-8.
  std::vector<std::string> namesThatAreNoUtf8() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      if (platform::cp1252ToUtf8(platform::utf8ToCp1252(name)) != name) found.push_back(entry.path().string());
    }
    return found;
  }
};

TEST_P(FolderNamesProcessTest, ReadOutReconstructionExportImportAndDownloadFindTheirFiles) {
  EXPECT_EQ(downloadCost() > 0, true) << boxes();
  const std::string folder = home() + "/Ausgelesen " + GetParam();
  EXPECT_EQ(command({"reconstruct", "1", "0", folder + "/image.x19"}).result, 1) << boxes();
  const std::string image = folder + "/1103_1_Demo-Projekt.x19";
  EXPECT_TRUE(std::filesystem::is_regular_file(image)) << boxes();
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/ItRecoCommunicationData_1103_1_Demo-Projekt.txt"));
  EXPECT_EQ(command({"reconstruct", "1", "2", image}).result, 1) << boxes();

  const CommandOutcome exported = command({"export", "1"});
  ASSERT_EQ(exported.status, CommandOutcome::Status::Exported);
  ASSERT_EQ(exported.files.size(), 1u) << boxes();
  // ETS2 reads the list in Windows-1252 and splits it at blanks.
  const AnsiString listed = exported.files[0];
  EXPECT_EQ(listed.find(' '), AnsiString::npos) << listed;
  std::string data;
  ASSERT_TRUE(platform::tryReadWholeFile(platform::systemName(listed), data)) << listed;
  EXPECT_EQ(data, platform::readWholeFile(home() + "/Qor/AutoSave/1_1_Demo-Projekt.qvp"));

  const std::int32_t newId =
      standIn->server().withProject([](ets2sim::ProjectDatabase& db) { return db.duplicateDevice(kDemoDeviceId); });
  EXPECT_EQ(platform::readWholeFile(home() + "/ets/1.qvp"), data) << "ETS2 keeps the export in its work folder";
  EXPECT_EQ(command({"import", std::to_string(newId)}).result, 1) << boxes();
  EXPECT_FALSE(std::filesystem::exists(home() + "/ets/1.qvp")) << "the import takes its file away";

  // No box: neither a message box (a line that starts with "[") nor a detail box.
  EXPECT_EQ(("\n" + boxes()).find("\n["), std::string::npos) << boxes();
  EXPECT_EQ(boxes().find("Error ["), std::string::npos) << boxes();
  EXPECT_EQ(namesThatAreNoUtf8(), std::vector<std::string>{});
}

const char* const kFolderRows[] = {"Büro", "Ordner-ÄÖÜß-€", "mit Leerzeichen", "Prüfstand Ärger"};
std::string folderRowName(const ::testing::TestParamInfo<const char*>& info) {
  static const char* const names[] = {"Umlaut", "UmlauteUndEuro", "Leerzeichen", "UmlautUndLeerzeichen"};
  return names[info.index];
}
INSTANTIATE_TEST_SUITE_P(Folders, FolderNamesProcessTest, ::testing::ValuesIn(kFolderRows), folderRowName);

}  // namespace
