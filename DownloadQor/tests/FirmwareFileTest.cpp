// A user firmware file is written to the device only when it holds a whole
// firmware for the firmware area: a damaged one is refused before any request
// that writes, with one box naming the file and the reason, and the device
// keeps its firmware. Files with any of the usual line ends still download.
// The file of the firmware the device reports is trusted for a "Fast"
// download only when it is whole by the same rules; any other makes the
// download write every page, so the device ends with the new firmware.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Cp1252.h"
#include "DownloadFixture.h"
#include "Ets2Codes.h"
#include "FirmwareFile.h"
#include "PipeRelease.h"
#include "QorMemoryMap.h"
#include "SRecordLine.h"

namespace qorload::test {
namespace {

constexpr std::uint16_t kOldVersion = 260;
constexpr std::uint16_t kNewVersion = ets2sim::kDemoFirmwareVersion;
constexpr std::uint32_t kAreaSize = qormemory::kFirmware.size();

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = text.find("\r\n", pos);
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// The firmware the stand-in ships: S0, S1 records of 16 bytes from 0x8400 through 0xED5F, S9, each line ended by CR LF.
std::vector<std::string> shippedLines() {
  return linesOf(ets2sim::demoProject().ets.workFiles.at(ets2sim::demoFirmwareFile(kNewVersion)));
}

std::string joined(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string text;
  for (const auto& line : lines) text += line + end;
  return text;
}

// One S1 record line without its line end.
std::string s1(std::uint16_t address, const std::vector<unsigned char>& data) {
  AnsiString line;
  srecord::writeLine(line, "S1", address, data.data(), data.size());
  return line.substr(0, line.size() - 2);
}

// The firmware area 0x8400-0xED7F as a device holds it after a whole download of the file: its S1 bytes, 0xFF
// elsewhere.
std::vector<std::uint8_t> areaOf(const std::string& file) {
  std::vector<std::uint8_t> area(kAreaSize, 0xFF);
  srecord::Record record;
  for (const auto& line : linesOf(file))
    if (srecord::readLine(line, record) == srecord::Fault::kNone && record.type == '1')
      for (std::size_t i = 0; i < record.count; ++i)
        area.at(record.address - qormemory::kFirmware.first + i) = record.data[i];
  return area;
}

// Empty when the firmware areas are equal, else the first difference and how many bytes differ.
std::string difference(const std::vector<std::uint8_t>& device, const std::vector<std::uint8_t>& want) {
  std::size_t differ = 0, first = 0;
  for (std::size_t i = device.size(); i-- > 0;)
    if (device[i] != want.at(i)) {
      ++differ;
      first = i;
    }
  if (differ == 0) return "";
  char text[96];
  std::snprintf(text, sizeof text, "%zu bytes differ, the first at 0x%04zX: 0x%02X, not 0x%02X", differ,
                qormemory::kFirmware.first + first, device[first], want[first]);
  return text;
}

// 300 bytes of a fixed pseudo-random run, its first byte no 'S'.
std::string randomBytes() {
  std::string bytes(1, '\x8F');
  std::uint32_t x = 12345;
  while (bytes.size() < 300) {
    x = x * 1103515245u + 12345u;
    bytes.push_back(static_cast<char>(x >> 16));
  }
  return bytes;
}

class FirmwareFileTest : public DownloadTest {
 protected:
  // The demo device at firmware 260, so the download writes firmware 261; its
  // firmware area holds other bytes, and the profile names no file for 260.
  void startAtOldFirmware() {
    std::string old;
    for (std::uint32_t a = qormemory::kFirmware.first; a < qormemory::kFirmwareVersion; ++a)
      old.push_back(static_cast<char>(a * 13 + 5));
    startAt(old);
  }
  // The demo device at firmware 260 holding the stand-in's firmware 260, whose file the profile names beside 261
  // (none when there is no old file).
  void startAtFirmware260(const std::optional<std::string>& oldFile) {
    const std::vector<std::uint8_t> held = areaOf(ets2sim::demoFirmware(kOldVersion));
    startAt(std::string(held.begin(), held.end()));
    if (!oldFile) return;
    std::ofstream(server().workDir() + ets2sim::demoFirmwareFile(kOldVersion), std::ios::binary) << *oldFile;
    setProfile("UserFirmware7700", std::to_string(kOldVersion), ets2sim::demoFirmwareFile(kOldVersion));
  }
  std::string path() { return server().workDir() + ets2sim::demoFirmwareFile(kNewVersion); }
  void writeFirmware(const std::string& text) { std::ofstream(path(), std::ios::binary) << text; }
  std::vector<std::uint8_t> firmwareBytes() { return device().userBytes(qormemory::kFirmware.first, kAreaSize); }
  // The download is refused with one error box of the text (UTF-8) before any
  // request that writes, and the device keeps its firmware.
  void expectRefusedWith(const std::string& text) {
    const std::vector<std::uint8_t> before = firmwareBytes();
    const std::size_t from = standIn->requestCodes().size(), shown = prompt.count();
    EXPECT_FALSE(download("", x19(sampleImage())));
    ASSERT_EQ(prompt.count(), shown + 1);
    const platform::PromptRequest box = boxes().back();
    EXPECT_EQ(box.caption, "Download");
    EXPECT_EQ(box.icon, platform::Icon::Error);
    EXPECT_EQ(platform::cp1252ToUtf8(box.text), text);
    EXPECT_EQ(writes(from), 0u);
    EXPECT_EQ(difference(firmwareBytes(), before), "") << "the device's firmware changed";
  }
  std::size_t count(std::size_t from, std::initializer_list<std::uint16_t> of) {
    const auto codes = standIn->requestCodes();
    return static_cast<std::size_t>(
        std::count_if(codes.begin() + static_cast<std::ptrdiff_t>(from), codes.end(),
                      [&](std::uint16_t c) { return std::count(of.begin(), of.end(), c); }));
  }
  std::size_t writes(std::size_t from) {
    return count(from, {FKT_EibExecuteProcedure, FKT_EibWriteMemBlock, FKT_EibDbDoDownload2});
  }

