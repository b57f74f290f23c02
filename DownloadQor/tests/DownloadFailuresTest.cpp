// Bad images and files refused before anything is written, the end list's
// tries, the fallbacks for partial firmware and type-data files, the progress
// log, and every error path with its boxes and what the device then holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "Cp1252.h"
#include "DownloadFixture.h"
#include "Ets2Codes.h"
#include "MessageQueue.h"

namespace qorload::test {
namespace {

using ets2sim::Fault;
using ets2sim::FaultKind;

std::size_t count(const std::vector<std::uint16_t>& codes, std::size_t from, std::uint16_t code) {
  return static_cast<std::size_t>(std::count(codes.begin() + static_cast<std::ptrdiff_t>(from), codes.end(), code));
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST_F(DownloadTest, BadUserSoftwareIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::string image;
    const char* caption;
  };
  Image outside = sampleImage();
  outside.user[0x9000] = 0x01;  // firmware memory
  std::string intelHex = x19(sampleImage());
  intelHex.insert(intelHex.find("S9030000FC\r\n</UserSoftware>"), ":0180000011EE\r\n");
  const Case cases[] = {
      {"bytes outside the user software", x19(outside), "TDownloadUserSoftware::NewSoftwareEinlesen()-Error"},
      {"Intel-HEX", intelHex, "TDownloadUserSoftware::NewSoftwareEinlesen()-Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t from = standIn->requestCodes().size();
    EXPECT_FALSE(download("", c.image));
    EXPECT_EQ(count(standIn->requestCodes(), from, FKT_EibExecuteProcedure), 0u);
    EXPECT_EQ(boxes().back().caption, c.caption);
    EXPECT_EQ(device().bcu(0x116), 0xFF);
  }
}

TEST_F(DownloadTest, EndListFailingEveryTryGivesFalseAfterItsWaits) {
  ASSERT_TRUE(downloadAndKeep(x19(sampleImage())));
  Fault f{FaultKind::Result, 71, FKT_EibExecuteProcedure, 0x7110};
  f.userMemory = true;
  f.rangeLast = 0x7111;
  f.times = 0;
  server().faults().add(f);
  const std::size_t shown = prompt.count();
  const auto start = clock.nowMs();
  EXPECT_FALSE(downloadAndKeep(x19(sampleImage())));
  // MaxRepeat runs of the end list, each followed by the wait after a failed list.
  EXPECT_EQ(clock.nowMs() - start, 3 * 1000);
  EXPECT_EQ(prompt.count(), shown);
}

// The program's end asked while the download waits for a device that does
// not answer gives the download up as the user's cancel in ETS2's meter does,
// at the failed try: the work's end (a termination request, the frame's
// close) and the program's (ETS2's stop), asked from ETS2's thread while the
// program waits for the answer; in each phase that tries again, the last
// ones included: the BCU's end (its write-back of the error flag and its
// reset) and the user memory's end list. No further try, no wait after the
// failed one, no box (the report of the failed phase stays quiet), and no
// success.
TEST_F(DownloadTest, TheProgramsEndGivesTheDownloadUpAtItsFailedTryWithoutABox) {
  const auto queue = platform::MessageQueue::currentShared();
  const platform::MessageQueue::EndScope endScope(*queue);
  Fault endList{FaultKind::Result, 71, FKT_EibExecuteProcedure, 0x7110};
  endList.userMemory = true;
  endList.rangeLast = 0x7111;
  // A refusal the end list does not try again after: its report comes at once.
  Fault endListRefused = endList;
  endListRefused.value = 7;
  const struct {
    const char* what;
    Fault fault;  // every request it matches from the first on
    platform::EndAsked end;
  } rows[] = {
      {"the work's end while the identity is read",
       {FaultKind::DeviceAbsent, 0, FKT_EibGetRomMask},
       platform::EndAsked::Work},
      {"the program's end while the identity is read",
       {FaultKind::DeviceAbsent, 0, FKT_EibGetRomMask},
       platform::EndAsked::Program},
      {"the work's end while the BCU's list runs",
       {FaultKind::Result, 5, FKT_EibExecuteProcedure},
       platform::EndAsked::Work},
      {"the work's end while the BCU's end writes its error flag",
       {FaultKind::Result, 5, FKT_EibWriteMemBlock},
       platform::EndAsked::Work},
      {"the work's end while the BCU's end resets it",
       {FaultKind::Result, 5, FKT_EibResetEibBcu},
       platform::EndAsked::Work},
      {"the work's end while the user memory's end list runs", endList, platform::EndAsked::Work},
      {"the work's end while the user memory's end list is refused, which is reported", endListRefused,
       platform::EndAsked::Work},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    queue->forgetEnd();
    server().faults().clear();
    Fault fault = row.fault;
    fault.times = 0;
    server().faults().add(fault);
    // The requests the fault hits, as the server's hook sees them; the end is asked at the first. The server calls a
    // copy of the hook: what it notes lives here. The stand-in notes a request as answered only after the hook, by
    // when the program may have given up, so the hook's count is the one that tells the tries.
    const auto hit = [&fault](std::uint16_t code, std::span<const std::uint8_t> request) {
      if (code != *fault.code) return false;
      if (!fault.rangeFirst) return true;
      const auto procedure = ets2sim::Adm1Procedure::parse(request);
      if (!procedure) return false;
      const auto ranges = procedure->ranges();
      return std::any_of(ranges.begin(), ranges.end(), [&fault](const ets2sim::FaultQuery::Range& r) {
        return r.userMemory == fault.userMemory && r.first <= fault.rangeLast && r.last >= *fault.rangeFirst;
      });
    };
    std::atomic<int> hits{0};
    server().setBeforeRequest([&](std::uint16_t code, std::span<const std::uint8_t> request) {
      if (hit(code, request) && hits++ == 0) queue->askEnd(row.end);
    });
    const std::size_t shown = prompt.count();
    const std::int64_t start = clock.nowMs();
    EXPECT_FALSE(download("", x19(sampleImage())));
    server().setBeforeRequest(nullptr);
    EXPECT_EQ(hits, 1) << "the phase reached, and no further try";
    EXPECT_EQ(clock.nowMs(), start) << "no wait after the failed try";
    EXPECT_EQ(prompt.count(), shown) << "no box: "
                                     << (prompt.count() > shown ? boxes().back().caption + " / " + boxes().back().text
                                                                : "");
  }
}

// The profile names the type-data file in Windows-1252; its bytes reach the device.
TEST_F(DownloadTest, ATypeDataFileWithAnUmlautInItsNameReachesTheDevice) {
  writeFile(server().workDir() + "Typ Ä.s19", "S113EE00000102030405060708090A0B0C0D0E0F86\r\n");
  setProfile("Typendaten", "5153", platform::utf8ToCp1252("Typ Ä.s19"));
  setProfile("Download", "UserMemAlles", "1");
  ASSERT_TRUE(download("", x19(sampleImage())));
  for (std::uint32_t i = 0; i < 16; ++i) EXPECT_EQ(device().user(0xED80 + i), i) << i;
}

TEST_F(DownloadTest, PartialTypeDataFailsTheStepUnreadableOldFirmwareMeansNormal) {
  const std::string work = server().workDir();
  // A type-data file whose second record is cut: in mode "Alles" the download is refused.
  writeFile(work + "typ5153.s19", "S113EE00000102030405060708090A0B0C0D0E0F86\r\nS113EE10\r\n");
  setProfile("Typendaten", "5153", "typ5153.s19");
  setProfile("Download", "UserMemAlles", "1");
  std::size_t from = standIn->requestCodes().size();
  EXPECT_FALSE(download("", x19(sampleImage())));
  EXPECT_EQ(device().user(0x8000), 0xFF) << "the user download did not run";
  // The type data are checked with the firmware file, before anything goes to the device.
  EXPECT_EQ(count(standIn->requestCodes(), from, FKT_EibExecuteProcedure), 0u) << "a list ran";

  // The device reports firmware 262 whose file is cut or cannot be loaded at all: no picture of the
  // device, every firmware page is written, and the device ends with the image.
  for (const bool present : {true, false}) {
    SCOPED_TRACE(present ? "cut file" : "no file");
    auto project = ets2sim::demoProject();
    project.busDevices[0].identity.firmwareVersion = 262;
    start(project);
    params = std::make_unique<TEtsDeviceParam>(link.get(), ets2sim::kDemoDeviceId);
    meter = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(link->CoMeterDlgOpen(nullptr, 2)));
    const std::string old = server().workDir() + "old262.s19";
    std::filesystem::remove(old);
    if (present) writeFile(old, "S1138400000102030405060708090A0B0C0D0E0F6E\r\nS1138410zz\r\n");
    setProfile("UserFirmware7700", "262", "old262.s19");
    prompt.push(platform::Answer::Yes);
    from = standIn->requestCodes().size();
    const std::size_t shown = prompt.count();
    EXPECT_TRUE(download("", x19(sampleImage())));
    // The question about the newer firmware, and nothing about the old file.
    ASSERT_EQ(prompt.count(), shown + 1);
    EXPECT_EQ(boxes()[shown].buttons, platform::Buttons::YesNo);
    // BCU list, the firmware pages 8 to 218 ("Normal" with its correction), the software pages, the end list.
    EXPECT_EQ(count(standIn->requestCodes(), from, FKT_EibExecuteProcedure), 1u + 211u + 9u + 1u);
    EXPECT_EQ(differences(sampleImage()), "");
  }
}

// The profile names the log in Windows-1252, here in a folder with an umlaut.
TEST_F(DownloadTest, ProgressLogHoldsTheLastImagesPages) {
  std::filesystem::create_directories(dir.path() + "/Büro Ä");
  const std::string log = dir.path() + "/Büro Ä/fortschritt.csv";
  setProfile("Debug: Download", "fFortschrittProtokoll", "1");
  setProfile("Debug: Download", "sFortschrittProtokoll", platform::utf8ToCp1252(log));
  ASSERT_TRUE(download("", x19(sampleImage())));
  std::ifstream in(log);
  std::string header, line;
  std::getline(in, header);
  EXPECT_EQ(header, "TickCount,Page,Zeit,Rest,ToWrite,Written,Prozent");
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 9u);  // the software pages 0 to 7 and 220
  // Page 0 first, nothing written yet: no estimate, 0 %.
  EXPECT_EQ(lines[0].substr(lines[0].find(',')), ",0,0,0,0,75,0");
  EXPECT_EQ(lines[8].substr(lines[8].find(',') + 1, 4), "220,");
}

// The log is written whole as every file of the program: a name that is a link
// is replaced by the log, and the file it led to stays as it was.
TEST_F(DownloadTest, ProgressLogReplacesALinkAndLeavesItsFile) {
  const std::string other = dir.path() + "/andere.txt";
  const std::string log = dir.path() + "/fortschritt.csv";
  writeFile(other, "eine andere Datei");
  std::filesystem::create_symlink(other, log);
  setProfile("Debug: Download", "fFortschrittProtokoll", "1");
  setProfile("Debug: Download", "sFortschrittProtokoll", log);
  ASSERT_TRUE(download("", x19(sampleImage())));
  EXPECT_EQ(platform::readWholeFile(other), "eine andere Datei");
  EXPECT_FALSE(std::filesystem::is_symlink(log));
  const std::string written = platform::readWholeFile(log);
  EXPECT_EQ(written.rfind("TickCount,Page,Zeit,Rest,ToWrite,Written,Prozent\n", 0), 0u) << written;
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1 + 9)
      << written;  // the header and the software pages 0 to 7 and 220
}

