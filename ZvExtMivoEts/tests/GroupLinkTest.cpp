// Links of communication objects to group addresses: limit, order, the
// sending address, texts, refresh against the host and dropping.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EtsTestSupport.h"
#include "Prompt.h"
#include "Sprmivoets.h"
#include "TMivoGrpAdrSub.h"
#include "TMivoInternGrpSub.h"

using mivobase::TestHost;
using ::testing::ElementsAre;

namespace {

// Exercises the links a communication object holds to ETS sub groups and to internal group
// addresses. Sub group links are stored with an id and an address word, and internal links by
// handle; the host turns both into numbers, by which the lists are sorted and cleared of unknown
// entries. One link is the sending one and leads the lists and texts. Dropping a node only sends
// the host a request, while the Add methods change the lists. Messages land in a scripted prompt,
// where they can be counted.
std::vector<int> ids(const TObjektBasis& o) {
  std::vector<int> out;
  for (const auto& link : o.GetSubGroupLinks()) out.push_back(link.SubGroupId);
  return out;
}

// Reduces each combo entry to its text and value so that a whole list can be compared in one
// matcher.
std::vector<std::pair<AnsiString, int>> entries(const std::list<TComboWert>& list) {
  std::vector<std::pair<AnsiString, int>> out;
  for (const auto& w : list) out.emplace_back(w.Text, w.Value);
  return out;
}

class GroupLinks : public ::testing::Test {
 protected:
  GroupLinks() {
    host.setHandles({1, 20, 40, 41, 42});
    // Sub groups 1 to 4 at the numbers 300, 100, 200 and 200.
    etstest::serveGroupAddresses(host, {{1, 300}, {2, 100}, {3, 200}, {4, 200}});
    // Internal links hold only a handle, so the host must be able to find the objects behind 40
    // and 41. Handle 99, used further down, is left out on purpose to be unknown.
    for (auto* g : {&intern40, &intern41}) host.registerObject(*g);
  }
  TestHost host;
  platform::ScriptedPrompt prompt;
  // Declared after the prompt it refers to, so it is destroyed first.
  platform::PromptScope scope{prompt};
  // Handle 40 carries number 9 and handle 41 number 2, so sorting by handle and sorting by address
  // give different orders.
  TMivoInternGrpSub intern40{&host, 1, 0, "I9", 9, 40};
  TMivoInternGrpSub intern41{&host, 1, 0, "I2", 2, 41};
  std::unique_ptr<TMivoObjekt> o = etstest::mivoObjekt(host);
};

TEST_F(GroupLinks, SubGroupLinksSortByNumberWithTheFirstLinkKeptAsSender) {
  // By number alone the order would be 2, 3, 1 (100, 200, 300). Id 1 was linked first, so it is
  // the sender and stays in front.
  for (int id : {1, 2, 3}) o->AddSubGroupLink(id, static_cast<std::uint16_t>(id * 10), false);
  EXPECT_THAT(ids(*o), ElementsAre(1, 2, 3));
  EXPECT_FALSE(o->IsSendIntern());
  // Re-adding keeps the stored word.
  o->AddSubGroupLink(2, 999, false);
  EXPECT_EQ(o->GetSubGroupLinks()[1].AddressWord, 20);
}

TEST_F(GroupLinks, SameNumberKeepsOnlyTheFirstAndUnknownIdsDrop) {
  // Ids 3 and 4 both stand for number 200, so the later one is dropped although its id is new.
  o->AddSubGroupLink(3, 3, false);
  o->AddSubGroupLink(4, 4, false);
  EXPECT_THAT(ids(*o), ElementsAre(3));
  o->AddSubGroupLink(77, 77, false);
  EXPECT_THAT(ids(*o), ElementsAre(3));
}

TEST_F(GroupLinks, LimitCountsBothKindsAndShowsItsMessage) {
  o->SetNumberSelectableGrpAdr(2);
  o->AddSubGroupLink(1, 1, false);
  o->AddInternGroupLink(40, false);
  // The limit is already used up by one link of each kind. It is checked before duplicates are, so
  // adding id 1 again brings up the message too, which makes three in all.
  o->AddSubGroupLink(1, 1, false);
  o->AddSubGroupLink(2, 2, false);
  o->AddInternGroupLink(41, false);
  EXPECT_THAT(ids(*o), ElementsAre(1));
  EXPECT_THAT(o->GetInternGroupLinks(), ElementsAre(40));
  ASSERT_EQ(prompt.count(), 3u);
  EXPECT_EQ(prompt.requests()[0].text, "Die maximale Anzahl an zuweisbaren\nGruppenadressen ist erreicht!");
  EXPECT_EQ(prompt.requests()[0].caption, "Fehler");
  // Handle 0 stops before the limit is checked.
  o->AddInternGroupLink(0, false);
  EXPECT_EQ(prompt.count(), 3u);
}

TEST_F(GroupLinks, IdZeroOnAnObjectWithoutLinksOnlyDecidesTheKind) {
  o->AddInternGroupLink(40, false);
  // The lists are empty again, but the mark for the kind of sender outlives the deleted link.
  o->DeleteInternGroupLink(40);
  EXPECT_TRUE(o->IsSendIntern());
  o->AddSubGroupLink(0, 5, false);
  EXPECT_FALSE(o->IsSendIntern());
  EXPECT_TRUE(o->GetSubGroupLinks().empty());
}

TEST_F(GroupLinks, InternalLinksSortByAddressWordWithTheSenderFirst) {
  o->AddInternGroupLink(40, false);
  o->AddInternGroupLink(41, false);
  EXPECT_TRUE(o->IsSendIntern());
  EXPECT_THAT(o->GetInternGroupLinks(), ElementsAre(40, 41));
  // The sender is set by its address word, bit 15 plus the number, so this picks handle 41.
  o->SetGrpAdrSend(0x8000 + 2);
  EXPECT_THAT(o->GetInternGroupLinks(), ElementsAre(41, 40));
  // A handle the host does not give as internal address is dropped by the next sort.
  o->AddInternGroupLink(99, false);
  EXPECT_THAT(o->GetInternGroupLinks(), ElementsAre(41, 40));
}

TEST_F(GroupLinks, DeletingTheSendingLinkPassesTheMarkOn) {
  auto ets = etstest::etsObjekt(host);
  for (int id : {1, 2, 3}) ets->AddSubGroupLink(id, static_cast<std::uint16_t>(id * 10), false);
  host.clearCalls();
  // Link 2 is not the sender, so the host hears nothing of a changed mark. Deleting link 1
  // afterwards clears the mark and sets it on the remaining link 3, for device object 500.
  ets->DeleteSubGroupLink(2);
  EXPECT_EQ(host.count("GrpAdrSendendClear"), 0u);
  ets->DeleteSubGroupLink(1);
  EXPECT_THAT(ids(*ets), ElementsAre(3));
  EXPECT_EQ(host.count("GrpAdrSendendClear"), 1u);
  EXPECT_EQ(host.count("GrpAdrSendendSet"), 1u);
  EXPECT_EQ(host.callTexts().back(), "GrpAdrSendendSet(3,500)");
}

TEST_F(GroupLinks, TextPutsTheSendingAddressFirst) {
  o->AddInternGroupLink(41, false);
  o->AddSubGroupLink(2, 100, false);
  o->AddSubGroupLink(1, 300, false);
  o->AddInternGroupLink(40, false);
  // 100 is 0/0/100, 300 is 0/1/44; internal 2 sends.
  EXPECT_EQ(o->GetGrpAdrText(), "int/2 0/0/100 0/1/44 int/9 ");
  std::list<TComboWert> list;
  o->GetGrpAdrSendList(list);
  EXPECT_THAT(entries(list),
              ElementsAre(std::pair<AnsiString, int>{"int/2", 0x8002}, std::pair<AnsiString, int>{"0/0/100", 100},
                          std::pair<AnsiString, int>{"0/1/44", 300}, std::pair<AnsiString, int>{"int/9", 0x8009}));
  for (const auto& w : list) EXPECT_EQ(w.Extra1, -1);
}

TEST_F(GroupLinks, SendListOfAnObjectWithoutLinksIsOnePlaceholderAndFlipsTheMark) {
  // Asking for the list is not a plain read here: without links every call turns the kind of
  // sender round.
  for (bool expected : {true, false, true}) {
    std::list<TComboWert> list;
    o->GetGrpAdrSendList(list);
    EXPECT_THAT(entries(list), ElementsAre(std::pair<AnsiString, int>{"---", 0}));
    EXPECT_EQ(o->IsSendIntern(), expected);
  }
  EXPECT_EQ(o->GetGrpAdrText(), "");
}

TEST_F(GroupLinks, RefreshTakesNewWordsAndIdsAndDropsWhatTheHostLost) {
  // The four ids need different numbers at first, or the sort would drop one before the refresh is
  // tried.
  etstest::serveGroupAddresses(host, {{1, 300}, {2, 100}, {3, 200}, {5, 400}});
  for (int id : {1, 2, 3, 5}) o->AddSubGroupLink(id, static_cast<std::uint16_t>(id * 10), false);
  ASSERT_THAT(ids(*o), ElementsAre(1, 2, 3, 5));
  // Now the host gives id 1 a new number, knows word 20 under id 12 and has lost the rest.
  host.onCall("GetGrpAdrNrAsZahl", [](mivobase::HostCall& c) {
    // Id 1 gets a value wider than 16 bits; only the low word 301 may be stored.
    if (c.args[0] != 1) return 0;
    *c.intOut = 0x10000 + 301;
    return 1;
  });
  host.onCall("GetSubGroupId", [](mivobase::HostCall& c) {
    // Id 2 is no longer known, but its stored word 20 is, so the link moves to id 12. Words 30 and
    // 50 fail both lookups, and their links are deleted.
    if (c.args[0] != 20) return 0;
    *c.intOut = 12;
    return 1;
  });
  AnsiString messages;
  // False reports that links were lost. The messages are joined by a blank line, with none after
  // the last.
  EXPECT_FALSE(o->UpdateAssociatedAddress(messages));
  EXPECT_EQ(messages,
            "Can't find Groupaddress.\nId:3\nAddressWord:30\nThe Association is deleted\n\n"
            "Can't find Groupaddress.\nId:5\nAddressWord:50\nThe Association is deleted");
  EXPECT_THAT(ids(*o), ElementsAre(1, 12));
  EXPECT_EQ(o->GetSubGroupLinks()[0].AddressWord, 301);
  EXPECT_EQ(o->GetSubGroupLinks()[1].AddressWord, 20);
  AnsiString none;
  // A second run finds both remaining links, so it succeeds and adds no text.
  EXPECT_TRUE(o->UpdateAssociatedAddress(none));
  EXPECT_EQ(none, "");
}

TEST_F(GroupLinks, DroppingAGroupAddressAsksTheHostToLinkIt) {
  etstest::FakeSubGroup group("1/2/3", 4711, 0x0A03);
  TMivoGrpAdrSub sub(&host, 1, 0, "", 50, &group);
  o->SetNumberSelectableGrpAdr(1);
  EXPECT_TRUE(o->AllowDrop(&sub));
  EXPECT_TRUE(o->AllowDrop(&intern40));
  EXPECT_FALSE(o->AllowDrop(o.get()));
  EXPECT_FALSE(o->AllowDrop(nullptr));
  host.clearCalls();
  o->Drop(&sub);
  o->Drop(&intern40);
  o->Drop(o.get());
  o->Drop(nullptr);
  const std::string me = "#" + std::to_string(o->GetHandle());
  // An ETS sub group is named by its ETS id 4711, not by its node handle 50, while an internal
  // address is named by its handle 40.
  EXPECT_THAT(host.callTexts(), ElementsAre("GrpAdrLinkObjekt(4711," + std::to_string(o->GetHandle()) + ")",
                                            "post UpdateTreeNodes(" + me + ",null)",
                                            "InternGrpAdrLinkObjekt(40," + std::to_string(o->GetHandle()) + ")",
                                            "post UpdateTreeNodes(" + me + ",null)"));
  // The lists change only when the host links them; with the limit reached nothing is asked.
  EXPECT_TRUE(o->GetSubGroupLinks().empty());
  // This one link uses up the limit of 1, so the drop ends in the message instead of a request.
  o->AddInternGroupLink(40, false);
  host.clearCalls();
  o->Drop(&sub);
  EXPECT_TRUE(host.calls().empty());
  EXPECT_EQ(prompt.count(), 1u);
}

}  // namespace