 private:
  void startAt(const std::string& firmware) {
    auto project = ets2sim::demoProject();
    project.busDevices[0].identity.firmwareVersion = kOldVersion;
    project.busDevices[0].userMemory[qormemory::kFirmware.first] = firmware;
    params.reset();
    start(project);
    params = std::make_unique<TEtsDeviceParam>(link.get(), ets2sim::kDemoDeviceId);
    meter = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(link->CoMeterDlgOpen(nullptr, 2)));
  }
};

TEST_F(FirmwareFileTest, DamagedFileIsRefusedWithItsReasonAndTheDeviceKeepsItsFirmware) {
  const std::vector<std::string> good = shippedLines();
  ASSERT_EQ(good.size(), 2u + 0x696u) << "S0, the records 0x8400 to 0xED5F, S9";
  const std::size_t end = good.size() - 1, lastData = end - 1;
  // The line number of a line inserted in front of the end record, and of one behind it.
  const std::string atEnd = "Zeile " + std::to_string(end + 1), behindEnd = "Zeile " + std::to_string(good.size() + 1);
  auto with = [&](std::size_t at, const std::string& line) {
    auto lines = good;
    lines[at] = line;
    return joined(lines);
  };
  auto without = [&](std::size_t at, std::size_t n = 1) {
    auto lines = good;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.begin() + static_cast<std::ptrdiff_t>(at + n));
    return joined(lines);
  };
  auto inserted = [&](std::size_t at, const std::string& line) {
    auto lines = good;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    return joined(lines);
  };
  std::string badChecksum = good[1], badLength = good[1], badDigit = good[1], turnedHeader = good[2];
  badChecksum.back() = '1';
  badLength.erase(10, 2);
  badDigit[10] = 'G';
  turnedHeader[1] = '0';
  const std::string outside = " liegen außerhalb des Firmware-Bereichs 0x8400 bis 0xED7F";
  const struct {
    const char* what;
    std::string file;
    std::string reason;
  } cases[] = {
      {"hello world", "hello world\r\n", "Zeile 1 ist kein S-Record"},
      {"an empty file", "", "sie ist leer"},
      {"300 random bytes", randomBytes(), "Zeile 1 ist kein S-Record"},
      {"only the S0 line", good[0] + "\r\n", "sie enthält keine Firmware-Daten (S1-Sätze)"},
      {"only the header and the end", joined({good[0], good[end]}), "sie enthält keine Firmware-Daten (S1-Sätze)"},
      {"cut after the third data record", joined({good[0], good[1], good[2], good[3]}),
       "der End-Satz (S9) fehlt, die Datei ist unvollständig"},
      {"a data record turned into S0", with(2, turnedHeader),
       "Zeile 3: ein Kopf-Satz (S0) ist nur als erster Satz erlaubt"},
      {"a gap", without(2), "den Daten fehlen die Adressen 0x8410 bis 0x841F"},
      {"data from the second record on", without(1),
       "die Daten beginnen nicht am Anfang des Firmware-Bereichs (0x8400), sondern erst bei 0x8410"},
      {"a record below the area", inserted(1, "S10583F0010284"), "Zeile 2: die Daten 0x83F0 bis 0x83F1" + outside},
      {"a record in the user software", inserted(end, "S10583FF010275"),
       atEnd + ": die Daten 0x83FF bis 0x8400" + outside},
      {"a record in the type data", inserted(end, "S105ED80AABB28"), atEnd + ": die Daten 0xED80 bis 0xED81" + outside},
      {"a record across the area's end", inserted(end, "S105ED7FAABB29"),
       atEnd + ": die Daten 0xED7F bis 0xED80" + outside},
      {"a record past the area's end", inserted(end, s1(0xEE00, {0xAA, 0xBB})),
       atEnd + ": die Daten 0xEE00 bis 0xEE01" + outside},
      {"a record past the end of the address space", inserted(end, s1(0xFFF8, std::vector<unsigned char>(16, 0x5A))),
       atEnd + ": die Daten 0xFFF8 bis 0x10007" + outside},
      {"a record twice", inserted(2, good[1]), "Zeile 3: die Adresse 0x8400 ist ein zweites Mal belegt"},
      {"a checksum error", with(1, badChecksum), "Zeile 2: die Prüfsumme des S-Records stimmt nicht"},
      {"a record cut short", with(1, badLength), "Zeile 2: die Länge des S-Records passt nicht zu seiner Byte-Anzahl"},
      {"a bad digit", with(1, badDigit), "Zeile 2: der S-Record enthält Zeichen, die keine Hex-Ziffern sind"},
      {"an S2 record", inserted(end, "S206008440010232"), atEnd + ": S-Records vom Typ S2 werden nicht unterstützt"},
      {"an S5 record counting the data records", inserted(end, "S503069660"),
       atEnd + ": S-Records vom Typ S5 werden nicht unterstützt"},
      {"a record after the end", joined(good) + good[4] + "\r\n", behindEnd + " folgt auf den End-Satz (S9)"},
      {"a text line between the records", inserted(3, "Firmware 2.61"), "Zeile 4 ist kein S-Record"},
      // Cut at a record boundary: the data end before the firmware id.
      {"the last data record dropped", without(lastData),
       "die Daten enden bei 0xED4F, vor der Firmware-Kennung bei 0xED5A; die Datei ist unvollständig"},
      {"the last three data records dropped", without(lastData - 2, 3),
       "die Daten enden bei 0xED2F, vor der Firmware-Kennung bei 0xED5A; die Datei ist unvollständig"},
      {"only the first data record and the end record", joined({good[0], good[1], good[end]}),
       "die Daten enden bei 0x840F, vor der Firmware-Kennung bei 0xED5A; die Datei ist unvollständig"},
      {"the firmware of another version", ets2sim::demoFirmware(262),
       "die Firmware-Kennung bei 0xED5A lautet 262, das Profil nennt die Datei aber für die Version 261"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startAtOldFirmware();
    writeFirmware(c.file);
    expectRefusedWith("Die Firmware-Datei \"" + path() + "\" enthält keine vollständige Firmware: " + c.reason +
                      ".\n\nDer Download wird abgebrochen, die Firmware im Gerät bleibt erhalten.");
    EXPECT_EQ(device().bcu(0x116), 0xFF) << "the BCU was written";
  }
}

// A firmware file that cannot be read, or that is larger than any firmware, is
// refused with one box naming the file and the reason before any request that
// writes, never read into memory beyond the bound; the device keeps its firmware.
TEST_F(FirmwareFileTest, FileThatCannotBeReadIsRefusedWithItsReasonAndTheDeviceKeepsItsFirmware) {
  const std::string shipped = joined(shippedLines());
  const std::string stopped = "\n\nDer Download wird abgebrochen, die Firmware im Gerät bleibt erhalten.";
  const struct {
    const char* what;
    void (*make)(const std::string& path, const std::string& shipped);
    int failure;  // of a read-failure scope on the file; 0 for none
    std::string says;
  } cases[] = {
      {"no file", [](const std::string&, const std::string&) {}, 0,
       "kann nicht gelesen werden.\nGrund: Die Datei ist nicht vorhanden."},
      {"a folder", [](const std::string& path, const std::string&) { std::filesystem::create_directory(path); }, 0,
       "kann nicht gelesen werden.\nGrund: An der Stelle der Datei steht ein Ordner."},
      {"a link loop", [](const std::string& path, const std::string&) { std::filesystem::create_symlink(path, path); },
       0, "kann nicht gelesen werden.\nGrund: Der Pfad hat zu viele Verknüpfungen."},
      {"no permission", [](const std::string& path, const std::string& text) { std::ofstream(path) << text; }, EACCES,
       "kann nicht gelesen werden.\nGrund: Zugriff verweigert."},
      {"a read that fails", [](const std::string& path, const std::string& text) { std::ofstream(path) << text; }, EIO,
       "kann nicht gelesen werden.\nGrund: Ein- oder Ausgabefehler des Laufwerks."},
      // Read as a file, a pipe without a writer would hold the download for ever, a device would never end.
      {"a pipe", [](const std::string& path, const std::string&) { ::mkfifo(path.c_str(), 0600); }, 0,
       "kann nicht gelesen werden.\nGrund: An der Stelle der Datei steht keine gewöhnliche Datei."},
      {"a device",
       [](const std::string& path, const std::string&) { std::filesystem::create_symlink("/dev/zero", path); }, 0,
       "kann nicht gelesen werden.\nGrund: An der Stelle der Datei steht keine gewöhnliche Datei."},
      {"the shipped firmware with 200 MB of nothing after it",
       [](const std::string& path, const std::string& text) {
         std::ofstream(path) << text;
         std::filesystem::resize_file(path, 200u << 20);
       },
       0, "enthält keine vollständige Firmware: sie ist größer als 512 KB, größer als jede Firmware-Datei."},
  };
  platform::test::PipeRelease release;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startAtOldFirmware();
    std::filesystem::remove(path());
    c.make(path(), shipped);
    release.watch(path());
    std::optional<platform::ReadFailureScope> failing;
    if (c.failure != 0) failing.emplace(path(), c.failure);
    const std::string file = c.says.starts_with("kann") ? "Die Datei \"" : "Die Firmware-Datei \"";
    expectRefusedWith(file + path() + "\" " + c.says + stopped);
    // The next start writes the shipped file in its place.
    std::filesystem::remove(path());
  }
  EXPECT_FALSE(release.released()) << "the download waited in the pipe";
}

