// The group-address tree over the link, against the stand-in's demo project.
#include "DemoProject.h"
#include "StandInFixture.h"
#include "TEtsGruppenAdressen.h"

namespace etsext {
namespace {

using ets2sim::kDemoDeviceId;

// Each test gets its tree from tree(), which holds the main groups only; a test that walks deeper
// calls LoadMidSubGroups itself.
class GroupAddressTreeTest : public ets2sim::test::StandInLinkTest {
 protected:
  std::unique_ptr<TEtsGruppenAdressen> tree() {
    auto t = std::make_unique<TEtsGruppenAdressen>(link.get(), kDemoDeviceId);
    // EXPECT, because a googletest ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(t->LoadAllMainGroups(kDemoDeviceId));
    return t;
  }
};

TEST_F(GroupAddressTreeTest, MainGroupsFirstThenMiddleAndSubGroupsOnDemand) {
  auto t = tree();
  TEtsMainGroup* main = t->GetMainGroupFirst();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->szName, "Beleuchtung");
  EXPECT_EQ(main->lMainGroupNumber, 0);
  EXPECT_EQ(t->GetMiddleGroupFirst(main), nullptr);  // not loaded yet
  TEtsMainGroup* second = t->GetMainGroupNext();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->lMainGroupId, 1010);
  EXPECT_EQ(second->GetGrpAddr(3), 0x0800);
  EXPECT_EQ(t->GetMainGroupNext(), nullptr);

  // The main groups found before this load are used again after it: loading the lower levels fills
  // them and does not replace them.
  ASSERT_TRUE(t->LoadMidSubGroups());
  TEtsMiddleGroup* middle = t->GetMiddleGroupFirst(second);
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(middle->lMiddleGroupId, 1011);
  TEtsSubGroup* sub = t->GetSubGroupFirst(middle);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->lSubGroupId, 1012);
  // 1 x 2048 + 0 x 256 + 1 = 0x0801.
  EXPECT_EQ(sub->GetGrpAddr(), 0x0801);
  EXPECT_EQ(sub->snObjectType, 8);
  EXPECT_EQ(sub->lParentId, 1011);
  ASSERT_NE(t->GetSubGroupNext(middle), nullptr);
  EXPECT_EQ(t->GetSubGroupNext(middle), nullptr);
}

// What the group-address nodes of the ETS object model read from the groups they are bound to.
TEST_F(GroupAddressTreeTest, GroupsServeTheObjectModelsNodes) {
  auto t = tree();
  ASSERT_TRUE(t->LoadMidSubGroups());
  // Called for its effect alone: it puts the walk on the first main group, so that the next step
  // gives the second.
  t->GetMainGroupFirst();
  TEtsMainGroup* heizung = t->GetMainGroupNext();
  ASSERT_NE(heizung, nullptr);
  const mivoets::IEtsMainGroup& main = *heizung;
  EXPECT_EQ(main.name(), "Heizung");
  EXPECT_EQ(main.etsId(), 1010);
  // The stored value is the bare main group number, while the complete address is the word 1 x
  // 2048.
  EXPECT_EQ(main.storedAddress(), 1);
  EXPECT_EQ(main.completeAddress(3), 0x0800);
  const mivoets::IEtsMiddleGroup& middle = *t->GetMiddleGroupFirst(heizung);
  EXPECT_EQ(middle.etsId(), 1011);
  EXPECT_EQ(middle.storedAddress(), 0);
  EXPECT_EQ(middle.completeAddress(3), 0x0800);
  TEtsSubGroup* raum = t->FindSubGroup(1013);
  ASSERT_NE(raum, nullptr);
  const mivoets::IEtsSubGroup& sub = *raum;
  EXPECT_EQ(sub.etsId(), 1013);
  // Unlike the two upper levels, a sub group stores the whole word, so stored and complete address
  // agree for either level count.
  EXPECT_EQ(sub.storedAddress(), 0x0802);
  EXPECT_EQ(sub.completeAddress(2), 0x0802);
  EXPECT_EQ(sub.completeAddress(3), 0x0802);
}

TEST_F(GroupAddressTreeTest, AddressTextFollowsTheLevelSwitch) {
  auto t = tree();
  // LoadMidSubGroups has not been called, so the lookup must also serve a sub group that the tree
  // has not loaded.
  EXPECT_EQ(t->GrpAddrString(1013), "1/0/2");
  t->DreiStufig = false;
  EXPECT_EQ(t->GrpAddrString(1013), "1/2");
  // The level switch changes the text only; the word stays 1 x 2048 + 2.
  EXPECT_EQ(t->GetGrpAddr(1013), 0x0802);
  EXPECT_EQ(t->GrpAddrString(424242), "");
  EXPECT_EQ(t->GetGrpAddr(424242), 0xFFFF);
}

TEST_F(GroupAddressTreeTest, CreatedAddressIsInEtsAndInTheTree) {
  auto t = tree();
  ASSERT_TRUE(t->LoadMidSubGroups());
  TEtsSubGroup* created = nullptr;
  // The demo project has main groups 0 and 1 only, so this call must create main group 3 and its
  // middle group 2 as well. The word is 6144 + 512 + 17 = 6673.
  ASSERT_TRUE(t->CreateGroupAddress(created, 3, 2, 17, "Jalousie"));
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->GetGrpAddr(), 3 * 2048 + 2 * 256 + 17);
  EXPECT_EQ(created->szName, "Jalousie");
  EXPECT_EQ(t->FindSubGroup(created->lSubGroupId), created);
  const auto word =
      server().withProject([&](ets2sim::ProjectDatabase& db) { return db.groupAddress(created->lSubGroupId); });
  EXPECT_EQ(word, created->GetGrpAddr());

  // The same address a second time is the group the tree has; ETS2 gets no second one.
  auto subGroups = [this] {
    return server().withProject([](ets2sim::ProjectDatabase& db) { return db.subGroups.size(); });
  };
  const std::size_t count = subGroups();
  TEtsSubGroup* again = nullptr;
  EXPECT_TRUE(t->CreateGroupAddress(again, 3, 2, 17, "Anders"));
  // Compared by pointer: a different name for a known address gives the existing object.
  EXPECT_EQ(again, created);
  EXPECT_EQ(subGroups(), count);

  // An address ETS2 has and the tree has not loaded is refused by ETS2.
  auto unloaded = tree();
  // 1/0/1 is sub group 1012 of the demo project. This fresh tree holds main groups only, so it
  // does not recognise the address and the request reaches ETS2.
  TEtsSubGroup* refused = nullptr;
  EXPECT_FALSE(unloaded->CreateGroupAddress(refused, 1, 0, 1, "Sollwert"));
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(subGroups(), count);
}

}  // namespace
}  // namespace etsext
