// Opening a device: the progress dialog with its steps, closed on every way
// out, the user's cancel at each step, the titles, the links ETS2 holds read
// into the model, and the editor brought to the front. The stand-in runs in
// this process; the test's thread is the GUI thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DemoProject.h"
#include "DialogKit.h"
#include "Ets2Codes.h"
#include "HostMessages.h"
#include "OpenDevices.h"
#include "ProgramFixture.h"
#include "QuietFrame.h"
#include "RecordingFormVerw.h"
#include "TDeviceInstanz.h"
#include "TEtsObjekt.h"
#include "TFormMain.h"
#include "TMyRegistry.h"
#include "Window.h"

namespace {

using ets2sim::kDemoDeviceId;
using platform::RecordingDialogKit;
using qoredit::test::RecordingFormVerw;

// The progress dialog; the user cancels while the dialog shows a given step,
// and the cancel reaches the main window as the dialog reports it.
class CancellingKit : public RecordingDialogKit {
 public:
  void setProgress(bool extended, int step, const RecDlgProgressEx& record) override {
    RecordingDialogKit::setProgress(extended, step, record);
    if (step == cancelStep) platform::sendMessage(record.Owner, cancelMessage, 0, 1);
  }
  std::vector<int> steps() const {
    std::vector<int> out;
    for (const auto& e : events())
      if (e.call == Call::Set && !e.extended) out.push_back(e.step);
    return out;
  }
  int cancelStep = 0;
  platform::MessageId cancelMessage = hostmsg::WM_USER_PROGRESS_CANCEL;
};

// The frame: its caption and how often it came to the front.
class TitleFrame : public qoredit::test::QuietFrame {
 public:
  explicit TitleFrame(std::vector<std::string>& log) : calls(log) {}
  void setCaption(const AnsiString& text) override { caption = text; }
  void bringToFront() override { calls.push_back("front"); }

  AnsiString caption = "unset";
  std::vector<std::string>& calls;
};

class DeviceOpeningTest : public ProgramFixture {
 protected:
  void start(ets2sim::ProjectDatabase project) {
    ProgramFixture::start(std::move(project));
    // No picture window: the tests look at the configuration window only.
    TMyRegistry().WriteBool(dm.IniFile, "Window", "ShowPreview", false);
  }
  void SetUp() override { start(ets2sim::demoProject()); }
  // A configuration window as the main window's current one.
  RecordingFormVerw& addWindow() {
    windows.push_back(std::make_unique<RecordingFormVerw>());
    main->FormVerwList.push_back(windows.back().get());
    if (!main->FormVerw) main->FormVerw = windows.back().get();
    return *windows.back();
  }
  TEtsObjekt* firstObject() {
    for (const auto& [handle, object] : devices->AktDevInst->Objects())
      if (auto* ets = dynamic_cast<TEtsObjekt*>(object.get())) return ets;
    return nullptr;
  }
  void TearDown() override {
    main->FormVerwList.clear();
    main->FormVerw = nullptr;
    ProgramFixture::TearDown();
  }

