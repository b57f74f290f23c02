// The link's write journal against the stand-in: writes made while a journal
// is open are taken back by its undo, last first, so that ETS2's project is
// as before: the device's parameter values, its objects' flags, and the
// links with their send flags, also where ETS2 moved the sending one on its
// own. A write whose value before cannot be read is not sent, and an undo
// that ETS2 refuses says so.
#include <algorithm>
#include <functional>
#include <string>
#include <tuple>

#include "DemoProject.h"
#include "DeviceLinks.h"
#include "Ets2Codes.h"
#include "Ets2WriteJournal.h"
#include "StandInFixture.h"

namespace etsext {
namespace {

using ets2sim::kDemoDeviceId;

// ETS2's data of the project, the links' keys aside (ETS2 gives a link made again a new one).
std::string ets2Data(ets2sim::ProjectDatabase db) {
  db.ets = {};
  db.busDevices.clear();
  for (ets2sim::GroupLink& link : db.links) link.id = 0;
  std::sort(db.links.begin(), db.links.end(), [](const ets2sim::GroupLink& a, const ets2sim::GroupLink& b) {
    return std::tie(a.deviceObjectId, a.subGroupId, a.sendFlag) < std::tie(b.deviceObjectId, b.subGroupId, b.sendFlag);
  });
  return db.toJson();
}

class WriteJournalTest : public ets2sim::test::StandInLinkTest {
 protected:
  // Object 81 in use, linked to 0/0/1 (sending) and 0/0/2.
  void SetUp() override {
    ets2sim::ProjectDatabase project = ets2sim::demoProject();
    ets2sim::test::setParameter(project, kDemoDeviceId, "Allgemeine Objekte", 1);
    ASSERT_TRUE(ets2sim::test::linkInProject(project, kDemoDeviceId, {{81, 0x0001, true}, {81, 0x0002, false}}));
    start(std::move(project));
    server().withProject([&](ets2sim::ProjectDatabase& db) {
      const ets2sim::Device& d = *db.device(kDemoDeviceId);
      parameter = d.parameters.front().id;
      value = d.parameters.front().value;
      for (const ets2sim::DeviceObject& o : d.objects)
        if (o.number == 81 && db.inUse(d, o)) object = o.id;
      for (const ets2sim::SubGroup& g : db.subGroups) {
        if (db.groupAddress(g.id) == 0x0001) sending = g.id;
        if (db.groupAddress(g.id) == 0x0002) other = g.id;
      }
      for (const ets2sim::GroupLink& l : db.links)
        if (l.subGroupId == other) otherLink = l.id;
    });
    ASSERT_NE(object, 0);
  }

