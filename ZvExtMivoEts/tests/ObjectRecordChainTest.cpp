// Communication objects in their records: the main record, the chain of
// extra records for further links, rewriting and reading back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "E_Basis.h"
#include "EtsTestSupport.h"
#include "RecordChainError.h"
#include "TMivoInternGrpSub.h"

using mivobase::TestHost;
using ::testing::ElementsAre;

namespace {

// The address words the host gives for sub groups 101 to 103: 1/0/1 to 1/0/3.
std::uint16_t word(int id) { return static_cast<std::uint16_t>(0x0800 + id - 100); }

// Records are found by system, parent and handle. The main record lies under parent 20; its
// chained records lie under parent 30, the object's own handle, and are linked by Next until it is
// 0. The main record takes the first link of each kind, and further links go into the chained
// records.
class ObjectRecordChain : public ::testing::Test {
 protected:
  ObjectRecordChain() {
    // 41 is the highest handle in use, so the first chained record gets 42.
    host.setHandles({1, 20, 30, 40, 41});
    etstest::serveGroupAddresses(host, {{101, 0x0801}, {102, 0x0802}, {103, 0x0803}});
    host.registerObject(intern40);
    host.registerObject(intern41);
  }

  // Dereferences the lookup, so the main record has to exist, either through write or because the
  // test added it to the store.
  TDatenStruktur& mainRecord() { return *host.store().find(1, 20, 30); }
  TDatenStruktur* chained(int handle) { return host.store().find(1, 30, handle); }
  // GetDatenSatz creates the main record when the store has none, so this serves for a first save
  // and for a rewrite.
  void write(TObjektBasis& o) { o.Write(*host.GetDatenSatz(1, 20, o.GetHandle())); }

  TestHost host;
  TMivoInternGrpSub intern40{&host, 1, 0, "Intern 5", 5, 40};
  TMivoInternGrpSub intern41{&host, 1, 0, "Intern 6", 6, 41};
};

TEST_F(ObjectRecordChain, ObjectWithoutLinksHasOneChainedRecordHoldingTheChainByte) {
  auto o = etstest::etsObjekt(host, 30);
  host.clearCalls();
  write(*o);
  // The chained record is asked for with handle 0, which stands for a new one; its handle then
  // comes from the registry.
  EXPECT_THAT(host.callTexts(), ElementsAre("GetDatenSatz(1,20,30)", "post DataChanged()", "GetDatenSatz(1,30,0)",
                                            "GetHandleRegistry()"));
  const TDatenStruktur& m = mainRecord();
  EXPECT_EQ(m.Typ, 806);
  EXPECT_EQ(m.Next, 42);
  EXPECT_EQ(m.Param14, 0);
  EXPECT_EQ(m.Param15, 0);
  EXPECT_EQ(m.Param19, 0);
  const TDatenStruktur* c = chained(42);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Typ, 2);
  EXPECT_EQ(c->Name, "Next from Schalten 30");
  EXPECT_EQ(c->System, 1);
  EXPECT_EQ(c->Next, 0);
  // Param1 of the first chained record is the chain byte, 0 for a new object. It needs a chained
  // record even when there are no further links.
  EXPECT_EQ(c->Param1, 0);
  EXPECT_EQ(host.store().size(), 2u);
}

TEST_F(ObjectRecordChain, MainRecordGolden) {
  auto o = etstest::etsObjekt(host, 30);
  o->SetPosId(4);
  o->SetFlags(true, true, false, true, true, false, false);
  // In Param18 this becomes 29: 16 for update plus 13 for the first, third and fourth arguments.
  // The 32 for status is absent because the fifth argument is false.
  o->SetFlagZugriff(true, false, true, true, false, true);
  o->SetRamPosition(0x1234, 200);
  o->SetNumberSelectableGrpAdr(3);
  o->SetObjFunctionName("Ein/Aus");
  o->AddSubGroupLink(101, 0x0801, false);
  o->AddInternGroupLink(40, false);
  write(*o);
  // The line joins the columns with commas in a fixed order, so a moved column fails here. 4660 is
  // 0x1234, and 2049 is the address word 0x0801.
  EXPECT_EQ(mainRecord().GetDatensatz(),
            "30,Schalten,806,20,1,42,4,0,4100,3,77,1,0,1,7,500,4660,200,3,101,2049,11,12,29,40,false,false,false,true,"
            "true,true,false,true,false,false,,Ein/Aus,,,,Ende");
}

