// The user's own settings over the administrator's defaults hold only what the user changed: an edit's end keeps
// the places and sizes of his windows, and an option only where he changed it in that run, so that every option the
// administrator sets, now or later, also while the program runs, reaches him.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "MessageQueue.h"
#include "ProfileFile.h"
#include "SettingsFile.h"
#include "TFDlgVorschau.h"
#include "WindowFrame.h"

namespace {

namespace fs = std::filesystem;

// The picture window as the frame shows it.
class PictureView : public qoredit::IPreviewView {
 public:
  bool showPicture(const AnsiString&) override { return true; }
  void setCaption(const AnsiString&) override {}
  void moveTo(int t, int l) override {
    top_ = t;
    left_ = l;
  }
  int top() override { return top_; }
  int left() override { return left_; }
  qoredit::ChildRect placement() override { return {left_, top_, 160, 300}; }
  void bringToFront() override {}
  void destroy() override {}

  std::function<void()> closed;

 private:
  int top_ = 0, left_ = 0;
};

// The frame with the configuration windows and the picture window an edit opens.
class FrameWithPicture : public qoredit::test::WindowFrame {
 public:
  using WindowFrame::WindowFrame;
  qoredit::IPreviewView* createPreview(std::function<void()> closed) override {
    pictures.push_back(std::make_unique<PictureView>());
    pictures.back()->closed = std::move(closed);
    return pictures.back().get();
  }
  std::vector<std::unique_ptr<PictureView>> pictures;
};

// The keys of the user's windows: their places, sizes and states. Each edit's end writes them.
const std::set<std::string> kWindowKeys = {"MainTop",   "MainLeft",      "MainHeight",    "MainWidth", "MainState",
                                           "VerwTop",   "VerwLeft",      "VerwHeight",    "VerwWidth", "VerwState",
                                           "TreeWidth", "PreviewPosTop", "PreviewPosLeft"};

class UsersOwnSettingsTest : public ProgramFixture {
 protected:
  void SetUp() override {
    fs::create_directories(dir.path() + "/etc/qoredit");
    fs::create_directories(dir.path() + "/benutzer");
    dm.IniFile = dir.path() + "/benutzer/qoredit.ini";
    dm.Places.settingsFile = dm.IniFile;
    dm.Places.defaultSettingsFile = administrators;
    qoredit::setSettingsDefaults(dm.IniFile, administrators);
    // The quick help the pane shows, with a section for the cell of help index 1.
    fs::create_directories(fs::path(dm.QuickHelpFile).parent_path());
    platform::writeFileAtomically(dm.QuickHelpFile, "{\\rtf1\\ansi #id1\\par Eins}");
    ProgramFixture::SetUp();
    showFrame();
  }
  void TearDown() override {
    hideFrame();
    ProgramFixture::TearDown();
    qoredit::setSettingsDefaults(dm.IniFile, {});
  }
  void showFrame() {
    frame = std::make_unique<FrameWithPicture>(*main, dm);
    main->SetView(frame.get());
  }
  void hideFrame() {
    if (main) main->SetView(nullptr);
    frame.reset();
  }
  // The program started anew, as the next run of the user's.
  void nextRun() {
    hideFrame();
    start(ets2sim::demoProject());
    showFrame();
  }
  // An edit opens the configuration window, and the picture window once its timer is due.
  void openEditor() {
    ASSERT_TRUE(devices->OpenMivoVisible(ets2sim::kDemoDeviceId));
    platform::MessageQueue::current().processMessages();
    ASSERT_EQ(frame->windows.size(), 1u);
    const std::optional<int> type = dm.CurrentDeviceTypeNumber();
    ASSERT_TRUE(type.has_value());
    platform::writeFileAtomically(dm.Places.programFolder + std::to_string(*type) + ".bmp", "BM");
    clock.advance(1);
    timers.FireDue();
  }
  // The menu's end, which runs from the loop once the menu's event is done.
  void endEdit() {
    ASSERT_TRUE(dm.FindAction("ABeenden")->Execute());
    platform::processMessages();
  }
  TFormVerw& window() { return *frame->windows.front(); }
  qoredit::test::FakeFormVerwView& view() { return frame->viewOf(&window()); }
  // Every key of the user's file but those of his windows (and the program's mark of an edit that did not end,
  // which an edit's end empties).
  std::vector<std::string> optionsInTheUsersFile() {
    std::vector<std::string> found;
    const platform::ProfileFile own(dm.IniFile);
    for (const AnsiString& section : own.sections()) {
      for (const auto& [key, value] : own.entries(section)) {
        if (section == "Window" && kWindowKeys.contains(key)) continue;
        if (section == "Options" && key == "NotClosed" && value.empty()) continue;
        found.push_back(section + "/" + key + "=" + value);
      }
    }
    return found;
  }

