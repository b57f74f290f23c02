#pragma once
// The configuration window without its widgets: the object tree of the
// device's model with the group-address folder, and on the right side either
// the list of the selected node's children or the property grid that the
// node's model object fills, with the quick help of the entered cell below.
// It holds the tree, list and grid as data; its window on screen
// (IFormVerwView) draws them and forwards the user's events here. Every
// edit of a grid cell goes through the grid's controller, which raises the
// model's own grid events. It talks to the main window through
// IFormVerwHost. GUI thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "AnsiString.h"
#include "GridController.h"
#include "IFormVerw.h"
#include "IFormVerwHost.h"
#include "IFormVerwView.h"
#include "QuickHelp.h"
#include "TCtrlGrid.h"
#include "TCtrlListView.h"
#include "TCtrlTree.h"
#include "TListView.h"
#include "TTreeView.h"

class TDM;
class TDataBasis;
class TDeviceInstanz;
class TMivoGrpAdrBasis;

class TFormVerw : public IFormVerw {
 public:
  // Key codes of the window's keys (the class library's virtual key values).
  static constexpr int kKeyTab = 9;
  static constexpr int kKeyF1 = 112;
  static constexpr int kKeyF6 = 117;

  // Takes the next window number. The window is created (FormCreate) once a view is attached.
  TFormVerw(qoredit::IFormVerwHost& host, TDM& dm);
  // Tells the main window the window is gone.
  ~TFormVerw() override;
  TFormVerw(const TFormVerw&) = delete;
  TFormVerw& operator=(const TFormVerw&) = delete;

  // Attaches the window on screen and creates the window: adapters, caption,
  // settings, grid colours, the quick-help pane when the settings ask for it.
  void FormCreate(qoredit::IFormVerwView& view);
  // Writes the window's settings.
  void SetRegData() override;
  std::optional<qoredit::WindowGeometry> Placement() const override;
  void SetPlacement(const qoredit::WindowGeometry& placement) override;
  void SetResizeHandler(bool on) override { resizeHandler_ = on; }

  void SetDeviceInstanz(TDeviceInstanz* device) override { ctrlTree_.SetDeviceInstanz(device); }
  TDeviceInstanz* GetDeviceInstanz() const override { return ctrlTree_.GetDeviceInstanz(); }
  // The device's model and group-address folder into the tree, as the device
  // instance does when it has read the device's data.
  void ShowDevice(TDeviceInstanz& device);
  void ReloadDevice() override;
  void SetDeviceCaption() override;

  void InitData(const std::map<int, TDataBasis*>& objects);
  // A copy of another window: its group-address data, nodes, expansion and selection.
  void Assign(TFormVerw* source);
  // Takes over the other window's nodes, keeping this window's expansion and selection.
  void Abgleich(TFormVerw* source);
  // The tree again from the device's objects, keeping expansion and selection.
  void ResyncWithDevice() override;
  void AssignFrom(IFormVerw* source) override { Assign(dynamic_cast<TFormVerw*>(source)); }
  void Abgleich(IFormVerw& source) override { Abgleich(dynamic_cast<TFormVerw*>(&source)); }
  TTreeNode* SelectedNode() override { return tree_.Selected; }
  // Fills the right side for the node (null: the selected one); col and row
  // name the grid cell to activate, negative values none.
  void AktualisiereAnsicht(TTreeNode* node, int col, int row);
  void AktualisiereAnsicht(int col, int row) override { AktualisiereAnsicht(nullptr, col, row); }
  void DeleteNode(int, TDataBasis* object);
  TTreeNode* AddChildNode2Data(TDataBasis* parent, TDataBasis* child, bool makeVisible);
  TTreeNode* GetNodeFromData(TDataBasis* object) const override { return ctrlTree_.GetNodeFromData(object); }
  void SelectNode(TTreeNode* node) override;
  TDataBasis* GetSelData() const override { return ctrlTree_.GetSelData(); }
  void TreeCollapseAll() override;
  void TreeExpandAll() override;
  void TreeExpand() override;
  void UpdateTreeNamesAndIcon() override;
  void UpdateNodeIcon(TDataBasis* object) override;
  void LoadColor(int common, int cell, int title, int readOnly, int lineWidth) override;
  void LoadSize(bool autoSize, int colDefSize) override;
  // The nodes go, and the right side that showed their objects; a window let
  // go of forgets what it kept to show again.
  void DeleteTreeViewNodes() override;
  void SetTreeSorted(bool sorted) override { tree_.SetSortType(sorted ? TTreeView::stData : TTreeView::stNone); }
  // Removes the grid's cell editor.
  void DropCellEditor() override;
  // Where the keys go from the grid's open cell editor.
  enum class KeysGo {
    // to another cell, the tree or another control of the window (a click, Tab)
    InsideTheWindow,
    // to another window (a box, a dialog, a progress, another program)
    ToAnotherWindow,
    // to the menus (a menu's key, Alt alone, a click on the menu bar or a popup menu)
    ToTheMenus
  };
  // Whether the grid's cell editor ends as the keys leave it, its value taken: only the user's move inside the
  // window ends it. Another window and the menus leave it open with what was typed into it, taken by nothing; the
  // keys come back to it as they close.
  static bool CellEditorEndsAsKeysGo(KeysGo where) { return where == KeysGo::InsideTheWindow; }
  bool ShowsAnyOf(const std::unordered_set<const TDataBasis*>& objects) const override;
  // Keeps the user's place before the nodes go: the expanded and the selected node by where they stand in the
  // tree, which a model read anew or reconstructed gives its objects again, and the grid's current cell; a model
  // read anew keeps the cell's editor with what was typed into it. Until ShowModelAgain the window shows nothing,
  // whatever reloads come meanwhile.
  void LetGoOfModel(qoredit::ModelGoing going) override;
  // Without a device the window stays let go, keeping the user's place for the device it gets next.
  void ShowModelAgain() override;
  // The model activates a cell of the shown grid.
  void SetActiveCell(int col, int row);

