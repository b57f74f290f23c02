// A key's 3-byte lock entry becomes its lock behaviour record and, when the
// key can be locked, its lock object.
#include <gtest/gtest.h>

#include <map>

#include "RecoFixture.h"
#include "RecordTypes.h"

namespace qorreco::test {
namespace {

// Patches the 3-byte lock entry of key 1, reconstructs a device with four keys and checks the lock
// record, the report and whether a lock object exists. The number of keys matters because an entry
// can refer to other keys, and such a reference is valid only up to the last one.
struct LockCase {
  const char* name;
  std::vector<std::uint8_t> entry;  // of key 1, on a device with 4 keys
  std::map<std::string, int> columns;
  std::vector<std::string> lines;
  bool lockObject;
};

// Key references are stored from zero: 3 means key 4, the last valid one here, while 4, 5 and 15
// are replaced by key 1 and reported. Telegram codes are translated, not copied: 3 becomes 1, 2
// stays 2, and 1 becomes 0 without a line.
const LockCase kCases[] = {
    {"NotLockable", {0x00, 0x00, 0x00}, {{"Param3", 0}, {"Param6", 1}, {"Param8", 1}, {"Param10", 1}}, {}, false},
    {"LockableWithOne", {0xC0, 0x00, 0x00}, {{"Param3", 1}, {"Param4", 1}}, {}, true},
    {"TelegramCodes", {0x00, 0x30, 0x20}, {{"Param5", 1}, {"Param7", 2}}, {}, false},
    {"TelegramCodeOneIsNone", {0x00, 0x10, 0x10}, {{"Param5", 0}, {"Param7", 0}}, {}, false},
    {"KeyReferencesUpToTheLastKey",
     {0x23, 0x03, 0x02},
     {{"Param9", 1}, {"Param10", 4}, {"Param6", 4}, {"Param8", 3}},
     {},
     false},
    {"KeyReferencesBeyondTheKeys",
     {0x04, 0x0F, 0x05},
     {{"Param10", 1}, {"Param6", 1}, {"Param8", 1}},
     {"Sperrverhalten: Taste >>x<< beim Sperren = 1", "Sperrverhalten: Taste >>y<< beim Freigeben = 1",
      "Sperrverhalten: Taste >>z<< der Sperrfunktion = 1"},
     false},
};

class LockDecoder : public RecoFixture, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockDecoder, EntryBecomesLockBehaviour) {
  const LockCase& c = GetParam();
  QorImage image;
  image.set(image.lock() + 3, {c.entry[0], c.entry[1], c.entry[2]});
  ASSERT_TRUE(run(image, 4)) << errorText;
  TDatenStruktur* lock = first(ncQorSperrverhalten);
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->Name, "Sperrverhalten");
  EXPECT_EQ(lock->Parent, first(ncQorTaste)->Handle);
  for (const auto& [column, value] : c.columns) EXPECT_EQ(lock->intColumn(column), value) << column;
  EXPECT_EQ(lines(), c.lines);
  // Has to abort on a mismatch, since the block below dereferences the object.
  ASSERT_EQ(object(48) != nullptr, c.lockObject);
  if (c.lockObject) {
    EXPECT_EQ(object(48)->Parent, lock->Handle);
    EXPECT_EQ(object(48)->Param16, 2000);
    EXPECT_EQ(object(48)->Param1, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LockDecoder, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qorreco::test
