// The main window's frame as the core drives it: hidden until a device is
// edited, its menus and status texts, the arrangement of its child windows,
// the device picture window and the shortcut rule of cell editors.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <tuple>

#include "AtomicFile.h"
#include "BusyCursor.h"
#include "Cp1252.h"
#include "DialogKit.h"
#include "DocumentOpener.h"
#include "EtsRecordConventions.h"
#include "Exception.h"
#include "FileNames.h"
#include "HostMessages.h"
#include "MainActions.h"
#include "OpenDevices.h"
#include "ProgramGround.h"
#include "RecordingFormVerw.h"
#include "StandInFixture.h"
#include "TDM.h"
#include "TFDlgVorschau.h"
#include "TFormMain.h"
#include "TMyRegistry.h"
#include "Window.h"
#include "WindowTiling.h"

namespace {

using qoredit::ChildRect;

class FakePreview : public qoredit::IPreviewView {
 public:
  bool showPicture(const AnsiString& path) override {
    shown.push_back(path);
    return readable;
  }
  void setCaption(const AnsiString& c) override { caption = c; }
  void moveTo(int t, int l) override {
    top_ = t;
    left_ = l;
  }
  int top() override { return top_; }
  int left() override { return left_; }
  ChildRect placement() override { return {left_, top_, 160, 300}; }
  void bringToFront() override { ++fronts; }
  void destroy() override { destroyed = true; }

  std::vector<AnsiString> shown;
  AnsiString caption;
  bool readable = true;
  int top_ = -1, left_ = -1, fronts = 0;
  bool destroyed = false;
  std::function<void()> closed;
};

class FakeFrame : public qoredit::IMainWindowView {
 public:
  void showMain(const qoredit::WindowPlacement& p) override {
    visible = true;
    placement = p;
    calls.push_back("show");
  }
  void hideMain() override {
    visible = false;
    calls.push_back("hide");
  }
  void closeMain() override { calls.push_back("close"); }
  void setMenus(const std::vector<qoredit::MenuSpec>& m) override { menus = m; }
  void actionsChanged() override {}
  void setStatusPanel(int panel, const AnsiString& text) override { panels[panel] = text; }
  ChildRect clientArea() override { return area; }
  int childCount(bool minimised) override { return minimised ? 2 : 3; }
  void placeChildren(bool minimised, const std::vector<ChildRect>& rects) override { placed[minimised] = rects; }
  qoredit::IPreviewView* createPreview(std::function<void()> closed) override {
    previews.push_back(std::make_unique<FakePreview>());
    previews.back()->readable = picturesReadable;
    previews.back()->closed = std::move(closed);
    return previews.back().get();
  }
  IFormVerw* createConfigWindow() override {
    calls.push_back("config");
    return nullptr;
  }
  void deleteConfigWindow(IFormVerw&) override {}
  void showPreview(qoredit::IPreviewView&) override { calls.push_back("preview"); }
  std::optional<qoredit::WindowPlacement> currentPlacement() override {
    qoredit::WindowPlacement now = placement;
    now.state = state;
    return now;
  }
  void setFrameState(std::uint8_t s) override { calls.push_back("state " + std::to_string(s)); }
  void bringToFront() override { calls.push_back("front"); }
  void setCaption(const AnsiString& c) override { caption = c; }

  bool visible = true;
  // The inside of the frame, where its child windows stand.
  ChildRect area{0, 0, 900, 600};
  std::uint8_t state = 0;  // what the user made of the shown frame
  bool picturesReadable = true;
  qoredit::WindowPlacement placement;
  AnsiString caption;
  std::vector<std::string> calls;
  std::vector<qoredit::MenuSpec> menus;
  std::map<int, AnsiString> panels;
  std::map<bool, std::vector<ChildRect>> placed;
  std::vector<std::unique_ptr<FakePreview>> previews;
};

class MainFrameTest : public ::testing::Test, protected ProgramGround {
 protected:
  std::unique_ptr<TFormMain> startMain() {
    actions.reset();
    devices.reset();
    auto main = std::make_unique<TFormMain>(dm, timers, "244_ID", etsbridge::Ets2CdiOptions::withoutEts2());
    main->SetView(&frame);
    // The actions reach the frame through their binder, as in the program.
    devices = std::make_unique<OpenDevices>(*main, dm);
    actions = std::make_unique<qoredit::MainActions>(*main, dm, *devices);
    return main;
  }
  const qoredit::MenuSpec& menu(const std::string& name) {
    for (const auto& m : frame.menus)
      if (m.name == name) return m;
    throw std::runtime_error("no menu " + name);
  }
  const qoredit::MenuItemSpec* item(const std::string& menuName, const std::string& itemName) {
    for (const auto& i : menu(menuName).items)
      if (i.name == itemName) return &i;
    return nullptr;
  }
  std::string picture(int type) { return dir.path() + "/" + std::to_string(type) + ".bmp"; }

