// The communication object table: the count from ETS2, the profile's entry
// per object number, the flags and type code of configured objects, and the
// errors of a missing or short entry and of a count the table cannot hold.
#include <gtest/gtest.h>

#include "CompilerFixture.h"
#include "Ets2Codes.h"
#include "TCompiler.h"
#include "TObjektDescriptor.h"

namespace qorcomp::test {
namespace {

// The five flags in the order of the record's Bool3 to Bool7, and the byte expected from them.
struct FlagCase {
  bool status, comm, read, transmit, write;
  std::uint8_t flags;
};

// The base value is 0x03, and each flag adds one bit: status 0x80, transmit 0x40, write 0x10, read
// 0x08, communication 0x04. Together they give 0xDF; bit 0x20 stays clear although Bool8 is set in
// each case.
TEST(ObjectFlagsTest, EachFlagHasItsBitAndThePriorityIsLow) {
  const FlagCase cases[] = {
      {false, false, false, false, false, 0x03}, {true, false, false, false, false, 0x83},
      {false, true, false, false, false, 0x07},  {false, false, true, false, false, 0x0B},
      {false, false, false, true, false, 0x43},  {false, false, false, false, true, 0x13},
      {true, true, true, true, true, 0xDF},
  };
  for (const auto& c : cases) {
    TDatenStruktur r;
    r.Bool3 = c.status, r.Bool4 = c.comm, r.Bool5 = c.read, r.Bool6 = c.transmit, r.Bool7 = c.write;
    r.Bool8 = true;  // the update flag is not the device's
    TObjektDescriptor d(nullptr, nullptr, nullptr, r);
    EXPECT_EQ(d.FlagByte(), c.flags) << c.status << c.comm << c.read << c.transmit << c.write;
  }
}

TEST(ObjectFlagsTest, TypeCodeIsTheValueTypeCountedFromZero) {
  // The code is the low byte of Param8 - 1: 0 wraps to 0xFF, 0x101 gives 0x100 and so 0x00, and -1
  // gives 0xFE. Naming std::pair once is enough, as the list's element type is deduced from the
  // first entry.
  for (auto [param8, code] : {std::pair{1, 0x00}, {0, 0xFF}, {8, 0x07}, {0x101, 0x00}, {-1, 0xFE}}) {
    TDatenStruktur r;
    r.Param4 = 3;
    r.Param8 = param8;
    TObjektDescriptor d(nullptr, nullptr, nullptr, r);
    d.Einlesen();
    EXPECT_EQ(d.Nummer(), 3);
    EXPECT_EQ(d.TypCode(), code) << param8;
  }
}

using ObjectTableTest = CompilerTest;

// Pads the expected bytes with the fill value 0xFF up to the window's size; a list longer than
// size would be cut.
std::vector<int> filled(std::vector<int> bytes, std::size_t size) {
  bytes.resize(size, 0xFF);
  return bytes;
}

TEST_F(ObjectTableTest, NoObjectsGiveACountOfZeroAndFill) {
  DeviceSetup s;
  s.objectCount = 0;
  s.links.clear();
  startDevice(s);
  ASSERT_TRUE(compile(0));
  // The window 0x8003 to 0x8153 has 337 bytes: one for the count and 4 for each of 84 possible
  // objects. With no objects the count byte is still written.
  EXPECT_EQ(imageBytes("UserSoftware", 0x8003, 0x8153), filled({0x00}, 337));
}

TEST_F(ObjectTableTest, ProfileEntriesParseLikeTheirFormatAndTheFirstRecordOfANumberDecides) {
  DeviceSetup s;
  // Digits without a gap are split after two, so 0A0B gives two bytes; blanks and tabs are
  // skipped, one digit is enough, and a fifth value is ignored.
  s.profile = defaultProfile(0) + "Objekt0=0A0B 0C 0D\r\nObjekt1=  a\t b c d\r\nObjekt2=1 2 3 4 5\r\n";
  startDevice(s);
  addObjectRecord(records, 1, 3, false, true, false, false, false);
  addObjectRecord(records, 1, 5, true, true, true, true, true);  // same number: not used
  addObjectRecord(records, 7, 1, true, true, true, true, true);  // no such object: not written
  ASSERT_TRUE(compile(0));
  // Object 1 keeps 0x0A and 0x0B from its profile entry, but its record replaces the last two
  // bytes: 0x07 for the communication flag alone and 0x02 for value type 3. Objects 0 and 2 have
  // no record and keep all four profile bytes.
  EXPECT_EQ(imageBytes("UserSoftware", 0x8003, 0x8153),
            filled({0x03, 0x0A, 0x0B, 0x0C, 0x0D, 0x0A, 0x0B, 0x07, 0x02, 0x01, 0x02, 0x03, 0x04}, 337));
}

struct ProfileErrorCase {
  const char* entries;
  const char* report;
};

// An absent key has its own message, while a key with an empty value counts as 0 of 4. Reading
// stops at the first text that is no hex digit, so "1 2 3 x" yields three values.
TEST_F(ObjectTableTest, MissingOrShortEntriesAreReported) {
  const ProfileErrorCase cases[] = {
      {"Objekt0=1 2 3 4\r\nObjekt2=1 2 3 4\r\n",
       "TObjektTabelle::Einlesen-Error | keine Daten f\xFCr Objekt-1\nFile: ObjektTabelle\nLine: 69\n"},
      {"Objekt0=1 2 3 4\r\nObjekt1=1 2 3\r\nObjekt2=1 2 3 4\r\n",
       "TObjektTabelle::Einlesen-Error | nur 3 von 4 Daten f\xFCr Objekt-1\nFile: ObjektTabelle\nLine: 75\n"},
      {"Objekt0=1 2 3 4\r\nObjekt1=1 2 3 x\r\nObjekt2=1 2 3 4\r\n",
       "TObjektTabelle::Einlesen-Error | nur 3 von 4 Daten f\xFCr Objekt-1\nFile: ObjektTabelle\nLine: 75\n"},
      {"Objekt0=1 2 3 4\r\nObjekt1=\r\nObjekt2=1 2 3 4\r\n",
       "TObjektTabelle::Einlesen-Error | nur 0 von 4 Daten f\xFCr Objekt-1\nFile: ObjektTabelle\nLine: 75\n"},
  };
  for (const auto& c : cases) {
    DeviceSetup s;
    s.profile = defaultProfile(0) + c.entries;
    startDevice(s);
    EXPECT_FALSE(compile(0));
    EXPECT_EQ(errorReports(), std::vector<std::string>{c.report});
    // The error comes before any output, so no partial image is left in the stream.
    EXPECT_TRUE(stream.str().empty());
  }
}

TEST_F(ObjectTableTest, UnreadableDeviceObjectsAreAnErrorNotAnEmptyTable) {
  // The failed call must not be taken for a count of 0, which would compile without complaint into
  // an empty table.
  inject({ets2sim::FaultKind::Result, DAL_ERR, FKT_DalGetDeviceObjectData});
  EXPECT_FALSE(compile(0));
  EXPECT_EQ(errorReports(), std::vector<std::string>{"TObjektTabelle::Einlesen-Error | "
                                                     "EtsDeviceParam->GetMaxObjectNumber()\nFile: ObjektTabelle\nLine: "
                                                     "60\n"});
}

struct CountCase {
  int variant;
  int objects;
  bool fits;
};

// The limits follow from the windows: 1 + 4 * 84 = 337 bytes up to 0x8153 and 1 + 4 * 96 = 385
// bytes up to 0x8183. One more object would need 4 bytes that belong to the next area.
TEST_F(ObjectTableTest, TheCountMustFitTheVariantsTable) {
  for (const auto& c :
       {CountCase{7700, 84, true}, CountCase{7700, 85, false}, CountCase{7704, 96, true}, CountCase{7704, 97, false}}) {
    DeviceSetup s;
    s.objectCount = c.objects;
    s.links.clear();
    startDevice(s);
    const std::uint8_t variant = c.variant == 7704 ? 1 : 0;
    EXPECT_EQ(compile(variant), c.fits) << c.objects;
    if (c.fits) {
      const std::uint32_t end = c.variant == 7704 ? 0x8183 : 0x8153;
      const auto table = imageBytes("UserSoftware", 0x8003, end);
      ASSERT_EQ(table.size(), 1u + 4u * c.objects) << "the table fills its window exactly";
      EXPECT_EQ(table[0], c.objects);
      // The last entry shows that the table is complete to its end: with 84 objects it is 0x63,
      // 0x73, 0x83, 0x93.
      EXPECT_EQ(std::vector<int>(table.end() - 4, table.end()),
                (std::vector<int>{(0x10 + c.objects - 1) & 0xFF, (0x20 + c.objects - 1) & 0xFF,
                                  (0x30 + c.objects - 1) & 0xFF, (0x40 + c.objects - 1) & 0xFF}));
    } else {
      const std::string limit = c.variant == 7704 ? "96" : "84";
      EXPECT_EQ(errorReports(),
                std::vector<std::string>{"TObjektTabelle::Einlesen-Error | Objektanzahl " + std::to_string(c.objects) +
                                         " liegt nicht im Bereich 0.." + limit + "\nFile: ObjektTabelle\nLine: 63\n"});
    }
  }
}

}  // namespace
}  // namespace qorcomp::test