// A type-data file that is there but cannot be read, or is larger than any
// firmware file, is refused in mode "Alles" as the firmware file is: one box
// naming the file and the reason, before anything goes to the device.
TEST_F(FirmwareFileTest, TypeDataFileThatCannotBeReadIsRefusedWithItsReasonBeforeAnythingIsWritten) {
  const std::string file = server().workDir() + "typ5153.s19";
  const std::string record = "S113EE00000102030405060708090A0B0C0D0E0F86\r\n";
  const auto write = [](const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  };
  const struct {
    const char* what;
    std::function<void(const std::string& path)> make;
    int failure;  // of a read-failure scope on the file; 0 for none
    const char* reason;
  } cases[] = {
      {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }, 0,
       "An der Stelle der Datei steht ein Ordner"},
      {"a link loop", [](const std::string& path) { std::filesystem::create_symlink(path, path); }, 0,
       "Der Pfad hat zu viele Verknüpfungen"},
      {"no permission", [&](const std::string& path) { write(path, record); }, EACCES, "Zugriff verweigert"},
      {"a read that fails", [&](const std::string& path) { write(path, record); }, EIO,
       "Ein- oder Ausgabefehler des Laufwerks"},
      {"a pipe", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }, 0,
       "An der Stelle der Datei steht keine gewöhnliche Datei"},
      {"a device", [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); }, 0,
       "An der Stelle der Datei steht keine gewöhnliche Datei"},
      {"200 MB",
       [&](const std::string& path) {
         write(path, record);
         std::filesystem::resize_file(path, 200u << 20);
       },
       0, "Die Datei ist zu groß: 209715200 Bytes, höchstens 524288 Bytes"},
  };
  platform::test::PipeRelease release;
  release.watch(file);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startAtOldFirmware();
    setProfile("Typendaten", "5153", "typ5153.s19");
    setProfile("Download", "UserMemAlles", "1");
    std::filesystem::remove(file);
    c.make(file);
    std::optional<platform::ReadFailureScope> failing;
    if (c.failure != 0) failing.emplace(file, c.failure);
    expectRefusedWith("Die Datei \"" + file + "\" kann nicht gelesen werden.\nGrund: " + c.reason +
                      ".\n\nDer Download wird abgebrochen, die Firmware im Gerät bleibt erhalten.");
    EXPECT_EQ(device().user(0xED80), 0x14) << "the device's type data changed";
    std::filesystem::remove(file);
  }
  EXPECT_FALSE(release.released()) << "the download waited in the pipe";
}

