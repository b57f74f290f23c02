// ETS2's commands while a device is being edited, the program's core on the
// stand-in with configuration windows drawn by fake windows: the windows show
// the model a command leaves as a fresh open of the same data shows it, with
// the nodes the user had opened and selected and the grid's current cell; a
// half-typed cell stays in its editor where the model stays, and goes untaken
// with a model replaced; the frame shows the edited device (caption, status
// bar); its auto-save copy goes on at its own pace; a device ETS2 deletes
// and makes anew shows in the edit's windows; a command that changes the
// edited device's data closes the user's dialog and runs after it; and a model
// that goes leaves no window on it, whichever way it goes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "MainRoads.h"
#include "MessageQueue.h"
#include "RecordTypes.h"
#include "RegKeys.h"
#include "TCell.h"
#include "TDrawGridSE.h"
#include "TFunktionsContainer.h"
#include "TMivoGrpAdrBasis.h"
#include "TMyRegistry.h"
#include "TQorSystem.h"
#include "TTreeNode.h"
#include "WindowFrame.h"

namespace {

using ets2sim::CommandOutcome;
using ets2sim::kDemoDeviceId;
using etsbridge::test::pumpUntil;
using testing::Contains;

// The display order of ETS2's parameter that switches the device's clock object on.
constexpr std::int32_t kClockDisplayOrder = 8000;

TDataBasis* dataOf(const TTreeNode* node) { return node ? static_cast<TDataBasis*>(node->Data) : nullptr; }
std::string id(std::int32_t device) { return std::to_string(device); }
// The program answered the command (an export with its files).
bool answered(const CommandOutcome& o) {
  return o.status == CommandOutcome::Status::Returned || o.status == CommandOutcome::Status::Exported;
}

class CommandsUnderAnEditTest : public qoredit::test::FramedProgramFixture {
 protected:
  using Words = std::vector<std::string>;
  // One of ETS2's commands for a device, with what ETS2 does first for it to have something to work on.
  struct Command {
    const char* what;
    std::function<Words(CommandsUnderAnEditTest&, std::int32_t device)> words;
    std::function<void(CommandsUnderAnEditTest&, std::int32_t device)> prepare = nullptr;
  };

  void SetUp() override {
    FramedProgramFixture::SetUp();
    // The frame makes no device picture window; the copy comes each minute.
    TMyRegistry().WriteBool(dm.IniFile, RegKeys::Window, RegKeys::ShowPreview, false);
    dm.AutoSaveMinuten = 1;
    ASSERT_EQ(command({"create", id(kDemoDeviceId)}).result, 1);
    // Another device of the project, at the edited one's address on the bus.
    other = standIn->server().withProject([](ets2sim::ProjectDatabase& db) {
      const std::int32_t made = db.duplicateDevice(kDemoDeviceId);
      db.device(made)->number = db.device(kDemoDeviceId)->number;
      db.device(made)->name = "Qor Zwei";
      return made;
    });
    ASSERT_EQ(command({"create", id(other)}).result, 1);
    edit = startEdit(kDemoDeviceId);
    ASSERT_EQ(frame->windows.size(), 1u);
    ASSERT_GT(window().Tree().Items.Count(), 10);
  }

