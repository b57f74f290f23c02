// The notices the model queues on the program's main window name its objects
// by address and wait there until the present handler is done. Whatever frees
// the objects of an open device (a template import, a reset, ETS2's import
// and copy), also while the main window is busy delivering notices (a nested
// loop), first takes them out of that queue: a notice keeps the objects that
// stay and goes when it named only freed ones, so no window is ever handed an
// object that is gone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "ProgramFixture.h"
#include "QuietFrame.h"
#include "TDeviceInstanzQor.h"
#include "TEtsObjekt.h"
#include "TFormMain.h"
#include "TMemoryStream.h"

namespace {

using ets2sim::CommandOutcome;
using ets2sim::kDemoDeviceId;
using qoredit::MainNotice;

// Marks the notices of the test among those the device posts itself.
constexpr int kMark = 4711;

// The frame of the main window: the next status text it is given runs the action, once.
class StatusFrame : public qoredit::test::QuietFrame {
 public:
  std::function<void()> onStatus;
  void setStatusPanel(int, const AnsiString&) override {
    if (auto action = std::exchange(onStatus, nullptr)) action();
  }
};

class FrameNoticesTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    ASSERT_EQ(command({"create", std::to_string(kDemoDeviceId)}).result, 1);
    ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  }
  TDeviceInstanzQor& device() { return dynamic_cast<TDeviceInstanzQor&>(*devices->AktDevInst); }
  TDataBasis* firstCommObject() {
    for (const auto& [handle, o] : device().Objects()) {
      if (dynamic_cast<TEtsObjekt*>(o.get())) return o.get();
    }
    return nullptr;
  }
  // Queues a notice about the objects through the device's main window, as a link or an unlink does.
  void queue(TDataBasis* a, TDataBasis* b = nullptr) { devices->post(MainNotice{"UpdateTreeNodes", kMark, 0, a, b}); }
  std::vector<MainNotice> marked() const {
    std::vector<MainNotice> out;
    for (const MainNotice& n : main->QueuedNotices()) {
      if (n.first == kMark) out.push_back(n);
    }
    return out;
  }
};

TEST_F(FrameNoticesTest, NoNoticeOnTheMainWindowOutlivesTheModelItNames) {
  // What each way reads: the device's export as ETS2 keeps it, and its BLOB in ETS2.
  const CommandOutcome exported = command({"export", std::to_string(kDemoDeviceId)});
  ASSERT_EQ(exported.status, CommandOutcome::Status::Exported);
  ASSERT_EQ(exported.files.size(), 1u);
  const std::string file = platform::readWholeFile(exported.files[0]);
  const std::string stored = blob();
  ASSERT_FALSE(stored.empty());
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  const auto from = [](const std::string& text) {
    auto stream = std::make_unique<TMemoryStream>();
    stream->assign(text);
    return stream;
  };
  const struct {
    const char* what;
    std::function<bool(TDeviceInstanzQor&)> replace;
  } kWays[] = {
      {"template import", [&](TDeviceInstanzQor& d) { return d.MivoImport(from(file).get(), false); }},
      {"reset", [](TDeviceInstanzQor& d) { return d.Reset(false); }},
      {"ETS2's import", [&](TDeviceInstanzQor& d) { return d.MivoCdiImport(from(file).get(), nullptr); }},
      {"ETS2's copy", [&](TDeviceInstanzQor& d) { return d.MivoCdiCopy(from(stored).get(), false, nullptr); }},
  };
  StatusFrame frame;
  main->SetView(&frame);
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.what);
    main->DeliverNotices();
    TDataBasis* object = firstCommObject();
    ASSERT_NE(object, nullptr);
    // The model is replaced while the main window delivers the first notice: the test's notices behind it
    // wait in the queue, also through the requests to ETS2 on the way.
    devices->post(MainNotice{"SetStatusBar"});
    queue(object);
    queue(device().GetDevice(), object);
    devices->post(MainNotice{"SetStatusBar", kMark});
    ASSERT_EQ(marked().size(), 3u);
    bool replaced = false;
    std::vector<MainNotice> left;
    frame.onStatus = [&] {
      replaced = way.replace(device());
      left = marked();
    };
    main->DeliverNotices();
    ASSERT_TRUE(replaced);
    EXPECT_EQ(left.size(), 1u) << "only the notice that names no object stays";
    if (!left.empty()) {
      EXPECT_EQ(left.front().name, "SetStatusBar");
    }
  }
  main->SetView(nullptr);
}

TEST_F(FrameNoticesTest, AnObjectDeletedLeavesTheMainWindowsNoticesWithTheOthersThatStay) {
  main->DeliverNotices();
  TDataBasis* object = firstCommObject();
  TDataBasis* root = device().GetDevice();
  ASSERT_NE(object, nullptr);
  queue(object);
  queue(root, object);
  queue(root);
  ASSERT_TRUE(device().DeletePointerFromList(object));
  const std::vector<MainNotice> left = marked();
  ASSERT_EQ(left.size(), 2u);
  for (const MainNotice& n : left) {
    EXPECT_EQ(n.objectA, root);
    EXPECT_EQ(n.objectB, nullptr);
  }
}

}  // namespace