// A file whole but for one fault is refused for that fault by the file's
// check alone: no rule of the file or of the download stands behind it.
TEST(FirmwareFileCheckTest, AFileWholeButForOneFaultIsRefusedForIt) {
  const std::vector<std::string> good = shippedLines();
  const std::size_t end = good.size() - 1, lastData = end - 1;
  srecord::Record last;
  ASSERT_EQ(srecord::readLine(good[lastData], last), srecord::Fault::kNone);
  ASSERT_EQ(last.address, 0xED50u);
  ASSERT_EQ(last.count, 16u);
  ASSERT_EQ(last.data[0xA], 0x01) << "the id's high byte";
  auto withLast = [&](std::vector<std::string> tail) {
    auto lines = good;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(lastData), lines.end());
    lines.insert(lines.end(), tail.begin(), tail.end());
    lines.push_back(good[end]);
    return joined(lines);
  };
  const std::vector<unsigned char> filler(16, 0x5A);
  // The data run on from the shipped firmware's last record through 0xED7E, the area's last address but one.
  const std::string upTo = s1(0xED60, filler), andOn = s1(0xED70, {filler.begin(), filler.end() - 1});
  const std::string idHigh = s1(0xED50, {last.data.begin(), last.data.begin() + 0xB});
  const struct {
    const char* what;
    std::string file;
    std::uint16_t version;
    std::string reason;  // empty: whole
  } rows[] = {
      {"the shipped firmware", joined(good), kNewVersion, ""},
      {"data through the area's last address", withLast({good[lastData], upTo, andOn, s1(0xED7F, {0x5A})}), kNewVersion,
       ""},
      {"a record from the area's last address on past it",
       withLast({good[lastData], upTo, andOn, s1(0xED7F, {0x5A, 0x5A})}), kNewVersion,
       "Zeile " + std::to_string(end + 3) +
           ": die Daten 0xED7F bis 0xED80 liegen außerhalb des Firmware-Bereichs 0x8400 bis 0xED7F"},
      {"an S5 record", withLast({good[lastData], "S503069660"}), kNewVersion,
       "Zeile " + std::to_string(end + 1) + ": S-Records vom Typ S5 werden nicht unterstützt"},
      // The id's bytes a file does not give read as 0xFF: a version that would match them.
      {"data ending on the id's high byte, for a version of low byte 0xFF", withLast({idHigh}), 0x01FF,
       "die Daten enden bei 0xED5A, vor der Firmware-Kennung bei 0xED5A; die Datei ist unvollständig"},
      {"data ending before the id, for version 0xFFFF", withLast({}), 0xFFFF,
       "die Daten enden bei 0xED4F, vor der Firmware-Kennung bei 0xED5A; die Datei ist unvollständig"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const FirmwareFile checked = checkFirmwareFile(row.file, kQorFirmware, row.version);
    EXPECT_EQ(platform::cp1252ToUtf8(checked.fault), row.reason);
    EXPECT_EQ(checked.records.empty(), !row.reason.empty());
  }
}

