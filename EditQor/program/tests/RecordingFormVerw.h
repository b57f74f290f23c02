/*
 * Stands in for a real window by turning calls into short texts, appended in call order to one
 * shared list that take() hands over and empties. Getters answer from public fields or fixed
 * values and leave no text, so a test sets the fields first, runs the code, then compares the
 * list. A few setters store their argument for the matching getter, and some of those leave no
 * text either.
 */
#pragma once
// A configuration window as the main window sees it, for tests: it records
// what it was asked, one text a call, and has a tree and a selected node to give.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "IFormVerw.h"
#include "TDrawGridSE.h"
#include "TTreeNodes.h"

namespace qoredit::test {

class RecordingFormVerw : public IFormVerw {
 public:
  void AktualisiereAnsicht(int col, int row) override { note("refresh " + cell(col, row)); }
  void UpdateTreeNamesAndIcon() override { note("names"); }
  void UpdateNodeIcon(TDataBasis*) override { note("icon"); }
  // Only the second and fifth arguments reach the text: LoadColor(1, 2, 3, 4, 5) records "colour 2
  // 5".
  void LoadColor(int, int cellColour, int, int, int gridLines) override {
    note("colour " + std::to_string(cellColour) + " " + std::to_string(gridLines));
  }
  void LoadSize(bool, int size) override { note("size " + std::to_string(size)); }
  void BeginTreeUpdate() override { note("begin"); }
  void EndTreeUpdate() override { note("end"); }
  bool ShowMessagePane() override {
    note("pane");
    return true;
  }
  bool GridVisible() override { return true; }
  // The active cell is fixed at column 1, row 4; ActivateCell records its target but does not move
  // it.
  void GetActiveCell(int& col, int& row) override {
    col = 1;
    row = 4;
  }
  void ActivateCell(int col, int row) override { note("activate " + cell(col, row)); }
  // Compares addresses, so a window passed to itself is told apart from a different one.
  void Abgleich(IFormVerw& source) override { note(&source == this ? "abgleich self" : "abgleich"); }
  TTreeNode* SelectedNode() override { return selected; }
  TTreeNode* GetNodeFromData(TDataBasis*) const override { return nullptr; }
  // The node is kept, so SelectedNode returns it afterwards; null clears the selection.
  void SelectNode(TTreeNode* node) override {
    note("select");
    selected = node;
  }
  TDrawGridSE* ObjectGrid() override { return &grid; }
  TTreeNodes* TreeNodes() override { return &nodes; }
  TListView* ObjectList() override { return nullptr; }
  int WindowNumber() const override { return number; }
  TDataBasis* GetSelData() const override { return nullptr; }
  void TreeCollapseAll() override { note("collapse"); }
  void TreeExpandAll() override { note("expand all"); }
  void TreeExpand() override { note("expand"); }
  void DropCellEditor() override { note("drop"); }
  // Records the call only: nodes and selected stay as they were.
  void DeleteTreeViewNodes() override { note("clear"); }
  void CreateMeldeFenster() override { note("help"); }
  void SetDeviceCaption() override { note("caption"); }
  TDeviceInstanz* GetDeviceInstanz() const override { return device; }
  // Stores the pointer silently; read device to see the effect.
  void SetDeviceInstanz(TDeviceInstanz* d) override { device = d; }
  void ReloadDevice() override { note("reload"); }
  void ResyncWithDevice() override { note("resync"); }
  void AssignFrom(IFormVerw*) override { note("assign"); }
  void SetRegData() override { note("settings"); }
  std::optional<qoredit::WindowGeometry> Placement() const override { return placement; }
  void SetPlacement(const qoredit::WindowGeometry& g) override {
    note("placement");
    placement = g;
  }
  void SetResizeHandler(bool on) override { resizeHandler = on; }
  void SetTreeSorted(bool sorted) override { note(sorted ? "sorted" : "unsorted"); }
  void CreateGroupAddressNodes(TDataBasis*, TDataBasis*, TDataBasis*, bool current) override {
    note(current ? "group address nodes, current" : "group address nodes");
  }
  // Returns true for hiding as well as showing, and keeps no visibility state.
  bool SetMessagePaneVisible(bool visible) override {
    note(visible ? "pane shown" : "pane hidden");
    return true;
  }

  static std::string cell(int col, int row) { return std::to_string(col) + "," + std::to_string(row); }
  void note(const std::string& call) { calls.push_back(call); }
  // Moves the texts out and leaves the list empty, so each call returns only what was recorded
  // since the previous one.
  std::vector<std::string> take() { return std::exchange(calls, {}); }

  TDrawGridSE grid;
  // The window's tree; empty unless a test fills it.
  TTreeNodes nodes;
  // Borrowed, like device: this class never deletes either, so the pointee must outlive its use
  // here.
  TTreeNode* selected = nullptr;
  TDeviceInstanz* device = nullptr;
  // Where the window stands; none unless a test places it.
  std::optional<qoredit::WindowGeometry> placement;
  int number = 0;
  bool resizeHandler = false;
  std::vector<std::string> calls;
};

}  // namespace qoredit::test
