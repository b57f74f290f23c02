// Links between communication objects and group addresses, kept in step in ETS2 and in the model,
// the sending mark and the association table for the compiler.
#include <gtest/gtest.h>

#include "Clock.h"
#include "Ets2Codes.h"
#include "InstanceFixture.h"
#include "TMivoGrpAdrBasis.h"

namespace qoredit::test {
namespace {

using ets2sim::FaultKind;
using Links = std::vector<TObjektBasis::RecGrpAdrId>;

// Exercises linking against a simulated ETS2 project and compares two views after each step: the
// model's list of sub group and address word, and the rows in the project database. Tests reach a
// state either through the device, which changes both views, or through etsLink() and
// AddSubGroupLink(), which change one side and so create a difference on purpose. Injected faults
// make single ETS2 calls fail, to show which side keeps its links. SetUp leaves one linkless 1-bit
// object, known by its model handle and by its ETS2 device object id; the device calls differ in
// which of the two they take.
class LinkTest : public DeviceInstanceTest {
 protected:
  void SetUp() override {
    DeviceInstanceTest::SetUp();
    device = makeBareInstance();
    ASSERT_TRUE(device->GetDataFromServer(false));
    schalten = addObject(*device, 0);  // 1 Bit
    dobj = schalten->GetDeviceObjectId();
  }
  // ETS2's links of the device object as (sub group, sending) in ETS2's order.
  std::vector<std::pair<int, int>> etsLinks(std::int32_t deviceObjectId) {
    return server().withProject([&](ets2sim::ProjectDatabase& db) {
      std::vector<std::pair<int, int>> out;
      for (const auto& l : db.links) {
        if (l.deviceObjectId == deviceObjectId) out.emplace_back(l.subGroupId, l.sendFlag);
      }
      return out;
    });
  }
  void etsLink(std::int32_t subGroupId, std::int32_t deviceObjectId, std::int16_t send) {
    // Writes the row straight into the project database, so the model does not learn of it until a
    // device call reads it.
    server().withProject([&](ets2sim::ProjectDatabase& db) {
      db.links.push_back({db.nextLinkId(), subGroupId, deviceObjectId, send});
    });
  }