// The shipped firmware downloads with CR LF, LF or CR alone as line ends, after a byte-order mark or not, and each
// gives the device the whole firmware.
TEST_F(FirmwareFileTest, ShippedFirmwareDownloadsWithAnyLineEnds) {
  const std::vector<std::string> good = shippedLines();
  const std::vector<std::uint8_t> firmware = areaOf(joined(good));
  for (std::uint32_t i = 0; i < 0x40; ++i)
    ASSERT_EQ(firmware[i], static_cast<std::uint8_t>((0x8400 + (i & ~15u)) + (i & 15u) * 7)) << i;
  EXPECT_EQ(firmware[qormemory::kFirmwareVersion - qormemory::kFirmware.first], 0x01);
  EXPECT_EQ(firmware[qormemory::kFirmwareVersion + 1 - qormemory::kFirmware.first], 0x05);
  for (const std::string mark : {"", "\xEF\xBB\xBF"})
    for (const char* end : {"\r\n", "\n", "\r"}) {
      SCOPED_TRACE(testing::PrintToString(mark + end));
      startAtOldFirmware();
      writeFirmware(mark + joined(good, end));
      const std::size_t shown = prompt.count();
      EXPECT_TRUE(download("", x19(sampleImage())));
      EXPECT_EQ(prompt.count(), shown);
      EXPECT_EQ(difference(firmwareBytes(), firmware), "");
      EXPECT_EQ(differences(sampleImage()), "");
    }
}

