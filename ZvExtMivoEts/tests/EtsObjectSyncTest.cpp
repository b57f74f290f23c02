// The ETS communication object kept in step with ETS2: flags, name, sending
// mark, and its own record columns and icons.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "EtsTestSupport.h"
#include "Exception.h"
#include "TMivoInternGrpSub.h"

using mivobase::HostCall;
using mivobase::TestHost;
using ::testing::ElementsAre;

namespace {

struct Flags {
  bool comm, read, write, transmit, update, status;
  bool operator==(const Flags&) const = default;
};

// GetFlags hands out read and write before communication, unlike the order of Flags, so each
// output is bound by member name.
Flags flagsOf(const TObjektBasis& o) {
  Flags f{};
  o.GetFlags(f.read, f.write, f.comm, f.transmit, f.update, f.status);
  return f;
}

class EtsObjectSync : public ::testing::Test {
 protected:
  EtsObjectSync() {
    host.setHandles({1, 20, 40, 41});
    etstest::serveGroupAddresses(host, {{1, 100}, {2, 200}, {3, 300}});
    host.registerObject(*o);
    // Sets the function text on the object itself and returns the name separately; GetName then
    // joins them as "Schalten Taste 1 [Ein/Aus]".
    host.onCall("GetDefaultName", [](HostCall& c) {
      dynamic_cast<TObjektBasis*>(c.object)->SetObjFunctionName("Ein/Aus");
      *c.textOut = "Schalten Taste 1";
      return 1;
    });
  }
  // ETS2 holds every flag as the object does, except these (or cannot tell for these).
  void etsDiffers(std::set<int> different, std::set<int> unknown = {}) {
    // Answers 1 for equal, 0 for different and -1 for unknown. Unknown is tested first, so it wins
    // for a flag in both sets.
    host.onCall("CheckObjektFlag", [different, unknown](HostCall& c) {
      const int flag = static_cast<int>(c.args[1]);
      if (unknown.count(flag)) return -1;
      return different.count(flag) ? 0 : 1;
    });
  }
  // Lists the calls of one operation in call order as "flag=value"; "4=1" is the update flag
  // switched on.
  std::vector<std::string> flagCalls(const std::string& operation) {
    std::vector<std::string> out;
    for (const auto& c : host.calls()) {
      if (c.operation == operation) out.push_back(std::to_string(c.args[1]) + "=" + std::to_string(c.args[2]));
    }
    return out;
  }