  TFormVerw& window() { return first(); }
  qoredit::test::FakeFormVerwView& view() { return frame->viewOf(&window()); }
  TTreeNode* nodeWhere(const std::function<bool(TDataBasis&)>& test) {
    for (TTreeNode* n : window().Tree().Items.InOrder()) {
      if (dataOf(n) != nullptr && test(*dataOf(n))) return n;
    }
    return nullptr;
  }
  TTreeNode* key(int position) {
    return nodeWhere([&](TDataBasis& o) { return o.GetTyp() == ncQorTaste && o.GetPosId() == position; });
  }
  TTreeNode* commObject() {
    return nodeWhere([](TDataBasis& o) { return o.GetTyp() == recordtype::kEtsObjekt; });
  }
  // The row of the shown grid whose caption cell carries the tag.
  int rowOfTag(int tag) {
    TDrawGridSE& grid = window().Grid();
    for (int row = 0; row < grid.GetRowCount(); ++row) {
      const TCell* caption = grid.GetCell(0, row);
      if (caption != nullptr && caption->Tag == tag) return row;
    }
    return -1;
  }
  // The tag of the row's caption cell; -1 when the row has none.
  int tagOfRow(int row) {
    const TCell* caption = window().Grid().GetCell(0, row);
    return caption != nullptr ? caption->Tag : -1;
  }
  // The user selects the key and opens the editor of its name.
  int openNameEditor(int position) {
    TTreeNode* node = key(position);
    if (node == nullptr) return -1;
    window().TreeChange(node);
    const int row = rowOfTag(TFunktionsContainer::kTagTastenbezeichnung);
    if (row >= 0) window().GridEnterCell(1, row);
    return row;
  }
  // The user names the key in its grid, as Enter confirms it.
  void rename(int position, const AnsiString& name) {
    const int row = openNameEditor(position);
    ASSERT_GE(row, 0) << "the name of key " << position;
    ASSERT_TRUE(window().GridLeaveEdit(row, name, true));
  }
  std::string autoSaveCopy() {
    std::string text;
    platform::tryReadWholeFile(dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs", text);
    return text;
  }
  // One turn of the program's loop after ms of its time: its messages, then its timers.
  void turn(int ms) {
    clock.advance(ms);
    platform::processMessages();
    timers.FireDue();
    platform::processMessages();
  }
  // Runs the command as ETS2 sends it, what it needs first included.
  CommandOutcome run(const Command& c, std::int32_t device) {
    if (c.prepare) c.prepare(*this, device);
    return command(c.words(*this, device));
  }

  // What the window shows of the device: its tree's texts, then the rows of the first key's grid.
  std::vector<std::string> look() {
    std::vector<std::string> lines;
    for (TTreeNode* n : window().Tree().Items.InOrder()) lines.push_back("node " + n->Text);
    if (TTreeNode* first = key(1)) {
      window().TreeChange(first);
      TDrawGridSE& grid = window().Grid();
      for (int row = 0; row < grid.GetRowCount(); ++row) {
        const TCell* caption = grid.GetCell(0, row);
        const TCell* value = grid.GetCell(1, row);
        lines.push_back("row " + (caption ? caption->Text : AnsiString()) + " = " +
                        (value ? value->Text : AnsiString()));
      }
    }
    return lines;
  }
  // What a fresh open of the device shows: the edit ends (ETS2 keeps its data) and ETS2 edits the device again.
  std::vector<std::string> lookAfterAFreshOpen() {
    main->ApplCloseOrHide(false, false);
    EXPECT_EQ(finish(edit).result, 1);
    edit = startEdit(kDemoDeviceId);
    return look();
  }

  // Where the user is in the window: the nodes opened and the one selected, each by the way to it from the top:
  // at each level the object's type and how many nodes of that type come before it (the handles of a model
  // reconstructed are new, and the names of one copied or not yet reconciled are others).
  struct Place {
    std::set<std::string> opened;
    std::optional<std::string> selected;
    bool operator==(const Place&) const = default;
    friend void PrintTo(const Place& p, std::ostream* out) {
      *out << "opened";
      for (const std::string& o : p.opened) *out << " " << o;
      *out << ", selected " << p.selected.value_or("none");
    }
  };
  std::string path(const TTreeNode* node) {
    const auto typeOf = [](const TTreeNode* n) { return dataOf(n) != nullptr ? dataOf(n)->GetTyp() : -1; };
    std::string way;
    for (; node != nullptr; node = node->Parent()) {
      int before = 0;
      for (int i = 0; i < node->Index(); ++i) {
        const TTreeNode* sibling = node->Parent() ? node->Parent()->Item(i) : window().Tree().Items.Top(i);
        if (typeOf(sibling) == typeOf(node)) ++before;
      }
      way = "/" + std::to_string(typeOf(node)) + "#" + std::to_string(before) + way;
    }
    return way;
  }
  Place place() {
    Place p;
    for (TTreeNode* n : window().Tree().Items.InOrder()) {
      if (n->Expanded && dataOf(n) != nullptr) p.opened.insert(path(n));
    }
    if (TTreeNode* selected = window().Tree().Selected) p.selected = path(selected);
    return p;
  }
  // The user opens key 2 and selects a communication object, which the right side shows.
  void goSomewhere() {
    TTreeNode* second = key(2);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(window().TreeExpanding(second));
    window().TreeExpanded(second);
    TTreeNode* object = commObject();
    ASSERT_NE(object, nullptr);
    window().SelectNode(object);
    ASSERT_EQ(window().ShownObject(), dataOf(object));
  }

  // ETS2's commands; device is the one they name (a copy's source is the other of the two).
  static std::vector<Command> commands() {
    using T = CommandsUnderAnEditTest;
    const auto plain = [](const char* name) { return [name](T&, std::int32_t d) { return Words{name, id(d)}; }; };
    const auto linking = [](const char* name) {
      return [name](T& t, std::int32_t d) {
        const auto [object, subGroup] = t.objectAndSubGroup(d);
        return Words{name, id(d), id(object), id(subGroup)};
      };
    };
    return {
        {"export", plain("export")},
        {"link", linking("link")},
        {"unlink", linking("unlink"), [linking](T& t, std::int32_t d) { t.command(linking("link")(t, d)); }},
        {"download", plain("download")},
        {"import", plain("import"),
         [](T& t, std::int32_t d) {
           t.command({"export", id(d)});
         }},
        {"copy onto it",
         [](T& t, std::int32_t d) {
           return Words{"copy", id(d), id(d == t.other ? kDemoDeviceId : t.other)};
         }},
        {"create", plain("create")},
        {"delete, then create",
         [](T& t, std::int32_t d) {
           t.command({"delete", id(d)});
           return Words{"create", id(d)};
         }},
        {"reconstruct, mode 0",
         [](T& t, std::int32_t d) {
           return Words{"reconstruct", id(d), "0", t.imageFolder(d)};
         },
         [](T& t, std::int32_t d) {
           t.command({"download", id(d)});
         }},
        {"reconstruct, mode 2",
         [](T& t, std::int32_t d) {
           return Words{"reconstruct", id(d), "2", t.readOut(d)};
         }},
    };
  }
  // Those of the commands named.
  static std::vector<Command> commands(const std::vector<std::string>& names) {
    std::vector<Command> picked;
    for (const std::string& name : names) {
      for (const Command& c : commands())
        if (name == c.what) picked.push_back(c);
    }
    EXPECT_EQ(picked.size(), names.size());
    return picked;
  }
  // The commands that replace the device's model, and those that read its data anew.
  static std::vector<Command> replacing() {
    return commands({"import", "copy onto it", "create", "reconstruct, mode 2"});
  }
  static std::vector<Command> readingAnew() { return commands({"export", "link", "unlink", "download"}); }
  // What the status bar shows: the last text of each of its panels 0 to 2.
  std::vector<AnsiString> statusBar() const {
    std::vector<AnsiString> shown(3);
    for (const auto& [panel, text] : frame->panels) {
      if (panel >= 0 && panel < 3) shown[static_cast<std::size_t>(panel)] = text;
    }
    return shown;
  }
  // What the status bar shows after a fresh open of the device.
  std::vector<AnsiString> statusBarAfterAFreshOpen() {
    main->ApplCloseOrHide(false, false);
    EXPECT_EQ(finish(edit).result, 1);
    frame->panels.clear();
    edit = startEdit(kDemoDeviceId);
    return statusBar();
  }
  // The user links the device's first objects in use each to a sub group of its own in ETS2.
  void linkInEts2(std::int32_t device, std::size_t count) {
    const std::size_t made = standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      std::size_t linked = 0;
      const ets2sim::Device& d = *db.device(device);
      for (const auto& object : d.objects) {
        if (linked == count || linked == db.subGroups.size()) break;
        if (!db.inUse(d, object)) continue;
        db.links.push_back({db.nextLinkId(), db.subGroups[linked].id, object.id, 1});
        ++linked;
      }
      return linked;
    });
    ASSERT_EQ(made, count);
  }
  // The first object ETS2's project shows of the device, and a sub group of the project.
  std::pair<std::int32_t, std::int32_t> objectAndSubGroup(std::int32_t device) {
    return standIn->server().withProject([device](ets2sim::ProjectDatabase& db) {
      std::int32_t object = 0;
      const ets2sim::Device& d = *db.device(device);
      for (const auto& o : d.objects) {
        if (db.inUse(d, o)) {
          object = o.number;
          break;
        }
      }
      return std::make_pair(object, db.subGroups.front().id);
    });
  }
  std::string imageFolder(std::int32_t device) {
    const std::string folder = dir.path() + "/image" + id(device);
    std::filesystem::create_directories(folder);
    return folder + "/image.x19";
  }
  // The device downloaded and read out over the bus: the image ETS2's read-out wrote, named by the address.
  std::string readOut(std::int32_t device) {
    EXPECT_EQ(command({"download", id(device)}).result, 1);
    const std::string named = imageFolder(device);
    EXPECT_EQ(command({"reconstruct", id(device), "0", named}).result, 1);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(named).parent_path()))
      if (entry.path().extension() == ".x19") return entry.path().string();
    return named;
  }

  std::int32_t other = 0;
  std::future<CommandOutcome> edit;
};

