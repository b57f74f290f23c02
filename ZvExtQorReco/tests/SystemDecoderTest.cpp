// The device root, its continuation records and the device's own objects are
// rebuilt from the system parameters and the all-keys lock entry.
#include <gtest/gtest.h>

#include "RecoFixture.h"
#include "RecordTypes.h"

namespace qorreco::test {
namespace {

// The values double as the index handed to first(ncQorSytem, ...): 0 is the root, 1 and 2 its
// continuation records in chain order, so reordering them would aim the cases at the wrong record.
enum Rec { R, C1, C2 };

// One byte laid over a fresh image, and the one column that has to show its effect.
struct SystemCase {
  const char* name;
  bool v7704;
  // The 0x100 bias lets one field address two blocks: 0x102 means byte 2 of the lock entry, while
  // 13 means byte 13 of the system block.
  std::uint32_t offset;  // from the system block, or 0x100 + n for byte n of the all-keys lock entry
  std::uint8_t byte;
  Rec record;
  const char* column;
  int value;
  // Null also claims something: the run must then report no defaulted line at all.
  const char* line;  // the one defaulted line, or null
};

// Kept and defaulted cases come in pairs around the edge of a field's range. The top three bits of
// byte 3 hold the LCD illumination: 6 << 5 comes back as 6, while 0xE0 holds 7 and is replaced by
// 0 with a line. Key references are stored from zero, so 0x03 becomes key 4. LedDurationKept and
// LedDurationDefaulted both end at 2, from raw values 2 and 3, and differ only in the line.
const SystemCase kCases[] = {
    {"OperatingLed", false, 5, 0x04, C1, "Param9", 1, nullptr},
    {"DateTimeRequest", false, 5, 0x01, C1, "Param7", 1, nullptr},
    {"DateTimeWith", false, 5, 0x02, C1, "Param8", 1, nullptr},
    {"LedDurationKept", false, 5, 0x20, R, "Param16", 2, nullptr},
    {"LedDurationDefaulted", false, 5, 0x30, R, "Param16", 2, "Qor: Leuchtdauer Betätigungsanzeige = 3s"},
    {"LcdIlluminationKept", false, 3, 6 << 5, R, "Param12", 6, nullptr},
    {"LcdIlluminationDefaulted", false, 3, 0xE0, R, "Param12", 0, "Qor: LCD-Beleuchtung = immer aus"},
    {"LcdDurationTen", false, 4, 10, R, "Param13", 10, nullptr},
    {"LcdDurationDefaulted", false, 4, 11, R, "Param13", 3, "Qor: Dauer LCD-Beleuchtung = 1 min"},
    {"LcdWith", false, 4, 0x40, C1, "Param6", 1, nullptr},
    {"FirstLevelDisplay7700", false, 2, 0x03, R, "Param10", 3, nullptr},
    {"SecondLevelFirstDisplay", false, 2, 0x0C, R, "Param11", 3, nullptr},
    {"AutoReturnOn", false, 6, 0x01, C1, "Param10", 1, nullptr},
    {"AutoReturnTime", false, 6, 4 << 1, R, "Param15", 4, nullptr},
    {"AutoReturnTimeDefaulted", false, 6, 5 << 1, R, "Param15", 2,
     "Qor: Automatischer Wechsel in erste Bedienebene = 30 s"},
    {"StoreAfterAuto", false, 6, 0x10, C1, "Param11", 1, nullptr},
    {"SecondLevel", false, 6, 0x20, C1, "Param12", 1, nullptr},
    {"StoreAfterManual", false, 6, 0x40, C1, "Param13", 1, nullptr},
    {"DisplayCount7704", true, 8, 0x0F, C2, "Param1", 15, nullptr},
    {"FirstDisplay7704", true, 9, 0x04, R, "Param10", 4, nullptr},
    {"FirstDisplayDefaulted", true, 9, 0x05, R, "Param10", 2, "Qor: 1. Anzeige = Soll - Temperatur"},
    {"SecondDisplayDefaulted", true, 9, 0x90, C2, "Param2", 2, "Qor: 2. Anzeige = Soll - Temperatur"},
    {"FifthDisplay", true, 11, 0x03, C2, "Param5", 3, nullptr},
    {"DisplayChangeTime", true, 12, 0x0A, C2, "Param11", 10, nullptr},
    {"ExternalFormat", true, 13, 0x01, C2, "Param6", 1, nullptr},
    {"ExternalSign", true, 13, 0x02, C2, "Param9", 1, nullptr},
    {"ExternalUnitDefaulted", true, 13, 3 << 2, C2, "Param8", 0, "Qor: Einheit für externer Wert = keine"},
    {"LockAllKeys", false, 0x100, 0x80, C1, "Param14", 1, nullptr},
    {"LockPolarity", false, 0x100, 0x40, R, "Param17", 1, nullptr},
    {"LockedBehaviour", false, 0x100, 0x20, C1, "Param15", 1, nullptr},
    {"KeyZLast", false, 0x100, 0x03, R, "Param9", 4, nullptr},
    {"KeyZBeyondKeys", false, 0x100, 0x04, R, "Param9", 1, "Qor: Taste >>z<< der Sperrfunktion = 1"},
    {"LockTelegramPressed", false, 0x101, 0x30, R, "Param18", 1, nullptr},
    {"LockTelegramOneIsNone", false, 0x101, 0x10, R, "Param18", 0, nullptr},
    {"LockTelegramReleased", false, 0x101, 0x20, R, "Param18", 2, nullptr},
    {"KeyXBeyondKeys", false, 0x101, 0x04, R, "Param7", 1, "Qor: Taste >>x<< beim Sperren = 1"},
    {"ReleaseTelegram", false, 0x102, 0x30, R, "Param19", 1, nullptr},
    {"KeyY", false, 0x102, 0x02, R, "Param8", 3, nullptr},
};

class SystemDecoder : public RecoFixture, public ::testing::WithParamInterface<SystemCase> {};

TEST_P(SystemDecoder, ByteBecomesColumn) {
  const SystemCase& c = GetParam();
  QorImage image(c.v7704);
  // Added to what the fresh image holds: the 7704's byte 13 shares its top
  // bits with the controller's operating mode after reset.
  image.at(c.offset >= 0x100 ? image.lock() + (c.offset - 0x100) : image.system() + c.offset) |= c.byte;
  // The key count is left to the fixture's default here; the KeyX and KeyZ cases depend on it,
  // since 0x04 would be key 5 and has to fall back to 1.
  ASSERT_TRUE(run(image)) << errorText;
  TDatenStruktur* record = first(ncQorSytem, c.record);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->intColumn(c.column), c.value);
  // The whole list is compared, so a second value defaulted by the same byte fails the case too.
  if (c.line)
    EXPECT_EQ(lines(), std::vector<std::string>{c.line});
  else
    EXPECT_TRUE(lines().empty()) << lines().front();
}

INSTANTIATE_TEST_SUITE_P(Cases, SystemDecoder, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecoFixture, SystemRecordsChainFromTheRoot) {
  // The second argument is the number of keys, which turns up again in Param16 of the first
  // continuation record.
  ASSERT_TRUE(run(QorImage(true), 4));
  TDatenStruktur* root = first(ncQorSytem);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Handle, 1);
  EXPECT_EQ(root->System, 1);
  EXPECT_EQ(root->Name, "Qor");
  EXPECT_TRUE(root->Bool5);
  // Next holds a handle, not a position, so the chain is followed by looking each handle up; 0
  // ends it.
  TDatenStruktur* c1 = db().GetByHandle(root->Next);
  TDatenStruktur* c2 = db().GetByHandle(c1->Next);
  EXPECT_EQ(c1->Name, "Next from Qor 1");
  EXPECT_EQ(c2->Name, "Next from Qor 1(QOR7704)");
  EXPECT_EQ(c1->Param16, 4);
  EXPECT_EQ(c2->Next, 0);
  // Continuation records hang below the root, whose handle is 1, and not below the record before
  // them.
  EXPECT_EQ(c2->Parent, 1);
}