// The device holds firmware 260 and the profile names its file: a whole file
// gives a "Fast" download of the pages that differ; a file that is not whole
// by the new file's rules says nothing of the device, so every firmware page is
// written, as without a file, with the "Normal" correction on or off. Either
// way the download answers true without a box and the device ends with
// firmware 261, also where 261 holds only 0xFF and 260 code.
TEST_F(FirmwareFileTest, OldFirmwareFileIsTrustedOnlyWhenWhole) {
  const std::string shipped = ets2sim::demoFirmware(kOldVersion);
  const std::vector<std::string> good = linesOf(shipped);
  const std::size_t end = good.size() - 1;
  auto changed = [&](auto change) {
    auto lines = good;
    change(lines);
    return joined(lines);
  };
  std::string stray = good[0x600];
  stray.insert(0, 1, 'x');
  // The firmware pages 8 to 218; "Fast" from 260 to 261: 0x9000-0x90FF, 0xD400-0xD7FF and the page of the id.
  constexpr std::size_t kEveryPage = 211, kDiffering = 2 + 8 + 1;
  const struct {
    const char* what;
    std::optional<std::string> file;
    std::size_t firmwarePages;
    bool correction = true;
  } rows[] = {
      {"the whole firmware 260", shipped, kDiffering},
      {"the whole firmware 260, the correction off", shipped, kDiffering, false},
      {"no file for 260", std::nullopt, kEveryPage},
      {"no file for 260, the correction off", std::nullopt, kEveryPage, false},
      {"a checksum error, the correction off", changed([](auto& l) { l.at(0x680).back() ^= 1; }), kEveryPage, false},
      {"cut at a line end ahead of 0xD400, the correction off", changed([](auto& l) { l.resize(0x500); }), kEveryPage,
       false},
      {"its first data line dropped", changed([](auto& l) { l.erase(l.begin() + 1); }), kEveryPage},
      {"cut at a line end ahead of 0xD400", changed([](auto& l) { l.resize(0x500); }), kEveryPage},
      {"the end record ahead of the data", changed([&](auto& l) { l.insert(l.begin() + 1, l[end]); }), kEveryPage},
      {"a stray character at a line's start", changed([&](auto& l) { l.at(0x600) = stray; }), kEveryPage},
      {"cut at a record boundary before the id", changed([&](auto& l) { l.erase(l.begin() + end - 1); }), kEveryPage},
      {"a checksum error", changed([](auto& l) { l.at(0x680).back() ^= 1; }), kEveryPage},
      {"the firmware of another version", ets2sim::demoFirmware(258), kEveryPage},
  };
  const std::vector<std::uint8_t> held = areaOf(shipped), firmware = areaOf(ets2sim::demoFirmware(kNewVersion));
  ASSERT_NE(difference(held, firmware), "");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    startAtFirmware260(row.file);
    setProfile("Download", "DownloadNormalKorrektur", row.correction ? "1" : "0");
    ASSERT_EQ(difference(firmwareBytes(), held), "") << "the device holds firmware 260";
    const std::size_t from = standIn->requestCodes().size(), shown = prompt.count();
    EXPECT_TRUE(download("", x19(sampleImage())));
    EXPECT_EQ(prompt.count(), shown) << boxes().back().text;
    EXPECT_EQ(difference(firmwareBytes(), firmware), "");
    EXPECT_EQ(differences(sampleImage()), "");
    // The BCU list, the firmware's pages, the software's pages 0 to 7 and 220, the end list.
    EXPECT_EQ(count(from, {FKT_EibExecuteProcedure}), 1 + row.firmwarePages + 9 + 1);
  }
}

}  // namespace
}  // namespace qorload::test