// The copy is written each minute of the edit, the commands of ETS2 between
// the ticks (for the other device and for the edited one) neither stopping it
// nor putting it off, and it holds what the user changed after each command.
TEST_F(CommandsUnderAnEditTest, TheAutoSaveCopyGoesOnAtItsOwnPaceThroughEveryCommand) {
  ASSERT_TRUE(dm.TimerAutoSave.Enabled());
  const std::pair<std::int32_t, std::vector<Command>> rows[] = {
      {other, commands({"link", "create"})},
      {kDemoDeviceId, commands({"export", "unlink", "download", "import", "copy onto it", "create"})},
  };
  int round = 0;
  for (const auto& [device, row] : rows) {
    for (const Command& c : row) {
      SCOPED_TRACE(std::string(c.what) + (device == other ? " for the other device" : " for the edited device"));
      ++round;
      turn(30000);
      EXPECT_TRUE(answered(run(c, device)));
      const AnsiString name = "Nach Befehl " + std::to_string(round);
      rename(1, name);
      turn(30000);
      EXPECT_NE(autoSaveCopy().find(name), std::string::npos) << "the copy of the minute holds the change";
    }
  }
  // ETS2's delete of the other device is one more.
  turn(30000);
  ASSERT_EQ(command({"delete", id(other)}).result, 0);
  rename(1, "Nach dem L\xF6schen");
  turn(30000);
  EXPECT_NE(autoSaveCopy().find("Nach dem L\xF6schen"), std::string::npos);
}