  std::vector<std::unique_ptr<RecordingFormVerw>> windows;
};

TEST_F(DeviceOpeningTest, TheProgressDialogShowsItsStepsAndClosesOnEveryWayOut) {
  struct Case {
    const char* what;
    bool window;
    bool visible;
    std::vector<int> steps;
    bool opened;
  };
  // Without a window the frame is asked for one in a step of its own.
  const Case cases[] = {
      {"hidden", false, false, {1, 2}, true},
      {"visible, no window", false, true, {1, 2, 3, 4, 5}, true},
      {"visible, window", true, true, {1, 2, 3, 4}, true},
  };
  for (const Case& c : cases) {
    CancellingKit kit;
    platform::DialogKitScope scope(kit);
    if (c.window && windows.empty()) addWindow();
    EXPECT_EQ(devices->SetDevice(kDemoDeviceId, c.visible), c.opened) << c.what;
    const auto events = kit.events();
    ASSERT_FALSE(events.empty()) << c.what;
    EXPECT_EQ(events.front().call, RecordingDialogKit::Call::Start) << c.what;
    EXPECT_EQ(events.front().record.Caption, "Plug-In starten");
    EXPECT_EQ(events.front().record.StepText, "Lade Ets Daten...");
    EXPECT_EQ(events.front().record.Steps, 6);
    EXPECT_EQ(events.front().record.Mode, 1);
    EXPECT_EQ(events.front().record.Owner, main->handle());
    EXPECT_EQ(kit.steps(), c.steps) << c.what;
    EXPECT_EQ(events.back().call, RecordingDialogKit::Call::Stop) << c.what;
    EXPECT_FALSE(kit.open(false)) << c.what;
  }

  // A BLOB that cannot be read, and a device ETS2 has no facts of (an exception).
  devices->DeleteDevice(kDemoDeviceId);
  standIn->server().withProject([](ets2sim::ProjectDatabase& db) { db.device(kDemoDeviceId)->blob = "<DB>kaputt"; });
  {
    CancellingKit kit;
    platform::DialogKitScope scope(kit);
    EXPECT_FALSE(devices->SetDevice(kDemoDeviceId, false));
    EXPECT_EQ(kit.steps(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(kit.open(false));
  }
  {
    CancellingKit kit;
    platform::DialogKitScope scope(kit);
    EXPECT_ANY_THROW(devices->SetDevice(4711, false));
    EXPECT_EQ(kit.steps(), (std::vector<int>{1}));
    EXPECT_FALSE(kit.open(false));
  }
}

TEST_F(DeviceOpeningTest, ACancelEndsTheOpenAtTheNextCheck) {
  struct Case {
    platform::MessageId message;
    bool visible;
    int cancelStep;
    bool opened;
  };
  // The last step loads the data: nothing is checked after it.
  const Case cases[] = {
      {hostmsg::WM_USER_PROGRESS_CANCEL, false, 1, false},   {hostmsg::WM_USER_PROGRESS_CANCEL, false, 2, true},
      {hostmsg::WM_USER_PROGRESS_CANCEL, true, 1, false},    {hostmsg::WM_USER_PROGRESS_CANCEL, true, 2, false},
      {hostmsg::WM_USER_PROGRESS_EX_CANCEL, true, 3, false}, {hostmsg::WM_USER_PROGRESS_EX_CANCEL, true, 4, false},
      {hostmsg::WM_USER_PROGRESS_CANCEL, true, 5, true},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.message) + " at step " + std::to_string(c.cancelStep);
    devices->DeleteDevice(kDemoDeviceId);
    CancellingKit kit;
    platform::DialogKitScope scope(kit);
    kit.cancelMessage = c.message;
    kit.cancelStep = c.cancelStep;
    EXPECT_EQ(devices->SetDevice(kDemoDeviceId, c.visible), c.opened) << what;
    const std::vector<int> steps = kit.steps();
    if (!c.opened) {
      EXPECT_EQ(steps.back(), c.cancelStep) << what;
    }
    EXPECT_FALSE(kit.open(false)) << what;
    // Cancelled, the device is current and in the map all the same, without its model.
    ASSERT_NE(devices->AktDevInst, nullptr) << what;
    EXPECT_EQ(devices->AktDevInst->GetDevice() != nullptr, c.opened) << what;
  }
  // The next open starts afresh.
  CancellingKit kit;
  platform::DialogKitScope scope(kit);
  EXPECT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  EXPECT_FALSE(main->ProgressAbort);
}

TEST_F(DeviceOpeningTest, TheTitlesNameTheDevice) {
  std::vector<std::string> calls;
  TitleFrame frame(calls);
  main->SetView(&frame);
  EXPECT_EQ(frame.caption, "");
  struct Case {
    const char* what;
    AnsiString description;
    std::int32_t id;
    AnsiString title;
  };
  const Case cases[] = {
      {"name with a line break", "B\xFCro 1\r\nErdgeschoss", kDemoDeviceId,
       "Qor Raum-Controller [B\xFCro 1 Erdgeschoss]"},
      {"no name", "", kDemoDeviceId, "Qor Raum-Controller"},
      {"no record", "", 4711, ""},
  };
  for (const Case& c : cases) {
    standIn->server().withProject(
        [&](ets2sim::ProjectDatabase& db) { db.device(kDemoDeviceId)->description = c.description; });
    // A device ETS2 does not know has no facts either: its open fails.
    try {
      devices->SetDevice(c.id, false);
    } catch (const std::exception&) {
    }
    EXPECT_EQ(main->ApplicationTitle, c.title) << c.what;
    EXPECT_EQ(main->Caption, c.title) << c.what;
    EXPECT_EQ(frame.caption, c.title) << c.what;
  }
  main->SetView(nullptr);
}

TEST_F(DeviceOpeningTest, OpeningReadsTheLinksEtsHoldsNow) {
  struct Case {
    const char* what;
    bool visible;
    bool etsLinksItself;
    bool linkRead;
  };
  const Case cases[] = {
      {"hidden", false, false, true},
      {"for editing", true, false, true},
      {"ETS2 links itself", true, true, false},
  };
  for (const Case& c : cases) {
    auto project = ets2sim::demoProject();
    if (c.etsLinksItself) project.ets.profile += "\r\n[Switches]\r\nCdiLinkObjToSubGroup=1\r\n";
    windows.clear();
    main->FormVerwList.clear();
    main->FormVerw = nullptr;
    start(std::move(project));
    RecordingFormVerw& window = addWindow();
    ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false)) << c.what;
    const std::int32_t deviceObject = firstObject()->GetDeviceObjectId();
    const int handle = firstObject()->GetHandle();
    // The user links the object in ETS2 while the program waits; ETS2 marks it not sending.
    standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      db.links.push_back({db.nextLinkId(), 1003, deviceObject, 0});
    });
    window.take();

    ASSERT_TRUE(c.visible ? devices->OpenMivoVisible(kDemoDeviceId) : devices->SetDevice(kDemoDeviceId, false))
        << c.what;
    auto* object = dynamic_cast<TEtsObjekt*>(devices->AktDevInst->FindHandle(handle));
    ASSERT_NE(object, nullptr) << c.what;
    EXPECT_EQ(object->ExistSubGroupId(1003), c.linkRead) << c.what;
    // Opened for editing, the object's first address is its sending one in ETS2 too.
    const int sending = standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      for (const auto& l : db.links)
        if (l.deviceObjectId == deviceObject) return static_cast<int>(l.sendFlag);
      return -1;
    });
    EXPECT_EQ(sending, c.visible && c.linkRead ? 1 : 0) << c.what;
    const auto calls = window.take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "names"), c.visible && c.linkRead ? 1 : 0) << c.what;
    if (c.visible) main->ApplCloseOrHide(false, false);
  }
}