// The download's error paths, one fault a row: the boxes the user sees in
// order, the result, and what the device holds then.
class DownloadFailuresTest : public DownloadTest {
 protected:
  // What a failed download may have changed in the device.
  std::string reached() {
    const ets2sim::SimQorDevice& d = device();
    return state(d.bcu(0x10D), d.bcu(0x116), d.bcu(0x11D), d.user(0x8001), d.user(0x7100), d.restarts());
  }
  // BCU 0x10D, the error flag: 0xFF after the BCU list, 0x00 again after the finale; BCU 0x116, the table length:
  // 0x01 during the download, the image's own 0x03 after the finale; BCU 0x11D, an image byte; user 0x8001, a byte
  // of software page 0; user 0x7100, WatchDogTime from the page lists, WatchDogReset from the end list.
  static std::string state(int errorFlag, int tableLength, int bcuByte, int software, int watchdog, int restarts) {
    char text[96];
    std::snprintf(text, sizeof text, "BCU 10D=%02X 116=%02X 11D=%02X, user 8001=%02X 7100=%02X, %d restarts", errorFlag,
                  tableLength, bcuByte, software, watchdog, restarts);
    return text;
  }
  // The demo device with another firmware version, a fresh meter and parameters.
  void startWithFirmware(std::uint16_t version) {
    auto project = ets2sim::demoProject();
    project.busDevices[0].identity.firmwareVersion = version;
    params.reset();
    start(project);
    params = std::make_unique<TEtsDeviceParam>(link.get(), ets2sim::kDemoDeviceId);
    meter = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(link->CoMeterDlgOpen(nullptr, 2)));
  }
  // Every request of the code from its n-th on answers the result.
  void failFrom(std::uint16_t code, std::uint32_t nth, int result) {
    Fault f{FaultKind::Result, result, code};
    f.nth = nth;
    f.times = 0;
    server().faults().add(f);
  }
  // Every request of the code that touches the range answers the result.
  void failTouching(std::uint16_t code, std::uint32_t first, std::uint32_t last, bool userMemory, int result) {
    Fault f{FaultKind::Result, result, code, first};
    f.rangeLast = last;
    f.userMemory = userMemory;
    f.times = 0;
    server().faults().add(f);
  }
};