  std::unique_ptr<TDeviceInstanzQor> device;
  TEtsObjekt* schalten = nullptr;
  std::int32_t dobj = 0;
};

TEST_F(LinkTest, FirstLinkOfAnObjectBecomesItsSendingAddress) {
  // Drops the notices of the loading, so that the count below covers the two link calls alone.
  main.notices.clear();
  ASSERT_TRUE(device->LinkToSubGroup(1003, schalten->GetHandle(), true));
  ASSERT_TRUE(device->LinkToSubGroup(1004, schalten->GetHandle(), true));
  // The second number is the address word, not the sending mark: 1003 is 0/0/1 and 1004 is 0/0/2.
  // In the model the sending link is the one at the front.
  EXPECT_EQ(schalten->GetSubGroupLinks(), (Links{{1003, 0x0001}, {1004, 0x0002}}));
  EXPECT_EQ(etsLinks(dobj), (std::vector<std::pair<int, int>>{{1003, 1}, {1004, 0}}));
  const TDatenStruktur* record =
      device->FindDatenSatz(schalten->GetSystemHandle(), schalten->GetParentHandle(), schalten->GetHandle());
  ASSERT_NE(record, nullptr);
  // The object's own record carries the first link, with the sub group in Param14 and the address
  // word in Param15.
  EXPECT_EQ(record->Param14, 1003);
  EXPECT_EQ(record->Param15, 1);
  const auto names = main.noticeNames();
  // One status bar notice for each of the two links.
  EXPECT_EQ(std::count(names.begin(), names.end(), "SetStatusBar"), 2);
}

TEST_F(LinkTest, LinkIsRefusedWhenItExistsOrEtsRefuses) {
  ASSERT_TRUE(device->LinkToSubGroup(1003, schalten->GetHandle(), true));
  EXPECT_FALSE(device->LinkToSubGroup(1003, schalten->GetHandle(), true));
  EXPECT_EQ(boxTexts().back(), "Objekt ist schon mit einer Gruppenadresse verbunden.");
  // A 2-byte address for a 1-bit object.
  EXPECT_FALSE(device->LinkToSubGroup(1012, schalten->GetHandle(), true));
  EXPECT_EQ(boxTexts().back(), "Herstellen der Verbindung nicht m\xF6glich.\n Objekt hat den falschen Typ.");
  EXPECT_EQ(prompt.requests().back().caption, "Verbindung Objekt <-> Gruppenadresse");
  // No sub group has the id 4711, and below no object has the handle 9999; each lookup has its own
  // text.
  EXPECT_FALSE(device->LinkToSubGroup(4711, schalten->GetHandle(), true));
  EXPECT_EQ(boxTexts().back(), "Group Address not found.\nAbort function");
  EXPECT_FALSE(device->LinkToSubGroup(1003, 9999, true));
  EXPECT_EQ(boxTexts().back(), "Object not found.\nAbort function");
  // After four refusals both sides must still hold just the first link, so a refused call may not
  // leave half a link behind.
  EXPECT_EQ(schalten->GetSubGroupLinks(), (Links{{1003, 0x0001}}));
  EXPECT_EQ(etsLinks(dobj).size(), 1u);
}

TEST_F(LinkTest, LinkThatEtsAlreadyMadeIsOnlyTakenIntoTheModel) {
  etsLink(1004, dobj, 1);
  // With false as last argument the link is taken over from ETS2: the model gains it, and the
  // database keeps its single row instead of getting a second one.
  ASSERT_TRUE(device->LinkToSubGroup(1004, schalten->GetHandle(), false));
  EXPECT_EQ(schalten->GetSubGroupLinks(), (Links{{1004, 0x0002}}));
  EXPECT_EQ(etsLinks(dobj), (std::vector<std::pair<int, int>>{{1004, 1}}));
}

TEST_F(LinkTest, UnlinkLeavesModelAndEtsAgreeing) {
  const struct {
    const char* what;
    bool inEts;
    std::optional<ets2sim::Fault> fault;
    bool result;
    bool keptInModel;
  } cases[] = {
      {"linked in both", true, std::nullopt, true, false},
      {"only in the model", false, std::nullopt, true, false},
      {"ETS2 refuses", true, ets2sim::Fault{FaultKind::Result, 0, FKT_CoUnlinkObjectFromSubGroup}, false, true},
      {"links not readable", true, ets2sim::Fault{FaultKind::Result, DAL_ERR, FKT_DalGetSubGroupToObjectData}, false,
       true},
  };
  for (const auto& c : cases) {
    // The cases share one device, so both sides are emptied and then filled separately; that is
    // how a link can exist in the model alone.
    schalten->ClearAllSubGroupLink();
    server().withProject([](ets2sim::ProjectDatabase& db) { db.links.clear(); });
    schalten->AddSubGroupLink(1003, 1, false);
    if (c.inEts) etsLink(1003, dobj, 1);
    if (c.fault) inject(*c.fault);
    EXPECT_EQ(device->UnLinkFromSubGroup(1003, dobj), c.result) << c.what;
    EXPECT_EQ(schalten->ExistSubGroupId(1003), c.keptInModel) << c.what;
    // A row is left only where there was one and the unlink failed: one for the two fault cases,
    // none for the first two.
    EXPECT_EQ(etsLinks(dobj).size(), c.inEts && c.keptInModel ? 1u : 0u) << c.what;
    // Removes a fault that was not used up, which would otherwise hit the next case.
    server().faults().clear();
  }
}

TEST_F(LinkTest, SendingMarkMovesByRelinkingAndIsClearedByTheSetter) {
  ASSERT_TRUE(device->LinkToSubGroup(1003, schalten->GetHandle(), true));
  ASSERT_TRUE(device->LinkToSubGroup(1004, schalten->GetHandle(), true));
  EXPECT_TRUE(device->GrpAdrSendendSet(1004, dobj));
  // Linking made 1003 the sending address; setting the mark on 1004 must move it there, and
  // clearing it leaves the object with no sending address, reported as 0.
  EXPECT_EQ(etsSendingSubGroup(dobj), 1004);
  EXPECT_TRUE(device->GrpAdrSendendClear(1004, dobj));
  EXPECT_EQ(etsSendingSubGroup(dobj), 0);
  // A link ETS2 does not have: false, and nothing more is asked.
  const auto before = standIn->requestCodes().size();
  EXPECT_FALSE(device->GrpAdrSendendSet(1012, dobj));
  // One request is enough to find that the link is missing; a second would mean that the call went
  // on to change something.
  EXPECT_EQ(standIn->requestCodes().size(), before + 1);
}

TEST_F(LinkTest, FailedRelinkForTheSendingMarkKeepsTheLinkInEts) {
  ASSERT_TRUE(device->LinkToSubGroup(1003, schalten->GetHandle(), true));
  ASSERT_TRUE(device->LinkToSubGroup(1004, schalten->GetHandle(), true));
  // Lets the link request fail while the mark is being moved. The rows must then be as they were
  // before the call: 1004 still linked and 1003 still sending.
  inject({FaultKind::Result, -1, FKT_CoLinkObjectToSubGroup});
  EXPECT_FALSE(device->GrpAdrSendendSet(1004, dobj));
  EXPECT_EQ(boxTexts().back(), "Herstellen der Verbindung fehlgeschlagen.");
  EXPECT_EQ(etsLinks(dobj), (std::vector<std::pair<int, int>>{{1003, 1}, {1004, 0}}));
}

TEST_F(LinkTest, AssociationListPutsTheSendingLinkFirst) {
  // Adds a third address in middle group 1002; its number 3 shows up below as the address word 3.
  server().withProject([](ets2sim::ProjectDatabase& db) { db.subGroups.push_back({1005, 1002, 3, "Licht 3", -1}); });
  etsLink(1003, dobj, 0);
  // The sending link is put second on purpose, so that an unsorted list would start with 1003.
  etsLink(1004, dobj, 1);
  etsLink(1005, dobj, 0);
  std::list<RecGroupAddress> list;
  AnsiString error;
  ASSERT_TRUE(device->GetEtsAssociationTable(dobj, list, error));
  std::vector<std::pair<int, int>> got;
  for (const auto& e : list) got.emplace_back(e.SubGroupId, e.Address);
  // 1004 moves to the front because it sends; 1003 and 1005 keep their ETS2 order behind it.
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1004, 2}, {1003, 1}, {1005, 3}}));

  // The model takes ETS2's links in that order.
  schalten->AddSubGroupLink(1013, 0x0802, false);
  ASSERT_TRUE(device->UpdateObjectAssociations());
  EXPECT_EQ(schalten->GetSubGroupLinks(), (Links{{1004, 2}, {1003, 1}, {1005, 3}}));

  // The compiler's map: one entry per address, entries already there kept.
  TEtsObjekt* zweites = addObject(*device, 1);
  etsLink(1003, zweites->GetDeviceObjectId(), 1);
  // 1003 comes from both objects and is already in the map with another word. The expected 0x7777
  // shows that an existing entry wins over what is read; 42 belongs to no link and stays.
  std::map<long, unsigned short> map{{1003, 0x7777}, {42, 9}};
  ASSERT_TRUE(device->UpdateObjectAssociations(map));
  EXPECT_EQ(map, (std::map<long, unsigned short>{{42, 9}, {1003, 0x7777}, {1004, 2}, {1005, 3}}));
}

