// The communication tables of an image (group addresses, associations,
// object descriptors) become object records with their group-address links,
// continuation records and internal group-address records.
#include <gtest/gtest.h>

#include <vector>

#include "Cp1252.h"
#include "RecoTestSupport.h"
#include "RecordTypes.h"
#include "TMivoDatenbank.h"
#include "TRecoDataManagament.h"
#include "TRecoErrors.h"
#include "TRecoObjectManagement.h"

namespace {

// The Qor layout: object table at 0x8003 (count byte, 4-byte descriptors with
// the configuration byte at 2 and the type at 3), group-address table at
// 0x116, association table with a count byte and (index, object) entries.
class CommunicationTables : public recotest::BoxesFixture {
 protected:
  // One count byte and eight 4-byte descriptors make 33 bytes, so object numbers 0 to 7 exist and
  // 8 is the first without a descriptor.
  std::vector<std::uint8_t> objects = std::vector<std::uint8_t>(1 + 4 * 8, 0);
  std::vector<std::uint8_t> addresses{0};  // length byte, then the own address and the group addresses
  std::vector<std::uint8_t> links{0};
  // An entry holds gaNrSize index bytes followed by the object byte, hence entrySize 2. A test
  // that wants wider indexes changes both before build(), which passes them to the constructor.
  unsigned char gaNrSize = 1;
  unsigned char entrySize = 2;
  // The declaration order matters: the blocks point into the streams, and tables gets pointers to
  // the blocks, db and errors. Destruction runs in reverse, so each user goes before what it
  // points to.
  TMemoryStream objectStream, addressStream, linkStream;
  std::unique_ptr<TRecoDataManagament> objectBlock, addressBlock, linkBlock;
  TMivoDatenbank db;
  TRecoErrors errors;
  std::unique_ptr<TRecoObjectManagement> tables;

  // Number 2 lands at bytes 11 and 12: 1 for the count, 8 for two descriptors, then offsets 2 and
  // 3. Call it before build(), which hands the vector to the stream.
  void descriptor(int number, std::uint8_t configuration, std::uint8_t type) {
    objects[1 + 4 * number + 2] = configuration;
    objects[1 + 4 * number + 3] = type;
  }
  // The length byte counts the own address too, and addresses are stored high byte first: {0x0901}
  // becomes 02 11 01 09 01. Link index 1 therefore means the first address of the list.
  void groupAddresses(std::initializer_list<std::uint16_t> list) {
    addresses = {static_cast<std::uint8_t>(list.size() + 1), 0x11, 0x01};
    for (auto a : list) {
      addresses.push_back(static_cast<std::uint8_t>(a >> 8));
      addresses.push_back(static_cast<std::uint8_t>(a & 0xFF));
    }
  }
  // Appends a two-byte entry and raises the count in links[0], so the count stays right whatever
  // the number of calls. It fits gaNrSize 1; the wide-index test assigns links directly.
  void link(int index, int object) {
    links.push_back(static_cast<std::uint8_t>(index));
    links.push_back(static_cast<std::uint8_t>(object));
    ++links[0];
  }
  // The block's last address is inclusive: 33 bytes from 0x8003 end at 0x8023. The vector must
  // hold at least one byte, otherwise the end would lie before the start. The stream has to
  // outlive the returned block.
  static std::unique_ptr<TRecoDataManagament> block(TMemoryStream& stream, const std::vector<std::uint8_t>& bytes,
                                                    std::uint32_t first) {
    stream.assign(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return std::make_unique<TRecoDataManagament>(&stream, first, first + static_cast<std::uint32_t>(bytes.size()) - 1,
                                                 0, false);
  }
  // Turns the prepared vectors into blocks and creates the object under test, so descriptor(),
  // groupAddresses() and link() come first. The numbers after 0x8003 repeat the layout: count size
  // 1, descriptor size 4, configuration at 2, type at 3.
  TRecoObjectManagement& build() {
    objects[0] = 8;
    objectBlock = block(objectStream, objects, 0x8003);
    addressBlock = block(addressStream, addresses, 0x116);
    linkBlock = block(linkStream, links, 0x8154);
    tables =
        std::make_unique<TRecoObjectManagement>(objectBlock.get(), addressBlock.get(), linkBlock.get(), &db, &errors,
                                                0x8003, 1, 4, 2, 3, true, 0, 0, 0, 0, 0, false, 1, entrySize, gaNrSize);
    return *tables;
  }
  // Runs the record creation with fixed surroundings: 7 turns up as Parent and "Fkt" as String2.
  // value16 and value17 end in Param16 and Param17 unless they are -1. An empty name leaves room
  // for the ETS name.
  bool create(int number, int value16 = 100, int value17 = 1, AnsiString name = "") {
    return tables->CreateObjektDatensatz(number, 7, name, "Fkt", -1, 0, -1, value16, value17, 15, false,
                                         TEnumMemoryDirection{3}, false);
  }
  // Converts the collected lines from code page 1252 to UTF-8, so that tests can compare them with
  // plain literals.
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& l : errors.Lines().items()) out.push_back(platform::cp1252ToUtf8(l));
    return out;
  }
};

