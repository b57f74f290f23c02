// The dialog kit's calls reach the current kit, and the extended progress
// dialog's cancel reaches its owner window.
#include <gtest/gtest.h>

#include <vector>

#include "DialogKit.h"
#include "MessageQueue.h"
#include "Window.h"

namespace platform {
namespace {

// Runs the dialog kit's free functions against a recording kit that a scope makes current, then
// checks the recorded calls and their records. For the extended dialog, this window stands as
// owner and notes each message it gets, so a cancel shows up only once the thread's queue has been
// processed.
class OwnerWindow : public Window {
 public:
  std::vector<MessageId> seen;
  LParam lastLParam = 0;

 protected:
  MessageResult windowProc(MessageId message, WParam, LParam lParam) override {
    seen.push_back(message);
    lastLParam = lParam;
    return 0;
  }
};

TEST(DialogKitTest, ProgressCallsReachTheCurrentKitInOrder) {
  RecordingDialogKit kit;
  DialogKitScope scope(kit);
  RecDlgProgress record;
  record.Caption = "Reset";
  record.StepText = "Lade Daten";
  record.Steps = 18;
  record.Mode = 2;
  _StartDlgProgress(record);
  EXPECT_TRUE(kit.open(false));
  // The same record is changed and reused after the start; events[0] must still hold "Lade Daten",
  // so a kit that kept only a reference would fail here.
  record.StepText = "Tasten";
  _SetDlgProgress(3, record);
  _StopDlgProgress();
  EXPECT_FALSE(kit.open(false));

  const auto events = kit.events();
  // Asserted, not expected: the indexing below would run past the end of a shorter list.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].call, RecordingDialogKit::Call::Start);
  EXPECT_EQ(events[0].record.StepText, "Lade Daten");
  EXPECT_EQ(events[0].record.Steps, 18);
  EXPECT_FALSE(events[0].extended);
  EXPECT_EQ(events[1].call, RecordingDialogKit::Call::Set);
  EXPECT_EQ(events[1].step, 3);
  EXPECT_EQ(events[1].record.StepText, "Tasten");
  EXPECT_EQ(events[2].call, RecordingDialogKit::Call::Stop);
}

TEST(DialogKitTest, CancelOfTheExtendedDialogIsPostedToItsOwner) {
  RecordingDialogKit kit;
  DialogKitScope scope(kit);
  OwnerWindow owner;
  kit.cancelAtStep(2);
  RecDlgProgressEx record;
  record.Caption = "Globale Parameter";
  record.Owner = owner.handle();
  record.Steps = 3;
  record.Mode = 1;
  record.Extra1 = true;
  _StartDlgProgressEx(record);
  _SetDlgProgressEx(1, record);
  // Without this, a cancel posted too early at step 1 would still sit in the queue and the empty
  // check would pass wrongly.
  processMessages();
  EXPECT_TRUE(owner.seen.empty());
  _SetDlgProgressEx(2, record);
  processMessages();
  EXPECT_EQ(owner.seen, (std::vector<MessageId>{kWmUserProgressExCancel}));
  EXPECT_EQ(owner.lastLParam, 1) << "not 0: cancel";
  // Pins the message number itself, which the comparison by name above cannot notice changing.
  EXPECT_EQ(kWmUserProgressExCancel, 1209u);
  _StopDlgProgressEx();
  EXPECT_TRUE(kit.events().front().record.Extra1);
  EXPECT_TRUE(kit.events().front().extended);
}

TEST(DialogKitTest, InfoDialogGetsItsRecord) {
  RecordingDialogKit kit;
  DialogKitScope scope(kit);
  RecDlgInfoEx info;
  info.Caption = "Info";
  info.InfoEx = "Qor";
  info.VersionPlaces = 4;
  _StartDlgInfoEx(0, info);
  const auto events = kit.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].call, RecordingDialogKit::Call::Info);
  EXPECT_EQ(events[0].info.Caption, "Info");
  EXPECT_EQ(events[0].info.VersionPlaces, 4);
}

}  // namespace
}  // namespace platform