TEST_F(RecoFixture, Variant7700RootChainHasAnEmptyThirdRecord) {
  QorImage image(false);
  // Bytes that the 7704 reads as its displays and external value stay out of a 7700's records.
  for (std::uint32_t k = 8; k <= 13; ++k) image.at(image.system() + k) = 0xFF;
  // The variant comes from the image, so the 0xFF bytes are present but have to be ignored.
  ASSERT_TRUE(run(image, 4));
  TDatenStruktur* c2 = first(ncQorSytem, 2);
  ASSERT_NE(c2, nullptr);
  EXPECT_EQ(first(ncQorSytem, 1)->Next, c2->Handle);
  EXPECT_EQ(c2->Name, "Next from Qor 1(QOR7704)");
  EXPECT_EQ(c2->Next, 0);
  for (int p :
       {c2->Param1, c2->Param2, c2->Param3, c2->Param4, c2->Param5, c2->Param6, c2->Param8, c2->Param9, c2->Param11})
    EXPECT_EQ(p, 0);
  // The columns alone would not show every leak: 0xFF in byte 13 includes 3 << 2, which a 7704
  // turns into Param8 = 0 plus a defaulted line. Only the line would give that away.
  EXPECT_TRUE(lines().empty()) << ::testing::PrintToString(lines());
}

