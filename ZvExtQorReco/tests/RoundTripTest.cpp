// A compiled device, its memory read back as the read-out saves it and
// reconstructed, compiles again to the same user bytes 0x8000-0x83FF, but for
// the bytes that the image does not carry back into the records.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "AtomicFile.h"
#include "CompilerFixture.h"
#include "QorDevice.h"
#include "RecoFixture.h"

namespace qorreco::test {
namespace {

struct RoundTripCase {
  int v7704;
  int keys;
  int betriebsart;
};

const RoundTripCase kCases[] = {{0, 9, T_DB_EnumQorRegler::baHeizenKuehlen},
                                {1, 10, T_DB_EnumQorRegler::baHeizenKuehlen},
                                {0, 9, T_DB_EnumQorRegler::baZweistufigesHeizen},
                                {1, 10, T_DB_EnumQorRegler::baZweistufigesKuehlen}};

class RoundTrip : public qorcomp::test::CompilerTest, public ::testing::WithParamInterface<RoundTripCase> {
 protected:
  void SetUp() override {
    setup.variant = GetParam().v7704 ? 7704 : 7700;
    setup.keyCount = GetParam().keys;
    CompilerTest::SetUp();
    qortest::QorDevice device(GetParam().v7704, GetParam().keys);
    // Every key kind (key 1 switching, so that object 0 is a key's), one key
    // with an LED status object, all keys lockable.
    for (int position = 1; position <= GetParam().keys; ++position) device.addKey(position, position % GetParam().keys);
    qortest::QorKey& schalter = *device.keys[0];
    ASSERT_TRUE(qortest::GridView(*schalter.taste).choose(8, T_DB_EnumQorFunktionBasis::slLedStatusobjekt));
    ASSERT_TRUE(qortest::GridView(*schalter.sperrverhalten).choose(1, 1));
    ASSERT_TRUE(qortest::GridView(*device.root).choose(19, 1));
    ASSERT_TRUE(qortest::GridView(*device.regler).choose(0, GetParam().betriebsart));
    device.copyRecords(records);
    // The device's objects 0 to 2 (keys 1 to 3) as the device instance keeps them.
    qorcomp::test::addObjectRecord(records, 0, 1, true, true, false, true, true);
    qorcomp::test::addObjectRecord(records, 1, 2, false, true, true, false, true);
    qorcomp::test::addObjectRecord(records, 2, 4, true, false, true, true, false);
  }

  std::vector<int> userBytes() {
    const auto all = imageBytes("UserSoftware", 0x8000, 0xEE7F);
    return {all.begin(), all.begin() + 0x400};
  }

  // The image the read-out saves of a device that holds the compiled bytes.
  QorImage readOutImage() {
    QorImage image(GetParam().v7704 != 0);
    const auto user = userBytes();
    for (std::size_t i = 0; i < user.size(); ++i) image.user[i] = user[i] < 0 ? 0xFF : user[i];
    const auto bcu = imageBytes("BcuSoftware", kBcuFirst, kBcuLast);
    for (std::size_t i = 0; i < bcu.size(); ++i) image.bcu[i] = bcu[i] < 0 ? 0xFF : bcu[i];
    // The device keeps the firmware version high byte first; the read-out's section holds it swapped.
    const auto firmware = imageBytes("UserFirmware", 0xED5A, 0xED5B);
    image.firmwareSection = 0;
    if (firmware.size() == 2 && firmware[0] >= 0 && firmware[1] >= 0)
      image.firmwareSection = static_cast<std::uint16_t>(firmware[1] | (firmware[0] << 8));
    return image;
  }
};

// The controller bytes a reconstruction does not give back, with the reason:
// the decoders read a value only where the operating mode or the stages use
// it, and the compiler writes the model's value there whatever the mode.
std::map<std::uint32_t, const char*> notReadBack(bool v7704, int mode) {
  const std::uint32_t c = (v7704 ? qormemory::kWindows7704 : qormemory::kWindows7700).reglerParameter.first;
  std::map<std::uint32_t, const char*> bytes;
  for (std::uint32_t b : {24u, 25u, 26u})
    bytes[c + b] = "PWM cycle and its limits: read only for a switching PI (PWM) stage, the limits from firmware 2.01";
  const bool heizen = mode == 1 || mode == 3 || mode == 4;
  const bool kuehlen = mode == 2 || mode == 3 || mode == 5;
  if (!heizen)
    for (std::uint32_t b : {9u, 11u, 13u}) bytes[c + b] = "heating set points: read only in modes that heat";
  if (!kuehlen)
    for (std::uint32_t b : {10u, 12u, 14u}) bytes[c + b] = "cooling set points: read only in modes that cool";
  if (mode != 3) bytes[c + 15] = "dead zone: read only for heating and cooling";
  if (mode != 4 && mode != 5) bytes[c + 16] = "stage distance: read only for two stages";
  return bytes;
}

TEST_P(RoundTrip, ReconstructionCompilesToTheSameUserBytes) {
  ASSERT_TRUE(compile(static_cast<std::uint8_t>(GetParam().v7704)));
  const std::vector<int> before = userBytes();
  ASSERT_EQ(before.size(), 0x400u);

  const std::string dir = ::testing::TempDir() + "/qorreco-roundtrip";
  std::filesystem::create_directories(dir);
  const std::string file = dir + "/device.x19";
  platform::writeFileAtomically(file, readOutImage().x19());
  TRecoQor reco(file, GetParam().v7704 != 0);
  TMemoryStream db;
  AnsiString error;
  ASSERT_TRUE(reco.RecoDeviceImage(&db, false, "", "Qor", "1", GetParam().keys, {}, error)) << error;
  std::filesystem::remove_all(dir);

  // The records as the device instance imports them: the lines of the DB block.
  const std::string text = db.str();
  const auto begin = text.find("<DB>\r\n") + 6;
  TMemoryStream lines;
  lines.assign(text.substr(begin, text.find("</DB>") - begin));
  records.LoadFromStream(&lines);
  stream.Clear();
  associations.clear();
  ASSERT_TRUE(compile(static_cast<std::uint8_t>(GetParam().v7704))) << ::testing::PrintToString(errorReports());
  const std::vector<int> after = userBytes();
  ASSERT_EQ(after.size(), 0x400u);
  const auto skipped = notReadBack(GetParam().v7704 != 0, GetParam().betriebsart);
  std::vector<std::string> differences;
  for (std::uint32_t i = 0; i < 0x400; ++i) {
    if (before[i] == after[i] || skipped.count(0x8000 + i)) continue;
    char line[64];
    std::snprintf(line, sizeof line, "%04X: %02X -> %02X", 0x8000 + i, before[i] & 0xFF, after[i] & 0xFF);
    differences.push_back(line);
  }
  EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);
}

INSTANTIATE_TEST_SUITE_P(Devices, RoundTrip, ::testing::ValuesIn(kCases), [](const auto& info) {
  return std::string(info.param.v7704 ? "V7704_" : "V7700_") + std::to_string(info.param.betriebsart);
});

}  // namespace
}  // namespace qorreco::test