// The lists start filled to prove that they are emptied even when no entry matches, and the flag
// must still be true afterwards.
TEST_F(CommunicationTables, EmptyLinkTableLinksNothing) {
  groupAddresses({0x0901});
  build();
  bool flag = true;
  std::list<unsigned short> external{1}, internal{2};
  tables->GetObjektGroupAddresses(0, flag, external, internal);
  EXPECT_TRUE(external.empty());
  EXPECT_TRUE(internal.empty());
  EXPECT_TRUE(flag);
}

// Entries count from 1, so entry 2 is link(3, 5). The addresses of object 5 follow the order of
// the links, not of the table: index 2 gives 0x0902 before index 1 gives 0x0901. Bit 15 sends
// 0x8003 to the internal list.
TEST_F(CommunicationTables, EntriesReadIndexThenObject) {
  groupAddresses({0x0901, 0x0902, 0x8003});
  link(2, 5);
  link(3, 5);
  link(1, 5);
  link(1, 6);
  build();
  int object = -1, index = -1;
  bool direct = true;
  ASSERT_TRUE(tables->GetObjectNrAndLinkedGaNr(2, object, index, direct));
  EXPECT_EQ(object, 5);
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(direct);
  bool firstIntern = false;
  std::list<unsigned short> external, internal;
  tables->GetObjektGroupAddresses(5, firstIntern, external, internal);
  EXPECT_EQ(external, (std::list<unsigned short>{0x0902, 0x0901}));
  EXPECT_EQ(internal, (std::list<unsigned short>{0x8003}));
  EXPECT_FALSE(firstIntern);
}

// The flag depends on the first link of the object: index 1 leads to 0x8005, which has bit 15 set,
// so it becomes true although an external address follows.
TEST_F(CommunicationTables, InternalFirstMarksTheObject) {
  groupAddresses({0x8005, 0x0A01});
  link(1, 2);
  link(2, 2);
  build();
  bool firstIntern = false;
  std::list<unsigned short> external, internal;
  tables->GetObjektGroupAddresses(2, firstIntern, external, internal);
  EXPECT_TRUE(firstIntern);
  EXPECT_EQ(external.size(), 1u);
  EXPECT_EQ(internal.size(), 1u);
}

TEST_F(CommunicationTables, WideIndexWithBitFifteenIsTheAddressItself) {
  gaNrSize = 2;
  entrySize = 3;
  groupAddresses({0x0901});
  // One entry of three bytes: index 0x8005, high byte first, then object 4. With bit 15 set the
  // index is not looked up but taken as the internal address.
  links = {1, 0x80, 0x05, 4};
  build();
  bool firstIntern = false;
  std::list<unsigned short> external, internal;
  tables->GetObjektGroupAddresses(4, firstIntern, external, internal);
  EXPECT_EQ(internal, (std::list<unsigned short>{0x8005}));
  EXPECT_TRUE(external.empty());
}