TEST_F(LinkTest, UnreadableLinksKeepTheObjectsLinksAndAreReported) {
  schalten->AddSubGroupLink(1003, 1, false);
  // A failed read must not be taken for an empty list, or the object would lose its links in the
  // model.
  inject({FaultKind::Result, DAL_ERR, FKT_DalGetSubGroupToObjectData});
  EXPECT_FALSE(device->UpdateObjectAssociations());
  EXPECT_EQ(schalten->GetSubGroupLinks(), (Links{{1003, 1}}));
  ASSERT_EQ(errors.count(), 1u);
  EXPECT_EQ(errors.shown()[0].function, "TDeviceInstanz::UpdateObjectAssociations");
}

TEST_F(LinkTest, LinkToAGroupWhoseMiddleGroupIsGoneIsLeftOut) {
  etsLink(1003, dobj, 1);
  etsLink(1013, dobj, 0);
  // Takes away the middle group of 1013 while the sub group and its link stay, so the address can
  // no longer be put together from its parts.
  server().withProject([](ets2sim::ProjectDatabase& db) { db.middleGroups.erase(db.middleGroups.begin() + 1); });
  std::map<long, unsigned short> map;
  // The result is false although the map is filled: the link to 1003 is still delivered, so a
  // caller must not read false as an empty map.
  EXPECT_FALSE(device->UpdateObjectAssociations(map));
  EXPECT_EQ(map, (std::map<long, unsigned short>{{1003, 1}}));
  ASSERT_EQ(errors.count(), 1u);
  EXPECT_EQ(errors.shown()[0].text, "\nEts2Cdi->DalGetMiddlegroupData()--> MiddleGroup not found!");
  EXPECT_EQ(errors.shown()[0].function, "TDeviceInstanz::GetAssociationTable");
}

