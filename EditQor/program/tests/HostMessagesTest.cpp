// The main window's message dispatcher: the model's requests reach the
// current device, its notices and those of the program's own windows reach
// the open configuration windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>

#include "HostMessages.h"
#include "IFormVerw.h"
#include "MessageQueue.h"
#include "ProgramFixture.h"
#include "RecordTypes.h"
#include "RecordingFormVerw.h"
#include "Spredit.h"
#include "TDeviceInstanzQor.h"
#include "TDrawGridSE.h"
#include "TMyRegistry.h"
#include "TQorRegler.h"
#include "Window.h"
#include "tagRecDatenTransport.h"
#include "tagWmUserDevice.h"

namespace {

using namespace hostmsg;
using qoredit::test::RecordingFormVerw;

// Drives the main window by sending it numbered messages and checks the answer, the window list
// and what each recording window logged. Sent messages are handled before `send` returns, so an
// expectation can follow at once; posted notices wait until the message queue is processed. Tests
// on windows call `openWindows` first, and tests on the model call `SetDevice`, since both the
// list and the current device start out empty. The windows log calls as short strings, which
// `take` hands over and clears, so each check covers only what came since the last one.
class HostMessagesTest : public ProgramFixture {
 protected:
  platform::MessageResult send(MessageId message, platform::WParam w = 0, platform::LParam l = 0) {
    return platform::sendMessage(main->handle(), message, w, l);
  }
  // Pointers travel as the integer `l` and are cast back by the receiver. `T` should be the type
  // the handler expects, and the object has to live until the send returns.
  template <typename T>
  static platform::LParam ptr(T* p) {
    return reinterpret_cast<platform::LParam>(p);
  }
  void openWindows() {
    // Created out of address order and one twice.
    for (RecordingFormVerw* w : {&windows[2], &windows[0], &windows[1], &windows[0]})
      send(WM_USER_FORMVERW_CREATED, 0, ptr(w));
  }

