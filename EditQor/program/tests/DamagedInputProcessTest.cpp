// The real qoredit under the ETS2 stand-in, given settings and device data
// that are damaged: each gets a clear box and loses nothing. The program's
// boxes go to its standard error, which the test keeps in a file; each test
// runs a private copy of the program, so its ini file is its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <optional>
#include <string>

#include "AtomicFile.h"
#include "CommandDriver.h"
#include "DemoProject.h"
#include "Ets2Codes.h"
#include "Ets2TestSupport.h"
#include "Exception.h"
#include "ProgramStart.h"
#include "QorMemoryMap.h"
#include "StandInFixture.h"
#include "TCdiHexData.h"
#include "TDeviceInstanz.h"
#include "TMemoryStream.h"
#include "UnreadableFile.h"

namespace {

namespace fs = std::filesystem;
using ets2sim::CommandOutcome;
using ets2sim::kDemoDeviceId;
using etsbridge::test::answerPatienceMs;
using etsbridge::test::kPatienceMs;

// The record lines of a device data text.
std::size_t recordCount(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t at = text.find(",Ende\r\n"); at != std::string::npos; at = text.find(",Ende\r\n", at + 1)) ++n;
  return n;
}

// The text with its DB section emptied.
std::string withoutRecords(const std::string& text) {
  return text.substr(0, text.find("<DB>\r\n") + 6) + text.substr(text.find("</DB>"));
}

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class DamagedInputProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::copy_file(QOREDIT_PATH, program); }
  void TearDown() override {
    if (pid) {
      ::kill(*pid, SIGKILL);
      ets2sim::waitForProgram(*pid);
    }
  }
  // A launcher starts the program in its own way (as another user, who must reach the stand-in's socket).
  void startConnected(const std::string& launcher = {}, ets2sim::ProjectDatabase project = ets2sim::demoProject()) {
    ets2sim::StandInOptions options;
    options.baseDir = dir.path();
    standIn = std::make_unique<ets2sim::Ets2StandIn>(std::move(project), options);
    if (!launcher.empty()) fs::permissions(standIn->socketPath(), fs::perms::all);
    pid = ets2sim::startProgram({launcher.empty() ? program : launcher, "244_ID", standIn->socketPath(), boxesFile});
    ASSERT_TRUE(standIn->waitForProgram(kPatienceMs)) << boxes();
  }
  CommandOutcome command(const std::vector<std::string>& words, std::int64_t timeoutMs = kPatienceMs) {
    const auto c = ets2sim::parseDriverCommand(words, standIn->server().snapshot());
    return standIn->runCommand(c.code, c.block, answerPatienceMs(timeoutMs));
  }
  std::optional<int> stopAndWait() {
    EXPECT_TRUE(standIn->stopProgram());
    const auto status = ets2sim::waitForProgram(*pid, static_cast<int>(kPatienceMs));
    pid.reset();
    return status;
  }
  std::string boxes() const {
    std::string text;
    platform::tryReadWholeFile(boxesFile, text);
    return text;
  }
  std::string blob(std::int32_t id = kDemoDeviceId) {
    return standIn->server().withProject([&](ets2sim::ProjectDatabase& db) { return db.device(id)->blob; });
  }
  void setBlob(const std::string& text, std::int32_t id = kDemoDeviceId) {
    standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      db.device(id)->blob = text;
      return 0;
    });
  }
  // The boxes the program shows while the command runs.
  std::string boxesOf(const std::vector<std::string>& words, int& result) {
    const std::size_t shown = boxes().size();
    result = command(words).result;
    return boxes().substr(shown);
  }
  // The user memory of the device at that address, the image and its data.
  std::vector<std::uint8_t> userMemory(std::uint16_t address) {
    return standIn->server().withBus([&](ets2sim::SimBus& bus) {
      return bus.device(address)->userBytes(qormemory::kUserImage.first, qormemory::kUserImage.size());
    });
  }
  // Whether a BLOB holds an image of the last download, whole or not.
  static bool holdsImage(const std::string& blobText) {
    TMemoryStream source, image;
    source.assign(blobText);
    TDeviceInstanz::ParseData(source, image, "CompData");
    return image.Size() != 0;
  }
  // The user image a BLOB's image of the last download gives; empty without one, or when it does not read.
  static std::vector<std::uint8_t> imageOf(const std::string& blobText) {
    TMemoryStream source, image;
    source.assign(blobText);
    TDeviceInstanz::ParseData(source, image, "CompData");
    if (image.Size() == 0) return {};
    TCdiHexData user(qormemory::kUserMemoryWindow.first, qormemory::kUserMemoryWindow.last, 0, 0xFF, 0);
    try {
      if (!user.Read(&image, "UserSoftware")) return {};
    } catch (const Exception& e) {
      ADD_FAILURE() << "the image does not read: " << e.Message;
      return {};
    }
    return {user.Data(), user.Data() + qormemory::kUserImage.size()};
  }

  ets2sim::test::TempDir dir;
  const std::string program = dir.path() + "/qoredit";
  const std::string ini = program + ".ini";
  const std::string boxesFile = dir.path() + "/boxes.txt";
  std::unique_ptr<ets2sim::Ets2StandIn> standIn;
  std::optional<pid_t> pid;
};