// A model that ETS2 replaces shows as a fresh open of the same data shows it:
// reconciled with ETS2 (a key names its function, its grid has its LED's row),
// at the address and with the group addresses ETS2 has.
TEST_F(CommandsUnderAnEditTest, AReplacedModelShowsAsAFreshOpenOfItsDataShowsIt) {
  for (const Command& c : replacing()) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(run(c, kDemoDeviceId).result, 1);
    const std::vector<std::string> shown = look();
    EXPECT_THAT(shown, Contains("node [1] Taste 1 [Keine Funktion]"));
    EXPECT_THAT(shown, Contains("row Funktion der Status-LED = LED immer AUS"));
    EXPECT_EQ(shown, lookAfterAFreshOpen());
  }
}

// Where a command reads the edited device's data anew or replaces its model (a reconstruction from the device's
// image included, whose objects get other handles), the user stays where they were: the nodes opened and the one
// selected, which the right side shows, with the grid's current cell.
TEST_F(CommandsUnderAnEditTest, TheUsersPlaceStaysWhereTheCommandLeavesItsObjects) {
  std::vector<Command> rows = readingAnew();
  for (const Command& c : replacing()) rows.push_back(c);
  goSomewhere();
  for (const Command& c : rows) {
    SCOPED_TRACE(c.what);
    if (c.prepare) c.prepare(*this, kDemoDeviceId);
    const Words words = c.words(*this, kDemoDeviceId);
    // The user enters the second row of the shown grid.
    window().GridEnterCell(1, 1);
    const Place before = place();
    ASSERT_TRUE(before.selected.has_value());
    ASSERT_FALSE(before.opened.empty());
    EXPECT_TRUE(answered(command(words)));
    EXPECT_EQ(place(), before);
    ASSERT_NE(window().Tree().Selected, nullptr);
    EXPECT_EQ(window().ShownObject(), dataOf(window().Tree().Selected));
    int col = -1, row = -1;
    window().Grid().GetActiveCell(col, row);
    EXPECT_EQ(std::make_pair(col, row), std::make_pair(1, 1)) << "the grid's current cell";
  }
}

// The grid's current cell is found again by its row's tag, not by its row number: ETS2 copies onto the edited
// device another whose clock request differs, and the row of its telegram comes or goes above the user's cell (the
// duration of the key press display), which comes back on its own row wherever that row now stands.
TEST_F(CommandsUnderAnEditTest, TheGridsCurrentCellFollowsItsRowWhenRowsAboveItComeOrGo) {
  // The user asks for the date and time or not ("Ja" or "Nein") in the edited device's grid.
  const auto request = [&](const AnsiString& answer) {
    TTreeNode* device = nodeWhere([](TDataBasis& o) { return o.GetTyp() == ncQorSytem; });
    ASSERT_NE(device, nullptr);
    window().TreeChange(device);
    const int row = rowOfTag(TQorSystem::kTagDatumUhrzeitAnfordern);
    ASSERT_GE(row, 0);
    const TCell* cell = window().Grid().GetCell(1, row);
    ASSERT_NE(cell, nullptr);
    int item = -1;
    for (std::size_t i = 0; i < cell->Items.size(); ++i)
      if (cell->Items[i].Text == answer) item = static_cast<int>(i);
    ASSERT_GE(item, 0) << answer;
    ASSERT_TRUE(window().GridChoose(row, item));
    // The program comes to rest before the user's next step: a window let go of an object that went shows again.
    turn(1000);
  };
  // ETS2's copy of a device: the source's parameter that switches the clock's object goes with it, then the
  // program copies the data.
  const auto copy = [&](std::int32_t target, std::int32_t source) {
    standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      const auto clock = [&](std::int32_t device) -> ets2sim::DeviceParameter* {
        const ets2sim::Program* program = db.program(db.device(device)->programId);
        for (const ets2sim::ProgramParameter& p : program->parameters)
          if (p.displayOrder == kClockDisplayOrder)
            for (ets2sim::DeviceParameter& q : db.device(device)->parameters)
              if (q.parameterId == p.id) return &q;
        return nullptr;
      };
      clock(target)->value = clock(source)->value;
      return 0;
    });
    return command({"copy", id(target), id(source)}).result;
  };
  struct Row {
    const char* what;
    const char* copied;
    const char* current;
  };
  for (const Row& r :
       {Row{"a row comes above the cell", "Ja", "Nein"}, Row{"a row goes above the cell", "Nein", "Ja"}}) {
    SCOPED_TRACE(r.what);
    // The other device gets the edited one's data with the answer to be copied back.
    ASSERT_NO_FATAL_FAILURE(request(r.copied));
    const int then = rowOfTag(TQorSystem::kTagLeuchtdauerBetaetigung);
    ASSERT_TRUE(devices->AktDevInst->WriteBlob());
    ASSERT_EQ(copy(other, kDemoDeviceId), 1);
    ASSERT_NO_FATAL_FAILURE(request(r.current));
    const int now = rowOfTag(TQorSystem::kTagLeuchtdauerBetaetigung);
    ASSERT_GE(then, 0);
    ASSERT_GE(now, 0);
    ASSERT_NE(now, then) << "the rows above the cell's differ";
    window().GridEnterCell(1, now);
    ASSERT_EQ(copy(kDemoDeviceId, other), 1);
    ASSERT_EQ(window().ShownObject(), dataOf(window().Tree().Selected));
    ASSERT_EQ(rowOfTag(TQorSystem::kTagLeuchtdauerBetaetigung), then) << "the copy brought the rows of the other";
    int col = -1, row = -1;
    window().Grid().GetActiveCell(col, row);
    EXPECT_EQ(std::make_pair(col, row), std::make_pair(1, then)) << "the grid's current cell";
    EXPECT_EQ(tagOfRow(row), TQorSystem::kTagLeuchtdauerBetaetigung);
  }
}