  TestHost host;
  // Needs host to exist already, so it must stay declared after it.
  std::unique_ptr<TEtsObjekt> o = etstest::etsObjekt(host);
};

TEST_F(EtsObjectSync, AdjustTakesOverTheFlagsEtsHoldsDifferently) {
  // Only update is on at the start. Read (1) and transmit (3) differ and are therefore inverted to
  // on; read without write then gives eioNurLesen.
  etsDiffers({1, 3});
  host.clearCalls();
  EXPECT_TRUE(o->DatenAbgleich(true, false));
  EXPECT_EQ(flagsOf(*o), (Flags{false, true, false, true, true, false}));
  EXPECT_EQ(o->GetIoTyp(), T_DB_EnumObjektBasis::eioNurLesen);
  EXPECT_EQ(o->GetName(false), "Schalten Taste 1 [Ein/Aus]");
  EXPECT_THAT(flagCalls("CheckObjektFlag"), ElementsAre("0=0", "1=0", "2=0", "3=0", "4=1"));
  const auto texts = host.callTexts();
  // Two flags changed, yet the record is fetched once and one change is reported.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "GetDatenSatz(1,20," + std::to_string(o->GetHandle()) + ")"), 1);
  EXPECT_EQ(host.count("DataChanged"), 1u);
  EXPECT_TRUE(host.store().find(1, 20, o->GetHandle())->Bool5);
}

TEST_F(EtsObjectSync, AdjustWithNothingDifferentWritesNoRecord) {
  etsDiffers({});
  EXPECT_TRUE(o->DatenAbgleich(true, false));
  // The name is still refreshed, but the record is not touched.
  EXPECT_EQ(host.count("GetDatenSatz"), 0u);
  EXPECT_EQ(o->GetName(false), "Schalten Taste 1 [Ein/Aus]");
}

TEST_F(EtsObjectSync, FlagEtsCannotAnswerChangesNothing) {
  // Read is reported as different before write turns out unknown. Read must still stay unchanged,
  // so no answer may be applied until all of them are in.
  etsDiffers({1}, {2});
  const Flags before = flagsOf(*o);
  host.clearCalls();
  EXPECT_FALSE(o->DatenAbgleich(true, false));
  EXPECT_EQ(flagsOf(*o), before);
  EXPECT_EQ(host.count("GetDatenSatz"), 0u);
  EXPECT_EQ(host.count("GetDefaultName"), 0u);
  EXPECT_EQ(o->GetName(false), "Schalten");
  // A check without adjusting takes an unknown answer as no answer either.
  host.clearCalls();
  etsDiffers({}, {0});
  EXPECT_FALSE(o->DatenAbgleich(false, false));
  EXPECT_EQ(flagsOf(*o), before);
}

TEST_F(EtsObjectSync, CheckStopsAtTheFirstDifference) {
  etsDiffers({0});
  host.clearCalls();
  EXPECT_FALSE(o->DatenAbgleich(false, false));
  // Communication is asked first and differs, so the other flags are not queried and the name is
  // not fetched.
  EXPECT_EQ(host.count("CheckObjektFlag"), 1u);
  EXPECT_EQ(host.count("GetDefaultName"), 0u);
  etsDiffers({});
  EXPECT_TRUE(o->DatenAbgleich(false, true));
  EXPECT_EQ(o->GetName(false), "Schalten Taste 1 [Ein/Aus]");
}

TEST_F(EtsObjectSync, WritingToEtsStopsAtTheFirstRefusal) {
  o->SetFlags(true, true, false, false, true, true, false);
  host.clearCalls();
  // Communication and read are accepted, write is refused; transmit and update must not be sent
  // after that.
  for (int a : {1, 1, 0}) host.pushAnswer("ChangeObjektFlag", a);
  EXPECT_FALSE(o->DatenAbgleich(true, true));
  EXPECT_THAT(flagCalls("ChangeObjektFlag"), ElementsAre("0=1", "1=1", "2=0"));
  EXPECT_EQ(host.count("GetDefaultName"), 0u);
  host.clearCalls();
  EXPECT_TRUE(o->DatenAbgleich(true, true));
  // The status flag is the model's own and never goes to ETS2.
  EXPECT_THAT(flagCalls("ChangeObjektFlag"), ElementsAre("0=1", "1=1", "2=0", "3=0", "4=1"));
  // 500 is the device object id, the same value Write puts into Param10.
  EXPECT_EQ(host.calls()[0].args[0], 500);
}

TEST_F(EtsObjectSync, HostExceptionEndsWithFalse) {
  host.onCall("CheckObjektFlag", [](HostCall&) -> int { throw Exception("ETS2 antwortet nicht"); });
  EXPECT_FALSE(o->DatenAbgleich(true, false));
}

TEST_F(EtsObjectSync, ChangeFlagAsksEtsFirst) {
  host.setAnswer("ChangeObjektFlag", 0);
  EXPECT_FALSE(o->ChangeFlag(TObjektBasis::eofSchreiben, true));
  host.setAnswer("ChangeObjektFlag", 1);
  EXPECT_TRUE(o->ChangeFlag(TObjektBasis::eofStatus, true));
  // ChangeFlag passes even the status flag to the host, as index 5, whereas DatenAbgleich sends
  // only 0 to 4.
  EXPECT_EQ(host.callTexts().back(), "ChangeObjektFlag(#" + std::to_string(o->GetHandle()) + ",500,5,1)");
}

TEST_F(EtsObjectSync, SendingAddressMovesWithItsMarkInEts) {
  for (int id : {1, 2, 3}) o->AddSubGroupLink(id, static_cast<std::uint16_t>(id * 100), false);
  host.clearCalls();
  // Address 200 belongs to id 2, which moves to the front while the rest stay ascending: 2, 1, 3.
  // The old sender, id 1, loses its mark before id 2 gets one.
  o->SetGrpAdrSend(200);
  std::vector<int> ids;
  for (const auto& l : o->GetSubGroupLinks()) ids.push_back(l.SubGroupId);
  EXPECT_THAT(ids, ElementsAre(2, 1, 3));
  EXPECT_FALSE(o->IsSendIntern());
  EXPECT_EQ(host.callTexts().back(), "GrpAdrSendendSet(2,500)");
  EXPECT_EQ(host.count("GrpAdrSendendClear"), 1u);
  EXPECT_EQ(host.calls()[host.calls().size() - 2].text, "GrpAdrSendendClear(1,500)");

  host.clearCalls();
  // When clearing the old mark is refused, the new mark is not set in ETS2, but the model's order
  // still changes to put id 3 first.
  host.setAnswer("GrpAdrSendendClear", 0);
  o->SetGrpAdrSend(300);
  EXPECT_EQ(o->GetSubGroupLinks().front().SubGroupId, 3);
  EXPECT_EQ(host.count("GrpAdrSendendSet"), 0u);
}

TEST_F(EtsObjectSync, InternalSendingAddressStaysInTheModel) {
  // Handle 40 has address 7 and handle 41 has address 3, so sorting by address gives 41, 40, the
  // reverse of handle order.
  TMivoInternGrpSub i40(&host, 1, 0, "I7", 7, 40);
  TMivoInternGrpSub i41(&host, 1, 0, "I3", 3, 41);
  host.registerObject(i40);
  host.registerObject(i41);
  o->AddSubGroupLink(1, 100, false);
  o->AddInternGroupLink(40, false);
  o->AddInternGroupLink(41, false);
  EXPECT_THAT(o->GetInternGroupLinks(), ElementsAre(41, 40));
  host.clearCalls();
  // Bit 15 marks an internal address and the rest is 7, so handle 40 moves to the front. ETS2 is
  // not told, although a sub-group link exists.
  o->SetGrpAdrSend(0x8007);
  EXPECT_TRUE(o->IsSendIntern());
  EXPECT_THAT(o->GetInternGroupLinks(), ElementsAre(40, 41));
  EXPECT_EQ(host.count("GrpAdrSendendClear") + host.count("GrpAdrSendendSet"), 0u);
}

TEST_F(EtsObjectSync, SendingAddressByIdOnlySwaps) {
  for (int id : {1, 2, 3}) o->AddSubGroupLink(id, static_cast<std::uint16_t>(id * 100), false);
  host.clearCalls();
  // The long argument selects the overload that takes a sub group id; an int would be read as an
  // address word. The unknown id 9 changes nothing.
  o->SetGrpAdrSend(9L);
  o->SetGrpAdrSend(3L);
  std::vector<int> ids;
  for (const auto& l : o->GetSubGroupLinks()) ids.push_back(l.SubGroupId);
  // Id 3 trades places with id 1 and nothing is re-sorted; moving by address would give 3, 1, 2.
  EXPECT_THAT(ids, ElementsAre(3, 2, 1));
  EXPECT_TRUE(host.calls().empty());
}

TEST_F(EtsObjectSync, IconsFollowIoTypeAndLinks) {
  struct Case {
    bool read, write;
    int without, with;
  };
  const Case cases[] = {{false, true, 4, 3}, {true, false, 2, 1}, {true, true, 6, 5}, {false, false, 12, 11}};
  for (const Case& c : cases) {
    // A fresh object for each case, so that the first icon is read without a link left from the
    // case before.
    auto obj = etstest::etsObjekt(host);
    obj->SetFlags(false, c.read, c.write, false, false, false, false);
    EXPECT_EQ(obj->GetIcon(), c.without);
    obj->AddSubGroupLink(1, 100, false);
    EXPECT_EQ(obj->GetIcon(), c.with);
  }
}

TEST_F(EtsObjectSync, OwnColumnsGoIntoTheRecordAndBack) {
  // No enumerator has this value, but it fits the signed 8-bit base type, which lets the test
  // check that the sign survives.
  o->SetEtsObjektArt(static_cast<T_DB_EnumEtsObjekt::TEnumEtsObjektArt>(-2));
  TDatenStruktur d;
  o->Write(*host.GetDatenSatz(1, 20, o->GetHandle()));
  d = *host.store().find(1, 20, o->GetHandle());
  EXPECT_EQ(d.Typ, 806);
  EXPECT_EQ(d.Param3, 4100);
  EXPECT_EQ(d.Param5, 77);
  EXPECT_EQ(d.Param7, -2);
  EXPECT_EQ(d.Param10, 500);
  EXPECT_FALSE(d.Bool9);
  d.Bool9 = true;
  // 0x1FE does not fit in 8 bits; its low byte 0xFE reads back as -2.
  d.Param7 = 0x1FE;
  auto back =
      std::make_unique<TEtsObjekt>(&host, 1, 20, "x", -1, -1, -1, -1, -1, -1, T_DB_EnumEtsObjekt::eoaGeraeteObjekt,
                                   eotUnsichtbar, T_DB_EnumObjektBasis::eioKeins, 0, o->GetHandle());
  // The constructor got -1 for the ids, so 4100 and 500 must come from the record.
  back->InitFromDB(d);
  EXPECT_EQ(back->GetObjectId(), 4100);
  EXPECT_EQ(back->GetDeviceObjectId(), 500);
  EXPECT_EQ(back->GetEtsObjektArt(), -2);
  // Bool9 holds the inverse of visibility: true in the record means not visible.
  EXPECT_FALSE(back->IsVisible());
  back->SetObjectId(1);
  back->SetDeviceObjectId(2);
  back->SetDeviceParamId(3);
  TDatenStruktur again;
  back->Write(again);
  // The object id goes to Param3, the device object id to Param10 and the device parameter id to
  // Param5.
  EXPECT_EQ(std::vector<int>({again.Param3, again.Param10, again.Param5}), std::vector<int>({1, 2, 3}));
}

}  // namespace
