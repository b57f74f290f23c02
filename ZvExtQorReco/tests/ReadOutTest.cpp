// A device's memory is read over the bus through ETS2 into an x19 image,
// after its identity was checked; every failing request ends in a clear error
// and a stopped connection, and never in a half-written image.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>

#include "AtomicFile.h"
#include "Clock.h"
#include "Cp1252.h"
#include "DemoProject.h"
#include "ErrorBox.h"
#include "Ets2Codes.h"
#include "MessageQueue.h"
#include "SimBus.h"
#include "StandInFixture.h"
#include "TCdiHexData.h"
#include "TMemoryStream.h"
#include "TRecoQorZielsystem.h"
#include "Window.h"

namespace qorreco::test {
namespace {

const char* const kIdentity7700 = "SX Version: 1. 4 Typ:mivo/Qor7711";

class ReadOut : public ets2sim::test::StandInLinkTest {
 protected:
  platform::RecordingErrorBox detailBox;
  platform::ErrorBoxScope detailScope{detailBox};
  std::string user = std::string(0x400, '\0');
  std::string bcu = std::string(0x1F8 - 0x116 + 1, '\0');
  AnsiString file;

  void SetUp() override {
    for (std::size_t i = 0; i < user.size(); ++i) user[i] = static_cast<char>(i * 7 + 3);
    for (std::size_t i = 0; i < bcu.size(); ++i) bcu[i] = static_cast<char>(0xA0 + i);
    bcu[1] = 0x11;  // its own address 1.1.3, high byte first
    bcu[2] = 0x03;
    ets2sim::ProjectDatabase project = ets2sim::demoProject();
    project.busDevices.at(0).userMemory[0x8000] = user;
    project.busDevices.at(0).bcuMemory[0x116] = bcu;
    start(std::move(project));
    file = dir.path() + "/bilder/geraet.x19";
  }
  bool connected() {
    return server().withBus([](ets2sim::SimBus& bus) { return bus.connected().has_value(); });
  }
  // Reads the section's window back as the reconstruction reads it.
  std::string section(const std::string& text, const char* name, std::uint32_t first, std::uint32_t last) {
    TMemoryStream stream;
    stream.assign(text);
    TCdiHexData image(first, last, 0, 0xFF, 0);
    if (!image.Read(&stream, name)) return {};
    return std::string(reinterpret_cast<const char*>(image.Data()), image.Size());
  }
};

TEST_F(ReadOut, DeviceMemoryBecomesTheImageFile) {
  platform::ManualClock clock(1'000'000);
  platform::ClockScope scope(clock);
  TRecoQorZielsystem job(link.get(), ets2sim::kDemoPhysicalAddress, nullptr, false, file, kIdentity7700, false, false);
  ASSERT_TRUE(job.ReadoutDeviceImage());
  const std::string text = platform::readWholeFile(file);
  EXPECT_EQ(text.rfind("<UserSoftware>\r\nSX \r\nS0", 0), 0u) << text.substr(0, 40);
  EXPECT_EQ(text.substr(text.size() - 15), "</FirmwareId>\r\n");
  EXPECT_LT(text.find("</UserSoftware>\r\n<BcuSoftware>\r\nSX \r\n"), text.find("</BcuSoftware>\r\n<FirmwareId>"));
  EXPECT_EQ(section(text, "UserSoftware", 0x8000, 0x83FF), user);
  // The whole window of the group-address table, up to its last byte.
  EXPECT_EQ(section(text, "BcuSoftware", 0x116, 0x1F8), bcu);
  // The device holds 1.05 as 0x01, 0x05; the section holds the id swapped.
  EXPECT_EQ(section(text, "FirmwareId", 0xED5A, 0xED5B), std::string("\x05\x01", 2));
  EXPECT_FALSE(connected());
  // The watchdog procedure wrote its block: the last trigger value (0x0F at the end), 0x00 and 0xFF.
  EXPECT_EQ(server().withBus([](ets2sim::SimBus& bus) {
    const ets2sim::SimQorDevice& d = *bus.device(ets2sim::kDemoPhysicalAddress);
    return std::string{static_cast<char>(d.user(0x7100)), static_cast<char>(d.user(0x7101)),
                       static_cast<char>(d.user(0x7102))};
  }),
            std::string("\x0F\x00\xFF", 3));
  // One second after each of the five user-memory chunks.
  EXPECT_EQ(clock.nowMs() - 1'000'000, 5000);
  EXPECT_EQ(prompt.count(), 0u);
  EXPECT_EQ(detailBox.count(), 0u);
}

TEST_F(ReadOut, FailedTriesCostFiveSecondsEachAndAreRetried) {
  platform::ManualClock clock(1'000'000);
  platform::ClockScope scope(clock);
  inject({ets2sim::FaultKind::Result, 5, FKT_EibReadUserMemBlock, 0x8100, 0x8100, true, 1, 4});
  TRecoQorZielsystem job(link.get(), ets2sim::kDemoPhysicalAddress, nullptr, false, file, kIdentity7700, false, false);
  ASSERT_TRUE(job.ReadoutDeviceImage());
  EXPECT_EQ(clock.nowMs() - 1'000'000, 5000 + 4 * 5000);
  EXPECT_EQ(section(platform::readWholeFile(file), "UserSoftware", 0x8000, 0x83FF), user);
}

// The program's end asked while the read-out waits for a device that does not
// answer gives the read-out up as its cancel would, whoever asks it: ETS2's
// thread while the program waits for the answer (a termination request's
// watch, ETS2's stop), or a message its retry's wait handles (the main window
// taking a termination request). The try that failed is the last, its wait of
// 5 s is not waited, no box shows, no image is written, and the read-out says
// it was given up, in the identification or after it.
TEST_F(ReadOut, TheProgramsEndGivesTheReadOutUpAtItsFailedTryWithoutABox) {
  class AskingWindow : public platform::Window {
   protected:
    platform::MessageResult windowProc(platform::MessageId, platform::WParam, platform::LParam) override {
      platform::MessageQueue::current().askEnd(platform::EndAsked::Work);
      return 1;
    }
  } window;
  const auto queue = platform::MessageQueue::currentShared();
  const platform::MessageQueue::EndScope endScope(*queue);
  const struct {
    const char* what;
    std::uint16_t code;  // the request that fails, each time from the nth on
    std::uint32_t nth;
    std::optional<platform::EndAsked> askedMeanwhile;  // none: by a message the retry's wait handles
    bool identified;
  } rows[] = {
      {"the work's end while the mask version is read", FKT_EibGetRomMask, 1, platform::EndAsked::Work, false},
      {"the program's end (ETS2's stop) while the mask version is read", FKT_EibGetRomMask, 1,
       platform::EndAsked::Program, false},
      {"the work's end by a message the wait handles", FKT_EibGetRomMask, 1, std::nullopt, false},
      // The identification reads three bytes of the user memory; the fourth read is the first chunk.
      {"the work's end while the first chunk is read", FKT_EibReadUserMemBlock, 4, platform::EndAsked::Work, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    queue->forgetEnd();
    server().faults().clear();
    ets2sim::Fault absent{ets2sim::FaultKind::DeviceAbsent, 0, row.code};
    absent.nth = row.nth;
    absent.times = 0;
    inject(absent);
    // The server calls a copy of the hook: what it counts lives here. The tries are counted as the hook sees them:
    // the stand-in notes a request as answered only after the hook, by when the program may have given up.
    std::atomic<std::uint32_t> seen{0};
    server().setBeforeRequest([&](std::uint16_t code, auto) {
      if (code == row.code && ++seen == row.nth && row.askedMeanwhile) queue->askEnd(*row.askedMeanwhile);
    });
    if (!row.askedMeanwhile) platform::postMessage(window.handle(), platform::kWmUser, 0, 0);
    platform::ManualClock clock(1'000'000);
    platform::ClockScope scope(clock);
    TRecoQorZielsystem job(link.get(), ets2sim::kDemoPhysicalAddress, nullptr, false, file, kIdentity7700, false,
                           false);
    EXPECT_FALSE(job.ReadoutDeviceImage());
    server().setBeforeRequest(nullptr);
    EXPECT_TRUE(job.Abandoned());
    EXPECT_EQ(job.Identified(), row.identified);
    EXPECT_EQ(seen, row.nth) << "no further try";
    EXPECT_EQ(clock.nowMs(), 1'000'000) << "no wait after the failed try";
    EXPECT_EQ(prompt.count(), 0u);
    EXPECT_EQ(detailBox.count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(file));
    if (row.askedMeanwhile != platform::EndAsked::Program) {
      EXPECT_FALSE(connected()) << "the communication ended";
    }
  }
}

// The communication image goes into the given file's folder under the name
// made from the address the device reports: its four hex digits, or the
// caller's name for it.
TEST_F(ReadOut, CommunicationImageIsNamedAfterTheDevice) {
  const struct {
    const char* what;
    std::function<AnsiString(std::uint16_t)> name;
    const char* file;
  } cases[] = {
      {"the address", nullptr, "1103.x19"},
      {"the caller's name", [](std::uint16_t address) { return "Geraet-" + std::to_string(address) + "_Projekt.x19"; },
       "Geraet-4355_Projekt.x19"},
  };
  for (const auto& c : cases) {
    platform::ManualClock clock;
    platform::ClockScope scope(clock);
    AnsiString name = dir.path() + "/x.x19";
    TRecoQorZielsystem job(link.get(), ets2sim::kDemoPhysicalAddress, nullptr, false, name, kIdentity7700, false, true);
    if (c.name) job.SetCommunicationImageName(c.name);
    ASSERT_TRUE(job.ReadoutDeviceImage()) << c.what;
    EXPECT_EQ(name, dir.path() + "/" + c.file) << c.what;
    EXPECT_EQ(section(platform::readWholeFile(name), "UserSoftware", 0x8000, 0x83FF), user) << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/x.x19")) << c.what;
  }
}

TEST_F(ReadOut, OtherVariantFailsTheDeviceTypeCheck) {
  platform::ManualClock clock;
  platform::ClockScope scope(clock);
  TRecoQorZielsystem job(link.get(), ets2sim::kDemoPhysicalAddress, nullptr, false, file,
                         "SX Version: 3. 1 Typ:mivo/TypLuefter/Qor7711", true, false);
  EXPECT_FALSE(job.ReadoutDeviceImage());
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(connected());
}

TEST_F(ReadOut, ProfileWithoutFirmwareIdsRefusesEveryDeviceAndListsTheKey) {
  ets2sim::ProjectDatabase project = ets2sim::demoProject();
  const auto at = project.ets.profile.find("wRecoFirmwareId0=261\r\n");
  ASSERT_NE(at, std::string::npos);
  project.ets.profile.erase(at, 22);
  start(std::move(project));
  platform::ManualClock clock;
  platform::ClockScope scope(clock);
  TRecoQorZielsystem job(link.get(), ets2sim::kDemoPhysicalAddress, nullptr, false, file, kIdentity7700, false, false);
  EXPECT_FALSE(job.ReadoutDeviceImage());
  EXPECT_TRUE(job.Soll().FirmwareIds.empty());
  ASSERT_GE(prompt.count(), 1u);
  const std::string box = platform::cp1252ToUtf8(prompt.requests().back().text);
  EXPECT_NE(box.find("Aktuelle ETS-Plugin-Firmware = 0v0 [0]\nErmittelte Geräte-Firmware = 1v5 [261]"),
            std::string::npos)
      << box;
  EXPECT_NE(platform::readWholeFile(server().profilePath()).find("wRecoFirmwareId0=0"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(connected());
}

// A watchdog run ETS2 refuses is followed by the wait of 5 s and a new start
// of the communication; a refusal the procedure knows (3) ends the
// identification with its box, any other code ends the read-out with a box
// naming the code. Neither leaves an image or a started communication.
struct WatchdogCase {
  const char* name;
  std::uint32_t run;  // the n-th procedure run of the read-out
  int code;
  const char* caption;
  const char* firstLine;
  std::size_t startComms;       // the first start, those before the tries, the one after the refusal
  std::size_t userReads;        // identification reads only: no user-memory chunk was asked for
  bool restartRefused = false;  // the new start after the refusal fails too
};

const WatchdogCase kWatchdogCases[] = {
    {"RefusedDuringIdentification", 1, 3, "TRecoQorZielsystem::CheckTargetDevice-Error", "WatchdogTimerTriggern()", 2,
     0},
    // Two runs after the sync rate, one after ConfigDes, one after the type: the fifth precedes the first chunk.
    {"UnknownCodeBeforeTheFirstUserChunk", 5, 42, "TRecoQorZielsystem::WatchdogTimerTriggern-Error",
     "Ets2Cdi->EibExecuteProcedure() = 42", 4, 3},
    {"RestartRefusedAfterARefusedRun", 1, 3, "TRecoQorZielsystem::WatchdogTimerTriggern-Error",
     "ETS2-Treiber-Fehler!\n\nEts2Cdi->EibStartComm()\n", 2, 0, true},
};

class ReadOutWatchdog : public ReadOut, public ::testing::WithParamInterface<WatchdogCase> {};

TEST_P(ReadOutWatchdog, RefusedRunWaitsStartsAgainAndEndsTheReadOut) {
  const WatchdogCase& c = GetParam();
  platform::ManualClock clock(1'000'000);
  platform::ClockScope scope(clock);
  ets2sim::Fault fault{ets2sim::FaultKind::Result, c.code, FKT_EibExecuteProcedure};
  fault.nth = c.run;
  inject(fault);
  if (c.restartRefused) {
    ets2sim::Fault restart{ets2sim::FaultKind::Result, 3, FKT_EibStartComm};
    restart.nth = 2;
    inject(restart);
  }
  const std::size_t from = standIn->requestCodes().size();
  TRecoQorZielsystem job(link.get(), ets2sim::kDemoPhysicalAddress, nullptr, false, file, kIdentity7700, false, false);
  EXPECT_FALSE(job.ReadoutDeviceImage());
  const auto codes = standIn->requestCodes();
  const auto count = [&](std::uint16_t code) {
    return static_cast<std::size_t>(std::count(codes.begin() + static_cast<std::ptrdiff_t>(from), codes.end(), code));
  };
  EXPECT_EQ(count(FKT_EibExecuteProcedure), c.run);
  EXPECT_EQ(count(FKT_EibStartComm), c.startComms);
  EXPECT_EQ(count(FKT_EibReadUserMemBlock), c.userReads);
  EXPECT_EQ(clock.nowMs() - 1'000'000, 5000);
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests().back().caption, c.caption);
  EXPECT_EQ(prompt.requests().back().text.rfind(std::string(c.firstLine) + "\nFile: ", 0), 0u)
      << prompt.requests().back().text;
  EXPECT_EQ(prompt.requests().back().icon, platform::Icon::Error);
  EXPECT_EQ(detailBox.count(), 0u);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(connected());
}

INSTANTIATE_TEST_SUITE_P(Runs, ReadOutWatchdog, ::testing::ValuesIn(kWatchdogCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder of the image that cannot be made is named with its separator and
// the system's reason, in the words of the boxes of files that cannot be
// written; the file in its way stays as it was.
TEST_F(ReadOut, FolderThatCannotBeMadeIsNamedWithItsSeparatorAndTheReason) {
  const struct {
    const char* what;
    std::string image;
    std::string folder;
    const char* reason;
  } rows[] = {
      {"a file in the folder's place", file, dir.path() + "/bilder/", "An der Stelle des Ordners steht eine Datei"},
      {"a file in the place of the folder above", dir.path() + "/bilder/neu/geraet.x19", dir.path() + "/bilder/neu/",
       "Ein Teil des Pfades ist eine Datei, kein Ordner"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    platform::ManualClock clock;
    platform::ClockScope scope(clock);
    // A file where a folder of the path should be.
    platform::writeFileAtomically(dir.path() + "/bilder", "");
    const std::size_t asked = prompt.count();
    AnsiString image = row.image;
    TRecoQorZielsystem job(link.get(), ets2sim::kDemoPhysicalAddress, nullptr, false, image, kIdentity7700, false,
                           false);
    EXPECT_FALSE(job.ReadoutDeviceImage());
    ASSERT_EQ(prompt.count(), asked + 1);
    EXPECT_EQ(platform::cp1252ToUtf8(prompt.requests().back().text),
              "Das Verzeichnis " + row.folder + " konnte nicht angelegt werden.\nGrund: " + row.reason + ".");
    EXPECT_EQ(prompt.requests().back().caption, "Fehler");
    EXPECT_EQ(prompt.requests().back().icon, platform::Icon::Warning);
    EXPECT_EQ(platform::readWholeFile(dir.path() + "/bilder"), "");
    EXPECT_FALSE(connected());
  }
}

struct FaultCase {
  const char* name;
  std::optional<ets2sim::Fault> fault;
  bool fileWritten;
  // The image's write fails: the folder's disk full (ENOSPC), or a folder
  // where the image goes (EISDIR); one box names the image and the reason.
  int writeFailure = 0;
  const char* reason = nullptr;
};

ets2sim::Fault every(std::uint16_t code) { return {ets2sim::FaultKind::Result, 3, code, {}, 0xFFFFFFFF, false, 1, 0}; }
ets2sim::Fault at(std::uint16_t code, std::uint32_t address, bool userMemory) {
  return {ets2sim::FaultKind::Result, 3, code, address, address, userMemory, 1, 0};
}

const FaultCase kFaults[] = {
    {"SetAddress", every(FKT_EibSetAddress), false},
    {"StartComm", every(FKT_EibStartComm), false},
    {"MaskVersion", every(FKT_EibGetRomMask), false},
    {"SyncRate", at(FKT_EibReadMemBlock, 0x10A, false), false},
    {"Watchdog", every(FKT_EibExecuteProcedure), false},
    {"ConfigDes", at(FKT_EibReadMemBlock, 0x110, false), false},
    {"BootloaderId", at(FKT_EibReadUserMemBlock, 0xEE80, true), false},
    {"HardwareId", at(FKT_EibReadUserMemBlock, 0xEE81, true), false},
    {"FirmwareId", at(FKT_EibReadUserMemBlock, 0xED5A, true), false},
    {"DeviceType", at(FKT_EibReadMemBlock, 0x105, false), false},
    {"FirstUserChunk", at(FKT_EibReadUserMemBlock, 0x8000, true), false},
    {"LastUserChunk", at(FKT_EibReadUserMemBlock, 0x83FF, true), false},
    {"BcuMemory", at(FKT_EibReadMemBlock, 0x116, false), false},
    {"StopRequest", every(FKT_EibStopComm), true},
    {"NoAcknowledge",
     ets2sim::Fault{ets2sim::FaultKind::NoAcknowledge, 0, FKT_EibReadUserMemBlock, 0x8100, 0x8100, true, 1, 0}, false},
    {"FullFolder", std::nullopt, false, ENOSPC, "Auf dem Laufwerk ist kein Platz mehr frei"},
    {"FolderInTheImagesPlace", std::nullopt, false, EISDIR, "An der Stelle der Datei steht ein Ordner"},
};

class ReadOutFaults : public ReadOut, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ReadOutFaults, FailureIsShownStopsTheBusAndLeavesNoHalfImage) {
  const FaultCase& c = GetParam();
  platform::ManualClock clock;
  platform::ClockScope scope(clock);
  if (c.fault) inject(*c.fault);
  std::optional<platform::WriteFailureScope> full;
  if (c.writeFailure == ENOSPC) full.emplace(dir.path() + "/bilder", ENOSPC);
  if (c.writeFailure == EISDIR) std::filesystem::create_directories(file);
  TRecoQorZielsystem job(link.get(), ets2sim::kDemoPhysicalAddress, nullptr, false, file, kIdentity7700, false, false);
  EXPECT_FALSE(job.ReadoutDeviceImage());
  EXPECT_GE(prompt.count() + detailBox.count(), 1u);
  EXPECT_EQ(std::filesystem::is_regular_file(file), c.fileWritten);
  if (c.fileWritten) {
    EXPECT_EQ(platform::readWholeFile(file).substr(0, 14), "<UserSoftware>");
  }
  if (c.writeFailure != 0) {
    ASSERT_EQ(prompt.count(), 1u);
    EXPECT_EQ(detailBox.count(), 0u);
    const platform::PromptRequest box = prompt.requests().back();
    EXPECT_EQ(platform::cp1252ToUtf8(box.text),
              "Die Datei \"" + file + "\" konnte nicht geschrieben werden.\nGrund: " + c.reason + ".");
    EXPECT_EQ(box.caption, "Fehler");
    EXPECT_EQ(box.icon, platform::Icon::Warning);
  }
  server().faults().clear();
  if (!c.fault || c.fault->code != FKT_EibStopComm) {
    EXPECT_FALSE(connected());
  }
}

INSTANTIATE_TEST_SUITE_P(Requests, ReadOutFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadOutSwap, SwapWordExchangesTheBytes) {
  std::uint16_t value = 0x1234;
  TRecoQorZielsystem::SwapWord(value);
  EXPECT_EQ(value, 0x3412);
}

}  // namespace
}  // namespace qorreco::test