// Index 0 would be the own address and index 2 would hit the appended 0x7777. Those bytes lie
// inside the block, so the limit has to come from the table's length byte. Each bad index costs
// one line, and the good link after them still counts.
TEST_F(CommunicationTables, IndexOutsideTheAddressTableIsSkippedWithALine) {
  groupAddresses({0x0901});
  addresses.push_back(0x77);  // bytes behind the table must not become an address
  addresses.push_back(0x77);
  link(0, 3);
  link(2, 3);
  link(1, 3);
  build();
  bool firstIntern = false;
  std::list<unsigned short> external, internal;
  tables->GetObjektGroupAddresses(3, firstIntern, external, internal);
  EXPECT_EQ(external, (std::list<unsigned short>{0x0901}));
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"Nummer 3: Gruppenadressen = Frei", "Nummer 3: Gruppenadressen = Frei"}));
}

TEST_F(CommunicationTables, LengthInBitsByValueType) {
  const struct {
    std::uint8_t type, bits;
  } kTypes[] = {{0, 1}, {7, 8}, {8, 16}, {9, 24}, {10, 32}, {11, 48}, {12, 64}, {13, 80}, {14, 112}, {15, 0}, {16, 0}};
  for (int i = 0; i < 8; ++i) descriptor(i, 0x5C, 0);
  build();
  for (const auto& t : kTypes) {
    SCOPED_TRACE(int(t.type));
    // The blocks are already built, so the type is changed in the stream's memory at byte 16, the
    // type byte of descriptor 3.
    objectStream.Memory()[1 + 4 * 3 + 3] = t.type;
    // 99 is no expected length, so the 0 for types 15 and 16 shows that the value was really
    // written.
    unsigned char configuration = 0, type = 0, bits = 99;
    ASSERT_TRUE(tables->GetObjektData(3, configuration, type, bits));
    EXPECT_EQ(configuration, 0x5C);
    EXPECT_EQ(type, t.type);
    EXPECT_EQ(bits, t.bits);
  }
  unsigned char configuration = 0, type = 0, bits = 0;
  EXPECT_FALSE(tables->GetObjektData(8, configuration, type, bits));
}

// 0x9C sets bits 2, 3, 4 and 7, and type 7 gives the 8 bits in Param8. The links deliver 0x0901,
// 0x8001, 0x0902, 0x0903. The first external address goes into the record itself, the other two
// into one continuation record each, and the internal one into a record of its own reached through
// Param19.
TEST_F(CommunicationTables, ObjectRecordCarriesFlagsTypeAndAddresses) {
  // Bit 7 is the status-query flag, as the compiler writes it.
  descriptor(2, 0x9C, 7);
  groupAddresses({0x0901, 0x0902, 0x0903, 0x8001});
  link(1, 2);
  link(4, 2);
  link(2, 2);
  link(3, 2);
  build();
  ASSERT_TRUE(create(2));
  TDatenStruktur* o = db.Find("Typ", recordtype::kEtsObjekt);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->Parent, 7);
  EXPECT_EQ(o->System, 1);
  EXPECT_EQ(o->Param4, 2);
  EXPECT_EQ(o->Param8, 8);
  EXPECT_EQ(o->Param15, 0x0901);
  EXPECT_EQ(o->String2, "Fkt");
  EXPECT_TRUE(o->Bool3);
  EXPECT_TRUE(o->Bool4);
  EXPECT_TRUE(o->Bool5);
  EXPECT_TRUE(o->Bool7);
  EXPECT_FALSE(o->Bool6);
  EXPECT_FALSE(o->Bool8);
  EXPECT_FALSE(o->Bool10);
  TDatenStruktur* intern = db.GetByHandle(o->Param19);
  ASSERT_NE(intern, nullptr);
  EXPECT_EQ(intern->Typ, recordtype::kInternGrpSub);
  EXPECT_EQ(intern->Param10, 0x8001);
  EXPECT_EQ(intern->Param1, 1);
  EXPECT_EQ(intern->Param11, 8);
  EXPECT_EQ(platform::cp1252ToUtf8(intern->Name), "Neue interne Gruppe");
  TDatenStruktur* c1 = db.GetByHandle(o->Next);
  ASSERT_NE(c1, nullptr);
  EXPECT_EQ(c1->Name, "Next from  " + IntToStr(o->Handle));
  EXPECT_EQ(c1->Param1, 3);
  EXPECT_EQ(c1->Param15, 0x0902);
  TDatenStruktur* c2 = db.GetByHandle(c1->Next);
  ASSERT_NE(c2, nullptr);
  EXPECT_EQ(c2->Param15, 0x0903);
  // A Next of 0 ends the chain.
  EXPECT_EQ(c2->Next, 0);
  EXPECT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text, "Ordner Interne Gruppenadresses muss erzeugt werden!");
}