  // --- what the main window asks of every window ----------------------------
  // While an update runs the window on screen is told of tree changes only at its end.
  void BeginTreeUpdate() override { ++treeUpdates_; }
  void EndTreeUpdate() override;
  bool ShowMessagePane() override;
  bool SetMessagePaneVisible(bool visible) override;
  bool GridVisible() override { return Grid().Visible; }
  void GetActiveCell(int& col, int& row) override;
  void ActivateCell(int col, int row) override { SetActiveCell(col, row); }
  TDrawGridSE* ObjectGrid() override { return &Grid(); }
  TListView* ObjectList() override { return &list_; }

  // --- group-address folder ----------------------------------------------
  // Keeps the folder and the device whose group maps the levels come from,
  // and adds the folder node with the main groups below it.
  void InitGrpAdr(TDataBasis* folder, const std::map<int, TMivoGrpAdrBasis*>& mainGroups, TDeviceInstanz* groups);
  TDataBasis* GetGrpAdrFolder() const { return grpAdrFolder_; }
  void CreateGroupAddressNodes(TDataBasis* main, TDataBasis* middle, TDataBasis* groupAddress,
                               bool makeVisible) override;

  // --- quick help -----------------------------------------------------------
  // Creates the pane (or shows it again); a new pane shows the help of the current cell.
  void CreateMeldeFenster() override;
  void ShowOnlineHilfe(int helpIndex);
  // The help index the pane shows: 0 for none (empty pane), -1 while the pane shows nothing known.
  int LastHelpIndex() const { return lastHelpIndex_; }
  // The help index of the current cell: that of the grid's active cell, 0 when the right side
  // shows no grid, no cell is active or the cell has no help.
  int CurrentHelpIndex() const;
  // The pane follows the current cell: its help, or nothing when it has none.
  void ShowCurrentHelp();

  // --- the user's events, forwarded by the window on screen ----------------
  void FormActivate();
  void FormDeactivate() { DropCellEditor(); }
  // The window was shown in its frame: at its normal size it comes to lie inside the frame's work area.
  void FormShow();
  // The user asked to close the window: the cell editor ends, its value taken, before the window goes.
  void FormClose() { DropCellEditor(); }
  // The tree's selection changed to the node.
  void TreeChange(TTreeNode* node);
  // Whether the node may expand; then TreeExpanded once it has.
  bool TreeExpanding(TTreeNode* node);
  void TreeExpanded(TTreeNode* node);
  void TreeCollapsed(TTreeNode* node);
  // Right button on the node (null: empty tree space).
  void TreeRightClick(TTreeNode* node);
  bool TreeDragOver(TObject* source, TTreeNode* target) { return ctrlTree_.DragOver(&tree_, source, target); }
  void TreeDragDrop(TObject* source, TTreeNode* target);
  bool ListViewDragOver(TObject* source, TListItem* target) { return ctrlList_.DragOver(&list_, source, target); }
  void ListViewDragDrop(TObject* source, TListItem* target);
  void ListViewDblClick(TListItem* item);
  void ListViewSelect(TListItem* item) { list_.Selected = item; }
  // The user entered a grid cell.
  void GridEnterCell(int col, int row);
  // The edits of a grid cell's editor: through the grid controller to the shown object.
  // ended: the user ended the editor with the edit (Enter); the cell stays the active one without it.
  bool GridChoose(int row, int itemIndex);
  bool GridLeaveSpin(int row, double value, bool ended = false);
  bool GridLeaveEdit(int row, const AnsiString& text, bool ended = false);
  bool GridEllipsis(int row);
  bool GridTitleClick(int row);
  // One wheel event over the grid.
  void GridWheel(bool down);
  // A key with the Ctrl key held or not; true when the window used it.
  bool FormKeyDown(int key, bool ctrl);
  void SplitterCanResize();
  // The window was resized: with the handler on, the cell editor goes and the tree gets the focus.
  void FormResize();

