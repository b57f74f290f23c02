// The quick-help file the program ships has a text for every row the
// configuration window's grids show: a maximal 7704 device (16 keys, their
// LEDs and lock behaviours, the controller heating and cooling) is walked
// object by object, every group opened and every choice of every combo made,
// as a user would, and each row's quick-help index must find a section with
// text in the file, read as the pane reads it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "Cp1252.h"
#include "GridController.h"
#include "MaximalDevice.h"
#include "Prompt.h"
#include "QuickHelp.h"
#include "RtfReader.h"
#include "TDataBasis.h"
#include "TDrawGridSEComboBox.h"

namespace {

// Every question the walk raises (a key function's objects going, ...) is answered yes, so that each choice happens.
class YesPrompt : public platform::IUserPrompt {
 public:
  platform::Answer ask(const platform::PromptRequest& request) override {
    switch (request.buttons) {
      case platform::Buttons::Ok:
      case platform::Buttons::OkCancel:
        return platform::Answer::Ok;
      case platform::Buttons::RetryCancel:
        return platform::Answer::Cancel;
      default:
        return platform::Answer::Yes;
    }
  }
  bool askText(const platform::PromptRequest&, AnsiString&) override { return false; }
  void beep() override {}
};

struct Walk {
  explicit Walk(TDeviceInstanzQor& d) : device(d) {}
  TDeviceInstanzQor& device;
  // The quick-help index of each row seen, with the caption and the object's type of one row that has it.
  std::map<int, std::string> rows;
  std::set<std::pair<int, std::vector<int>>> shapes;
  std::set<int> handlesSeen;
  int chooses = 0;

  static void openGroups(platform::GridController& grid) {
    for (int clicks = 0; clicks < 100; ++clicks) {
      int closed = 0;
      bool found = false;
      for (int row = 0; row < grid.grid.GetRowCount() && !found; ++row) {
        const TCell* cell = grid.grid.GetCell(0, row);
        if (cell != nullptr && cell->Kind == TCell::ctGroupTitle && !TCell::IsOpen(cell->GroupTitleState)) {
          closed = cell->Tag;
          found = true;
        }
      }
      if (!found || !grid.clickTitle(closed)) return;
    }
  }

  // Collects the rows of the object's grid; true when the grid shows rows in a way not seen before.
  bool look(TDataBasis& object, platform::GridController& grid) {
    grid.refresh();
    openGroups(grid);
    if (!shapes.insert({object.GetTyp(), grid.rowTags()}).second) return false;
    for (int row = 0; row < grid.grid.GetRowCount(); ++row) {
      const TCell* cell = grid.grid.GetCell(0, row);
      if (cell == nullptr) continue;
      rows.emplace(cell->QuickHelpIndex, platform::cp1252ToUtf8(cell->Text) + " (type " +
                                             std::to_string(object.GetTyp()) + ", tag " + std::to_string(cell->Tag) +
                                             ")");
    }
    return true;
  }

  // By handle: a choice may remove objects.
  std::vector<int> handles() const {
    std::vector<int> all;
    for (const auto& [handle, object] : device.Objects()) all.push_back(handle);
    return all;
  }
  TDataBasis* object(int handle) const {
    const auto it = device.Objects().find(handle);
    return it == device.Objects().end() ? nullptr : it->second.get();
  }

  // Every choice of every combo of the object, and deeper where a choice shows rows not seen before.
  void explore(TDataBasis& object, int depth) {
    handlesSeen.insert(object.GetHandle());
    platform::GridController grid([&object](TDrawGridSE& g) { object.BuildInfoWindow(&g, nullptr, false, -1, -1); });
    if (!look(object, grid) || depth > 8) return;
    // Each combo's tag with the values of its entries (an entry's value, or its place).
    std::vector<std::pair<int, std::vector<int>>> combos;
    for (int row = 0; row < grid.grid.GetRowCount(); ++row) {
      const TCell* cell = grid.grid.GetCell(1, row);
      if (cell == nullptr || (cell->Kind != TCell::ctComboBox && cell->Kind != TCell::ctComboBoxImage)) continue;
      const TDrawGridSEComboBox combo(*cell);
      std::vector<int> values;
      for (std::size_t i = 0; i < combo.Items.size(); ++i)
        values.push_back(combo.Items[i].HasObject ? combo.Items[i].Object.Value : static_cast<int>(i));
      combos.emplace_back(cell->Tag, values);
    }
    for (const auto& [tag, values] : combos) {
      for (int value : values) {
        ++chooses;
        if (!grid.choose(tag, value)) continue;
        // A choice may make objects (a key function of another kind): each is walked while it exists.
        for (int handle : handles()) {
          TDataBasis* made = this->object(handle);
          if (made != nullptr && handlesSeen.count(handle) == 0) explore(*made, depth + 1);
        }
        // The object's grid after the choice: walked further where it shows rows in a new way.
        explore(object, depth + 1);
      }
    }
  }
};

std::string quickHelpText() {
  std::ifstream in(QOR_QUICK_HELP_FILE, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool hasText(const AnsiString& text) {
  for (unsigned char c : text)
    if (c > ' ') return true;
  return false;
}

TEST(QuickHelpCoverageTest, EveryRowOfAMaximalDeviceFindsItsQuickHelp) {
  const std::string rtf = quickHelpText();
  ASSERT_FALSE(rtf.empty()) << QOR_QUICK_HELP_FILE;
  ASSERT_LE(rtf.size(), qoredit::QuickHelpFile::kMaxBytes);
  // As the pane shows it: the text of the rich text, then the section of the row's index.
  const AnsiString shown = platform::utf8ToCp1252(platform::rtfToPlainText(rtf));

  bench::MaximalDevice<> setup;
  auto device = setup.open();
  ASSERT_NE(device, nullptr);
  YesPrompt yes;
  platform::PromptScope scope(yes);
  Walk walk(*device);
  for (int round = 0; round < 6; ++round) {
    const std::size_t before = walk.shapes.size();
    walk.handlesSeen.clear();
    for (int handle : walk.handles()) {
      TDataBasis* object = walk.object(handle);
      if (object != nullptr && walk.handlesSeen.count(handle) == 0) walk.explore(*object, 0);
    }
    if (walk.shapes.size() == before) break;
  }
  // The walk reached the whole device: the root, keys of every kind with their LEDs and locks, the controller's
  // parts with the fan, and the communication objects.
  EXPECT_GE(walk.rows.size(), 96u);

  std::string missing;
  for (const auto& [index, row] : walk.rows) {
    const qoredit::HelpRange range = qoredit::rtfHelpSection(shown, index);
    if (!hasText(shown.substr(range.start, range.end - range.start)))
      missing += "#id" + std::to_string(index) + " " + row + "\n";
  }
  EXPECT_TRUE(missing.empty()) << "rows without quick help:\n" << missing;
}

}  // namespace