// After every command the frame shows the edited device, which is the current one again: its name in the caption,
// and in the status bar its group addresses, associations and objects as a fresh open of its data shows them.
TEST_F(CommandsUnderAnEditTest, TheFrameShowsTheEditedDeviceAfterEveryCommand) {
  // The edited device has two links, the other none.
  linkInEts2(kDemoDeviceId, 2);
  const std::vector<AnsiString> figures = statusBarAfterAFreshOpen();
  ASSERT_EQ(figures.front(), "Gruppenadressen:2/112");
  const AnsiString title = main->Caption;
  ASSERT_EQ(frame->caption, title);
  ASSERT_EQ(title.find("Qor Zwei"), AnsiString::npos);
  std::vector<Command> rows = readingAnew();
  rows.push_back(commands({"reconstruct, mode 2"}).front());
  for (const Command& c : rows) {
    SCOPED_TRACE(std::string(c.what) + " for the other device");
    EXPECT_TRUE(answered(run(c, other)));
    EXPECT_EQ(main->Caption, title);
    EXPECT_EQ(frame->caption, title);
    EXPECT_EQ(statusBar(), figures);
    EXPECT_EQ(devices->AktDevInst, window().GetDeviceInstanz());
  }
  for (const Command& c : commands({"unlink", "link", "copy onto it", "create", "delete, then create"})) {
    SCOPED_TRACE(std::string(c.what) + " for the edited device");
    EXPECT_TRUE(answered(run(c, kDemoDeviceId)));
    const std::vector<AnsiString> shown = statusBar();
    EXPECT_EQ(frame->caption, title);
    EXPECT_EQ(shown, statusBarAfterAFreshOpen());
  }
}

// ETS2 deletes the edited device: the windows show nothing and no device is
// current, whatever else ETS2 makes meanwhile. ETS2 makes it anew: the windows
// show it, the user's place kept where it has it, the copy follows the user's
// changes and the end saves them.
TEST_F(CommandsUnderAnEditTest, ADeviceDeletedAndMadeAnewShowsInTheEditsWindows) {
  goSomewhere();
  const Place before = place();
  ASSERT_EQ(command({"delete", id(kDemoDeviceId)}).result, 0);
  EXPECT_EQ(window().Tree().Items.Count(), 0);
  EXPECT_EQ(window().ShownObject(), nullptr);
  EXPECT_EQ(devices->AktDevInst, nullptr);
  const std::int32_t third =
      standIn->server().withProject([](ets2sim::ProjectDatabase& db) { return db.duplicateDevice(kDemoDeviceId); });
  ASSERT_EQ(command({"create", id(third)}).result, 1);
  EXPECT_EQ(window().Tree().Items.Count(), 0) << "another device is not the edit's";
  EXPECT_EQ(devices->AktDevInst, nullptr);

  turn(30000);
  ASSERT_EQ(command({"create", id(kDemoDeviceId)}).result, 1);
  ASSERT_NE(window().GetDeviceInstanz(), nullptr);
  EXPECT_EQ(window().GetDeviceInstanz()->GetDeviceId(), kDemoDeviceId);
  EXPECT_EQ(devices->AktDevInst, window().GetDeviceInstanz());
  EXPECT_GT(window().Tree().Items.Count(), 10);
  EXPECT_EQ(place(), before);
  rename(1, "Neu gemacht");
  turn(30000);
  EXPECT_EQ(autoSaveCopy().find("Neu gemacht"), std::string::npos) << "the copy counts from the new device";
  turn(30000);
  EXPECT_NE(autoSaveCopy().find("Neu gemacht"), std::string::npos);
  AnsiString marks;
  TMyRegistry().ReadString(dm.IniFile, "Options", "NotClosed", "", marks);
  EXPECT_EQ(marks, "1_1_Demo-Projekt") << "the copy is offered should the program die now";
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(edit).result, 1);
  EXPECT_NE(blob().find("Neu gemacht"), std::string::npos);
}