  // --- what the window on screen draws --------------------------------------
  TTreeView& Tree() { return tree_; }
  TTreeNodes* TreeNodes() override { return &tree_.Items; }
  TListView& ListView() { return list_; }
  TDrawGridSE& Grid() { return gridCtl_.grid; }
  TDataBasis* ShownObject() const { return shown_; }
  int WindowNumber() const override { return number_; }
  bool Building() const { return building_; }

 private:
  void EnableNodeActions(TTreeNode* node);
  // The shown object's grid again after an edit, as the grid shows what the editor left; no notice.
  // The grid's active cell and whether its editor is up, taken before a user's edit refills the grid.
  struct GridCellNow {
    int col = -1;
    int row = -1;
    bool editorUp = false;
    // The edit ended the editor: the cell stays active without it.
    bool ended = false;
  };
  GridCellNow gridCellNow() const;
  void refreshShownGrid(const GridCellNow& before);
  // Shows the section of the help index (nothing for 0) unless the pane shows it already.
  void showQuickHelp(int helpIndex);
  int tagOfRow(int row) const;
  void grpAdrFailure();
  // The objects of the expanded nodes.
  std::set<const TDataBasis*> expandedObjects();
  // Expands the nodes of those objects again after the tree was built anew;
  // the group-address levels load below them as the user's expansions did.
  void expandAgain(const std::set<const TDataBasis*>& objects);
  // The same for the nodes the test names.
  void expandAgain(const std::function<bool(const TTreeNode&)>& wasExpanded);
  // The quick-help file as it exists, found whatever its case; empty when there is none.
  AnsiString quickHelpFile() const;
  void changed();

  qoredit::IFormVerwHost& host_;
  TDM& dm_;
  qoredit::IFormVerwView* view_ = nullptr;
  int number_;
  bool building_ = false;
  bool resizeHandler_ = false;
  int treeUpdates_ = 0;
  bool treeChangedMeanwhile_ = false;
  bool showHelpIndex_ = false;
  qoredit::QuickHelpFile quickHelp_;
  int lastHelpIndex_ = 0;
  TTreeView tree_;
  TListView list_;
  TDataBasis* shown_ = nullptr;
  int fillCol_ = -1;
  int fillRow_ = -1;
  platform::GridController gridCtl_;
  TCtrlTree ctrlTree_;
  TCtrlListView ctrlList_;
  std::unique_ptr<TCtrlGrid> ctrlGrid_;
  TDataBasis* grpAdrFolder_ = nullptr;
  std::map<int, TMivoGrpAdrBasis*> mainGroups_;
  TDeviceInstanz* groups_ = nullptr;
  // Where a node stands in the tree, from its top node down: at each level its object's type and its place among
  // the siblings of that type. A model read anew or reconstructed from the device puts its nodes in the same
  // places, whatever handles it gives its objects.
  using NodePlace = std::vector<std::pair<int, int>>;
  NodePlace placeOf(const TTreeNode& node) const;
  // The grid's current cell (its row also by its caption's tag), its first row shown, and whether its editor is up
  // with what the user typed into it.
  struct KeptCell {
    int col = -1;
    int row = -1;
    int tag = -1;
    int topRow = 0;
    bool editorUp = false;
    std::optional<AnsiString> typed;
  };
  // The shown grid's cell comes back as it was kept, where the grid has its row.
  void showCellAgain(const KeptCell& kept);
  // What LetGoOfModel kept of the tree and the grid for ShowModelAgain.
  std::set<NodePlace> keptExpanded_;
  std::optional<NodePlace> keptSelected_;
  std::optional<KeptCell> keptCell_;
  // The window let go of its model and has not shown it again since.
  bool letGo_ = false;
  // The window is no longer let go, and keeps nothing to show again.
  void forgetKeptPlace();
  // The nodes go, and the right side that showed their objects; what was kept stays.
  void emptyTree();
};