TEST_F(ObjectRecordChain, FurtherLinksGoIntoNumberedChainedRecords) {
  auto o = etstest::etsObjekt(host, 30);
  for (int id : {101, 102, 103}) o->AddSubGroupLink(id, word(id), false);
  o->AddInternGroupLink(40, false);
  write(*o);
  const TDatenStruktur& m = mainRecord();
  EXPECT_EQ(m.Param14, 101);
  EXPECT_EQ(m.Param15, 0x0801);
  EXPECT_EQ(m.Param19, 40);
  const TDatenStruktur* first = chained(m.Next);
  ASSERT_NE(first, nullptr);
  // 102 is the first link that no longer fits into the main record. Param19 is 0 because the
  // single internal link, 40, is already stored there.
  EXPECT_EQ(first->Param14, 102);
  EXPECT_EQ(first->Param19, 0);
  const TDatenStruktur* second = chained(first->Next);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Param14, 103);
  EXPECT_EQ(second->Param15, 0x0803);
  EXPECT_EQ(second->Next, 0);
  // One main record and one chained record each for 102 and 103.
  EXPECT_EQ(host.store().size(), 3u);
}

TEST_F(ObjectRecordChain, RewriteDeletesTheOldChainFirst) {
  auto o = etstest::etsObjekt(host, 30);
  for (int id : {101, 102, 103}) o->AddSubGroupLink(id, word(id), false);
  write(*o);
  // Taken before the rewrite, which replaces Next.
  const int oldFirst = mainRecord().Next;
  o->ClearAllSubGroupLink();
  host.clearCalls();
  write(*o);
  EXPECT_EQ(host.count("DeleteNextDatenSatz"), 1u);
  // Index 2 follows the fetch of the main record and the DataChanged post, so the old chain goes
  // before a new record is asked for. One call with the first handle removes both old chained
  // records: 3 - 2 + 1 new one leaves 2.
  EXPECT_EQ(host.calls()[2].text, "DeleteNextDatenSatz(1,30," + std::to_string(oldFirst) + ")");
  EXPECT_EQ(host.store().size(), 2u);
  EXPECT_EQ(chained(oldFirst), nullptr);
  EXPECT_NE(chained(mainRecord().Next), nullptr);
}

TEST_F(ObjectRecordChain, ReadingBackRestoresTheObject) {
  auto o = etstest::etsObjekt(host, 30);
  o->SetFlags(false, true, true, false, true, true, false);
  o->SetFlagZugriff(false, true, false, true, true, false);
  // The position exceeds a signed 32-bit int and 255 is the largest byte, so the line comparison
  // below shows whether such edge values survive being read and written again.
  o->SetRamPosition(0xFFFFFFF0u, 255);
  // Sub group links keep the order in which they were added, 103 first, while the internal links
  // added as 41 and 40 come back as 40 and 41.
  for (int id : {103, 101, 102}) o->AddSubGroupLink(id, word(id), false);
  o->AddInternGroupLink(41, false);
  o->AddInternGroupLink(40, false);
  write(*o);
  // Set in the record only, so it can reach the rewritten chain solely through InitFromDB and
  // Write of the second object.
  chained(mainRecord().Next)->Param1 = -3;

  // Starts with values unlike those of the first object, so a match afterwards has to come from
  // the record. The last argument gives it the same handle 30, under which the chain is found.
  auto back = std::make_unique<TEtsObjekt>(&host, 1, 20, "Schalten", -1, -1, -1, -1, -1, -1,
                                           T_DB_EnumEtsObjekt::eoaGeraeteObjekt, eotUnsichtbar,
                                           T_DB_EnumObjektBasis::eioKeins, 0, 30);
  back->InitFromDB(mainRecord());
  EXPECT_EQ(back->GetSubGroupLinks(), o->GetSubGroupLinks());
  EXPECT_THAT(back->GetInternGroupLinks(), ElementsAre(40, 41));
  EXPECT_EQ(back->IsSendIntern(), o->IsSendIntern());
  EXPECT_EQ(back->GetIoTyp(), T_DB_EnumObjektBasis::eioLesenSchreiben);
  EXPECT_EQ(back->GetObjectId(), 4100);
  EXPECT_EQ(back->GetDeviceObjectId(), 500);

  // Written again, the record is the same line, and the chain byte survived.
  const AnsiString before = mainRecord().GetDatensatz();
  const int chainBefore = host.store().size();
  write(*back);
  // A copy, so that Next can be zeroed without touching the store. The rewrite gives the chain new
  // handles, which would otherwise make the two lines differ.
  TDatenStruktur again = mainRecord();
  again.Next = 0;
  TDatenStruktur original;
  original.Fill(before);
  original.Next = 0;
  EXPECT_EQ(again.GetDatensatz(), original.GetDatensatz());
  EXPECT_EQ(static_cast<int>(host.store().size()), chainBefore);
  EXPECT_EQ(chained(mainRecord().Next)->Param1, -3);
}

TEST_F(ObjectRecordChain, ReadingTwiceKeepsEachLinkOnce) {
  auto o = etstest::etsObjekt(host, 30);
  o->AddInternGroupLink(40, false);
  o->AddInternGroupLink(41, false);
  o->AddSubGroupLink(101, 0, false);
  write(*o);
  // Reading replaces the links rather than adding to them; even the first reading meets an object
  // that already holds the same links.
  o->InitFromDB(mainRecord());
  o->InitFromDB(mainRecord());
  EXPECT_THAT(o->GetInternGroupLinks(), ElementsAre(40, 41));
  EXPECT_EQ(o->GetSubGroupLinks().size(), 1u);
}