struct ObjectCase {
  const char* name;
  bool v7704;
  std::vector<std::pair<std::uint32_t, std::uint8_t>> systemBytes;  // offset in the system block
  // Byte 0 of the all-keys lock entry; bit 0x80 locks all keys and brings in object 64.
  std::uint8_t lockEntry;
  // The complete list in the order objectNumbers() gives, so a surplus object fails as well as a
  // lacking one.
  std::vector<int> objects;
};

// Objects 80 and 81 appear in each row as the base; the others depend on a setting. For the LCD
// mode in the top bits of byte 3, 4 and 5 add object 82 but 1 does not. The last row sets the
// display value 4 that yields object 92 on a 7704, and expects a 7700 to ignore it.
const ObjectCase kObjectCases[] = {
    {"Always80And81", false, {}, 0, {80, 81}},
    {"AllKeysLocked", false, {}, 0x80, {64, 80, 81}},
    {"LcdBySwitchObject", false, {{3, 4 << 5}}, 0, {80, 81, 82}},
    {"LcdByKeyOrObject", false, {{3, 5 << 5}}, 0, {80, 81, 82}},
    {"LcdAlwaysOn", false, {{3, 1 << 5}}, 0, {80, 81}},
    {"DateTime", false, {{5, 1}}, 0, {80, 81, 83}},
    {"ExternalValueOnThirdDisplay", true, {{10, 0x04}}, 0, {80, 81, 92}},
    {"ExternalOnFirstDisplay7700NeverMakes92", false, {{9, 0x04}}, 0, {80, 81}},
};

class SystemObjects : public RecoFixture, public ::testing::WithParamInterface<ObjectCase> {};

TEST_P(SystemObjects, ObjectsFollowTheirParameters) {
  const ObjectCase& c = GetParam();
  QorImage image(c.v7704);
  // Assigned rather than or-ed in, so whatever the fresh image holds in that byte is replaced.
  for (auto [offset, byte] : c.systemBytes) image.at(image.system() + offset) = byte;
  image.at(image.lock()) = c.lockEntry;
  ASSERT_TRUE(run(image)) << errorText;
  EXPECT_EQ(objectNumbers(), c.objects);
  for (int number : c.objects) EXPECT_EQ(object(number)->Parent, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SystemObjects, ::testing::ValuesIn(kObjectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecoFixture, ExternalValueObjectTakesItsFormat) {
  QorImage image(true);
  // Display value 4 in byte 10 makes object 92 exist; bit 0 of byte 13 then selects the format its
  // columns are checked for.
  image.at(image.system() + 10) = 0x04;
  image.at(image.system() + 13) = 0x01;
  ASSERT_TRUE(run(image));
  ASSERT_NE(object(92), nullptr);
  EXPECT_EQ(object(92)->Param16, 9000);
  EXPECT_EQ(object(92)->Param17, 2);
  EXPECT_EQ(object(92)->Param1, -4);
}

TEST_F(RecoFixture, NoKeysSendsEveryKeyReferenceToOne) {
  // With no keys even the lowest reference, key 1, is out of range, so all three are defaulted.
  ASSERT_TRUE(run(QorImage(false), 0));
  // The lines come in the order x, y, z, although z sits in byte 0 of the lock entry and x and y
  // in bytes 1 and 2. The parentheses keep the macro from splitting the list at its commas.
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"Qor: Taste >>x<< beim Sperren = 1", "Qor: Taste >>y<< beim Freigeben = 1",
                                      "Qor: Taste >>z<< der Sperrfunktion = 1"}));
  EXPECT_EQ(db().Find("Typ", ncQorTaste), nullptr);
}

}  // namespace
}  // namespace qorreco::test
