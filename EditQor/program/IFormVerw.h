#pragma once
// A configuration window as the main window sees it: what the main window's
// message dispatcher and its window commands ask of every open one. The
// configuration window's core (TFormVerw) implements it; the tests also use a
// recording double.
#include <optional>
#include <unordered_set>

#include "IFormVerwView.h"

class TDataBasis;
class TDeviceInstanz;
class TDrawGridSE;
class TListView;
class TTreeNode;
class TTreeNodes;

namespace qoredit {

// What comes of the model a window lets go of: read anew from the same data, where the user's cell editor comes
// back with what was typed into it, or replaced, where the editor goes with the model, its text not taken.
enum class ModelGoing { ReadAnew, Replaced };

}  // namespace qoredit

class IFormVerw {
 public:
  virtual ~IFormVerw() = default;

  // Refreshes the tree and the grid; col and row select the grid's cell (-1: none).
  virtual void AktualisiereAnsicht(int col, int row) = 0;
  virtual void UpdateTreeNamesAndIcon() = 0;
  // The icons of the object's tree node. The object is only compared: it may be gone.
  virtual void UpdateNodeIcon(TDataBasis* object) = 0;
  virtual void LoadColor(int common, int cell, int title, int readOnly, int gridLines) = 0;
  virtual void LoadSize(bool autoSize, int colDefSize) = 0;
  // Suspends and resumes the repainting of the tree's items.
  virtual void BeginTreeUpdate() = 0;
  virtual void EndTreeUpdate() = 0;
  // Shows the floating host of the message pane; false when the window has no pane.
  virtual bool ShowMessagePane() = 0;
  virtual bool GridVisible() = 0;
  virtual void GetActiveCell(int& col, int& row) = 0;
  // Fits the active field to the grid, repaints and makes that cell active.
  virtual void ActivateCell(int col, int row) = 0;
  // The grid and list that a model object fills when it shows itself.
  virtual TDrawGridSE* ObjectGrid() = 0;
  virtual TListView* ObjectList() = 0;
  // The nodes of the window's tree as the user has them: the model's objects
  // and the group-address folder with the groups loaded into it. Printing
  // and the tree's data file walk them.
  virtual TTreeNodes* TreeNodes() = 0;

  // --- what the window commands of the main window use ----------------------
  // The window's number: 0 for the first window, then one more per window.
  virtual int WindowNumber() const = 0;
  // The model object of the selected tree node; null when none.
  virtual TDataBasis* GetSelData() const = 0;
  virtual void TreeCollapseAll() = 0;
  virtual void TreeExpandAll() = 0;
  // Expands the selected node with everything below it.
  virtual void TreeExpand() = 0;
  // Removes the grid's cell editor.
  virtual void DropCellEditor() = 0;
  // Empties the tree, and with it the right side.
  virtual void DeleteTreeViewNodes() = 0;
  // The quick-help pane; a pane that exists stays as it is.
  virtual void CreateMeldeFenster() = 0;
  // The caption of a window that shows a device: "Projektierung", with ":"
  // and its number for every window but the first.
  virtual void SetDeviceCaption() = 0;
  // The device the window shows; null when none.
  virtual TDeviceInstanz* GetDeviceInstanz() const = 0;
  virtual void SetDeviceInstanz(TDeviceInstanz* device) = 0;
  // The device's model and group-address folder into the tree anew.
  virtual void ReloadDevice() = 0;
  // The tree again from the device's objects, keeping expansion and selection.
  virtual void ResyncWithDevice() = 0;
  // A copy of the source window: its device, nodes, expansion and selection.
  virtual void AssignFrom(IFormVerw* source) = 0;
  // Takes over the source window's nodes, keeping this window's expansion and
  // selection, and refreshes its right side; the source itself does nothing.
  virtual void Abgleich(IFormVerw& source) = 0;
  // The tree's selected node; null when none.
  virtual TTreeNode* SelectedNode() = 0;
  // The tree node that shows the model object; null when the tree has none.
  virtual TTreeNode* GetNodeFromData(TDataBasis* object) const = 0;
  // Opens the node's parents and selects it as the user would: the right side shows its object.
  virtual void SelectNode(TTreeNode* node) = 0;
  // Sorting of the tree's nodes: by data, or none while the tree is rebuilt.
  virtual void SetTreeSorted(bool sorted) = 0;
  // Writes the window's settings.
  virtual void SetRegData() = 0;
  // Where the window stands among the main window's child windows; none without a window on screen.
  virtual std::optional<qoredit::WindowGeometry> Placement() const { return std::nullopt; }
  // Moves and sizes the window among the main window's child windows.
  virtual void SetPlacement(const qoredit::WindowGeometry& /*placement*/) {}
  // Whether a resize of the window takes down the cell editor and focuses the
  // tree: on while the window shows the device being edited.
  virtual void SetResizeHandler(bool on) = 0;
  // Nodes for a group address just created in the project, below the
  // group-address folder: those of its groups the tree lacks and its own;
  // current: the window is the current one (its new nodes are made visible).
  virtual void CreateGroupAddressNodes(TDataBasis* main, TDataBasis* middle, TDataBasis* groupAddress,
                                       bool current) = 0;
  // Shows or hides the floating host of the message pane without bringing it
  // to the front; the pane itself stays. False when the window has no pane.
  virtual bool SetMessagePaneVisible(bool visible) = 0;

  // --- a model replaced under the window -------------------------------------
  // Whether the window shows (in its tree or on its right side) one of the objects; they are only compared.
  virtual bool ShowsAnyOf(const std::unordered_set<const TDataBasis*>& /*objects*/) const { return false; }
  // The window's device model is about to go: the cell editor, the nodes and the right side let go of its
  // objects at once, without writing anything into them.
  virtual void LetGoOfModel(qoredit::ModelGoing /*going*/) {
    DropCellEditor();
    DeleteTreeViewNodes();
  }
  // The device's model is whole again: the window shows it, with what the user had opened and selected.
  virtual void ShowModelAgain() { ReloadDevice(); }
};