TEST_F(ObjectRecordChain, ChainThatLoopsIsRefusedAndLeavesTheObjectAsItWas) {
  TDatenStruktur m;
  m.Handle = 30;
  m.Parent = 20;
  m.System = 1;
  m.Typ = 806;
  m.Name = "Neu";
  m.Param14 = 101;
  m.Next = 50;
  host.store().add(m);
  // 50 points to 51 and 51 back to 50, so following Next would never reach 0.
  for (auto [handle, next] : {std::pair{50, 51}, std::pair{51, 50}}) {
    TDatenStruktur c;
    c.Handle = handle;
    c.Parent = 30;
    c.System = 1;
    c.Next = next;
    c.Param19 = 40;
    host.store().add(c);
  }
  auto o = etstest::etsObjekt(host, 30);
  o->AddSubGroupLink(102, 0, false);
  const std::size_t records = host.store().size();
  // The throw has to come before the object takes anything over: its name, its link 102 and its
  // empty internal list stay, although the records offer Neu, 101 and 40.
  EXPECT_THROW(o->InitFromDB(mainRecord()), mivobase::RecordChainError);
  EXPECT_EQ(o->GetName(false), "Schalten");
  EXPECT_EQ(o->GetSubGroupLinks().front().SubGroupId, 102);
  EXPECT_TRUE(o->GetInternGroupLinks().empty());
  EXPECT_EQ(host.store().size(), records);
}

TEST_F(ObjectRecordChain, MissingChainedRecordEndsTheChainWithoutCreatingOne) {
  TDatenStruktur m;
  m.Handle = 30;
  m.Parent = 20;
  m.System = 1;
  m.Param14 = 101;
  // No record has handle 77. Reading treats this as the end of the chain and has to look the
  // record up in a way that does not create it.
  m.Next = 77;
  host.store().add(m);
  auto o = etstest::etsObjekt(host, 30);
  o->InitFromDB(mainRecord());
  EXPECT_EQ(o->GetSubGroupLinks().size(), 1u);
  EXPECT_EQ(host.store().size(), 1u);
}

TEST_F(ObjectRecordChain, FunctionTextIsTrimmedOnlyWhenRead) {
  auto o = etstest::etsObjekt(host, 30);
  o->SetObjFunctionName("  Ein/Aus ");
  EXPECT_EQ(o->GetName(false), "Schalten [  Ein/Aus ]");
  write(*o);
  EXPECT_EQ(mainRecord().String2, "  Ein/Aus ");
  o->InitFromDB(mainRecord());
  EXPECT_EQ(o->GetName(true), "Schalten [Ein/Aus]");
}

// A host whose handle registry goes away after a number of requests.
class FailingRegistryHost : public TestHost {
 public:
  // The counter is compared before it is lowered: with remaining at 1, the first request gets the
  // registry and later ones get null.
  TEibHandle* GetHandleRegistry() override {
    TEibHandle* registry = TestHost::GetHandleRegistry();
    return remaining-- > 0 ? registry : nullptr;
  }
  int remaining = 1;
};

TEST(ObjectRecordChainErrors, ChainWithoutHandlesOrRecordsRaisesObjectErrors) {
  FailingRegistryHost host;
  host.setHandles({1, 20, 30});
  etstest::serveGroupAddresses(host, {{101, 0x0801}, {102, 0x0802}, {103, 0x0803}});
  auto o = etstest::etsObjekt(host, 30);
  for (int id : {101, 102, 103}) o->AddSubGroupLink(id, word(id), false);
  // Set again here because building the object may already have used up the one request. Write
  // then gets a handle for the first chained record and fails at the second.
  host.remaining = 1;
  // Returns the error's message, or a marker when nothing is thrown; an exception outside E_Basis
  // passes through and fails the test.
  auto message = [&] {
    try {
      o->Write(*host.GetDatenSatz(1, 20, 30));
    } catch (const E_Basis& e) {
      return e.Message;
    }
    return AnsiString("<no error>");
  };
  const AnsiString text = message();
  // rfind with position 0 can match only at the beginning, so this is a prefix check, and the line
  // number that follows in the message stays uncompared.
  EXPECT_EQ(text.rfind("Exceptionclass: E_DataBasis\nError No. : 1\nFile :ObjektBasis\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nComment : HandleManagment not found"), std::string::npos);
  // The main record and the first chained record stay as written.
  EXPECT_EQ(host.store().find(1, 20, 30)->Param14, 101);
  EXPECT_EQ(host.store().size(), 2u);

  TDatenStruktur loose;
  host.setDeviceOpen(false);
  EXPECT_THROW(o->Write(loose), E_Basis);
}

}  // namespace