TEST_F(LinkTest, SelectionDialogLinksAndUnlinksTheDifference) {
  ASSERT_TRUE(device->LinkToSubGroup(1003, schalten->GetHandle(), true));
  // Stands in for the user's choice: the list is overwritten with the wanted links, and true means
  // confirmed.
  main.onSelect = [](TDataBasis*, std::vector<std::pair<int, int>>& links) {
    links = {{1004, 2}};
    return true;
  };
  ASSERT_TRUE(device->OpenDlgGrpAdrToObject(schalten));
  EXPECT_EQ(schalten->GetSubGroupLinks(), (Links{{1004, 2}}));
  // 1003 is gone and 1004 is now the object's only link, so it also carries the sending mark.
  EXPECT_EQ(etsLinks(dobj), (std::vector<std::pair<int, int>>{{1004, 1}}));
  main.onSelect = nullptr;  // cancelled: nothing changes
  EXPECT_FALSE(device->OpenDlgGrpAdrToObject(schalten));
  EXPECT_EQ(schalten->GetSubGroupLinks(), (Links{{1004, 2}}));
}

TEST_F(LinkTest, SelectionDialogShowsAnUnlinkEtsRefusesAndKeepsThatLink) {
  ASSERT_TRUE(device->LinkToSubGroup(1003, schalten->GetHandle(), true));
  main.onSelect = [](TDataBasis*, std::vector<std::pair<int, int>>& links) {
    links = {{1004, 2}};
    return true;
  };
  inject({FaultKind::Result, 0, FKT_CoUnlinkObjectFromSubGroup});
  // Linking in ETS2 is not failing here, so exactly one further box is expected, that of the
  // refused unlink.
  const auto shown = boxTexts().size();
  // The dialog still reports success: one refused unlink does not stop the remaining changes.
  EXPECT_TRUE(device->OpenDlgGrpAdrToObject(schalten));
  ASSERT_EQ(boxTexts().size(), shown + 1);
  EXPECT_EQ(boxTexts().back(), "Verbindung konnte nicht gel\xF6scht werden.\n" + schalten->GetName(true));
  EXPECT_EQ(prompt.requests().back().caption, "Fehler");
  // ETS2 and the object keep the old link; the new one is made beside it.
  EXPECT_EQ(schalten->GetSubGroupLinks(), (Links{{1003, 1}, {1004, 2}}));
  EXPECT_EQ(etsLinks(dobj).size(), 2u);
}

TEST_F(LinkTest, GroupAddressListsTheObjectsLinkedToItInEts) {
  ASSERT_TRUE(device->LinkToSubGroup(1003, schalten->GetHandle(), true));
  TMivoGrpAdrBasis* node = nullptr;
  ASSERT_TRUE(device->GetGrpAdrDataPointer(1003, node));
  std::list<RecObjektData> objects;
  ASSERT_TRUE(device->GetObjektDataFromSubGroup(node, objects));
  ASSERT_EQ(objects.size(), 1u);
  const RecObjektData& o = objects.front();
  EXPECT_EQ(o.PhysAdr, "01.01.003");
  EXPECT_EQ(o.ObjektNummer, 0);
  EXPECT_EQ(o.ObjektName, "Taste 1");
  EXPECT_EQ(o.Funktion, "Schalten");
  EXPECT_EQ(o.ObjektTyp, "1 Bit");
  EXPECT_EQ(o.Produkt, "Qor Raum-Controller");
  EXPECT_TRUE(o.FlagKommunikation);
  EXPECT_FALSE(o.FlagLesen);
  // The list is reused, so it is emptied first; otherwise the object found for 1003 would hide the
  // result for 1004.
  objects.clear();
  ASSERT_TRUE(device->GetGrpAdrDataPointer(1004, node));
  // An address without links is a success with an empty list, not a failure.
  EXPECT_TRUE(device->GetObjektDataFromSubGroup(node, objects));
  EXPECT_TRUE(objects.empty());
}

TEST_F(LinkTest, AddressWordsAreRefreshedAndLinksToVanishedAddressesDropped) {
  // The word is wrong on purpose: the refresh has to replace 0x7777 with 1, the word ETS2 gives
  // for 1003.
  schalten->AddSubGroupLink(1003, 0x7777, false);
  schalten->AddSubGroupLink(1004, 2, false);
  // Removes 1004 from the project while the model still links to it.
  server().withProject([](ets2sim::ProjectDatabase& db) { db.subGroups.erase(db.subGroups.begin() + 1); });
  // False reports the vanished address, yet the rest of the work is done: 1003 has its new word
  // and the link to 1004 is dropped.
  EXPECT_FALSE(device->UpdateGroupAddressFromId());
  EXPECT_EQ(schalten->GetSubGroupLinks(), (Links{{1003, 1}}));
  ASSERT_GE(errors.count(), 1u);
  EXPECT_EQ(errors.shown().back().function, "TDeviceInstanz::UpdateGroupAddressFromId");
}

}  // namespace
}  // namespace qoredit::test