TEST_F(DeviceOpeningTest, AnOpenAsksEtsOnceForEachLinkedGroupAddress) {
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  std::vector<std::int32_t> objects;
  for (const auto& [handle, object] : devices->AktDevInst->Objects())
    if (auto* ets = dynamic_cast<TEtsObjekt*>(object.get())) objects.push_back(ets->GetDeviceObjectId());
  ASSERT_GE(objects.size(), 2u);
  // Three links on two group addresses, made in ETS2 while the program waits.
  standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
    db.links.push_back({db.nextLinkId(), 1003, objects[0], 1});
    db.links.push_back({db.nextLinkId(), 1004, objects[0], 0});
    db.links.push_back({db.nextLinkId(), 1003, objects[1], 1});
  });
  const auto before = standIn->requestCodes().size();
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  const auto codes = standIn->requestCodes();
  EXPECT_EQ(std::count(codes.begin() + static_cast<long>(before), codes.end(), FKT_DalGetSubGroupData), 2);
  // The model holds every link with its address.
  const auto linksOf = [&](std::int32_t deviceObject) {
    std::vector<std::pair<long, int>> out;
    for (const auto& [handle, object] : devices->AktDevInst->Objects()) {
      auto* ets = dynamic_cast<TEtsObjekt*>(object.get());
      if (ets == nullptr || ets->GetDeviceObjectId() != deviceObject) continue;
      for (const auto& link : ets->GetSubGroupLinks()) out.emplace_back(link.SubGroupId, link.AddressWord);
    }
    return out;
  };
  EXPECT_EQ(linksOf(objects[0]), (std::vector<std::pair<long, int>>{{1003, 0x0001}, {1004, 0x0002}}));
  EXPECT_EQ(linksOf(objects[1]), (std::vector<std::pair<long, int>>{{1003, 0x0001}}));
}

TEST_F(DeviceOpeningTest, TheEditorComesToTheFrontWithItsPaneAndItsWindowsInStep) {
  std::vector<std::string> calls;
  TitleFrame frame(calls);
  main->SetView(&frame);
  RecordingFormVerw& window = addWindow();
  ASSERT_TRUE(devices->OpenMivoVisible(kDemoDeviceId));
  for (const std::string& call : window.take()) calls.push_back(call);
  // The frame to the front, the pane shown, then the windows follow the current one.
  const auto at = [&](const char* call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
  ASSERT_LT(at("front"), static_cast<long>(calls.size()));
  EXPECT_LT(at("pane"), at("resync"));
  EXPECT_NE(std::find(calls.begin(), calls.end(), "caption"), calls.end());
  EXPECT_EQ(window.GetDeviceInstanz(), devices->AktDevInst);
  EXPECT_TRUE(window.resizeHandler);
  main->ApplCloseOrHide(false, false);
  main->SetView(nullptr);
}

}  // namespace
