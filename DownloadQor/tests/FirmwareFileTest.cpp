// A user firmware file is written to the device only when it holds a whole
// firmware for the firmware area: a damaged one is refused before any request
// that writes, with one box naming the file and the reason, and the device
// keeps its firmware. Files with any of the usual line ends still download.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "Cp1252.h"
#include "DownloadFixture.h"
#include "Ets2Codes.h"
#include "QorMemoryMap.h"

namespace qorload::test {
namespace {

constexpr const char* kFirmwareFile = "QorFirmware261.s19";

// The firmware the stand-in ships: S0, four S1 records of 16 bytes from 0x8400, S9, each line ended by CR LF.
std::vector<std::string> shippedLines() {
  const std::string text = ets2sim::demoProject().ets.workFiles.at(kFirmwareFile);
  std::vector<std::string> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = text.find("\r\n", pos);
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines, const char* end = "\r\n") {
  std::string text;
  for (const auto& line : lines) text += line + end;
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
  // firmware area holds an older firmware.
  void startAtOldFirmware() {
    auto project = ets2sim::demoProject();
    project.busDevices[0].identity.firmwareVersion = 260;
    std::string old;
    for (std::uint32_t a = qormemory::kFirmware.first; a < qormemory::kFirmwareVersion; ++a)
      old.push_back(static_cast<char>(a * 13 + 5));
    project.busDevices[0].userMemory[qormemory::kFirmware.first] = old;
    params.reset();
    start(project);
    params = std::make_unique<TEtsDeviceParam>(link.get(), ets2sim::kDemoDeviceId);
    meter = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(link->CoMeterDlgOpen(nullptr, 2)));
  }
  std::string path() { return server().workDir() + kFirmwareFile; }
  void writeFirmware(const std::string& text) { std::ofstream(path(), std::ios::binary) << text; }
  std::vector<std::uint8_t> firmwareBytes() { return device().userBytes(qormemory::kFirmware.first, 0x6980); }
  std::size_t writes(std::size_t from) {
    const auto codes = standIn->requestCodes();
    return static_cast<std::size_t>(
        std::count_if(codes.begin() + static_cast<std::ptrdiff_t>(from), codes.end(), [](std::uint16_t c) {
          return c == FKT_EibExecuteProcedure || c == FKT_EibWriteMemBlock || c == FKT_EibDbDoDownload2;
        }));
  }
};

TEST_F(FirmwareFileTest, DamagedFileIsRefusedWithItsReasonAndTheDeviceKeepsItsFirmware) {
  const std::vector<std::string> good = shippedLines();
  ASSERT_EQ(good.size(), 6u);
  auto with = [&](std::size_t at, const std::string& line) {
    auto lines = good;
    lines[at] = line;
    return joined(lines);
  };
  auto without = [&](std::size_t at) {
    auto lines = good;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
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
  const struct {
    const char* what;
    std::string file;
    const char* reason;
  } cases[] = {
      {"hello world", "hello world\r\n", "Zeile 1 ist kein S-Record"},
      {"an empty file", "", "sie ist leer"},
      {"300 random bytes", randomBytes(), "Zeile 1 ist kein S-Record"},
      {"only the S0 line", good[0] + "\r\n", "sie enthält keine Firmware-Daten (S1-Sätze)"},
      {"only the header and the end", joined({good[0], good[5]}), "sie enthält keine Firmware-Daten (S1-Sätze)"},
      {"cut after the third data record", joined({good[0], good[1], good[2], good[3]}),
       "der End-Satz (S9) fehlt, die Datei ist unvollständig"},
      {"a data record turned into S0", with(2, turnedHeader),
       "Zeile 3: ein Kopf-Satz (S0) ist nur als erster Satz erlaubt"},
      {"a gap", without(2), "den Daten fehlen die Adressen 0x8410 bis 0x841F"},
      {"data from the second record on", without(1),
       "die Daten beginnen nicht am Anfang des Firmware-Bereichs (0x8400), sondern erst bei 0x8410"},
      {"a record below the area", inserted(1, "S10583F0010284"),
       "Zeile 2: die Daten 0x83F0 bis 0x83F1 liegen außerhalb des Firmware-Bereichs 0x8400 bis 0xED7F"},
      {"a record in the user software", inserted(5, "S10583FF010275"),
       "Zeile 6: die Daten 0x83FF bis 0x8400 liegen außerhalb des Firmware-Bereichs 0x8400 bis 0xED7F"},
      {"a record in the type data", inserted(5, "S105ED80AABB28"),
       "Zeile 6: die Daten 0xED80 bis 0xED81 liegen außerhalb des Firmware-Bereichs 0x8400 bis 0xED7F"},
      {"a record across the area's end", inserted(5, "S105ED7FAABB29"),
       "Zeile 6: die Daten 0xED7F bis 0xED80 liegen außerhalb des Firmware-Bereichs 0x8400 bis 0xED7F"},
      {"a record twice", inserted(2, good[1]), "Zeile 3: die Adresse 0x8400 ist ein zweites Mal belegt"},
      {"a checksum error", with(1, badChecksum), "Zeile 2: die Prüfsumme des S-Records stimmt nicht"},
      {"a record cut short", with(1, badLength), "Zeile 2: die Länge des S-Records passt nicht zu seiner Byte-Anzahl"},
      {"a bad digit", with(1, badDigit), "Zeile 2: der S-Record enthält Zeichen, die keine Hex-Ziffern sind"},
      {"an S2 record", inserted(5, "S206008440010232"), "Zeile 6: S-Records vom Typ S2 werden nicht unterstützt"},
      {"a record after the end", joined(good) + good[4] + "\r\n", "Zeile 7 folgt auf den End-Satz (S9)"},
      {"a text line between the records", inserted(3, "Firmware 2.61"), "Zeile 4 ist kein S-Record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startAtOldFirmware();
    writeFirmware(c.file);
    const std::vector<std::uint8_t> before = firmwareBytes();
    const std::size_t from = standIn->requestCodes().size(), shown = prompt.count();
    EXPECT_FALSE(download("", x19(sampleImage())));
    ASSERT_EQ(prompt.count(), shown + 1);
    const platform::PromptRequest box = boxes().back();
    EXPECT_EQ(box.caption, "Download");
    EXPECT_EQ(box.icon, platform::Icon::Error);
    EXPECT_EQ(platform::cp1252ToUtf8(box.text), "Die Firmware-Datei \"" + path() +
                                                    "\" enthält keine vollständige Firmware: " + c.reason +
                                                    ".\n\nDer Download wird abgebrochen, die Firmware im Gerät "
                                                    "bleibt erhalten.");
    EXPECT_EQ(writes(from), 0u);
    EXPECT_TRUE(firmwareBytes() == before) << "the device's firmware changed";
    EXPECT_EQ(device().bcu(0x116), 0xFF) << "the BCU was written";
  }
}

// The shipped firmware downloads with CR LF, LF or CR alone as line ends, and each gives the device the same bytes.
TEST_F(FirmwareFileTest, ShippedFirmwareDownloadsWithAnyLineEnds) {
  const std::vector<std::string> good = shippedLines();
  std::vector<std::uint8_t> first;
  for (const char* end : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(end)));
    startAtOldFirmware();
    writeFirmware(joined(good, end));
    const std::size_t shown = prompt.count();
    EXPECT_TRUE(download("", x19(sampleImage())));
    EXPECT_EQ(prompt.count(), shown);
    const std::vector<std::uint8_t> bytes = firmwareBytes();
    for (std::uint32_t i = 0; i < 0x40; ++i)
      ASSERT_EQ(bytes[i], static_cast<std::uint8_t>((0x8400 + (i & ~15u)) + (i & 15u) * 7)) << i;
    if (first.empty()) first = bytes;
    EXPECT_TRUE(bytes == first) << "the firmware area differs from the one written from CR LF lines";
    EXPECT_EQ(differences(sampleImage()), "");
  }
}

}  // namespace
}  // namespace qorload::test