  // Elements of one array have ascending addresses, so the expected order of the list is known: 0,
  // 1, 2, whatever the order of creation.
  RecordingFormVerw windows[3];
};

TEST_F(HostMessagesTest, TheWindowListIsSortedWithoutDuplicatesAndTheCurrentWindowFollowsDestruction) {
  openWindows();
  // `std::less` gives pointers a total order, which a plain `<` does not promise for unrelated
  // objects.
  std::vector<IFormVerw*> sorted{&windows[0], &windows[1], &windows[2]};
  std::sort(sorted.begin(), sorted.end(), std::less<IFormVerw*>());
  EXPECT_EQ(main->FormVerwList, sorted);

  send(WM_USER_FORMVERW_ACTIVATED, 0, ptr(sorted[1]));
  EXPECT_EQ(main->FormVerw, sorted[1]);
  // Never announced as created, so its destruction must change neither the list nor the current
  // window.
  RecordingFormVerw stranger;
  send(WM_USER_FORMVERW_DESTROYED, 0, ptr(&stranger));
  EXPECT_EQ(main->FormVerwList.size(), 3u);
  EXPECT_EQ(main->FormVerw, sorted[1]);
  // Destroying the current window hands the role to a neighbour: with 0 and 2 left, 0 takes over.
  // Destroying 2 next leaves 0 current, as it was not the current one.
  send(WM_USER_FORMVERW_DESTROYED, 0, ptr(sorted[1]));
  EXPECT_EQ(main->FormVerw, sorted[0]) << "the one with the lower address";
  send(WM_USER_FORMVERW_DESTROYED, 0, ptr(sorted[2]));
  EXPECT_EQ(main->FormVerw, sorted[0]);
  send(WM_USER_FORMVERW_DESTROYED, 0, ptr(sorted[0]));
  EXPECT_EQ(main->FormVerw, nullptr);
  EXPECT_TRUE(main->FormVerwList.empty());
  // A null window must not enter the list, or later broadcasts would call through it.
  send(WM_USER_FORMVERW_CREATED, 0, 0);
  EXPECT_TRUE(main->FormVerwList.empty());
}

TEST_F(HostMessagesTest, BroadcastsGiveTheCurrentWindowItsCellAndTheOthersNone) {
  EXPECT_EQ(send(WM_QUERYOPEN), 0) << "no window: the main window stays iconic";
  send(WM_USER_SET_ACTIVE_CELL, 2, 3);
  EXPECT_EQ(main->FormVerw, nullptr);

  openWindows();
  IFormVerw* first = main->FormVerwList.front();
  // No activation was sent, yet afterwards the front of the list is current and holds cell 2,3.
  send(WM_USER_SET_ACTIVE_CELL, 2, 3);
  EXPECT_EQ(main->FormVerw, first);
  auto& current = *static_cast<RecordingFormVerw*>(first);
  EXPECT_EQ(current.take(), (std::vector<std::string>{"activate 2,3"}));

  // Any distinctive width will do; it comes back as "size 77" in every window's log.
  dm.GridColDefSize = 77;
  send(WM_USER_REFRESH_VIEWS, 5, 6);
  send(WM_USER_LOAD_SIZE);
  send(WM_USER_REFRESH_OTHER_VIEWS);
  send(WM_USER_UPDATE_VIEWS);
  EXPECT_EQ(send(WM_QUERYOPEN), 1);
  EXPECT_EQ(current.take(), (std::vector<std::string>{"refresh 5,6", "size 77", "names", "pane"}));
  // These logs were not taken before, so they reach back to the opening of the windows, while the
  // current window's log was emptied after "activate 2,3". A cell of -1,-1 stands for no cell.
  for (IFormVerw* w : main->FormVerwList) {
    if (w == first) continue;
    EXPECT_EQ(static_cast<RecordingFormVerw*>(w)->take(),
              (std::vector<std::string>{"refresh -1,-1", "size 77", "refresh -1,-1", "names", "refresh 1,4", "pane"}));
  }
}

TEST_F(HostMessagesTest, AbgleichBringsTheOtherWindowsInLineWithTheCurrentOne) {
  // Without a window this must do nothing; the logs below hold one entry each.
  send(WM_USER_ABGLEICH_FORMVERW);
  openWindows();
  send(WM_USER_FORMVERW_ACTIVATED, 0, ptr(&windows[1]));
  send(WM_USER_ABGLEICH_FORMVERW);
  EXPECT_EQ(windows[1].take(), (std::vector<std::string>{"resync"})) << "the source follows the model first";
  EXPECT_EQ(windows[0].take(), (std::vector<std::string>{"abgleich"}));
  EXPECT_EQ(windows[2].take(), (std::vector<std::string>{"abgleich"}));
}

TEST_F(HostMessagesTest, WithoutADeviceEveryRequestAnswersZero) {
  // Marker values: if a request wrote its output without a device, the text or the 99 would
  // change.
  AnsiString text = "unverändert";
  int word = 99;
  for (MessageId m : {WM_USER_GET_DATA_POINTER, WM_USER_GET_DATENSATZ, WM_USER_GET_HANDLE_REGISTRY,
                      WM_USER_DEVICE_COMMAND, WM_USER_GRPADR_LINK_OBJEKT, WM_USER_UNLINK_FROM_SUBGROUP,
                      WM_USER_GRPADR_SENDEND_SET, WM_USER_GET_DATENSATZ_BY_HANDLE, WM_USER_LOAD_GROUP_ADDRESSES}) {
    EXPECT_EQ(send(m, 1, 1), 0) << m;
  }
  // These requests answer through the pointer in `l`, so they get real variables instead of the 1
  // used in the loop.
  EXPECT_EQ(send(WM_USER_GET_GRPADR_NR, 1, ptr(&text)), 0);
  EXPECT_EQ(send(WM_USER_GET_GRPADR_NR_AS_ZAHL, 1, ptr(&word)), 0);
  send(WM_USER_GET_PHYS_ADR, 1, ptr(&text));
  EXPECT_EQ(text, "unverändert");
  EXPECT_EQ(word, 99);
}

TEST_F(HostMessagesTest, RequestsReachTheCurrentDevice) {
  ASSERT_TRUE(devices->SetDevice(ets2sim::kDemoDeviceId, false));
  TDeviceInstanz* device = devices->AktDevInst;
  TDataBasis* root = device->GetDevice();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(send(WM_USER_GET_DATA_POINTER, static_cast<platform::WParam>(root->GetHandle())), ptr(root));
  EXPECT_EQ(send(WM_USER_GET_HANDLE_REGISTRY), ptr(device->GetHandleRegistry()));
  // The low word 0xFFFF asks for the object handle -1.
  const int system = root->GetSystemHandle();
  // The system handle sits in the high word, the object handle in the low one: system handle 3
  // would give 0x3FFFF.
  const auto packed = static_cast<platform::WParam>((system << 16) | 0xFFFF);
  EXPECT_EQ(send(WM_USER_GET_DATENSATZ, packed, root->GetHandle()),
            ptr(device->GetDatenSatz(system, -1, root->GetHandle())));
  // The same record as above, but with the system handle unpacked in `w`.
  EXPECT_EQ(send(WM_USER_GET_DATENSATZ_BY_HANDLE, static_cast<platform::WParam>(system), root->GetHandle()),
            ptr(device->GetDatenSatz(system, -1, root->GetHandle())));
  AnsiString address;
  send(WM_USER_GET_PHYS_ADR, static_cast<platform::WParam>(ets2sim::kDemoDeviceId), ptr(&address));
  EXPECT_FALSE(address.empty());
  EXPECT_EQ(send(WM_USER_LOAD_GROUP_ADDRESSES), 1);
}

TEST_F(HostMessagesTest, TheModelsDeviceRecordsReachTheCurrentDevice) {
  // An empty list differs from a null one: empty is answered 1, null 0, as is a null record.
  std::list<int> noParameters;
  tagRecDatenTransport ask;
  ask.Command = 10;
  ask.Daten = &noParameters;
  tagWmUserDevice variant;
  variant.Command = 10;
  EXPECT_EQ(send(WM_USER_DATEN_TRANSPORT, 0, ptr(&ask)), 0) << "no device";
  ASSERT_TRUE(devices->SetDevice(ets2sim::kDemoDeviceId, false));
  TDataBasis* root = devices->AktDevInst->GetDevice();
  ask.Objekt = root;
  variant.Objekt = root;
  EXPECT_EQ(send(WM_USER_DATEN_TRANSPORT, 0, ptr(&ask)), 1) << "deleting no objects may go on";
  ask.Daten = nullptr;
  EXPECT_EQ(send(WM_USER_DATEN_TRANSPORT, 0, ptr(&ask)), 0);
  EXPECT_EQ(send(WM_USER_DATEN_TRANSPORT, 0, 0), 0);
  // The demo device is no 7704: the variant question answers no, and a command no object sends is refused.
  EXPECT_EQ(send(WM_USER_DEVICE, 0, ptr(&variant)), 0);
  // The same command is answered 0 for the root object and 1 for the controller, so the answer
  // depends on the object as well as the number.
  variant.Command = 2;
  EXPECT_EQ(send(WM_USER_DEVICE, 0, ptr(&variant)), 0);
  variant.Objekt = dynamic_cast<TDeviceInstanzQor*>(devices->AktDevInst)->GetRegler();
  ASSERT_NE(variant.Objekt, nullptr);
  variant.Arg0 = 1;
  EXPECT_EQ(send(WM_USER_DEVICE, 0, ptr(&variant)), 1) << "the controller changes its mode";
}

TEST_F(HostMessagesTest, TheDevicesNoticesArriveAfterTheCurrentHandler) {
  ASSERT_TRUE(devices->SetDevice(ets2sim::kDemoDeviceId, false));
  // Empties the queue of whatever selecting the device posted, so that only the notices below can
  // set `DataChanged`.
  platform::MessageQueue::current().processMessages();
  dm.DataChanged = false;
  devices->AktDevInst->DataChanged();
  devices->post(qoredit::MainNotice{"SetStatusBar"});
  EXPECT_FALSE(dm.DataChanged) << "posted, not sent";
  platform::MessageQueue::current().processMessages();
  EXPECT_TRUE(dm.DataChanged);
  // `rfind` with position 0 tests for a prefix: it yields 0 only if the text starts there.
  EXPECT_EQ(main->StatusPanels()[0].rfind("Gruppenadressen:", 0), 0u) << main->StatusPanels()[0];
  EXPECT_NE(main->StatusPanels()[1].find("/200"), std::string::npos);
}

TEST_F(HostMessagesTest, EdgesOfTheTable) {
  EXPECT_EQ(send(WM_USER_UPDATE_GRID, 0, 0), 0);
  ASSERT_TRUE(devices->SetDevice(ets2sim::kDemoDeviceId, false));
  EXPECT_EQ(send(WM_USER_UPDATE_GRID, 0, ptr(devices->AktDevInst->GetDevice())), 1) << "no window: nothing else";
  // `l` decides: 0 leaves the abort flag clear, 1 sets it.
  send(WM_USER_PROGRESS_CANCEL, 0, 0);
  EXPECT_FALSE(main->ProgressAbort);
  send(WM_USER_PROGRESS_CANCEL, 0, 1);
  EXPECT_TRUE(main->ProgressAbort);
  EXPECT_EQ(send(1170), 0);
  EXPECT_EQ(send(WM_USER_PREVIEW_CLOSED), 0) << "no picture window: nothing stored";
  EXPECT_FALSE(TMyRegistry().ValueExists(dm.IniFile, "Window", "ShowPreview"));
  dm.ShowGlobalParameterTag = true;
  EXPECT_EQ(send(WM_USER_SHOW_GLOBAL_PARAMETER_TAG), 1);
  // A check of an unknown flag number: its one box, and 0.
  ObjektFlag flag{1, 99, 1};
  // Counting from here keeps boxes shown earlier in the test out of the check.
  const auto before = prompt.count();
  EXPECT_EQ(send(WM_USER_OBJEKT_FLAG, 1, ptr(&flag)), 0);
  ASSERT_EQ(prompt.count(), before + 1);
  EXPECT_EQ(prompt.requests().back().text, "unknown flag: 99");
}

TEST_F(HostMessagesTest, CloseEndsTheEditingAndNeverClosesTheWindowItself) {
  // The close is answered 1 and the window is hidden, but it does not count as closed.
  EXPECT_EQ(send(WM_CLOSE), 1);
  EXPECT_FALSE(main->Closed());
  EXPECT_FALSE(main->Visible());
}

}  // namespace