  std::int32_t parameter = 0, value = 0, object = 0, sending = 0, other = 0, otherLink = 0;
};

TEST_F(WriteJournalTest, UndoPutsEveryKindOfWriteBack) {
  using Write = std::function<bool(TEts2Cdi&)>;
  const Write setParameter = [&](TEts2Cdi& c) {
    return c.CoSetDeviceParameterValueLong(parameter, value + 3, 0, 0) == 1;
  };
  const Write flipFlags = [&](TEts2Cdi& c) {
    return c.SqlSetDeviceObjectReadFlag(object, true) == 1 && c.SqlSetDeviceObjectCommFlag(object, false) == 1 &&
           c.SqlSetDeviceObjectUpdateFlag(object, true) == 1;
  };
  // ETS2 makes the other link the sending one on its own.
  const Write unlinkSending = [&](TEts2Cdi& c) { return c.CoUnlinkObjectFromSubGroup(object, sending, true); };
  const Write linkOtherAsSending = [&](TEts2Cdi& c) {
    return c.CoUnlinkObjectFromSubGroup(object, other, true) &&
           c.CoLinkObjectToSubGroup(object, other, 1, false, true, true) == 1;
  };
  const Write moveSendFlag = [&](TEts2Cdi& c) { return c.SqlSetSubGroupToObjectSendFlag(otherLink, true) == 1; };
  const struct {
    const char* name;
    std::vector<Write> writes;
  } rows[] = {
      {"a parameter value", {setParameter}},
      {"an object's flags", {flipFlags}},
      {"the sending link unlinked", {unlinkSending}},
      {"the other link made again as the sending one", {linkOtherAsSending}},
      {"the send flag moved", {moveSendFlag}},
      {"all of them in turn", {setParameter, flipFlags, moveSendFlag, unlinkSending, linkOtherAsSending}},
  };
  const ets2sim::ProjectDatabase project = server().snapshot();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    server().withProject([&](ets2sim::ProjectDatabase& db) { db = project; });
    const std::string before = ets2Data(server().snapshot());
    std::unique_ptr<etsbridge::Ets2WriteJournal> outer = link->OpenWriteJournal();
    for (const Write& write : row.writes) EXPECT_TRUE(write(*link));
    std::unique_ptr<etsbridge::Ets2WriteJournal> journal = link->CloseWriteJournal(std::move(outer));
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(outer, nullptr);
    EXPECT_NE(ets2Data(server().snapshot()), before);
    EXPECT_TRUE(journal->undo());
    EXPECT_TRUE(journal->empty());
    EXPECT_EQ(ets2Data(server().snapshot()), before);
  }
}

TEST_F(WriteJournalTest, AWriteWhoseValueBeforeCannotBeReadIsNotSent) {
  const std::string before = ets2Data(server().snapshot());
  std::unique_ptr<etsbridge::Ets2WriteJournal> outer = link->OpenWriteJournal();
  inject({.kind = ets2sim::FaultKind::Result, .value = -1, .code = FKT_DalGetDeviceParamData, .nth = 1});
  EXPECT_EQ(link->CoSetDeviceParameterValueLong(parameter, value + 3, false, false), -1);
  inject({.kind = ets2sim::FaultKind::Result, .value = -1, .code = FKT_DalGetSubGroupToObjectData, .nth = 1});
  EXPECT_FALSE(link->CoUnlinkObjectFromSubGroup(object, sending, true));
  std::unique_ptr<etsbridge::Ets2WriteJournal> journal = link->CloseWriteJournal(std::move(outer));
  ASSERT_NE(journal, nullptr);
  EXPECT_TRUE(journal->empty());
  EXPECT_EQ(ets2Data(server().snapshot()), before);
}

TEST_F(WriteJournalTest, AnUndoEts2RefusesTwiceSaysSoAndPutsTheRestBack) {
  const std::string before = ets2Data(server().snapshot());
  std::unique_ptr<etsbridge::Ets2WriteJournal> outer = link->OpenWriteJournal();
  ASSERT_EQ(link->CoSetDeviceParameterValueLong(parameter, value + 3, false, false), 1);
  ASSERT_TRUE(link->CoUnlinkObjectFromSubGroup(object, sending, true));
  std::unique_ptr<etsbridge::Ets2WriteJournal> journal = link->CloseWriteJournal(std::move(outer));
  ASSERT_NE(journal, nullptr);
  inject({.kind = ets2sim::FaultKind::Result, .value = -1, .code = FKT_CoSetDeviceParameterValueLong, .times = 0});
  EXPECT_FALSE(journal->undo());
  server().faults().clear();
  // The links are back; the parameter value ETS2 refused is not.
  ets2sim::ProjectDatabase now = server().snapshot();
  EXPECT_EQ(now.deviceParameter(parameter)->value, value + 3);
  now.deviceParameter(parameter)->value = value;
  EXPECT_EQ(ets2Data(now), before);
}

// A journal opened inside another (a command that runs inside another's box) keeps its own writes; the outer one is
// open again after it.
TEST_F(WriteJournalTest, AJournalInsideAnotherKeepsItsOwnWrites) {
  const std::string before = ets2Data(server().snapshot());
  std::unique_ptr<etsbridge::Ets2WriteJournal> noneOpen = link->OpenWriteJournal();
  EXPECT_EQ(noneOpen, nullptr);
  ASSERT_EQ(link->CoSetDeviceParameterValueLong(parameter, value + 1, false, false), 1);
  std::unique_ptr<etsbridge::Ets2WriteJournal> outer = link->OpenWriteJournal();
  ASSERT_NE(outer, nullptr);
  ASSERT_TRUE(link->CoUnlinkObjectFromSubGroup(object, sending, true));
  std::unique_ptr<etsbridge::Ets2WriteJournal> inner = link->CloseWriteJournal(std::move(outer));
  ASSERT_NE(inner, nullptr);
  ASSERT_EQ(link->SqlSetDeviceObjectReadFlag(object, true), 1);
  std::unique_ptr<etsbridge::Ets2WriteJournal> outerAgain = link->CloseWriteJournal(std::move(noneOpen));
  ASSERT_NE(outerAgain, nullptr);
  EXPECT_TRUE(inner->undo());
  // The inner journal held the unlink alone.
  ets2sim::ProjectDatabase now = server().snapshot();
  EXPECT_EQ(now.deviceParameter(parameter)->value, value + 1);
  EXPECT_TRUE(outerAgain->undo());
  EXPECT_EQ(ets2Data(server().snapshot()), before);
}

}  // namespace
}  // namespace etsext