// An error report as the user reads it: caption, then the text with what
// failed, the unit and its line (any line: "#").
std::string report(const char* method, const std::string& firstLine, const char* unit) {
  return std::string(method) + "-Error | " + firstLine + "\nFile: " + unit + "\nLine: #\n";
}

std::string seen(const platform::PromptRequest& box) {
  std::string text = box.text;
  const std::size_t at = text.rfind("\nLine: ");
  if (at != std::string::npos) {
    std::size_t end = at + 7;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end > at + 7) text.replace(at + 7, end - at - 7, "#");
  }
  return box.caption + " | " + text;
}

TEST_F(DownloadFailuresTest, ErrorPathsShowTheirReportsAndLeaveTheDeviceAsReached) {
  constexpr const char* kBcu = "TDownloadBcu::BcuMemApplicationDownload()";
  constexpr const char* kFinale = "TDownloadBcu::BcuDownloadFinale()";
  constexpr const char* kInfo = "TDownloadTreiber::GetEtsDeviceInfo()";
  const std::string unknownCode =
      report("TDownloadTreiber::ADM1_BefehlAusfuehrung()",
             "Ets2Cdi->EibExecuteProcedure() = 42 -> 'The manufacturer of the target device is not identical with "
             "the projected device manufacturer!",
             "DownloadTreiber");
  const std::vector<std::string> noAppNumber = {report(kInfo, "no [AppNumber] for 5153 in INI-file", "DownloadTreiber"),
                                                report(kInfo, "Read-Error", "DownloadTreiber")};
  // The device as the stand-in makes it; after the BCU list alone; after the BCU part with its finale.
  const std::string untouched = state(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0);
  const std::string listOnly = state(0xFF, 0x01, 0x01, 0xFF, 0xFF, 0);
  const std::string bcuDone = state(0x00, 0x03, 0x01, 0xFF, 0xFF, 1);
  // The connection test and the identity read have addressed, opened and closed the device once each.
  constexpr std::uint32_t kFinales = 3;
  struct Row {
    const char* what;
    std::function<void()> arrange;
    std::uint16_t flags;
    std::vector<std::string> boxes;
    std::string reached;
    std::size_t lists;  // command lists sent to the device
  };
  const Row rows[] = {
      {"no application number for the type, own road", [&] { setProfile("AppNumber7700", "5153", ""); }, 0, noAppNumber,
       untouched, 0},
      {"no application number for the type, ETS road", [&] { setProfile("AppNumber7700", "5153", ""); }, 1, noAppNumber,
       untouched, 0},
      {"the BCU list answered with a code of no list's",
       [&] { failTouching(FKT_EibExecuteProcedure, 0x100, 0x1FF, false, 42); },
       0,
       {unknownCode, report(kBcu, "ADM1_BefehlAusfuehrung()", "DownloadBcu")},
       untouched,
       1},
      {"the BCU list refused on every try",
       [&] { failTouching(FKT_EibExecuteProcedure, 0x100, 0x1FF, false, 5); },
       0,
       {report(kBcu, "MaxRepeat", "DownloadBcu")},
       untouched,
       3},
      {"finale: the device cannot be addressed",
       [&] { failFrom(FKT_EibSetAddress, kFinales, 4); },
       0,
       {report(kFinale, "EibSetAddress()", "DownloadBcu")},
       listOnly,
       1},
      {"finale: no connection",
       [&] { failFrom(FKT_EibStartComm, kFinales, 3); },
       0,
       {report(kFinale, "EibStartComm()", "DownloadBcu")},
       listOnly,
       1},
      {"finale: the error flag not written",
       [&] { failTouching(FKT_EibWriteMemBlock, 0x10D, 0x10D, false, 5); },
       0,
       {report(kFinale, "EibWriteMemBlock(bBcuErrFlag)", "DownloadBcu")},
       listOnly,
       1},
      {"finale: the table length not written",
       [&] { failTouching(FKT_EibWriteMemBlock, 0x116, 0x116, false, 5); },
       0,
       {report(kFinale, "EibWriteMemBlock(bAdressTabelleLaenge)", "DownloadBcu")},
       state(0x00, 0x01, 0x01, 0xFF, 0xFF, 0),
       1},
      {"finale: the two bytes not read back",
       [&] { failTouching(FKT_EibReadMemBlock, 0x10D, 0x116, false, 6); },
       0,
       {report(kFinale, "EibReadMemBlock(Verify)", "DownloadBcu")},
       state(0x00, 0x03, 0x01, 0xFF, 0xFF, 0),
       1},
      {"finale: the connection not closed",
       [&] { failFrom(FKT_EibStopComm, kFinales, 5); },
       0,
       {report(kFinale, "EibStopComm()", "DownloadBcu")},
       state(0x00, 0x03, 0x01, 0xFF, 0xFF, 0),
       1},
      {"finale: the BCU not reset",
       [&] { failFrom(FKT_EibResetEibBcu, 1, 8); },
       0,
       {report(kFinale, "EibResetEibBcu()", "DownloadBcu")},
       state(0x00, 0x03, 0x01, 0xFF, 0xFF, 0),
       1},
      {"the firmware's page list refused on every try",
       [&] {
         startWithFirmware(260);
         failTouching(FKT_EibExecuteProcedure, 0x8400, 0xED7F, true, 5);
       },
       0,
       {report("TDownloadUserFirmware::UserMemFirmwareDownload()", "MaxRepeat", "DownloadUserFirmware")},
       bcuDone,
       1 + 3},
      {"the software's page list refused on every try",
       [&] { failTouching(FKT_EibExecuteProcedure, 0x8000, 0x83FF, true, 5); },
       0,
       {report("TDownloadUserSoftware::UserMemSoftwareDownload()", "MaxRepeat", "DownloadUserSoftware")},
       bcuDone,
       1 + 3},
      {"the end list answered with a code of no list's",
       [&] { failTouching(FKT_EibExecuteProcedure, 0x7110, 0x7111, true, 42); },
       0,
       {unknownCode, report("TDownloadUser::UserMemDownloadEnde()", "ADM1_BefehlAusfuehrung()", "DownloadUser"),
        report("TDownloadUser::UserMemApplicationDownload()", "catch(...)", "DownloadUser")},
       state(0x00, 0x03, 0x01, 0x07, 30, 1),
       1 + 9 + 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    restart();
    row.arrange();
    const std::size_t from = standIn->requestCodes().size(), shown = prompt.count();
    EXPECT_FALSE(download("", row.flags & 1 ? "" : x19(sampleImage()), row.flags));
    const auto all = boxes();
    std::vector<std::string> shownNow;
    for (std::size_t i = shown; i < all.size(); ++i) {
      EXPECT_EQ(all[i].icon, platform::Icon::Error) << all[i].caption;
      shownNow.push_back(seen(all[i]));
    }
    EXPECT_EQ(shownNow, row.boxes);
    EXPECT_EQ(reached(), row.reached);
    const auto codes = standIn->requestCodes();
    EXPECT_EQ(count(codes, from, FKT_EibExecuteProcedure), row.lists);
    EXPECT_EQ(count(codes, from, FKT_EibDbDoDownload2), 0u);
  }
}

}  // namespace
}  // namespace qorload::test
