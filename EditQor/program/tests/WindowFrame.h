#pragma once
// The main window's frame for tests: it shows nothing but makes and deletes
// real configuration windows drawn by fake windows, and keeps what the core
// asked of it; and the program's core on the stand-in with that frame.
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ConfigWindowFixture.h"
#include "MessageQueue.h"
#include "ProgramFixture.h"
#include "QuietFrame.h"
#include "TDeviceInstanzQor.h"
#include "TFormVerw.h"

namespace qoredit::test {

// The frame: makes and deletes configuration windows with fake windows on screen.
class WindowFrame : public QuietFrame {
 public:
  WindowFrame(IFormVerwHost& host, TDM& dm) : host_(host), dm_(dm) {}
  ~WindowFrame() override { windows.clear(); }

  void showMain(const WindowPlacement&) override { visible = true; }
  void hideMain() override { visible = false; }
  void actionsChanged() override { ++actionUpdates; }
  void setStatusPanel(int panel, const AnsiString& text) override { panels.push_back({panel, text}); }
  void setCaption(const AnsiString& text) override { caption = text; }
  bool modalWindowOpen() const override {
    ++dialogLooks;
    return dialogUp || listUp;
  }
  // The user's dialog and list close as their Escape closes them.
  void closeModalWindows() override {
    ++dialogCloses;
    dialogUp = false;
    listUp = false;
  }
  bool onlyListsOpen() const override { return listUp && !dialogUp; }
  void closeOpenLists() override {
    ++listCloses;
    listUp = false;
  }
  IFormVerw* createConfigWindow() override {
    views.push_back(std::make_unique<FakeFormVerwView>());
    windows.push_back(std::make_unique<TFormVerw>(host_, dm_));
    windows.back()->FormCreate(*views.back());
    return windows.back().get();
  }
  void deleteConfigWindow(IFormVerw& window) override {
    std::erase_if(windows, [&](const auto& w) { return w.get() == &window; });
  }
  FakeFormVerwView& viewOf(const TFormVerw* window) {
    for (std::size_t i = 0; i < windows.size(); ++i) {
      if (windows[i].get() == window) return *views[i];
    }
    throw std::runtime_error("no such window");
  }

  bool visible = false;
  int actionUpdates = 0;
  AnsiString caption;
  // A dialog of the user's is up; the core's looks at it and its requests to close it.
  bool dialogUp = false;
  mutable int dialogLooks = 0;
  int dialogCloses = 0;
  // A drop-down list of the user's is open; the core's requests to close the lists alone.
  bool listUp = false;
  int listCloses = 0;
  // Every text the status bar showed, in order: (panel, text).
  std::vector<std::pair<int, AnsiString>> panels;
  std::vector<std::unique_ptr<FakeFormVerwView>> views;
  std::vector<std::unique_ptr<TFormVerw>> windows;

 private:
  IFormVerwHost& host_;
  TDM& dm_;
};

// The program's core against the stand-in with that frame: an edit opens
// the first configuration window on the demo device.
class FramedProgramFixture : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    frame = std::make_unique<WindowFrame>(*main, dm);
    main->SetView(frame.get());
  }
  void TearDown() override {
    main->SetView(nullptr);
    frame.reset();
    ProgramFixture::TearDown();
  }
  void openEditor() {
    ASSERT_TRUE(devices->OpenMivoVisible(ets2sim::kDemoDeviceId));
    platform::MessageQueue::current().processMessages();
    ASSERT_EQ(frame->windows.size(), 1u);
  }
  TDeviceInstanzQor* device() { return dynamic_cast<TDeviceInstanzQor*>(devices->AktDevInst); }
  TFormVerw& first() { return *frame->windows.front(); }

  std::unique_ptr<WindowFrame> frame;
};

}  // namespace qoredit::test