  const std::string administrators = dir.path() + "/etc/qoredit/qoredit.ini";
  std::unique_ptr<FrameWithPicture> frame;
};

// What the program holds of an option, as the settings write it.
using Seen = std::function<std::string()>;
std::string bit(bool on) { return on ? "1" : "0"; }

// Every option an edit's end writes: the administrator's first value, and the one he gives later, and where the
// program shows it.
struct Option {
  const char* section;
  const char* key;
  const char* first;
  const char* later;
  Seen seen;
};

// A user who changes nothing ends his edits before the administrator's file is there, after he set every option an
// edit's end writes, and after he set each to another value: the user's file gets no option, only his windows'
// places, and each value of the administrator's reaches him, the quick help's pane that he switches off again
// included.
TEST_F(UsersOwnSettingsTest, ARunWithoutAChangeWritesNoOptionAndTheAdministratorsLaterValuesReachTheUser) {
  const auto number = [this](int TDM::*field) { return Seen([this, field] { return std::to_string(dm.*field); }); };
  const Option options[] = {
      {"Options", "ShowQuickHelp", "1", "0", [this] { return bit(view().pane); }},
      // The pane opened by the user for a look, and closed again: no change of his.
      {"Options", "ShowQuickHelpIndex", "1", "0",
       [this] {
         const bool shown = view().pane;
         window().CreateMeldeFenster();
         window().ShowOnlineHilfe(1);
         view().pane = shown;
         return bit(view().helpIndexLine);
       }},
      {"Window", "ShowPreview", "0", "1", [this] { return bit(!frame->pictures.empty()); }},
      {"Options", "ColorGridCommmon", "1", "11", number(&TDM::ColorGridCommon)},
      {"Options", "ColorGridTitle", "2", "12", number(&TDM::ColorGridTitle)},
      {"Options", "ColorGridCell", "3", "13", number(&TDM::ColorGridCell)},
      {"Options", "ColorGridCellReadOnly", "4", "14", number(&TDM::ColorGridCellReadOnly)},
      {"Options", "Gitternetzlinien", "0", "1", number(&TDM::Gitternetzlinien)},
      {"Options", "ShowGlobalParameterTag", "1", "0", [this] { return bit(dm.ShowGlobalParameterTag); }},
      {"Options", "FileCharTab", "zeichen.tab", "andere.tab", [this] { return std::string(dm.FileCharTab); }},
      {"Reconstruction", "SaveRecoDataInFile", "0", "1", [this] { return bit(main->SaveRecoDataInFile); }},
      {"Debug", "Priority", "10", "20", number(&TDM::LogPriority)},
      {"Debug", "LogFreigabe", "5", "6", number(&TDM::LogFreigabe)},
      {"Debug", "LogTime", "0", "1", [this] { return bit(dm.LogTime); }},
  };
  const auto administratorsFile = [&](bool later) {
    std::string text;
    for (const char* section : {"Options", "Window", "Reconstruction", "Debug"}) {
      text += std::string("[") + section + "]\n";
      for (const Option& o : options)
        if (std::string(o.section) == section) text += std::string(o.key) + "=" + (later ? o.later : o.first) + "\n";
    }
    return text;
  };

  ASSERT_NO_FATAL_FAILURE(openEditor());
  ASSERT_NO_FATAL_FAILURE(endEdit());
  EXPECT_EQ(optionsInTheUsersFile(), std::vector<std::string>{}) << "the administrator's file missing";
  EXPECT_TRUE(fs::exists(dm.IniFile)) << "his windows' places";
  for (const bool later : {false, true}) {
    SCOPED_TRACE(later ? "the administrator's later values" : "the administrator's first values");
    platform::writeFileAtomically(administrators, administratorsFile(later));
    nextRun();
    ASSERT_NO_FATAL_FAILURE(openEditor());
    for (const Option& o : options) EXPECT_EQ(o.seen(), later ? o.later : o.first) << o.section << "/" << o.key;
    ASSERT_NO_FATAL_FAILURE(endEdit());
    EXPECT_EQ(optionsInTheUsersFile(), std::vector<std::string>{});
  }
}

// What the user changes in a run is his: the quick help's pane he opens and the picture window he closes stay so,
// whatever the administrator's file says then.
TEST_F(UsersOwnSettingsTest, WhatTheUserChangedInARunIsHisOverTheAdministratorsValue) {
  platform::writeFileAtomically(administrators, "[Options]\nShowQuickHelp=0\n[Window]\nShowPreview=1\n");
  ASSERT_NO_FATAL_FAILURE(openEditor());
  ASSERT_EQ(frame->pictures.size(), 1u);
  ASSERT_TRUE(dm.FindAction("AQuickHelp")->Execute());
  ASSERT_TRUE(view().pane);
  frame->pictures.front()->closed();
  ASSERT_NO_FATAL_FAILURE(endEdit());
  EXPECT_EQ(optionsInTheUsersFile(), (std::vector<std::string>{"Options/ShowQuickHelp=1", "Window/ShowPreview=0"}));

  nextRun();
  ASSERT_NO_FATAL_FAILURE(openEditor());
  EXPECT_TRUE(view().pane);
  EXPECT_TRUE(frame->pictures.empty());
}

// The administrator changes his file while the user edits: the user, who changed nothing, does not keep the value
// the run started with. His next run takes the administrator's new value.
TEST_F(UsersOwnSettingsTest, AnAdministratorsChangeWhileTheProgramRunsReachesAUserWhoChangedNothing) {
  platform::writeFileAtomically(administrators,
                                "[Options]\nShowQuickHelp=1\nColorGridCell=3\n[Window]\nShowPreview=0\n");
  nextRun();
  ASSERT_NO_FATAL_FAILURE(openEditor());
  ASSERT_TRUE(view().pane);
  ASSERT_TRUE(frame->pictures.empty());
  ASSERT_EQ(dm.ColorGridCell, 3);
  platform::writeFileAtomically(administrators,
                                "[Options]\nShowQuickHelp=0\nColorGridCell=4\n[Window]\nShowPreview=1\n");
  ASSERT_NO_FATAL_FAILURE(endEdit());
  EXPECT_EQ(optionsInTheUsersFile(), std::vector<std::string>{});

  nextRun();
  ASSERT_NO_FATAL_FAILURE(openEditor());
  EXPECT_FALSE(view().pane);
  EXPECT_EQ(frame->pictures.size(), 1u);
  EXPECT_EQ(dm.ColorGridCell, 4);
}

}  // namespace