// A command that changes the data of the device the windows show does not run
// inside the user's dialog: the dialog closes as its Escape closes it, and the
// command runs at the next try after it. One for another device leaves the
// dialog to the user and is tried again until the user has closed it.
TEST_F(CommandsUnderAnEditTest, ACommandThatChangesShownDataWaitsForTheUsersDialog) {
  struct Row {
    const char* what;
    std::int32_t device;
    bool closesTheDialog;
  };
  for (const Row& row : {Row{"for the edited device", kDemoDeviceId, true}, Row{"for another", other, false}}) {
    SCOPED_TRACE(row.what);
    frame->dialogUp = true;
    frame->dialogCloses = 0;
    const int looks = frame->dialogLooks;
    auto answer = send({"export", id(row.device)});
    const auto answered = [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    ASSERT_TRUE(pumpUntil([&] { return frame->dialogLooks > looks; })) << "the command looks at the dialog";
    platform::processMessages();
    EXPECT_FALSE(answered()) << "nothing runs inside the dialog";
    EXPECT_EQ(frame->dialogCloses, row.closesTheDialog ? 1 : 0);
    if (!row.closesTheDialog) {
      // Tried again and again, while the user's dialog stays.
      for (int attempt = 0; attempt < 3; ++attempt) turn(20);
      EXPECT_FALSE(answered());
      EXPECT_EQ(frame->dialogCloses, 0);
      frame->dialogUp = false;
    }
    EXPECT_EQ(main->CommandsWaiting(), 1u);
    turn(20);
    ASSERT_TRUE(pumpUntil(answered)) << "the command runs after the dialog";
    EXPECT_EQ(answer.get().status, CommandOutcome::Status::Exported);
  }
}

// An open drop-down list is no dialog the user is in the middle of: a command that changes a device's data closes
// it, for the edited device as for another, and runs at the next try after it; a dialog of the user's stays for a
// command on another device, with its list.
TEST_F(CommandsUnderAnEditTest, AnOpenListClosesForACommandOnAnyDevice) {
  struct Row {
    const char* what;
    std::int32_t device;
    bool dialogToo;    // the list is a dialog's
    int listCloses;    // the lists closed alone
    int dialogCloses;  // boxes, dialogs and lists closed together
  };
  const Row rows[] = {
      {"a list, for the edited device", kDemoDeviceId, false, 0, 1},
      {"a list, for another device", other, false, 1, 0},
      {"a dialog's list, for the edited device", kDemoDeviceId, true, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    frame->listUp = true;
    frame->dialogUp = row.dialogToo;
    frame->listCloses = 0;
    frame->dialogCloses = 0;
    const int looks = frame->dialogLooks;
    auto answer = send({"export", id(row.device)});
    const auto answered = [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    ASSERT_TRUE(pumpUntil([&] { return frame->dialogLooks > looks; })) << "the command looks at the list";
    platform::processMessages();
    EXPECT_FALSE(frame->listUp) << "the list closed at the command's first try";
    turn(20);
    ASSERT_TRUE(pumpUntil(answered)) << "the command runs once the list is closed";
    EXPECT_EQ(answer.get().status, CommandOutcome::Status::Exported);
    EXPECT_EQ(frame->listCloses, row.listCloses);
    EXPECT_EQ(frame->dialogCloses, row.dialogCloses);
  }
  // A dialog for another device's command stays, and its list with it: the command waits for the user.
  frame->listUp = true;
  frame->dialogUp = true;
  frame->listCloses = 0;
  frame->dialogCloses = 0;
  const int looks = frame->dialogLooks;
  auto answer = send({"export", id(other)});
  const auto answered = [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
  ASSERT_TRUE(pumpUntil([&] { return frame->dialogLooks > looks; })) << "the command looks at the dialog";
  for (int attempt = 0; attempt < 3; ++attempt) turn(20);
  EXPECT_FALSE(answered());
  EXPECT_TRUE(frame->listUp);
  EXPECT_EQ(frame->listCloses + frame->dialogCloses, 0);
  frame->dialogUp = false;
  frame->listUp = false;
  turn(20);
  ASSERT_TRUE(pumpUntil(answered)) << "the command runs after the dialog";
  EXPECT_EQ(answer.get().status, CommandOutcome::Status::Exported);
}

// What the user has typed into a cell editor, not confirmed, when ETS2's command comes.
constexpr const char* kHalfTyped = "halb getippt";

// A command that leaves the edited device's model in place (it reads the data anew, or works on the other device)
// leaves the user's cell editor as it was: open on the same cell with the half-typed text, which neither the model
// nor ETS2 takes.
TEST_F(CommandsUnderAnEditTest, AHalfTypedCellStaysInItsEditorThroughACommandThatLeavesTheModel) {
  qoredit::test::FakeFormVerwView& drawn = view();
  std::vector<Command> forTheEdited = readingAnew();
  forTheEdited.push_back(commands({"reconstruct, mode 0"}).front());
  std::vector<std::pair<std::int32_t, Command>> rows;
  for (const Command& c : forTheEdited) rows.emplace_back(kDemoDeviceId, c);
  for (const Command& c : forTheEdited) rows.emplace_back(other, c);
  rows.emplace_back(other, commands({"reconstruct, mode 2"}).front());
  for (const auto& [device, c] : rows) {
    SCOPED_TRACE(std::string(c.what) + (device == other ? " for the other device" : " for the edited device"));
    if (c.prepare) c.prepare(*this, device);
    const Words words = c.words(*this, device);
    const int row = openNameEditor(1);
    ASSERT_GE(row, 0);
    drawn.typed = kHalfTyped;
    const AnsiString name = dataOf(key(1))->GetName(false);
    const std::string before = blob();
    const CommandOutcome outcome = command(words);
    EXPECT_TRUE(answered(outcome));
    int col = -1, active = -1;
    EXPECT_TRUE(window().Grid().GetActiveCell(col, active)) << "the editor is up";
    EXPECT_EQ(col, 1);
    EXPECT_EQ(active, row);
    EXPECT_EQ(window().Tree().Selected, key(1));
    EXPECT_EQ(drawn.typed, std::optional<AnsiString>(kHalfTyped)) << "the editor shows what was typed";
    ASSERT_NE(key(1), nullptr);
    EXPECT_EQ(dataOf(key(1))->GetName(false), name);
    EXPECT_EQ(blob().find(kHalfTyped), std::string::npos) << "ETS2 holds nothing half-typed";
    if (device == other) {
      EXPECT_EQ(blob(), before) << "ETS2's data of the edited device stay as they were";
    }
    for (const std::string& file : outcome.files)
      EXPECT_EQ(platform::readWholeFile(file).find(kHalfTyped), std::string::npos) << file;
  }
}

// A cell editor goes with the model a command replaces, the half-typed value not taken: the window hears that its
// grid's rows are new (the editor goes with them) before it hears of its active cell (where an editor that ends
// hands its value on). The cell comes back, without its editor.
TEST_F(CommandsUnderAnEditTest, ACellEditorGoesWithAReplacedModelItsValueNotTaken) {
  qoredit::test::FakeFormVerwView& drawn = view();
  for (const Command& c : replacing()) {
    SCOPED_TRACE(c.what);
    if (c.prepare) c.prepare(*this, kDemoDeviceId);
    const Words words = c.words(*this, kDemoDeviceId);
    const int row = openNameEditor(1);
    ASSERT_GE(row, 0);
    drawn.typed = kHalfTyped;
    drawn.told.clear();
    EXPECT_TRUE(answered(command(words)));
    int col = -1, active = -1;
    EXPECT_FALSE(window().Grid().GetActiveCell(col, active)) << "no editor";
    EXPECT_EQ(col, 1);
    EXPECT_EQ(active, row);
    EXPECT_EQ(drawn.typed, std::nullopt);
    ASSERT_FALSE(drawn.told.empty());
    EXPECT_EQ(drawn.told.front(), "right side");
    EXPECT_THAT(drawn.told, testing::Not(Contains("editor again")));
    ASSERT_NE(key(1), nullptr);
    EXPECT_EQ(dataOf(key(1))->GetName(false).find(kHalfTyped), AnsiString::npos);
    EXPECT_EQ(blob().find(kHalfTyped), std::string::npos);
  }
}

// The windows' first guard: a command that replaces the edited device's model
// empties the windows before it touches the model, so that nothing shows (and
// nothing the user does reaches) a model half replaced.
TEST_F(CommandsUnderAnEditTest, TheWindowsEmptyBeforeAReplacementTouchesTheModel) {
  qoredit::test::FakeFormVerwView& drawn = view();
  for (const Command& c : commands({"import", "copy onto it", "reconstruct, mode 2"})) {
    SCOPED_TRACE(c.what);
    if (c.prepare) c.prepare(*this, kDemoDeviceId);
    const Words words = c.words(*this, kDemoDeviceId);
    TDeviceInstanz* shown = window().GetDeviceInstanz();
    ASSERT_NE(shown, nullptr);
    const TDataBasis* root = shown->GetDevice();
    std::optional<bool> untouched;
    drawn.nodesShown = [&] {
      if (!untouched) untouched = shown->GetDevice() == root;
      return 0;
    };
    EXPECT_TRUE(answered(command(words)));
    drawn.nodesShown = nullptr;
    ASSERT_TRUE(untouched.has_value()) << "the window emptied";
    EXPECT_TRUE(*untouched) << "the model was still the one the window showed";
    EXPECT_GT(window().Tree().Items.Count(), 10) << "the window shows the new model";
  }
}

// The reconstruction's own guard: where the windows show the device when the reconstruction from its image starts
// (here called as the command's road calls it, the device not read anew first and its read-out taken from a file),
// they empty before its first step, while nothing of it has reached ETS2, and show the reconstructed model after it,
// the user's place kept.
TEST_F(CommandsUnderAnEditTest, TheReconstructionEmptiesShowingWindowsBeforeItsFirstStep) {
  const std::string image = readOut(kDemoDeviceId);
  goSomewhere();
  const Place before = place();
  ASSERT_GT(window().Tree().Items.Count(), 10) << "the windows show the device";
  std::set<std::uint16_t> meters;
  for (const ets2sim::MeterState& m : standIn->server().meters()) meters.insert(m.handle);
  // Whether a meter opened since shows a step of the reconstruction.
  const auto stepped = [&] {
    for (const ets2sim::MeterState& m : standIn->server().meters())
      if (meters.count(m.handle) == 0 && (!m.positions.empty() || !m.text.empty())) return true;
    return false;
  };
  std::optional<bool> early;
  view().nodesShown = [&] {
    if (!early) early = !stepped();
    return 0;
  };
  EXPECT_TRUE(devices->Roads().ReconstructDeviceImage(false, image, true));
  view().nodesShown = nullptr;
  ASSERT_TRUE(early.has_value()) << "the windows emptied";
  EXPECT_TRUE(*early) << "before the reconstruction's first step";
  EXPECT_TRUE(stepped()) << "the reconstruction showed its steps in ETS2's meter";
  main->ShowOwedWindows();
  EXPECT_EQ(place(), before);
}

// The windows' last guard: a model replaced without the windows emptied first
// (here the device's own import, called as no road calls it) announces its
// objects before they go, and the window that shows them lets go at once: no
// nodes, no right side, no cell editor. It shows the model once it is whole,
// the user's place kept.
TEST_F(CommandsUnderAnEditTest, AModelThatGoesUnannouncedToTheWindowsLeavesNoneOnIt) {
  const CommandOutcome exported = command({"export", id(kDemoDeviceId)});
  ASSERT_EQ(exported.files.size(), 1u);
  TMemoryStream data;
  data.assign(platform::readWholeFile(exported.files.front()));
  goSomewhere();
  ASSERT_GE(openNameEditor(1), 0);
  const Place before = place();
  ASSERT_TRUE(device()->MivoCdiImport(&data, nullptr));
  // Checked before anything else: a window still on the old nodes would reach freed objects.
  ASSERT_EQ(window().Tree().Items.Count(), 0);
  ASSERT_EQ(window().ShownObject(), nullptr);
  int col = -1, row = -1;
  EXPECT_FALSE(window().Grid().GetActiveCell(col, row));
  main->ShowOwedWindows();
  EXPECT_EQ(place(), before);
  EXPECT_EQ(window().ShownObject(), dataOf(window().Tree().Selected));
}

// The same for the project's group addresses loaded anew: the nodes of the
// groups the window shows go with the load.
TEST_F(CommandsUnderAnEditTest, GroupAddressesLoadedAnewLeaveNoWindowOnTheirNodes) {
  // The last of the main groups, which differ by their place alone.
  TTreeNode* group = nullptr;
  for (TTreeNode* n : window().Tree().Items.InOrder())
    if (dataOf(n) != nullptr && dataOf(n)->GetTyp() == recordtype::kGrpAdrMain) group = n;
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->Index(), 0);
  window().SelectNode(group);
  const AnsiString text = group->Text;
  device()->GetGrpAdrFromServer();
  ASSERT_EQ(window().Tree().Items.Count(), 0);
  ASSERT_EQ(window().ShownObject(), nullptr);
  main->ShowOwedWindows();
  // The window shows the groups the device holds now, the one selected again.
  const auto groups = device()->GetGrpAdrMainMap();
  ASSERT_NE(window().Tree().Selected, nullptr);
  EXPECT_EQ(window().Tree().Selected->Text, text);
  for (TTreeNode* n : window().Tree().Items.InOrder()) {
    if (dataOf(n) == nullptr || dataOf(n)->GetTyp() != recordtype::kGrpAdrMain) continue;
    EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [&](const auto& g) {
      return static_cast<TDataBasis*>(g.second) == dataOf(n);
    })) << n->Text;
  }
}

}  // namespace
