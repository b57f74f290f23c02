#pragma once
// A Qor device image built byte by byte in a test, written as the x19 file
// the read-out saves, and reconstructed by the driver; the records, the
// defaulted-parameter lines and the boxes are at hand for the checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Cp1252.h"
#include "ErrorBox.h"
#include "Prompt.h"
#include "QorMemoryMap.h"
#include "SRecordLine.h"
#include "TCdiHexData.h"
#include "TMemoryStream.h"
#include "TMivoDatenbank.h"
#include "TRecoErrors.h"
#include "TRecoQor.h"

namespace qorreco::test {

// BCU window of the read-out.
inline constexpr std::uint32_t kBcuFirst = 0x116;
inline constexpr std::uint32_t kBcuLast = 0x1F8;
// The controller's operating mode after reset, bits 5 to 7 (7704 only).
inline constexpr std::uint32_t kBetriebsmodusNachReset7704 = 0x83E6;

struct QorImage {
  bool v7704 = false;
  std::vector<std::uint8_t> user = std::vector<std::uint8_t>(qormemory::kUserImage.size(), 0);
  std::vector<std::uint8_t> bcu = std::vector<std::uint8_t>(kBcuLast - kBcuFirst + 1, 0);
  // The two section bytes, 0xED5A the low byte: the read-out writes the
  // section always, 0 for a device that reported no firmware id.
  std::optional<std::uint16_t> firmwareSection = 0;
  bool withBcu = true;
  // The user memory's copy of the group-address table's length (0x8002)
  // follows the BCU's when the image is written, as the compiler writes it;
  // a test that spoils the copy turns this off and sets the byte itself.
  bool copyLength = true;
  // The sections as the read-out writes them (S-records of 16 bytes after an
  // S0, an S9 last); otherwise as Intel-HEX, which the reader takes too.
  bool readOutForm = false;

  // Every key without a function, a group-address table that holds the
  // device's own address alone, an object table that counts every object of
  // the variant (as the compiler counts them) and, in the 7704 variant, the
  // controller's operating mode after reset (written for every controller
  // mode) set, so that a fresh image decodes without a defaulted line.
  explicit QorImage(bool variant7704 = false) : v7704(variant7704) {
    for (int key = 1; key <= 16; ++key) at(windows().tastenFunktionen.first + 6 * (key - 1)) = 0xFF;
    at(kBcuFirst) = 1;
    at(objects()) = static_cast<std::uint8_t>(objectCount());
    if (v7704) at(kBetriebsmodusNachReset7704) = 2 << 5;
  }
  const qormemory::UserWindows& windows() const { return v7704 ? qormemory::kWindows7704 : qormemory::kWindows7700; }
  std::uint8_t& at(std::uint32_t address) {
    if (address >= kBcuFirst && address <= kBcuLast) return bcu.at(address - kBcuFirst);
    return user.at(address - qormemory::kUserImage.first);
  }
  void set(std::uint32_t address, std::initializer_list<std::uint8_t> bytes) {
    for (auto b : bytes) at(address++) = b;
  }
  std::uint32_t system() const { return windows().allgemeineParameter.first; }
  std::uint32_t lock() const { return windows().tastenSperren.first; }
  std::uint32_t keyEntry(int key) const { return windows().tastenFunktionen.first + 6 * (key - 1); }
  std::uint32_t controller() const { return windows().reglerParameter.first; }
  std::uint32_t objects() const { return windows().objektTabelle.first; }
  // The most objects the variant's table holds.
  unsigned objectCount() const { return v7704 ? 96 : 84; }
  std::uint32_t links() const { return windows().verbindungsTabelle.first; }

  static void section(TMemoryStream& out, const char* name, std::uint32_t first, const std::vector<std::uint8_t>& b) {
    TCdiHexData buffer(first, first + static_cast<std::uint32_t>(b.size()) - 1, 0, 0xFF, 0);
    for (std::size_t i = 0; i < b.size(); ++i) buffer.Insert(first + static_cast<std::uint32_t>(i), b[i]);
    buffer.Write(&out, name, "SX ");
  }
  static void readOutSection(TMemoryStream& out, const char* name, std::uint32_t first,
                             const std::vector<std::uint8_t>& b) {
    std::string text = std::string("<") + name + ">\r\nSX \r\nS0030000FC\r\n";
    for (std::size_t i = 0; i < b.size(); i += 16) {
      AnsiString line;
      srecord::writeLine(line, "S1", static_cast<std::uint16_t>(first + i), b.data() + i,
                         std::min<std::size_t>(16, b.size() - i));
      text += line;
    }
    text += std::string("S9030000FC\r\n</") + name + ">\r\n";
    out.WriteBuffer(text.data(), static_cast<int>(text.size()));
  }
  std::string x19() const {
    TMemoryStream out;
    const auto section = readOutForm ? &QorImage::readOutSection : &QorImage::section;
    std::vector<std::uint8_t> userBytes = user;
    if (copyLength) userBytes.at(qormemory::kUserGroupAddressTableSize - qormemory::kUserImage.first) = bcu.at(0);
    section(out, "UserSoftware", qormemory::kUserImage.first, userBytes);
    if (withBcu) section(out, "BcuSoftware", kBcuFirst, bcu);
    if (firmwareSection)
      section(out, "FirmwareId", qormemory::kFirmwareVersion,
              {static_cast<std::uint8_t>(*firmwareSection & 0xFF), static_cast<std::uint8_t>(*firmwareSection >> 8)});
    return out.str();
  }
};

class RecoFixture : public ::testing::Test {
 protected:
  platform::ScriptedPrompt prompt;
  platform::PromptScope promptScope{prompt};
  platform::RecordingErrorBox detailBox;
  platform::ErrorBoxScope detailScope{detailBox};
  std::string dir;
  std::unique_ptr<TRecoQor> reco;
  TMemoryStream output;
  AnsiString errorText;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '-';
    dir = (std::filesystem::path(::testing::TempDir()) / ("qorreco-" + name)).string();
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string write(const QorImage& image, const std::string& name = "image.x19") {
    const std::string path = dir + "/" + name;
    platform::writeFileAtomically(path, image.x19());
    return path;
  }
  bool run(const QorImage& image, int keys = 4, std::multimap<int, tagRecEtsDbObjectData> ets = {}) {
    reco = std::make_unique<TRecoQor>(write(image), image.v7704);
    return reco->RecoDeviceImage(&output, false, "", "Qor", "1.0", keys, std::move(ets), errorText);
  }
  TMivoDatenbank& db() { return reco->Datenbank(); }
  // The defaulted-parameter lines, as UTF-8.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& line : reco->Errors().Lines().items()) out.push_back(platform::cp1252ToUtf8(line));
    return out;
  }

  // The first record of the type, or the record Next steps from it.
  TDatenStruktur* first(int typ, int next = 0) {
    TDatenStruktur* record = db().Find("Typ", typ);
    for (int i = 0; record && i < next; ++i) record = db().GetByHandle(record->Next);
    return record;
  }
  // The object record of the object number, null when none was made.
  TDatenStruktur* object(int number) {
    std::list<TDatenStruktur*> list;
    db().Filter("Typ", 806, list);
    for (auto* r : list)
      if (r->Param4 == number) return r;
    return nullptr;
  }
  std::vector<int> objectNumbers() {
    std::list<TDatenStruktur*> list;
    db().Filter("Typ", 806, list);
    std::vector<int> numbers;
    for (auto* r : list) numbers.push_back(r->Param4);
    return numbers;
  }
};

}  // namespace qorreco::test