// Counts far beyond the entries in the settings end at the first missing
// entry: the start connects and serves at once.
TEST_F(DamagedInputProcessTest, HugeCountsInTheSettingsDoNotHoldTheStart) {
  platform::writeFileAtomically(ini, "[InfoEx]\nCount=2147483647\n[Sprache]\nCount=2147483647\n");
  startConnected();
  EXPECT_EQ(command({"create", "1", "mode=-2"}).result, 1);
  EXPECT_EQ(stopAndWait(), 0);
}

// ETS2's import of a file that holds no device is refused as a template's
// is: 0 with its box, the device's data in ETS2 and the file as they were.
TEST_F(DamagedInputProcessTest, AnImportFileWithoutTheDeviceIsRefusedAndLosesNothing) {
  startConnected();
  ASSERT_EQ(command({"create", "1"}).result, 1);
  const std::string created = blob();
  ASSERT_GT(recordCount(created), 0u);
  const std::string file = dir.path() + "/ets/1.qvp";
  fs::create_directories(dir.path() + "/ets");
  const struct {
    const char* what;
    std::string text;
    const char* box;
  } cases[] = {
      {"an empty file", "", "<DB> fehlt oder ist nicht abgeschlossen."},
      {"an empty DB section", withoutRecords(created), "<DB> enthält kein Gerät."},
  };
  for (const auto& c : cases) {
    platform::writeFileAtomically(file, c.text);
    const auto answer = command({"import", "1"});
    EXPECT_EQ(answer.status, CommandOutcome::Status::Returned) << c.what;
    EXPECT_EQ(answer.result, 0) << c.what;
    EXPECT_NE(boxes().find(c.box), std::string::npos) << c.what << ": " << boxes();
    EXPECT_EQ(blob(), created) << c.what;
    EXPECT_EQ(platform::readWholeFile(file), c.text) << c.what;
  }
  const auto exported = command({"export", "1"});
  ASSERT_EQ(exported.status, CommandOutcome::Status::Exported);
  ASSERT_EQ(exported.files.size(), 1u);
  EXPECT_EQ(recordCount(platform::readWholeFile(exported.files[0])), recordCount(created));
  EXPECT_EQ(stopAndWait(), 0);
}