// Even without any address the object gets one continuation record, with Param1 set to 3 and
// nothing after it.
TEST_F(CommunicationTables, ObjectWithoutAddressesKeepsItsDirection) {
  descriptor(1, 0x04, 0);
  build();
  ASSERT_TRUE(create(1));
  TDatenStruktur* o = db.Find("Typ", recordtype::kEtsObjekt);
  EXPECT_EQ(o->Param15, 0);
  TDatenStruktur* c1 = db.GetByHandle(o->Next);
  ASSERT_NE(c1, nullptr);
  EXPECT_EQ(c1->Param1, 3);
  EXPECT_EQ(c1->Next, 0);
}

// Both objects link index 1. The second create() must find the record for 0x8002 instead of adding
// another, though two boxes appear in all.
TEST_F(CommunicationTables, SharedInternalAddressHasOneRecord) {
  groupAddresses({0x8002});
  link(1, 0);
  link(1, 1);
  build();
  ASSERT_TRUE(create(0));
  ASSERT_TRUE(create(1));
  std::list<TDatenStruktur*> interns;
  db.Filter("Typ", recordtype::kInternGrpSub, interns);
  EXPECT_EQ(interns.size(), 1u);
  EXPECT_EQ(prompt.count(), 2u);
}

// With -1 for both values, Param16 takes the object number 4 and Param17 becomes 8 for type 7. The
// id and the name come from the ETS entry stored under that number.
TEST_F(CommunicationTables, SelectorMinusOneTakesNumberAndType) {
  descriptor(4, 0, 7);
  build();
  tagRecEtsDbObjectData ets;
  ets.ObjektNummer = 4;
  ets.EtsObjektId = 4711;
  ets.Auswahl = -1;
  ets.Name = "Aus ETS";
  tables->SetListEtsDbObjectData({{4, ets}});
  ASSERT_TRUE(create(4, -1, -1));
  TDatenStruktur* o = db.Find("Typ", recordtype::kEtsObjekt);
  EXPECT_EQ(o->Param16, 4);
  EXPECT_EQ(o->Param17, 8);
  EXPECT_EQ(o->Param3, 4711);
  EXPECT_EQ(o->Name, "Aus ETS");
}

// A name from the caller wins over the ETS name, but the ETS object id is still taken into Param3.
TEST_F(CommunicationTables, CallersNameStaysBeforeTheEtsName) {
  build();
  tagRecEtsDbObjectData ets;
  ets.ObjektNummer = 0;
  ets.EtsObjektId = 9;
  ets.Auswahl = 1;
  ets.Name = "Aus ETS";
  tables->SetListEtsDbObjectData({{0, ets}});
  ASSERT_TRUE(create(0, 100, 1, "Eigener"));
  TDatenStruktur* o = db.Find("Typ", recordtype::kEtsObjekt);
  EXPECT_EQ(o->Name, "Eigener");
  EXPECT_EQ(o->Param3, 9);
}

// Number 8 lies behind the eight descriptors: the call answers false, shows one detail box and
// leaves no object record behind.
TEST_F(CommunicationTables, UnreadableDescriptorFailsTheObject) {
  build();
  EXPECT_FALSE(create(8));
  EXPECT_EQ(db.Find("Typ", recordtype::kEtsObjekt), nullptr);
  EXPECT_EQ(detailBox.count(), 1u);
}

// Type 0x20 does not fail the object: the record is created with length 0 and a line tells of it.
// The line begins with the given name; without one it would begin with "Nummer" and the number.
TEST_F(CommunicationTables, TypeAboveFifteenIsInvisibleWithALine) {
  descriptor(0, 0, 0x20);
  build();
  ASSERT_TRUE(create(0, 100, 1, "Obj"));
  EXPECT_EQ(db.Find("Typ", recordtype::kEtsObjekt)->Param8, 0);
  EXPECT_EQ(lines(), std::vector<std::string>{"Obj: Objekttyp = unsichtbar"});
}

}  // namespace
