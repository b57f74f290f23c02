#pragma once
// A configuration window's core on the stand-in's demo device, drawn by a
// fake window that records what it was asked to show.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Clock.h"
#include "FormVerwHost.h"
#include "IFormVerwView.h"
#include "StandInFixture.h"
#include "TDM.h"
#include "TDeviceInstanzQor.h"
#include "TFormVerw.h"
#include "TTimer.h"

namespace qoredit::test {

class FakeFormVerwView : public IFormVerwView {
 public:
  void setCaption(const AnsiString& c) override { caption = c; }
  void setGeometry(const WindowGeometry& g) override { placed = g; }
  WindowGeometry geometry() const override { return placed; }
  WorkArea workArea() const override { return area; }
  void treeChanged() override { ++treeChanges; }
  // What the window held when it was told: the nodes still there, each one whole.
  void treeNodesRemoving() override { removals.push_back(nodesShown ? nodesShown() : 0); }
  void treeNodesRemoved() override {}
  void rightSideChanged() override {
    ++rightSideChanges;
    told.push_back("right side");
    // The cell editor goes with the grid's rows, unread.
    typed.reset();
  }
  void gridLookChanged() override {}
  void activeCellChanged() override { told.push_back("cell"); }
  std::optional<CellEditor> openCellEditor() const override { return CellEditor{typed}; }
  void reopenCellEditor(const std::optional<AnsiString>& text) override {
    told.push_back("editor again");
    typed = text;
  }
  bool treeHasFocus() const override { return focus == "tree"; }
  bool treeCanFocus() const override { return true; }
  bool gridHasFocus() const override { return focus == "grid"; }
  void focusTree() override { focus = "tree"; }
  void focusGrid() override { focus = "grid"; }
  void focusList() override { focus = "list"; }
  int textWidth(const AnsiString& text) override {
    auto it = widths.find(text);
    return it != widths.end() ? it->second : static_cast<int>(text.size()) * 6;
  }
  void openPopupMenu() override { ++popups; }
  void postTabToGrid() override { ++tabsToGrid; }
  void createHelpPane() override { pane = paneVisible = true; }
  bool hasHelpPane() const override { return pane; }
  void raiseHelpPane() override {}
  void showHelpLines(const std::vector<AnsiString>& lines) override {
    helpLines = lines;
    ++helpLoads;
  }
  void showHelpRichText(const std::string& rtf, int index, bool indexLine) override {
    helpRtf = rtf;
    helpIndex = index;
    helpIndexLine = indexLine;
    ++helpLoads;
  }
  void setHelpPaneVisible(bool visible) override { paneVisible = visible; }

  AnsiString caption;
  WindowGeometry placed;
  WorkArea area;
  int treeChanges = 0;
  std::function<int()> nodesShown;
  std::vector<int> removals;
  int rightSideChanges = 0;
  // What the window was told of its right side, in order: "right side" (its rows are new, an editor goes with
  // the old ones), "cell" (the active cell or its editor changed, an editor that ends taking its value) and
  // "editor again" (the active cell's editor opens again with what was typed into it).
  std::vector<std::string> told;
  // What the user has typed into the open cell editor, not taken.
  std::optional<AnsiString> typed;
  std::string focus;
  std::map<AnsiString, int> widths;
  int popups = 0;
  int tabsToGrid = 0;
  bool pane = false;
  bool paneVisible = true;
  std::vector<AnsiString> helpLines;
  std::string helpRtf;
  int helpIndex = -1;
  bool helpIndexLine = false;
  int helpLoads = 0;
};

class ConfigWindowTest : public ets2sim::test::StandInLinkTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A window on the open device (the first, or one more).
  TFormVerw& openWindow();
  // The node whose text is that, in index order; null when none.
  TTreeNode* node(const AnsiString& text);
  // The texts of the node's children in order.
  std::vector<AnsiString> childTexts(const TTreeNode* parent);
  // The row of the shown grid whose caption cell has that tag; -1 when none.
  int rowOfTag(int tag);

  platform::ManualClock clock;
  TTimerList timers{clock};
  std::unique_ptr<TDM> dm;
  std::unique_ptr<FormVerwHost> host;
  std::unique_ptr<TDeviceInstanzQor> device;
  std::vector<std::unique_ptr<FakeFormVerwView>> views;
  std::vector<std::unique_ptr<TFormVerw>> windows;
  TFormVerw* window = nullptr;
  FakeFormVerwView* view = nullptr;
};

}  // namespace qoredit::test