// A BLOB whose DB section holds no device opens no editor, and the auto-save
// copy, the device's last good data, stays as it was.
TEST_F(DamagedInputProcessTest, ABlobWithoutItsDeviceOpensNoEditorAndKeepsTheAutoSaveCopy) {
  startConnected();
  ASSERT_EQ(command({"create", "1"}).result, 1);
  // An edit ended by the desktop's close writes the auto-save copy.
  const auto mark = standIn->requestCodes().size();
  auto edit = std::async(std::launch::async, [&] { return command({"params", "1"}, kPatienceMs); });
  ASSERT_TRUE(standIn->waitForRequest(FKT_CoSetDeviceParameterValueLong, mark, kPatienceMs));
  ::kill(*pid, SIGTERM);
  ASSERT_EQ(edit.get().result, 1);
  const std::string copyFile = dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs";
  const std::string copy = platform::readWholeFile(copyFile);
  ASSERT_GT(recordCount(copy), 0u);

  const std::string empty = withoutRecords(blob());
  setBlob(empty);
  const auto refused = command({"params", "1"});
  EXPECT_EQ(refused.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(refused.result, 0);
  EXPECT_NE(boxes().find("<DB> enthält kein Gerät."), std::string::npos) << boxes();
  EXPECT_EQ(stopAndWait(), 0);
  EXPECT_EQ(platform::readWholeFile(copyFile), copy);
  EXPECT_EQ(blob(), empty);
}

// Settings that are there but cannot be read (a folder in the file's place,
// a link to a folder: unreadable even for root, as mode 000 is for a user)
// are said once; the program serves with the defaults and never writes over
// them.
TEST_F(DamagedInputProcessTest, SettingsThatCannotBeReadAreSaidOnceAndNeverWrittenOver) {
  const fs::path target = dir.path() + "/einstellungen";
  fs::create_directory(target);
  for (const auto& c : qoredit::test::unreadableFiles(ini, target)) {
    fs::remove(ini);
    c.make();
    startConnected();
    EXPECT_EQ(command({"create", "1", "mode=-2"}).result, 1) << c.what;
    EXPECT_EQ(stopAndWait(), 0) << c.what;
    EXPECT_EQ(occurrences(boxes(), "Die Einstellungen können nicht gelesen werden:\n" + ini), 1u)
        << c.what << ": " << boxes();
    EXPECT_TRUE(c.unchanged()) << c.what;
    EXPECT_TRUE(fs::is_empty(target)) << c.what;
  }
}

// The settings file of mode 000, which its user cannot read: said once, and
// the file stays as it was, byte for byte. Root reads every file, so under
// root the program runs as an unprivileged user who owns its folder and the
// file, as a user owns them.
TEST_F(DamagedInputProcessTest, SettingsFileOfMode000IsSaidOnceAndKeptByteForByte) {
  const std::string settings = "[Options]\nAutoSaveMinuten=7\n\n[Window]\nMainTop=12\n";
  platform::writeFileAtomically(ini, settings);
  fs::permissions(ini, fs::perms::none);
  std::string launcher;
  if (::geteuid() == 0) {
    constexpr uid_t kNobody = 65534;
    const std::string setpriv = "/usr/bin/setpriv";
    ASSERT_EQ(::access(setpriv.c_str(), X_OK), 0) << "setpriv (util-linux) runs the program unprivileged";
    for (const std::string& path : {dir.path(), ini}) ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0) << path;
    launcher = dir.path() + "/als-nobody";
    platform::writeFileAtomically(launcher, "#!/bin/sh\nexec " + setpriv + " --reuid=" + std::to_string(kNobody) +
                                                " --regid=" + std::to_string(kNobody) + " --clear-groups " + program +
                                                " \"$@\"\n");
    fs::permissions(launcher, fs::perms::owner_all);
  }
  startConnected(launcher);
  EXPECT_EQ(command({"create", "1", "mode=-2"}).result, 1);
  EXPECT_EQ(stopAndWait(), 0);
  EXPECT_EQ(occurrences(boxes(), "Die Einstellungen können nicht gelesen werden:\n" + ini), 1u) << boxes();
  EXPECT_EQ(fs::status(ini).permissions(), fs::perms::none) << "the same file, never replaced";
  fs::permissions(ini, fs::perms::owner_read);
  std::string kept;
  ASSERT_TRUE(platform::tryReadWholeFile(ini, kept));
  EXPECT_EQ(kept, settings);
}