  FakeFrame frame;
  std::unique_ptr<OpenDevices> devices;
  std::unique_ptr<qoredit::MainActions> actions;
};

TEST_F(MainFrameTest, FrameStaysHiddenUntilAnEditShowsItAtItsPlaceThenHidesAgain) {
  platform::writeFileAtomically(dm.IniFile,
                                "[Window]\nMainTop=20\nMainLeft=30\nMainHeight=500\nMainWidth=700\nMainState=2\n");
  auto main = startMain();
  EXPECT_FALSE(frame.visible);
  clock.advance(10);
  timers.FireDue();  // the start timer hides it once more
  EXPECT_FALSE(frame.visible);
  main->ShowMain();
  EXPECT_TRUE(frame.visible);
  EXPECT_EQ(frame.placement.top, 20);
  EXPECT_EQ(frame.placement.left, 30);
  EXPECT_EQ(frame.placement.height, 500);
  EXPECT_EQ(frame.placement.width, 700);
  EXPECT_EQ(frame.placement.state, 2);
  main->HideMain();
  EXPECT_FALSE(frame.visible);
  main->Close();
  EXPECT_EQ(frame.calls.back(), "close");
}

// The frame may be made after the first command opened the device (its loop turns late on a loaded machine), and
// made anew for a later showing: every frame carries the open device's title, and the menus.
TEST_F(MainFrameTest, EveryFrameCarriesTheOpenDevicesTitleHoweverLateItIsMade) {
  auto main = startMain();
  auto record = etsext::emptyRecord<DAL_DEVICE>();
  std::strcpy(record.szName, "Qor Raum-Controller");
  std::strcpy(record.szDescription,
              "B\xFC"
              "ro 1");
  main->SetDeviceTitle(record);
  EXPECT_EQ(frame.caption,
            "Qor Raum-Controller [B\xFC"
            "ro 1]");
  main->SetView(nullptr);
  FakeFrame later;
  main->SetView(&later);
  main->ShowMain();
  EXPECT_EQ(later.caption,
            "Qor Raum-Controller [B\xFC"
            "ro 1]");
  EXPECT_FALSE(later.menus.empty());
  main->SetView(&frame);
}

TEST_F(MainFrameTest, NewGridColoursBringTheFrameToTheFront) {
  auto main = startMain();
  frame.calls.clear();
  EXPECT_EQ(platform::sendMessage(main->handle(), hostmsg::WM_USER_LOAD_COLOR, 0, 0), 0);
  EXPECT_EQ(frame.calls, std::vector<std::string>{"front"});
  // Headless there is no frame to raise.
  main->SetView(nullptr);
  EXPECT_EQ(platform::sendMessage(main->handle(), hostmsg::WM_USER_LOAD_COLOR, 0, 0), 0);
  EXPECT_EQ(frame.calls, std::vector<std::string>{"front"});
}

TEST_F(MainFrameTest, MenusFollowTheActionsAndTheSettings) {
  platform::writeFileAtomically(
      dm.IniFile,
      "[Options]\nToolAccess=1\n[Tools]\nToolName0=Editor\nToolFile0=editor\nToolName1=Rechner\n"
      "ToolFile1=bc\n");
  auto main = startMain();
  std::vector<std::string> names, captions;
  for (const auto& m : frame.menus) {
    names.push_back(m.name);
    captions.push_back(m.caption);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"MDatei", "MProjektierung", "MEinstellung", "MTool", "M_Rekonstruktion",
                                             "MFenster", "MHilfe"}));
  EXPECT_EQ(captions, (std::vector<std::string>{"&Ger\xE4t", "&Projektierung", "&Einstellung", "&Tools",
                                                "&Rekonstruktion", "&Fenster", "&Hilfe"}));
  EXPECT_EQ(item("MDatei", "MPrint")->action, "APrint");
  EXPECT_EQ(item("MDatei", "MPrint")->caption, "&Drucken...");
  EXPECT_EQ(item("MDatei", "MClose")->caption,
            "&Zur\xFC"
            "ck zur Ets");
  EXPECT_FALSE(item("MDatei", "MVerwerfen")->visible);
  EXPECT_FALSE(item("MDatei", "MVerwerfen")->enabled);
  EXPECT_EQ(item("MHilfe", "MAbout")->caption, "&Info");
  EXPECT_TRUE(item("M_Rekonstruktion", "M_ReconstructDevice")->visible);
  for (const char* hidden : {"M_ReadDeviceImage", "M_ReconstructDeviceImage", "M_RecoDataPrintToFile"})
    EXPECT_FALSE(item("M_Rekonstruktion", hidden)->visible) << hidden;
  ASSERT_EQ(menu("MTool").items.size(), 2u);
  EXPECT_EQ(menu("MTool").items[1].caption, "Rechner");
  EXPECT_EQ(menu("MTool").items[1].tag, 1);

  platform::writeFileAtomically(dm.IniFile, "[Reconstruction]\nMenueReadAndReconstructDeviceImage=1\n");
  main = startMain();
  EXPECT_FALSE(menu("MTool").visible);
  for (const char* shown : {"M_ReadDeviceImage", "M_ReconstructDeviceImage", "M_RecoDataPrintToFile"})
    EXPECT_TRUE(item("M_Rekonstruktion", shown)->visible) << shown;
}

// A settings file saved by an editor as UTF-8, with or without its byte-order
// mark, says what a Windows-1252 one says.
TEST_F(MainFrameTest, TheSettingsTakeEffectFromAUtf8FileWithOrWithoutItsByteOrderMark) {
  for (const std::string mark : {"\xEF\xBB\xBF", ""}) {
    platform::writeFileAtomically(dm.IniFile, mark +
                                                  "[Options]\nToolAccess=1\n[Tools]\nToolName0=\xC3\x9C"
                                                  "bersicht\nToolFile0=plan.pdf\n");
    auto main = startMain();
    EXPECT_TRUE(menu("MTool").visible) << mark.size();
    ASSERT_EQ(menu("MTool").items.size(), 1u) << mark.size();
    EXPECT_EQ(menu("MTool").items[0].caption,
              "\xDC"
              "bersicht")
        << mark.size();
  }
}

