// The device's group addresses: texts, node maps, new addresses and the proposal for the next one.
#include <gtest/gtest.h>

#include <algorithm>

#include "Ets2Codes.h"
#include "InstanceFixture.h"
#include "RecordTypes.h"
#include "TMivoGrpAdrSub.h"

namespace qoredit::test {
namespace {

class GroupAddressTest : public DeviceInstanceTest {
 protected:
  // Replaces the project's group addresses by sub groups with these address words.
  void useAddresses(const std::vector<std::uint16_t>& words) {
    // Links go as well, since they refer to sub groups by id and the new groups get ids counted up
    // from 5000.
    server().withProject([&](ets2sim::ProjectDatabase& db) {
      db.mainGroups.clear();
      db.middleGroups.clear();
      db.subGroups.clear();
      db.links.clear();
      std::int32_t id = 5000;
      std::map<int, std::int32_t> mains, middles;
      for (const std::uint16_t w : words) {
        // An address word holds the main group from bit 11 up, the middle group in bits 8 to 10
        // and the sub group in the low 8 bits: 0x0A05 is main 1, middle 2, sub 5.
        const int main = w >> 11, middle = (w >> 8) & 7;
        if (!mains.count(main)) {
          // The id is noted before id++ moves on, so the map and the pushed group agree.
          mains[main] = id;
          db.mainGroups.push_back({id++, main, "M" + IntToStr(main)});
        }
        // The key is main and middle together, because the same middle number can occur under
        // several main groups.
        if (!middles.count(w >> 8)) {
          middles[w >> 8] = id;
          db.middleGroups.push_back({id++, mains[main], middle, "m"});
        }
        db.subGroups.push_back({id++, middles[w >> 8], w & 255, "s", -1});
      }
    });
  }
  // Searches the whole list of recorded requests, so it tells that a request was made but not when
  // or how often.
  bool asked(std::uint16_t code) {
    const auto codes = standIn->requestCodes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
  }
};

TEST(GroupAddressTextTest, BothLevelFormsLeaveBit15Out) {
  // With two levels the low 11 bits form one number: 0x1A11 is 3/2/17 or 3/529, as 2 * 256 + 17 =
  // 529. 0x8123 reads like 0x0123, because bit 15 is dropped.
  const struct {
    std::uint16_t word;
    const char* three;
    const char* two;
  } cases[] = {
      {0x0000, "0/0/0", "0/0"},    {0x0001, "0/0/1", "0/1"},        {0x0801, "1/0/1", "1/1"},
      {0x1A11, "3/2/17", "3/529"}, {0x7FFF, "15/7/255", "15/2047"}, {0xFFFF, "15/7/255", "15/2047"},
      {0x8123, "0/1/35", "0/291"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TDeviceInstanz::GetGroupAddressString(c.word, true), c.three) << c.word;
    EXPECT_EQ(TDeviceInstanz::GetGroupAddressString(c.word, false), c.two) << c.word;
  }
}

TEST_F(GroupAddressTest, NodesCarryTheirEtsIdsPositionsAndTypes) {
  auto device = makeInstance();
  device->GetGrpAdrFromServer();
  EXPECT_EQ(device->GetGrpAdrMap().size(), 0u);  // main groups only, until the full load
  // This call triggers the full load, after which the map also holds middle and sub groups.
  ASSERT_NE(device->GetEtsGruppenAdressen(), nullptr);
  const auto mains = device->GetGrpAdrMainMap();
  ASSERT_EQ(mains.size(), 2u);
  EXPECT_EQ(mains.at(1010)->GetPosId(), 1);
  const auto nodes = device->GetGrpAdrMap();
  ASSERT_EQ(nodes.size(), 6u);
  EXPECT_EQ(nodes.at(1011)->GetTyp(), recordtype::kGrpAdrMiddle);
  // A sub node's position is its whole address word in a three-level project: 0x0802 is 1/0/2.
  EXPECT_EQ(nodes.at(1013)->GetPosId(), 0x0802);
  auto* sub = dynamic_cast<TMivoGrpAdrSub*>(nodes.at(1012));
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetSubAdrTyp(), 8);
  EXPECT_EQ(device->GetGrpAdrOrdner()->GetPosId(), 100);
  // The status line shows the loading text once and is then cleared with an empty one.
  EXPECT_EQ(main.statusTexts, (std::vector<AnsiString>{"Lade Gruppenadressen... Bitte warten.", ""}));
}

TEST_F(GroupAddressTest, TwoLevelProjectsSortSubNodesByTheirElevenBits) {
  main.level = 2;
  useAddresses({0x0A05});
  auto device = makeInstance();
  device->GetEtsGruppenAdressen();
  for (const auto& [id, node] : device->GetGrpAdrMap()) {
    if (node->GetTyp() == recordtype::kGrpAdrSub) {
      // 0x0A05 without its main group bits is 0x205, so the position is only the part below the
      // main group.
      EXPECT_EQ(node->GetPosId(), 0x205);
    }
  }
}

TEST_F(GroupAddressTest, ReloadOfTheMainGroupsBuildsTheSubNodesAgain) {
  auto device = makeInstance();
  TMivoGrpAdrBasis* node = nullptr;
  ASSERT_TRUE(device->GetGrpAdrDataPointer(1003, node));
  // Nodes fetched before the reload must not be used after it, so the pointer is cleared and
  // looked up again by id.
  device->GetGrpAdrFromServer();  // the device read again
  node = nullptr;
  ASSERT_TRUE(device->GetGrpAdrDataPointer(1003, node));
  EXPECT_EQ(node->GetGrpAddr(), 0x0001);
}

// The proposal is normally the highest address plus one: 0x0123 gives 0x0124, which is 0/1/36, and
// 0x07FF carries over into 1/0/0. Only when 0x7FFF is taken does the search start from the bottom,
// at 1, so 0/0/0 is not proposed even when free.
TEST_F(GroupAddressTest, ProposalIsTheNextAboveTheHighestOrTheFirstGapAtTheTop) {
  const struct {
    const char* what;
    std::vector<std::uint16_t> used;
    int level;
    const char* proposal;
  } cases[] = {
      {"no address", {}, 3, "0/0/1"},
      {"no address, two levels", {}, 2, "0/1"},
      {"gaps below the highest stay", {0x0005, 0x0123}, 3, "0/1/36"},
      {"highest of all taken: first gap", {0x7FFF, 1, 2, 3, 4, 5}, 3, "0/0/6"},
      {"address 0/0/0 alone", {0x0000}, 3, "0/0/1"},
      {"next main group", {0x07FF}, 3, "1/0/0"},
      {"two levels", {0x0A05}, 2, "1/518"},
  };
  for (const auto& c : cases) {
    main.level = c.level;
    useAddresses(c.used);
    auto device = makeInstance();
    int level = 0;
    EXPECT_EQ(device->GetNextHighestAndFreeGrpAddr(level), c.proposal) << c.what;
    // The call also hands back the project's level, so the caller knows which form the text has.
    EXPECT_EQ(level, c.level) << c.what;
  }
}

TEST_F(GroupAddressTest, ProposalIsNeverAnInternalAddress) {
  // A main group beyond 15 gives an address word with bit 15 set.
  useAddresses({0x0003, 0x0805});
  // Main group 16 turns the first address into 0x8003. It is left out of the search for the
  // highest, so 0x0805 leads to 0x0806, which is 1/0/6.
  server().withProject([&](ets2sim::ProjectDatabase& db) { db.mainGroups[0].number = 16; });
  auto device = makeInstance();
  int level = 0;
  EXPECT_EQ(device->GetNextHighestAndFreeGrpAddr(level), "1/0/6");
}

TEST_F(GroupAddressTest, NoProposalWhenEveryLowAddressIsTaken) {
  // With 0x7FFF and 1 to 0xFFF taken, the gap search gives up and the proposal is empty, although
  // 0x1000 (2/0/0) is still free.
  std::vector<std::uint16_t> all{0x7FFF};
  for (std::uint16_t a = 1; a <= 0xFFF; ++a) all.push_back(a);
  useAddresses(all);
  auto device = makeInstance();
  int level = 0;
  EXPECT_EQ(device->GetNextHighestAndFreeGrpAddr(level), "");
}

TEST_F(GroupAddressTest, CreatedAddressIsCheckedThenMadeInEtsAndShown) {
  // Each refused row breaks one limit: main 0 to 15, middle 0 to 7, sub 0 to 255 with three levels
  // or 0 to 2047 with two. In the last row main 2 is 0x1000 and sub 2047 is 0x7FF, together
  // 0x17FF.
  const struct {
    const char* what;
    short main, middle, sub;
    int level;
    bool made;
    std::uint16_t word;
  } cases[] = {
      {"negative main", -1, 0, 1, 3, false, 0},
      {"main 16", 16, 0, 1, 3, false, 0},
      {"middle 8", 0, 8, 1, 3, false, 0},
      {"sub 256", 0, 0, 256, 3, false, 0},
      {"two levels, sub 2048", 0, 0, 2048, 2, false, 0},
      {"three levels", 15, 7, 255, 3, true, 0x7FFF},
      {"two levels, sub 2047", 2, 0, 2047, 2, true, 0x17FF},
  };
  for (const auto& c : cases) {
    start();
    main.level = c.level;
    // The main window outlives a single case, so its counter is set back before each one.
    main.createdNodeCalls = 0;
    auto device = makeInstance();
    device->GetEtsGruppenAdressen();
    TMivoGrpAdrSub* node = device->CreateGrpAddr(c.main, c.middle, c.sub, "Neu");
    EXPECT_EQ(node != nullptr, c.made) << c.what;
    // A refused address must be stopped before the request goes out, so ETS2 is not asked at all.
    EXPECT_EQ(asked(FKT_CoCreateGroupAddress), c.made) << c.what;
    if (node == nullptr) continue;
    EXPECT_EQ(node->GetGrpAddr(), c.word) << c.what;
    // The new node is registered under the id ETS2 gave it, and the map returns the very same
    // node.
    EXPECT_EQ(device->GetGrpAdrMap().at(node->GetEtsId()), node) << c.what;
    EXPECT_EQ(main.createdNodeCalls, 1) << c.what;
  }
}

TEST_F(GroupAddressTest, AddressOfASubGroupIsReadFromEtsOrReportedMissing) {
  auto device = makeInstance();
  AnsiString text;
  int word = 0;
  EXPECT_TRUE(device->GetGrpAdrNr(1013, &text));
  EXPECT_EQ(text, "1/0/2");
  EXPECT_TRUE(device->GetGrpAdrNrAsZahl(1013, &word));
  EXPECT_EQ(word, 0x0802);
  // The level is looked up at each call, so the same instance switches from 1/0/2 to 1/2.
  main.level = 2;
  EXPECT_TRUE(device->GetGrpAdrNr(1013, &text));
  EXPECT_EQ(text, "1/2");

  // On failure the caller's text is left as it was.
  text = "unchanged";
  EXPECT_FALSE(device->GetGrpAdrNr(4711, &text));
  EXPECT_EQ(text, "unchanged");
  EXPECT_FALSE(device->GetGrpAdrNrAsZahl(4711, &word));
  // Removes the second middle group, the parent of 1013. The sub group is still found, but its
  // address can't be put together without the middle number.
  server().withProject([](ets2sim::ProjectDatabase& db) { db.middleGroups.erase(db.middleGroups.begin() + 1); });
  EXPECT_FALSE(device->GetGrpAdrNr(1013, &text));
  const auto shown = errors.shown();
  // Three failed calls give three boxes in call order. GetGrpAdrNr adds the DAL call that found
  // nothing, while GetGrpAdrNrAsZahl shows the first line only.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "Groupaddress not found\n\nEts2Cdi->DalGetSubgroupData()--> SubGroup not found!");
  EXPECT_EQ(shown[0].function, "TDeviceInstanz::GetGrpAdrNr");
  EXPECT_EQ(shown[0].caption, "Beim Laden der Gruppenadressen ist ein Fehler aufgetreten.");
  EXPECT_EQ(shown[1].text, "Groupaddress not found");
  EXPECT_EQ(shown[1].function, "TDeviceInstanz::GetGrpAdrNrAsZahl");
  EXPECT_EQ(shown[2].text, "Groupaddress not found\n\nEts2Cdi->DalGetMiddlegroupData()--> MiddleGroup not found!");
}

TEST_F(GroupAddressTest, APassReadsEachSubGroupOnceAndOnlyWhileItLives) {
  auto device = makeInstance();
  // Counts the reads of all three group kinds, since one address needs its sub, middle and main
  // group.
  const auto groupReads = [&] {
    const auto codes = standIn->requestCodes();
    return std::count_if(codes.begin(), codes.end(), [](std::uint16_t c) {
      return c == FKT_DalGetMainGroupData || c == FKT_DalGetMiddleGroupData || c == FKT_DalGetSubGroupData;
    });
  };
  int word = 0;
  const auto before = groupReads();
  {
    // Passes are tied to their scope and may be nested; what the inner one read stays available
    // until the outer one ends.
    const TDeviceInstanz::GroupAddressPass pass(*device);
    {
      const TDeviceInstanz::GroupAddressPass inner(*device);
      EXPECT_TRUE(device->GetGrpAdrNrAsZahl(1013, &word));
    }
    // The inner pass ended, the outer one still answers.
    AnsiString text;
    EXPECT_TRUE(device->GetGrpAdrNr(1013, &text));
    EXPECT_EQ(text, "1/0/2");
    EXPECT_TRUE(device->GetGrpAdrNrAsZahl(1013, &word));
    EXPECT_EQ(word, 0x0802);
    // Three questions for 1013 cost the three reads of the first one, for both the text and the
    // number form.
    EXPECT_EQ(groupReads() - before, 3);
    // A missing sub group is asked for every time and stays missing.
    EXPECT_FALSE(device->GetGrpAdrNrAsZahl(4711, &word));
    EXPECT_FALSE(device->GetGrpAdrNrAsZahl(4711, &word));
    // A missing sub group costs one read per question, as the search stops there: 3 + 2 = 5.
    EXPECT_EQ(groupReads() - before, 5);
  }
  // After the pass ETS2 is asked again, and a moved address shows.
  server().withProject([](ets2sim::ProjectDatabase& db) {
    for (auto& sub : db.subGroups)
      if (sub.id == 1013) sub.number = 7;
  });
  EXPECT_TRUE(device->GetGrpAdrNrAsZahl(1013, &word));
  EXPECT_EQ(word, 0x0807);
  // Without a pass the address is read in full again, so 5 + 3 = 8.
  EXPECT_EQ(groupReads() - before, 8);
}

}  // namespace
}  // namespace qoredit::test