// ETS2's import of a file whose image of the last download is damaged takes
// the device and leaves the image behind: nothing of the device is lost, and
// the next download writes every page, without a box, so that the device
// holds its image. A whole image stays, and the next download writes only
// what changed.
TEST_F(DamagedInputProcessTest, AnImportedDeviceWithADamagedImageIsTakenAndItsNextDownloadWritesEveryPage) {
  startConnected();
  ASSERT_EQ(command({"create", "1"}).result, 1);
  ASSERT_EQ(command({"download", "1"}).result, 1);
  const std::string downloaded = blob();
  const auto exported = command({"export", "1"});
  ASSERT_EQ(exported.files.size(), 1u);
  const std::string file = platform::readWholeFile(exported.files[0]);
  auto replaced = [&](const std::string& from, const std::string& to) {
    const std::size_t at = file.find(from, file.find("<CompData>"));
    return at == std::string::npos ? std::string() : file.substr(0, at) + to + file.substr(at + from.size());
  };
  // The cost of a download that writes every page: one with no image of an earlier one.
  std::string noImage = downloaded;
  const std::size_t open = noImage.find("<CompData>\r\n") + 12;
  noImage.erase(open, noImage.find("</CompData>") - open);
  setBlob(noImage);
  standIn->server().resetCost();
  ASSERT_EQ(command({"download", "1"}).result, 1);
  const std::uint64_t everyPage = standIn->server().cost().telegrams;
  const struct {
    const char* what;
    std::string text;
    bool imageKept;
  } rows[] = {
      {"as exported", file, true},
      {"a hex digit of the user software changed", replaced("S1138013", "S1138014"), false},
      {"a user software record cut", replaced("S1138013", "S11380"), false},
      {"its user software's closing tag dropped", replaced("</UserSoftware>\r\n", ""), false},
      {"a BCU record's digit changed", replaced("S1040100", "S1040101"), false},
  };
  std::filesystem::create_directories(dir.path() + "/ets");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_FALSE(row.text.empty()) << "the file lacks what the row changes";
    setBlob(downloaded);
    platform::writeFileAtomically(dir.path() + "/ets/1.qvp", row.text);
    int result = 0;
    EXPECT_EQ(boxesOf({"import", "1"}, result), "");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(holdsImage(blob()), row.imageKept) << (row.imageKept ? "a whole image stays" : "a damaged image goes");
    standIn->server().resetCost();
    EXPECT_EQ(boxesOf({"download", "1"}, result), "");
    EXPECT_EQ(result, 1);
    if (row.imageKept) {
      EXPECT_LT(standIn->server().cost().telegrams, everyPage / 2);
    } else {
      EXPECT_EQ(standIn->server().cost().telegrams, everyPage);
    }
    const auto image = imageOf(blob());
    ASSERT_FALSE(image.empty());
    EXPECT_TRUE(userMemory(ets2sim::kDemoPhysicalAddress) == image) << "the device holds its image";
  }
  EXPECT_EQ(stopAndWait(), 0);
}