// An entry opens its file: one without a file (the empty template the first run writes, a name not yet given
// its file) is not shown, and without any entry left there is no Tools menu. Each entry keeps its number, which
// names its file and parameters.
TEST_F(MainFrameTest, TheToolsMenuShowsOnlyEntriesWithANameAndAFile) {
  const struct {
    const char* what;
    const char* tools;
    std::vector<std::pair<std::string, int>> shown;  // caption and tag
  } cases[] = {
      {"the first run's template", "ToolName0= \nToolFile0= \nToolParam0= \n", {}},
      {"the template emptied", "ToolName0=\nToolFile0=\nToolParam0=\n", {}},
      {"a name without its file", "ToolName0=Editor\n", {}},
      {"a name with an empty file before one with its file",
       "ToolName0=Editor\nToolFile0=\nToolName1=Rechner\nToolFile1=bc\nToolParam1=-q\n",
       {{"Rechner", 1}}},
      {"a file without its name ends the list", "ToolName0=Plan\nToolFile0=plan.pdf\nToolFile1=bc\n", {{"Plan", 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::writeFileAtomically(dm.IniFile, std::string("[Options]\nToolAccess=1\n[Tools]\n") + c.tools);
    auto main = startMain();
    std::vector<std::pair<std::string, int>> shown;
    for (const auto& entry : menu("MTool").items) shown.emplace_back(entry.caption, entry.tag);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(menu("MTool").visible, !c.shown.empty());
  }
}

TEST_F(MainFrameTest, StatusBarShowsCountsAgainstTheirLimits) {
  auto main = startMain();
  main->SetStatusBar(12, 3);
  EXPECT_EQ(frame.panels[0], "Gruppenadressen:12/112");
  EXPECT_EQ(frame.panels[1], "Assoziationen:3/200");
  main->UpdateObjektAnzahl(3, 10);
  EXPECT_EQ(frame.panels[2], "3/10");
  main->UpdateObjektAnzahl(5, 0);
  EXPECT_EQ(frame.panels[2], "3/10");
  // A view put in place later shows the texts so far.
  FakeFrame other;
  main->SetView(&other);
  EXPECT_EQ(other.panels[0], "Gruppenadressen:12/112");
  EXPECT_EQ(other.panels[2], "3/10");
  main->SetView(&frame);
}

TEST_F(MainFrameTest, TilingSharesTheAreaAndIconsLineUpAtTheBottom) {
  EXPECT_EQ(qoredit::tileRects(3, {0, 0, 900, 600}, true),
            (std::vector<ChildRect>{{0, 0, 300, 600}, {300, 0, 300, 600}, {600, 0, 300, 600}}));
  EXPECT_EQ(qoredit::tileRects(3, {0, 0, 900, 601}, false),
            (std::vector<ChildRect>{{0, 0, 900, 200}, {0, 200, 900, 200}, {0, 400, 900, 201}}));
  EXPECT_TRUE(qoredit::tileRects(0, {0, 0, 900, 600}, true).empty());
  EXPECT_EQ(qoredit::tileRects(2, {0, 0, 1, 1}, true).size(), 2u);
  EXPECT_EQ(qoredit::iconRects(3, {0, 0, 350, 600}, 160, 28),
            (std::vector<ChildRect>{{0, 572, 160, 28}, {160, 572, 160, 28}, {0, 544, 160, 28}}));
  EXPECT_EQ(qoredit::iconRects(2, {0, 0, 50, 100}, 160, 28).size(), 2u);

  auto main = startMain();
  dm.FindAction("ANebeneinander")->Execute();
  EXPECT_EQ(frame.placed[false].size(), 3u);
  EXPECT_EQ(frame.placed[false][1], (ChildRect{300, 0, 300, 600}));
  dm.FindAction("AUebereinander")->Execute();
  EXPECT_EQ(frame.placed[false][1], (ChildRect{0, 200, 900, 200}));
  dm.FindAction("ASymbole")->Execute();
  EXPECT_EQ(frame.placed[true].size(), 2u);
  dm.FindAction("AUeberlappend")->Execute();
  EXPECT_EQ(frame.placed[false], (std::vector<ChildRect>{{0, 0, 844, 544}, {28, 28, 844, 544}, {56, 56, 844, 544}}));
  dm.FindAction("AProjektierungsfenster")->Execute();
  EXPECT_EQ(frame.calls.back(), "config");
}

TEST_F(MainFrameTest, CascadedWindowsKeepAUsableSize) {
  // The frame's client area of 1270x820 less its menu and status bar.
  const ChildRect area{0, 0, 1266, 740};
  struct Case {
    int count;
    std::vector<ChildRect> placed;
  } cases[] = {
      {1, {{0, 0, 1266, 740}}},
      {2, {{0, 0, 1238, 712}, {28, 28, 1238, 712}}},
      {3, {{0, 0, 1210, 684}, {28, 28, 1210, 684}, {56, 56, 1210, 684}}},
      // Many windows: never below two thirds of the area; the steps start again at the top.
      {12, {}},
  };
  for (const auto& c : cases) {
    const auto rects = qoredit::cascadeRects(c.count, area, 28);
    ASSERT_EQ(rects.size(), static_cast<std::size_t>(c.count));
    if (!c.placed.empty()) {
      EXPECT_EQ(rects, c.placed) << c.count;
    }
    for (const ChildRect& r : rects) {
      EXPECT_GE(r.width, area.width * 2 / 3) << c.count;
      EXPECT_GE(r.height, area.height * 2 / 3) << c.count;
      EXPECT_LE(r.left + r.width, area.left + area.width) << c.count;
      EXPECT_LE(r.top + r.height, area.top + area.height) << c.count;
    }
  }
  const auto many = qoredit::cascadeRects(12, area, 28);
  EXPECT_EQ(many[8].top, 224);
  EXPECT_EQ(many[8].height, 493);
  EXPECT_EQ(many[9].top, 0) << "the next step would reach below the area";
  EXPECT_TRUE(qoredit::cascadeRects(0, area, 28).empty());
  EXPECT_EQ(qoredit::cascadeRects(2, {0, 0, 3, 3}, 28).size(), 2u);
}

TEST_F(MainFrameTest, TheWholeFrameStandsOnAScreenAndASavedPlaceComesBackExactly) {
  // Two screens side by side, the first with a top panel of 24 pixels; a
  // frame of 4 pixels each side and a title bar of 20 pixels.
  const std::vector<ChildRect> screens{{0, 24, 1280, 876}, {1280, 0, 1920, 1080}};
  const qoredit::FrameMargins margins{4, 20, 4, 4};
  struct Case {
    const char* what;
    qoredit::WindowPlacement saved;  // top, left, height, width, state
    ChildRect placed;                // frame's left and top, client width and height
  } cases[] = {
      {"first start: the defaults below the panel", {0, 0, 480, 640, 0}, {0, 24, 640, 480}},
      {"fits: as saved", {100, 50, 480, 640, 0}, {50, 100, 640, 480}},
      {"on the second screen: as saved", {300, 1500, 480, 640, 0}, {1500, 300, 640, 480}},
      {"maximised: the whole area of its screen", {100, 50, 480, 640, 2}, {0, 24, 1272, 852}},
      {"maximised on the second screen", {10, 1400, 480, 640, 2}, {1280, 0, 1912, 1056}},
      {"larger than the screen", {30, 0, 900, 1300, 0}, {0, 24, 1272, 852}},
      {"partly outside at the bottom right", {700, 900, 480, 640, 1}, {632, 396, 640, 480}},
      {"title bar above the screen", {-20, 50, 480, 640, 0}, {50, 24, 640, 480}},
      {"outside every screen", {-3000, -3000, 480, 640, 0}, {0, 24, 640, 480}},
      {"beyond the second screen", {2000, 5000, 480, 640, 0}, {632, 396, 640, 480}},
  };
  for (const auto& c : cases) EXPECT_EQ(qoredit::frameOnScreen(c.saved, screens, margins), c.placed) << c.what;
  EXPECT_EQ(qoredit::frameOnScreen({5, 6, 7, 8, 0}, {}, margins), (ChildRect{6, 5, 8, 7})) << "no screen known";

  // Before the desktop has drawn the frame its margins are not known: a frame of kFrameGuess stands on the screen.
  const std::vector<ChildRect> small{{0, 0, 640, 480}}, wide{{0, 0, 1280, 900}};
  const struct {
    const char* what;
    const std::vector<ChildRect>& screens;
    qoredit::WindowPlacement saved;
    ChildRect placed;
  } unknown[] = {
      {"first start on a screen of 640x480", small, {0, 0, 480, 640, 0}, {0, 0, 624, 440}},
      {"a corner near the bottom right of 1280x900", wide, {600, 900, 480, 640, 0}, {624, 380, 640, 480}},
      {"fits: as saved", wide, {100, 50, 480, 640, 0}, {50, 100, 640, 480}},
  };
  for (const auto& c : unknown) EXPECT_EQ(qoredit::frameOnScreen(c.saved, c.screens, std::nullopt), c.placed) << c.what;

  // Ended and opened again and again, the frame stays where it stood: what
  // comes back is what was saved.
  qoredit::WindowPlacement saved{80, 120, 600, 800, 0};
  for (int run = 0; run < 6; ++run) {
    const ChildRect r = qoredit::frameOnScreen(saved, screens, margins);
    const qoredit::WindowPlacement written{r.top, r.left, r.height, r.width, 0};
    EXPECT_EQ(written.top, 80) << run;
    EXPECT_EQ(written.left, 120) << run;
    EXPECT_EQ(written.height, 600) << run;
    saved = written;
  }
}

TEST_F(MainFrameTest, AFrameTheDesktopDrawsAwayFromItsCornerGoesBackOnceDrawnAndNeverCreeps) {
  // A title bar of 20 pixels and borders of 4, known once the desktop has drawn the frame; the frame asked for at
  // 120,80 with a client area of 640x480.
  const qoredit::FrameMargins margins{4, 20, 4, 4};
  const auto frameAround = [&](const ChildRect& client) {
    return ChildRect{client.left - margins.left, client.top - margins.top, client.width + margins.left + margins.right,
                     client.height + margins.top + margins.bottom};
  };
  const std::vector<ChildRect> large{{0, 0, 1920, 1080}}, small{{0, 0, 640, 480}}, wide{{0, 0, 1280, 900}};
  const qoredit::WindowPlacement asked{80, 120, 480, 640, 0};
  const ChildRect clientAtCorner{120, 80, 640, 480};
  const ChildRect clientInFrame{124, 100, 640, 480};
  struct Case {
    const char* what;
    const std::vector<ChildRect>& screens;
    qoredit::WindowPlacement asked;
    ChildRect frame, client;
    bool drawn;
    std::optional<ChildRect> moveTo;
    std::optional<ChildRect> clientTo;
  } cases[] = {
      {"no frame drawn yet: wait", large, asked, clientAtCorner, clientAtCorner, false, std::nullopt, std::nullopt},
      {"the client area put at the corner: the frame goes there", large, asked, frameAround(clientAtCorner),
       clientAtCorner, true, ChildRect{120, 80, 640, 480}, clientInFrame},
      {"the frame at its corner: stays", large, asked, frameAround(clientInFrame), clientInFrame, true, std::nullopt,
       std::nullopt},
      {"the frame placed elsewhere, left of the screen", large, asked, frameAround({-30, 300, 640, 480}),
       ChildRect{-30, 300, 640, 480}, true, ChildRect{120, 80, 640, 480}, clientInFrame},
      {"the frame moved only upwards", large, asked, frameAround({124, 60, 640, 480}), ChildRect{124, 60, 640, 480},
       true, ChildRect{120, 80, 640, 480}, clientInFrame},
      {"the frame moved only downwards", large, asked, frameAround({124, 140, 640, 480}), ChildRect{124, 140, 640, 480},
       true, ChildRect{120, 80, 640, 480}, clientInFrame},
      // Placed with the margins guessed: the frame as large as the screen leaves room for with the margins drawn.
      {"first start on a screen of 640x480",
       small,
       {0, 0, 480, 640, 0},
       frameAround({4, 20, 624, 440}),
       ChildRect{4, 20, 624, 440},
       true,
       ChildRect{0, 0, 632, 456},
       ChildRect{4, 20, 632, 456}},
      // Placed as if it had no frame: its bottom stood below the screen.
      {"a corner near the bottom right of 1280x900",
       wide,
       {600, 900, 480, 640, 0},
       frameAround({640, 420, 640, 480}),
       ChildRect{640, 420, 640, 480},
       true,
       ChildRect{632, 396, 640, 480},
       ChildRect{636, 416, 640, 480}},
      {"the whole frame on the screen at the corner asked for: stays",
       wide,
       {396, 632, 480, 640, 0},
       frameAround({636, 416, 640, 480}),
       ChildRect{636, 416, 640, 480},
       true,
       std::nullopt,
       std::nullopt},
  };
  for (const auto& c : cases) {
    const qoredit::FrameCornerFix fix = qoredit::frameCornerFix(c.frame, c.client, c.asked, c.screens);
    EXPECT_EQ(fix.frameDrawn, c.drawn) << c.what;
    EXPECT_EQ(fix.moveTo, c.moveTo) << c.what;
    EXPECT_EQ(fix.clientTo, c.clientTo) << c.what;
  }

  // Session after session on a desktop that puts the client area where the frame was asked for: the frame
  // comes back to its saved corner each time, so what is saved does not creep up by a title bar.
  qoredit::WindowPlacement saved = asked;
  for (int session = 0; session < 3; ++session) {
    // Before the first show no margins are known.
    const ChildRect placed = qoredit::frameOnScreen(saved, large, std::nullopt);
    ChildRect client{placed.left, placed.top, placed.width, placed.height};
    const qoredit::FrameCornerFix fix = qoredit::frameCornerFix(frameAround(client), client, saved, large);
    ASSERT_TRUE(fix.frameDrawn);
    if (fix.clientTo) client = *fix.clientTo;
    const ChildRect frame = frameAround(client);
    saved = {frame.top, frame.left, client.height, client.width, 0};
    EXPECT_EQ(saved.top, 80) << session;
    EXPECT_EQ(saved.left, 120) << session;
    EXPECT_EQ(saved.height, 480) << session;
  }
}

TEST_F(MainFrameTest, PreviewLoadsOnceMovesToItsPlaceAndStoresItWhenClosed) {
  auto main = startMain();
  dm.FindAction("AVorschau")->Execute();
  EXPECT_TRUE(frame.previews.empty()) << "no device, no preview";

  std::optional<int> type = 21;
  dm.CurrentDeviceTypeNumber = [&] { return type; };
  platform::writeFileAtomically(picture(21), "BM");
  dm.FindAction("AVorschau")->Execute();
  ASSERT_EQ(frame.previews.size(), 1u);
  FakePreview& view = *frame.previews[0];
  EXPECT_EQ(view.caption, "Vorschau");
  EXPECT_EQ(view.shown, std::vector<AnsiString>{picture(21)});
  EXPECT_EQ(view.top_, 10);
  EXPECT_EQ(view.left_, 10);
  EXPECT_EQ(main->FDlgVorschau()->GetTypNummer(), 21);
  EXPECT_EQ(main->FDlgVorschau()->PictureFile, picture(21));

  dm.FindAction("AVorschau")->Execute();
  EXPECT_EQ(frame.previews.size(), 1u);
  EXPECT_EQ(view.shown.size(), 1u) << "the same type loads once";
  EXPECT_EQ(view.fronts, 1);

  view.moveTo(40, 50);
  view.closed();
  EXPECT_EQ(main->FDlgVorschau(), nullptr);
  TMyRegistry reg;
  bool show = false;
  int top = 0, left = 0;
  reg.ReadBool(dm.IniFile, "Window", "ShowPreview", false, show);
  reg.ReadInteger(dm.IniFile, "Window", "PreviewPosTop", 0, top);
  reg.ReadInteger(dm.IniFile, "Window", "PreviewPosLeft", 0, left);
  EXPECT_TRUE(show);
  EXPECT_EQ(top, 40);
  EXPECT_EQ(left, 50);

  dm.FindAction("AVorschau")->Execute();
  EXPECT_EQ(frame.previews.back()->top_, 40) << "the stored place is taken again";
  EXPECT_TRUE(prompt.requests().empty());
}

// While it has no place of its own the picture window goes beside the configuration window where the client area
// has room, else where it covers none of the window's tree and the least of its grid's values and scroll bar, then of
// the grid.
TEST(PreviewFirstPlaceTest, BesideTheConfigurationWindowElseWhereItSparesItsTreeAndCoversLeastOfItsValues) {
  const ChildRect config{10, 10, 620, 330};
  const struct {
    const char* what;
    ChildRect area;
    ChildRect config;
    int valuesLeft;
    ChildRect placed;
  } cases[] = {
      {"room on the right", {0, 0, 900, 600}, config, 0, {640, 10, 160, 300}},
      {"room below", {0, 0, 700, 700}, config, 0, {10, 350, 160, 300}},
      {"first size, captions unknown: the corner covering least", {0, 0, 640, 420}, config, 0, {480, 120, 160, 300}},
      // The tree ends at 220, the values begin at 498: the picture hides the captions' ends, low, and no value.
      {"first size: over the captions, left of the values", {0, 0, 640, 420}, config, 488, {338, 120, 160, 300}},
      {"captions narrower than the picture: beside the tree", {0, 0, 640, 420}, config, 310, {220, 120, 160, 300}},
      {"maximised window: the top right corner", {0, 0, 640, 420}, {0, 0, 640, 420}, 0, {480, 0, 160, 300}},
      {"every place over the tree", {0, 0, 300, 420}, config, 488, {140, 0, 160, 300}},
      {"area smaller than the picture", {0, 0, 100, 100}, config, 0, {0, 0, 100, 100}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qoredit::previewFirstPlace(c.area, c.config, 200, c.valuesLeft, 160, 300), c.placed) << c.what;
}

// Where the client area has no room beside or below the configuration window, the window gives up the width the
// picture window needs at its right, as long as its grid keeps its least width beside the tree; the picture window
// stands there and covers none of it.
TEST(PreviewRoomTest, TheConfigurationWindowGivesUpWidthForThePictureWhereTheAreaHasNoRoomBesideIt) {
  const ChildRect config{10, 10, 620, 300};
  const struct {
    const char* what;
    ChildRect area;
    ChildRect config;
    std::optional<ChildRect> narrowed;
    std::optional<ChildRect> picture;
  } cases[] = {
      // The main window at its first size (640x480), or filling a screen of 640x480.
      {"first size", {0, 0, 640, 421}, config, ChildRect{10, 10, 460, 300}, ChildRect{480, 10, 160, 300}},
      {"on a screen of 640x480", {0, 0, 636, 390}, config, ChildRect{10, 10, 456, 300}, ChildRect{476, 10, 160, 300}},
      {"room on the right", {0, 0, 900, 600}, config, std::nullopt, std::nullopt},
      {"room below", {0, 0, 700, 700}, config, std::nullopt, std::nullopt},
      // The picture reaches below the area at the window's top: it goes up as far as it must.
      {"a window low in the area",
       {0, 0, 640, 421},
       {10, 200, 620, 200},
       ChildRect{10, 200, 460, 200},
       ChildRect{480, 121, 160, 300}},
      // Already narrow enough, the window keeps its width.
      {"a narrow window too low for the place beside it",
       {0, 0, 700, 400},
       {10, 150, 460, 240},
       ChildRect{10, 150, 460, 240},
       ChildRect{540, 100, 160, 300}},
      // Less than the grid's least width would be left beside the tree.
      {"an area too narrow", {0, 0, 580, 421}, config, std::nullopt, std::nullopt},
      {"an area lower than the picture", {0, 0, 640, 280}, config, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<qoredit::PreviewRoom> room = qoredit::previewRoom(c.area, c.config, 200, 160, 300);
    ASSERT_EQ(room.has_value(), c.narrowed.has_value()) << c.what;
    if (!room) continue;
    EXPECT_EQ(room->config, *c.narrowed) << c.what;
    EXPECT_EQ(room->preview, *c.picture) << c.what;
  }
}

// At the first start (no place of its own) the picture window leaves the configuration window's grid free: in a frame
// of the first start's size the window gives up width for it; a window the user maximised is left as it is.
TEST_F(MainFrameTest, AtTheFirstStartThePictureWindowLeavesTheGridFree) {
  const struct {
    const char* what;
    int state;
    std::vector<std::string> calls;
    int pictureLeft;
    int windowWidth;
  } cases[] = {{"a window in its normal state", 0, {"placement"}, 480, 460}, {"a maximised window", 2, {}, 480, 620}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qoredit::test::RecordingFormVerw window;
    window.placement = qoredit::WindowGeometry{10, 10, 620, 300, c.state, 200};
    frame.area = {0, 0, 640, 421};
    frame.previews.clear();
    ASSERT_FALSE(TMyRegistry().ValueExists(dm.IniFile, "Window", "PreviewPosLeft")) << "no place of its own";
    auto main = startMain();
    main->FormVerw = &window;
    std::optional<int> type = 21;
    dm.CurrentDeviceTypeNumber = [&] { return type; };
    platform::writeFileAtomically(picture(21), "BM");
    dm.FindAction("AVorschau")->Execute();
    ASSERT_EQ(frame.previews.size(), 1u);
    EXPECT_EQ(window.take(), c.calls);
    EXPECT_EQ(frame.previews[0]->left_, c.pictureLeft);
    EXPECT_EQ(window.placement->width, c.windowWidth);
    EXPECT_EQ(window.placement->left, 10);
    EXPECT_EQ(window.placement->height, 300);
    if (c.state == 0) {
      const ChildRect picture = frame.previews[0]->placement();
      EXPECT_LE(window.placement->left + window.placement->width, picture.left) << "the picture covers none of it";
    }
    main->FormVerw = nullptr;
  }
}

// The page preview stands inside the screen's work area with its frame, as tall as the area and wide enough for its
// tools and an upright page, in the middle of the area's width.
TEST(PagePreviewPlaceTest, InsideTheWorkAreaAsTallAsItWideEnoughForToolsAndPage) {
  const qoredit::FrameMargins frame{4, 20, 4, 4};
  const struct {
    const char* what;
    ChildRect area;
    int toolsWidth;
    ChildRect placed;
  } cases[] = {
      // 1000 high less the frame: a page 690 wide, wider than the tools.
      {"a large screen: the page's width", {0, 0, 1600, 1000}, 600, {451, 0, 690, 976}},
      {"wide tools: the tools' width", {0, 0, 1600, 1000}, 800, {396, 0, 800, 976}},
      {"a work area below a panel", {0, 40, 1280, 984}, 600, {297, 40, 678, 960}},
      {"a small screen: no wider than the area", {0, 0, 800, 480}, 900, {0, 0, 792, 456}},
  };
  for (const auto& c : cases) EXPECT_EQ(qoredit::pagePreviewPlace(c.area, frame, c.toolsWidth), c.placed) << c.what;
}

TEST_F(MainFrameTest, ThePictureWindowWithoutAPlaceOfItsOwnSparesTheConfigurationWindow) {
  qoredit::test::RecordingFormVerw window;
  window.placement = qoredit::WindowGeometry{10, 10, 620, 300, 0, 200};
  auto main = startMain();
  main->FormVerw = &window;
  std::optional<int> type = 21;
  dm.CurrentDeviceTypeNumber = [&] { return type; };
  platform::writeFileAtomically(picture(21), "BM");
  dm.FindAction("AVorschau")->Execute();
  ASSERT_EQ(frame.previews.size(), 1u);
  // The frame's area is 900 wide: right of the window.
  EXPECT_EQ(frame.previews[0]->left_, 640);
  EXPECT_EQ(frame.previews[0]->top_, 10);
  frame.previews[0]->closed();

  // A place of its own is kept, wherever it is.
  frame.previews.clear();
  TMyRegistry().WriteInteger(dm.IniFile, "Window", "PreviewPosTop", 20);
  TMyRegistry().WriteInteger(dm.IniFile, "Window", "PreviewPosLeft", 30);
  dm.FindAction("AVorschau")->Execute();
  ASSERT_EQ(frame.previews.size(), 1u);
  EXPECT_EQ(frame.previews[0]->left_, 30);
  EXPECT_EQ(frame.previews[0]->top_, 20);
}

TEST_F(MainFrameTest, TheEndOfEditingStoresWhetherThePictureWindowIsOpenAndWhere) {
  auto main = startMain();
  std::optional<int> type = 21;
  dm.CurrentDeviceTypeNumber = [&] { return type; };
  platform::writeFileAtomically(picture(21), "BM");
  TMyRegistry reg;
  const auto stored = [&] {
    bool show = false;
    int top = 0, left = 0;
    reg.ReadBool(dm.IniFile, "Window", "ShowPreview", true, show);
    reg.ReadInteger(dm.IniFile, "Window", "PreviewPosTop", 0, top);
    reg.ReadInteger(dm.IniFile, "Window", "PreviewPosLeft", 0, left);
    return std::tuple{show, top, left};
  };

  dm.FindAction("AVorschau")->Execute();
  ASSERT_EQ(frame.previews.size(), 1u);
  frame.previews[0]->moveTo(120, 300);
  main->SetRegData();
  EXPECT_EQ(stored(), std::tuple(true, 120, 300)) << "open at the end: it comes back where it stood";

  frame.previews[0]->closed();
  main->SetRegData();
  EXPECT_EQ(stored(), std::tuple(false, 120, 300)) << "closed by the user: it stays closed, its place kept";
  EXPECT_FALSE(main->ShowPreview);
}

TEST_F(MainFrameTest, AMissingOrBrokenPictureIsReportedAndTheWindowGoes) {
  auto main = startMain();
  std::optional<int> type = 21;
  dm.CurrentDeviceTypeNumber = [&] { return type; };
  platform::writeFileAtomically(picture(21), "BM");
  dm.FindAction("AVorschau")->Execute();
  ASSERT_NE(main->FDlgVorschau(), nullptr);

  type = 22;  // another device type without a picture
  dm.FindAction("AVorschau")->Execute();
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text, "Datei nicht gefunden.\n" + picture(22));
  EXPECT_EQ(prompt.requests()[0].caption, "Fehler");
  EXPECT_TRUE(frame.previews[0]->destroyed);
  EXPECT_EQ(main->FDlgVorschau(), nullptr);

  frame.picturesReadable = false;
  type = 21;
  dm.FindAction("AVorschau")->Execute();
  EXPECT_EQ(prompt.count(), 2u);
  EXPECT_TRUE(frame.previews.back()->destroyed);
  EXPECT_EQ(main->FDlgVorschau(), nullptr);
}

TEST_F(MainFrameTest, LoadingAMissingPictureKeepsTheOldPictureButForgetsTheType) {
  FakePreview view;
  TFDlgVorschau preview(view, nullptr);
  platform::writeFileAtomically(picture(21), "BM");
  preview.LoadPicture(picture(21), 21);
  EXPECT_EQ(preview.GetTypNummer(), 21);
  EXPECT_THROW(preview.LoadPicture(picture(99), 99), Exception);
  EXPECT_EQ(preview.GetTypNummer(), -1);
  EXPECT_TRUE(preview.PictureFile.empty());
  EXPECT_EQ(view.shown.size(), 1u);
  view.readable = false;
  EXPECT_THROW(preview.LoadPicture(picture(21), 5), Exception);
  EXPECT_EQ(preview.GetTypNummer(), -1) << "a picture that does not load changes nothing";
}

// A character with Alt is typed into no cell, whether a menu took its key or none did; AltGr (Ctrl and Alt) types.
TEST(CellEditorKeys, ACharacterWithAltTypesNothingButAltGrTypes) {
  struct Row {
    int key;
    bool types;
  };
  // 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt; the key itself does not count.
  const Row rows[] = {{'X', true},           {0x2000 + 'X', true},  {0x4000 + 'C', true},  {0x8000 + 'X', false},
                      {0x8000 + '1', false}, {0x8000, false},       {0xA000 + 'X', false}, {0xC000 + 'Q', true},
                      {0xE000 + '7', true},  {0x8000 + 0xDE, false}};
  for (const auto& row : rows) EXPECT_EQ(TDM::TypesIntoCellEditor(row.key), row.types) << row.key;
}

// The menus' keys, wherever the keys are: a key with Alt (Alt alone too) is the menus', F10 gives the keys to the
// menu bar and Shift+F10 opens the context menu; AltGr's characters and the other function keys are none of them.
// A cell's open list closes for each menu key that has a key of its own, and keeps Alt alone (which may become its
// Alt+Up or Alt+Down) and F4.
TEST(CellEditorKeys, F10ShiftF10AndTheKeysWithAltAreTheMenusAlsoOverAnOpenList) {
  using MenuKey = TDM::MenuKey;
  struct Row {
    int key;
    MenuKey means;
    bool closesTheList;
  };
  // 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt; 112 F1, 115 F4, 121 F10.
  const Row rows[] = {{121, MenuKey::MenuBar, true},
                      {0x2000 + 121, MenuKey::ContextMenu, true},
                      {0x8000 + 'E', MenuKey::Menus, true},
                      {0x8000 + 'X', MenuKey::Menus, true},
                      {0xA000 + 'G', MenuKey::Menus, true},
                      {0x8000 + '1', MenuKey::Menus, true},
                      {0x8000 + 121, MenuKey::Menus, true},
                      {0x8000, MenuKey::Menus, false},
                      {0x8000 + 115, MenuKey::Menus, false},
                      {0x4000 + 121, MenuKey::None, false},
                      {0x6000 + 121, MenuKey::None, false},
                      {0xC000 + 'Q', MenuKey::None, false},
                      {0xE000 + '7', MenuKey::None, false},
                      {'E', MenuKey::None, false},
                      {0x2000 + 'E', MenuKey::None, false},
                      {112, MenuKey::None, false},
                      {115, MenuKey::None, false},
                      {120, MenuKey::None, false},
                      {122, MenuKey::None, false},
                      {0x2000 + 120, MenuKey::None, false},
                      {0, MenuKey::None, false}};
  for (const auto& row : rows) {
    EXPECT_EQ(TDM::MenuKeyOf(row.key), row.means) << row.key;
    EXPECT_EQ(TDM::ClosesOpenList(row.key), row.closesTheList) << row.key;
    // A menu key never stays with a cell's editor.
    if (row.means != MenuKey::None) {
      EXPECT_FALSE(TDM::KeyOfCellEditor(row.key)) << row.key;
    }
  }
}

TEST_F(MainFrameTest, CellEditorsKeepTheirKeysButFunctionKeysStillRunActions) {
  struct Row {
    int key;
    bool editorKeeps;
  };
  // 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt.
  const Row rows[] = {
      {0x4000 + 'E', true},  {0x4000 + 'A', true},  {0xBB, true},          {0x4000 + 'P', true},  {0, true},
      {'E', true},           {112, false},          {0x4000 + 112, false}, {123, false},          {0x8000 + 'E', false},
      {0x8000 + 'D', false}, {0xA000 + 'E', false}, {0xC000 + 'Q', true},  {0x8000 + 0x73, false}};
  for (const auto& row : rows) EXPECT_EQ(TDM::KeyOfCellEditor(row.key), row.editorKeeps) << row.key;

  int expanded = 0, help = 0;
  dm.FindAction("AExpandAll")->OnExecute = [&] { ++expanded; };
  dm.FindAction("AQuickHelp")->OnExecute = [&] { ++help; };
  bool handled = true;
  dm.OnShortCut(0x4000 + 'E', true, handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ(expanded, 0);
  dm.OnShortCut(0x4000 + 'E', false, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(expanded, 1);
  dm.OnShortCut(0x4000 + 112, true, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(help, 1);
  // A key with Alt that is an action's shortcut runs it from a cell editor too.
  for (TAction& a : dm.ActionList1) {
    if (a.Name == "AExpandAll") a.ShortCut = 0x8000 + 'X';
  }
  dm.OnShortCut(0x8000 + 'X', true, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(expanded, 2);
}

}  // namespace

namespace {

// Opens nothing: remembers what the desktop was asked to open.
class RecordingOpener : public platform::IDocumentOpener {
 public:
  bool open(const std::string& target) override {
    opened.push_back(target);
    return true;
  }
  std::vector<std::string> opened;
};

TEST_F(MainFrameTest, ToolsEntriesRunProgramsWithTheirParametersAndOpenDocuments) {
  // The settings hold the entries in Windows-1252; the files are found by their UTF-8 names.
  std::filesystem::create_directory(dir.path() + "/Prüfstand Ärger");
  const std::string manual = dir.path() + "/Prüfstand Ärger/Handbuch Qor.pdf";
  platform::writeFileAtomically(manual, "%PDF-1.4\n");
  const std::string script = dir.path() + "/Prüfstand Ärger/werkzeug.sh";
  platform::writeFileAtomically(script, "#!/bin/sh\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  const struct {
    const char* file;
    std::string target;  // empty: nothing happens
    bool document;
    const char* params;
  } cases[] = {
      {"/nicht/da/editor", "", false, "-n datei.txt"},  // no such file: a box says so, nothing starts
      {"", "", false, "x"},
      {"", manual, true, "-x"},
      {"", script, false, "--schnell 2"},
      {"", dir.path(), true, ""},
      {"https://www.example.org/qor", "https://www.example.org/qor", true, "-x"},
      {"editor", "editor", false, ""},
  };
  std::string ini = "[Options]\nToolAccess=1\n[Tools]\n";
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const std::string file = *cases[n].file != '\0' || cases[n].target.empty() ? cases[n].file : cases[n].target;
    ini += "ToolName" + std::to_string(n) + "=T" + std::to_string(n) + "\nToolFile" + std::to_string(n) + "=" + file +
           "\nToolParam" + std::to_string(n) + "=" + cases[n].params + "\n";
  }
  platform::writeFileAtomically(dm.IniFile, platform::utf8ToCp1252(ini));
  auto main = startMain();
  RecordingOpener opener;
  platform::DocumentOpenerScope openerScope(opener);
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    SCOPED_TRACE(n);
    std::vector<std::pair<AnsiString, AnsiString>> started;
    main->ShellOpen = [&](const AnsiString& file, const AnsiString& params) { started.emplace_back(file, params); };
    opener.opened.clear();
    const std::size_t boxes = prompt.requests().size();
    main->ClickMenuTool(static_cast<int>(n));
    const auto& c = cases[n];
    if (c.target.empty()) {
      EXPECT_TRUE(started.empty());
      EXPECT_TRUE(opener.opened.empty());
    } else if (c.document) {
      EXPECT_TRUE(started.empty());
      EXPECT_EQ(opener.opened, std::vector<std::string>{c.target});
    } else {
      EXPECT_TRUE(opener.opened.empty());
      EXPECT_EQ(started, (std::vector<std::pair<AnsiString, AnsiString>>{
                             {platform::utf8ToCp1252(c.target), platform::utf8ToCp1252(c.params)}}));
    }
    if (n == 0) {
      ASSERT_EQ(prompt.requests().size(), boxes + 1);
      EXPECT_EQ(prompt.requests().back().text,
                platform::utf8ToCp1252("„/nicht/da/editor“ kann nicht gestartet werden: Die Datei gibt es nicht."));
    } else {
      EXPECT_EQ(prompt.requests().size(), boxes);
    }
  }
  // An entry past the list does nothing.
  main->ClickMenuTool(42);
  EXPECT_TRUE(opener.opened.empty());
}

// A settings file an editor saved in UTF-8 names the entries' files as they
// are; a name with a letter that Windows-1252 lacks is said as such, and
// nothing starts in its place.
TEST_F(MainFrameTest, ToolsEntriesOfAUtf8SettingsFileReachTheirFilesOrAreRefusedByTheirName) {
  const std::string folder = dir.path() + "/Prüfstand Ärger";
  const std::string foreign = dir.path() + "/Zürich-Łódź";
  for (const std::string& f : {folder, foreign}) {
    std::filesystem::create_directory(f);
    platform::writeFileAtomically(f + "/werkzeug.sh", "#!/bin/sh\n");
    std::filesystem::permissions(f + "/werkzeug.sh", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
  }
  const std::string manual = folder + "/Handbuch.pdf";
  platform::writeFileAtomically(manual, "%PDF-1.4\n");
  const struct {
    std::string file;
    std::string params;
    std::string started;  // the program started; empty: none
    std::string opened;   // the document opened; empty: none
    std::string refused;  // the name the box says cannot be held; empty: no box
  } cases[] = {
      {folder + "/werkzeug.sh", "--datei \"" + folder + "/a b.txt\"", folder + "/werkzeug.sh", "", ""},
      {manual, "", "", manual, ""},
      {foreign + "/werkzeug.sh", "", "", "", foreign + "/werkzeug.sh"},
      {folder + "/werkzeug.sh", foreign + "/a.txt", "", "", foreign + "/a.txt"},
  };
  std::string ini = "[Options]\nToolAccess=1\n[Tools]\n";
  for (std::size_t n = 0; n < std::size(cases); ++n)
    ini += "ToolName" + std::to_string(n) + "=T" + std::to_string(n) + "\nToolFile" + std::to_string(n) + "=" +
           cases[n].file + "\nToolParam" + std::to_string(n) + "=" + cases[n].params + "\n";
  platform::writeFileAtomically(dm.IniFile, ini);
  auto main = startMain();
  RecordingOpener opener;
  platform::DocumentOpenerScope openerScope(opener);
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const auto& c = cases[n];
    SCOPED_TRACE(c.file + " " + c.params);
    std::vector<std::pair<AnsiString, AnsiString>> started;
    main->ShellOpen = [&](const AnsiString& file, const AnsiString& params) { started.emplace_back(file, params); };
    opener.opened.clear();
    const std::size_t boxes = prompt.requests().size();
    main->ClickMenuTool(static_cast<int>(n));
    if (c.started.empty()) {
      EXPECT_TRUE(started.empty());
    } else {
      EXPECT_EQ(started, (std::vector<std::pair<AnsiString, AnsiString>>{
                             {platform::utf8ToCp1252(c.started), platform::utf8ToCp1252(c.params)}}));
    }
    EXPECT_EQ(opener.opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
    if (c.refused.empty()) {
      EXPECT_EQ(prompt.requests().size(), boxes);
    } else {
      ASSERT_EQ(prompt.requests().size(), boxes + 1);
      EXPECT_EQ(prompt.requests().back().text, platform::NameNotInCp1252(c.refused).Message);
      // The box shows the name as the settings hold it, the letters to change among it.
      EXPECT_NE(platform::shownText(prompt.requests().back()).find(c.refused), std::string::npos)
          << platform::shownText(prompt.requests().back());
    }
  }
}

// The desktop has no program for the document: the click says so instead of ending unseen.
TEST_F(MainFrameTest, AToolsDocumentWithoutADesktopHandlerSaysSoInABox) {
  const std::string plan = dir.path() + "/Plan.xyz";
  platform::writeFileAtomically(plan, "?");
  platform::writeFileAtomically(dm.IniFile, "[Options]\nToolAccess=1\n[Tools]\nToolName0=Plan\nToolFile0=" + plan +
                                                "\nToolName1=Web\nToolFile1=https://www.example.org/\n");
  auto main = startMain();
  struct : platform::IDocumentOpener {
    bool open(const std::string& target) override {
      opened.push_back(target);
      return taken;
    }
    bool taken = false;
    std::vector<std::string> opened;
  } opener;
  platform::DocumentOpenerScope openerScope(opener);
  const struct {
    int tag;
    bool taken;
  } cases[] = {{0, false}, {1, false}, {0, true}};
  for (const auto& c : cases) {
    const std::string target = c.tag == 0 ? plan : "https://www.example.org/";
    SCOPED_TRACE(target + (c.taken ? " taken" : " refused"));
    opener.taken = c.taken;
    opener.opened.clear();
    const std::size_t before = prompt.requests().size();
    main->ClickMenuTool(c.tag);
    EXPECT_EQ(opener.opened, std::vector<std::string>{target});
    if (c.taken) {
      EXPECT_EQ(prompt.requests().size(), before);
      continue;
    }
    ASSERT_EQ(prompt.requests().size(), before + 1);
    const platform::PromptRequest box = prompt.requests().back();
    EXPECT_EQ(box.text, platform::utf8ToCp1252("„" + target +
                                               "“ kann nicht geöffnet werden: Auf diesem Rechner ist dafür kein "
                                               "Programm eingerichtet."));
    EXPECT_EQ(box.caption, "Hinweis");
    EXPECT_EQ(box.icon, platform::Icon::Warning);
  }
}

}  // namespace

namespace {

// The plain progress dialog's calls: "start" with its steps, each step as step/steps, "stop".
std::vector<std::string> progressOf(const platform::RecordingDialogKit& kit) {
  std::vector<std::string> seen;
  for (const auto& e : kit.events()) {
    if (e.extended) continue;
    const std::string steps = std::to_string(e.record.Steps);
    if (e.call == platform::RecordingDialogKit::Call::Start) seen.push_back("start " + steps);
    if (e.call == platform::RecordingDialogKit::Call::Set) seen.push_back(std::to_string(e.step) + "/" + steps);
    if (e.call == platform::RecordingDialogKit::Call::Stop) seen.push_back("stop");
  }
  return seen;
}

TEST_F(MainFrameTest, EndingTheEditRunsUnderItsProgressDialogAndKeepsTheWindowState) {
  struct Row {
    bool quit;
    std::uint8_t frameState;
    std::uint8_t mainStateAfter;
    std::vector<std::string> progress;
  };
  const Row rows[] = {
      {false, 2, 2, {"start 9", "1/9", "2/9", "3/9", "4/9", "5/9", "6/9", "7/9", "8/9", "9/9", "stop", "stop"}},
      // Discard; a minimised editor comes back as it was before.
      {true, 1, 0, {"start 9", "1/9", "2/9", "3/9", "4/9", "5/5", "6/5", "7/5", "stop"}},
  };
  for (const Row& row : rows) {
    platform::RecordingDialogKit kit;
    platform::DialogKitScope kitScope(kit);
    qoredit::test::RecordingFormVerw window;
    auto main = startMain();
    main->FormVerw = &window;
    main->ShowMain();
    frame.state = row.frameState;
    main->MainState = 0;
    main->ApplCloseOrHide(row.quit, row.quit);

    EXPECT_EQ(progressOf(kit), row.progress) << row.quit;
    EXPECT_FALSE(kit.open(false));
    const RecDlgProgress opened = kit.events().front().record;
    EXPECT_EQ(opened.Caption, "Anwendung schliessen");
    EXPECT_EQ(opened.StepText, "Datenabgleich mit der Ets...\nBitte warten.");
    EXPECT_EQ(opened.Owner, main->handle());
    EXPECT_EQ(opened.Mode, 1);
    EXPECT_EQ(main->MainState, row.mainStateAfter) << row.quit;
    // The cell editor goes, then the pane's host hides before the window writes its settings.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"drop", "pane hidden", "settings"})) << row.quit;
    EXPECT_EQ(platform::busyDepth(), 0);
    EXPECT_EQ(main->Closed(), row.quit);
    EXPECT_FALSE(main->Visible());
  }
}

TEST_F(MainFrameTest, TheQuickHelpPaneFollowsTheFrameAndTheProgramWhileADeviceIsEdited) {
  qoredit::test::RecordingFormVerw window;
  auto main = startMain();
  main->FormVerw = &window;
  // A hidden editor shows no pane over ETS2.
  main->FormActivate();
  main->ApplicationEventsActivate();
  main->ApplicationEventsDeactivate();
  main->ApplicationEventsRestore();
  EXPECT_TRUE(window.take().empty());

  main->ShowMain();
  main->WindowStateChanged(2);
  EXPECT_EQ(main->MainState, 2);
  EXPECT_TRUE(window.take().empty());
  frame.calls.clear();
  main->WindowStateChanged(1);
  EXPECT_EQ(window.take(), std::vector<std::string>{"pane hidden"});
  EXPECT_EQ(frame.calls, std::vector<std::string>{"state 1"});
  EXPECT_EQ(main->MainState, 2) << "the icon is never the state to restore";
  main->WindowStateChanged(2);
  EXPECT_EQ(window.take(), std::vector<std::string>{"pane"}) << "restored: shown in front";

  main->FormActivate();
  EXPECT_EQ(frame.calls.back(), "state 2");
  EXPECT_EQ(window.take(), std::vector<std::string>{"pane shown"});
  main->ApplicationEventsDeactivate();
  main->ApplicationEventsActivate();
  EXPECT_EQ(window.take(), (std::vector<std::string>{"pane shown", "pane shown"}));
}

}  // namespace
