// The test host: recorded calls and notices, scripted answers, hooks that
// call back, a closed device, and the key-function commands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "RecordChainError.h"
#include "TestHost.h"
#include "TestObjects.h"

using mivobase::CheckResult;
using mivobase::HostCall;
using mivobase::TestHost;
using ::testing::ElementsAre;

TEST(TestHost, RecordsSendsAndPostsInOrderAndQueuesNotices) {
  TestHost host;
  TestObject o(&host, 1, 0, "x", 0);
  // Drops whatever building the object may have recorded, so the expected list starts with the
  // calls below.
  host.clearCalls();
  host.RefreshViews(2, 3);
  EXPECT_EQ(host.GetDataPointer(1), nullptr);
  host.UpdateTreeNodes(&o, nullptr);
  host.TreeUpdate(1);
  host.PostTreeUpdate(0);
  EXPECT_THAT(host.callTexts(),
              ElementsAre("post RefreshViews(2,3)", "GetDataPointer(1)", "post UpdateTreeNodes(#1,null)",
                          "TreeUpdate(1)", "post PostTreeUpdate(0)"));
  // Taking the notices empties their queue but not the call log: three posted calls give three
  // notices, while all five calls stay recorded.
  auto notices = host.takeNotices();
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(notices[0].operation, "RefreshViews");
  EXPECT_EQ(notices[1].object, &o);
  EXPECT_TRUE(host.notices().empty());
  EXPECT_EQ(host.calls().size(), 5u);
}

TEST(TestHost, AnswersComeFromHookQueueFixedAnswerThenDefault) {
  TestHost host;
  host.setAnswer("ChangeObjektFlag", 0);
  // A queued answer is used once and goes before the fixed one, so the first call gives 1 and the
  // second falls back to 0.
  host.pushAnswer("ChangeObjektFlag", 1);
  EXPECT_TRUE(host.ChangeObjektFlag(nullptr, 4, 1, 1));
  EXPECT_FALSE(host.ChangeObjektFlag(nullptr, 4, 1, 1));
  // The object is not counted in args: for (nullptr, 4, 2, 1) args[0] is 4 and args[1] is 2, so
  // this hook answers 1.
  host.onCall("ChangeObjektFlag", [](HostCall& c) { return c.args[1] == 2 ? 1 : 0; });
  EXPECT_TRUE(host.ChangeObjektFlag(nullptr, 4, 2, 1));
  EXPECT_FALSE(host.ChangeObjektFlag(nullptr, 4, 3, 1));
  // With nothing scripted the flag check defaults to Yes. Scripted numbers map to results: -1 is
  // Unknown, 0 is No.
  EXPECT_EQ(host.CheckObjektFlag(nullptr, 4, 1, 1), CheckResult::Yes);
  host.pushAnswer("CheckObjektFlag", -1);
  host.pushAnswer("CheckObjektFlag", 0);
  EXPECT_EQ(host.CheckObjektFlag(nullptr, 4, 1, 1), CheckResult::Unknown);
  // Unknown is not No, so callers that test only isNo would treat an unreadable flag as matching.
  EXPECT_FALSE(mivobase::isNo(CheckResult::Unknown));
  EXPECT_EQ(host.CheckObjektFlag(nullptr, 4, 1, 1), CheckResult::No);
  EXPECT_EQ(host.IsQorVersion7704(nullptr), CheckResult::No);
}

TEST(TestHost, UnknownOperationNameFailsInsteadOfDoingNothing) {
  TestHost host;
  // Names must match an operation exactly; otherwise a misspelled script would go unnoticed and
  // the test would run on default answers.
  EXPECT_THROW(host.setAnswer("CheckObjectFlag", 0), std::invalid_argument);
  EXPECT_THROW(host.pushAnswer("IsQorVersion7740", 1), std::invalid_argument);
  EXPECT_THROW(host.onCall("GetGrpAdrNummer", [](HostCall&) { return 1; }), std::invalid_argument);
  EXPECT_THROW(host.count("DataChange"), std::invalid_argument);
  host.setAnswer("CheckObjektFlag", 0);
  // Scripting an answer is not a call and leaves the count at 0.
  EXPECT_EQ(host.count("CheckObjektFlag"), 0u);
}