// ETS2's copy takes only a whole source, as the import does: a source short of
// its lock behaviour, its first key, with a root of 42 columns or its DB cut
// in half is refused with one box that says why (the compile's report in its
// details), and the target's BLOB stays as it was. A whole source is copied
// without its image of the last download, which pictures the source device:
// the target's first download writes every page of the target device.
TEST_F(DamagedInputProcessTest, ACopyTakesOnlyAWholeSourceAndSaysWhyInOneBox) {
  ets2sim::ProjectDatabase project = ets2sim::demoProject();
  const std::int32_t target = project.duplicateDevice(kDemoDeviceId);
  const std::uint16_t targetAddress = project.physicalAddress(*project.device(target)).value();
  ets2sim::BusDeviceConfig bus = project.busDevices.front();
  bus.address = targetAddress;
  project.busDevices.push_back(bus);
  startConnected({}, std::move(project));
  ASSERT_EQ(command({"create", "1"}).result, 1);
  ASSERT_EQ(command({"download", "1"}).result, 1);
  ASSERT_EQ(command({"create", std::to_string(target)}).result, 1);
  const std::string source = blob(), targetBlob = blob(target);
  ASSERT_FALSE(imageOf(source).empty());
  // The source's record lines without the first one holding what.
  auto without = [&](const std::string& what) {
    const std::size_t at = source.find(what);
    if (at == std::string::npos) return std::string();
    const std::size_t line = source.rfind("\r\n", at) + 2;
    return source.substr(0, line) + source.substr(source.find("\r\n", at) + 2);
  };
  // The source without the record of the line that holds what, and the records under it.
  auto withoutAll = [&](const std::string& what) {
    std::string text = without(what);
    const std::size_t at = source.find(what);
    if (at == std::string::npos) return std::string();
    const std::size_t line = source.rfind("\r\n", at) + 2;
    const std::string parent = "," + source.substr(line, source.find(',', line) - line) + ",";
    // A record's parent is its fourth field: the first three hold no comma in the records under a key.
    const std::string dbOpenText = "<DB>\r\n";
    for (std::size_t from = text.find(dbOpenText) + dbOpenText.size(); from < text.find("</DB>");) {
      const std::size_t end = text.find("\r\n", from) + 2;
      std::size_t comma = from;
      for (int k = 0; k < 3; ++k) comma = text.find(',', comma) + 1;
      if (text.compare(comma - 1, parent.size(), parent) == 0)
        text.erase(from, end - from);
      else
        from = end;
    }
    return text;
  };
  std::string wide = source;
  const std::size_t root = wide.find(",106,0,");
  wide.insert(wide.find(',', root + 7), ",0,0");
  const std::string dbOpen = "<DB>\r\n";
  const std::size_t db = source.find(dbOpen) + dbOpen.size();
  const struct {
    const char* what;
    std::string text;
    const char* reason;  // null: copied
    const char* report;
  } rows[] = {
      {"as it is", source, nullptr, nullptr},
      {"without its lock behaviour", without(",Sperrverhalten,6182,"),
       "Die Daten für das Sperrverhalten der Tasten fehlen oder sind fehlerhaft.",
       "Details: [TTastenSperren::DsTastenSperrverhaltenEinlesen()-Error] keine Sperr-Daten"},
      {"without its first key", withoutAll("\"Taste 1\",6171,"), "Die Daten für die Taste 1 fehlen.",
       "Details: Tasten in den Daten: 2, 3, 4"},
      {"a root of 42 columns", wide, "Die Daten für die allgemeinen Parameter des Geräts fehlen oder sind fehlerhaft.",
       "Details: [TAllgemeineParameter::Einlesen-Error] Anzahl der gefundenen Datens"},
      {"its DB cut in half", source.substr(0, db + (source.find("</DB>") - db) / 2),
       "[Fehler] Fehler beim Lesen der Datei:\n<DB> fehlt oder ist nicht abgeschlossen.", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_FALSE(row.text.empty()) << "the source lacks what the row changes";
    setBlob(row.text);
    setBlob(targetBlob, target);
    // The target device holds bytes of its own, which the source's image does not picture.
    standIn->server().withBus([&](ets2sim::SimBus& b) {
      for (std::uint32_t a = qormemory::kUserImage.first; a <= qormemory::kUserImage.last; ++a)
        b.device(targetAddress)->writeUser(a, static_cast<std::uint8_t>(a * 7 + 3));
      return 0;
    });
    const auto memory = userMemory(targetAddress);
    int result = 0;
    const std::string shown = boxesOf({"copy", std::to_string(target), "1"}, result);
    if (row.reason == nullptr) {
      EXPECT_EQ(shown, "");
      EXPECT_EQ(result, 1);
      EXPECT_TRUE(imageOf(blob(target)).empty()) << "the source's image stays behind";
      EXPECT_EQ(boxesOf({"download", std::to_string(target)}, result), "");
      EXPECT_EQ(result, 1);
      const auto image = imageOf(blob(target));
      ASSERT_FALSE(image.empty());
      EXPECT_TRUE(userMemory(targetAddress) == image) << "the target device holds its image";
      continue;
    }
    EXPECT_EQ(result, 0);
    EXPECT_NE(shown.find(row.reason), std::string::npos) << shown;
    if (row.report) {
      EXPECT_NE(shown.find(row.report), std::string::npos) << shown;
    }
    EXPECT_EQ(shown.find("Beim kopieren des Gerätes"), std::string::npos) << "one box: " << shown;
    EXPECT_EQ(blob(target), targetBlob);
    EXPECT_TRUE(userMemory(targetAddress) == memory);
  }
  EXPECT_EQ(stopAndWait(), 0);
}

}  // namespace