TEST(TestHost, HooksWriteOutArgumentsAndMayCallBackIntoTheHost) {
  TestHost host;
  // The outer call is logged before its hook runs, so GetGrpAdrNr stands ahead of the call made
  // inside it.
  host.onCall("GetGrpAdrNr", [&host](HostCall& c) {
    host.RefreshOtherViews();  // a call made while answering
    *c.textOut = "1/2/3";
    return 1;
  });
  AnsiString text;
  EXPECT_TRUE(host.GetGrpAdrNr(77, text));
  EXPECT_EQ(text, "1/2/3");
  EXPECT_THAT(host.callTexts(), ElementsAre("GetGrpAdrNr(77)", "post RefreshOtherViews()"));
  int word = -5;
  // Without a scripted answer the call returns false and leaves the out argument as it was.
  EXPECT_FALSE(host.GetGrpAdrNrAsZahl(77, word));
  EXPECT_EQ(word, -5);
  bool show = true;
  // Here the default is the opposite: the call answers true and writes false into the argument.
  EXPECT_TRUE(host.CheckShowObjectStellgrKuehlen(nullptr, show));
  EXPECT_FALSE(show);
}

TEST(TestHost, WithoutADeviceRecordsAndDeviceCallsAnswerNothing) {
  TestHost host;
  // The record exists before the device closes, so the null results below come from the closed
  // device and not from a missing record.
  host.store().obtain(1, 0, 5);
  host.setDeviceOpen(false);
  EXPECT_EQ(host.GetDatenSatz(1, 0, 5), nullptr);
  EXPECT_EQ(host.FindDatenSatz(1, 0, 5), nullptr);
  EXPECT_EQ(host.GetHandleRegistry(), nullptr);
  EXPECT_FALSE(host.AddEtsObjectByDisplayOrder(nullptr, 7000, 1, -100, false));
  EXPECT_EQ(host.CheckObjektFlag(nullptr, 1, 1, 1), CheckResult::Unknown);
  EXPECT_EQ(host.IsQorVersion7704(nullptr), CheckResult::Unknown);
  host.setAnswer("ShowGlobalParameterTag", 1);
  EXPECT_TRUE(host.ShowGlobalParameterTag());  // works without a device
  host.DataChanged();
  EXPECT_TRUE(host.dataChanged());
}

TEST(TestHost, DeleteNextFollowsTheChainAndRefusesALoop) {
  TestHost host;
  TDatenStruktur& a = host.store().obtain(1, 10, 11);
  a.Next = 12;
  // Closes the loop 11 -> 12 -> 11. Both records must survive the refusal, so the chain has to be
  // checked before anything is deleted.
  host.store().obtain(1, 10, 12).Next = 11;
  EXPECT_THROW(host.DeleteNextDatenSatz(1, 10, 11), mivobase::RecordChainError);
  EXPECT_EQ(host.store().size(), 2u);
  // Ending the chain at 12 makes it 11 -> 12 -> 0, and one call now removes both records.
  host.store().find(1, 10, 12)->Next = 0;
  host.DeleteNextDatenSatz(1, 10, 11);
  EXPECT_TRUE(host.store().empty());
}

TEST(TestHost, KeyFunctionIsRegisteredWrittenAndRemovedWithItsRecords) {
  TestHost host;
  TestObject key(&host, 1, 1, "Taste 1", 0);                          // handle 1
  // Allocated with new because RemoveKeyFunction destroys it; the test must not delete it or use
  // the pointer afterwards.
  auto* function = new TestObject(&host, 1, 1, "Schalten", 0, 6174);  // handle 2
  EXPECT_TRUE(host.RegisterKeyFunction(&key, function));
  EXPECT_EQ(host.GetDataPointer(2), function);
  TDatenStruktur* record = host.store().find(1, 1, 2);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Typ, 6174);
  // The additional record brings the store to two, which lets the removal below prove that both
  // go, not just the main one.
  TDatenStruktur* extra = function->GetNewNebenDatensatz(*record);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(host.store().size(), 2u);

  EXPECT_TRUE(host.RemoveKeyFunction(&key, function));  // destroys the function
  EXPECT_EQ(host.GetDataPointer(2), nullptr);
  EXPECT_TRUE(host.store().empty());
  // A null function is accepted by both commands and answers true.
  EXPECT_TRUE(host.RegisterKeyFunction(&key, nullptr));
  EXPECT_TRUE(host.RemoveKeyFunction(&key, nullptr));
}
