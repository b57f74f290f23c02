/*
 * Runs one configuration window: a tree of the device's objects on the left and, for the selected
 * node, either a list of its children or a grid of the object's cells on the right. A selection
 * goes through TreeChange to AktualisiereAnsicht, which sets shown_ and has the grid filled from
 * it; edits go through gridCtl_ to the object, then the host delivers the model's notices and the
 * grid is filled again. FormCreate must run first to supply the view. When the model is replaced,
 * LetGoOfModel remembers the user's place without pointers and ShowModelAgain restores it on the
 * new objects.
 */
#include "TFormVerw.h"

#include <algorithm>

#include "RegKeys.h"
#include "Spredit.h"
#include "TDM.h"
#include "TDataBasis.h"
#include "TDeviceInstanz.h"
#include "TMyRegistry.h"
#include "Trace.h"
#include "WindowTiling.h"

namespace {

// Counts up with each window made and is never set back, so a number is not reused while the
// program runs.
int windowCounter = 0;

// Record types whose nodes enable copy and paste.
constexpr int kTypTaste = 6171;
constexpr int kTypFunktionFirst = 6173;
constexpr int kTypFunktionLast = 6181;
constexpr int kTypObjekt = 806;
constexpr int kTypMivoObjekt = 807;

// A name the data module does not know is skipped silently.
void enableAction(TDM& dm, const char* name, bool on) {
  if (TAction* action = dm.FindAction(name)) action->Enabled = on;
}

void executeAction(TDM& dm, const char* name) {
  if (TAction* action = dm.FindAction(name)) action->Execute();
}

// The cast is unchecked: a node of these trees must carry a TDataBasis or null.
TDataBasis* dataOf(const TTreeNode* node) { return node != nullptr ? static_cast<TDataBasis*>(node->Data) : nullptr; }

// The global-parameter dialog keeps its object in that mode while it runs;
// this window still shows and edits the object's own two columns.
class OwnColumns {
 public:
  // Remembers the object only if it was in that mode, so an ordinary object is left alone. Guards
  // may be nested: the inner one finds the mode already ended, holds null and restores nothing,
  // and the outer one brings the mode back. The object must outlive the guard.
  explicit OwnColumns(TDataBasis* object)
      : object_(object != nullptr && object->InGlobalParameterMode() ? object : nullptr) {
    if (object_ != nullptr) object_->EndGlobalParameter();
  }
  ~OwnColumns() {
    if (object_ != nullptr) object_->BeginGlobalParameter();
  }
  OwnColumns(const OwnColumns&) = delete;
  OwnColumns& operator=(const OwnColumns&) = delete;

 private:
  TDataBasis* object_;
};

}  // namespace

TFormVerw::TFormVerw(qoredit::IFormVerwHost& host, TDM& dm)
    : host_(host),
      dm_(dm),
      number_(windowCounter++),
      gridCtl_([this](TDrawGridSE& grid) {
        // Each refresh of the grid controller fills the grid through here, from whatever shown_
        // points to. The cell to activate comes in through fillCol_ and fillRow_, which
        // AktualisiereAnsicht sets only for the length of its own refresh.
        if (shown_ == nullptr) return;
        list_.Selected = nullptr;
        const OwnColumns own(shown_);
        shown_->BuildInfoWindow(&grid, &list_, false, fillCol_, fillRow_);
      }),
      ctrlTree_(&tree_),
      ctrlList_(&list_) {}

// Tells the host, which takes the window out of its lists, so no pointer to it is used later.
TFormVerw::~TFormVerw() {
  QOR_TRACE("TFormVerw::FormDestroy");
  host_.formVerwDestroyed(*this);
}

void TFormVerw::FormCreate(qoredit::IFormVerwView& view) {
  QOR_TRACE("TFormVerw::FormCreate");
  view_ = &view;
  building_ = false;
  // Whatever removes nodes, the window lets go of them before they are freed.
  tree_.Items.OnRemoving = [this] { view_->treeNodesRemoving(); };
  tree_.Items.OnRemoved = [this] { view_->treeNodesRemoved(); };
  lastHelpIndex_ = 0;
  // Has to exist before LoadColor below, which does nothing without it.
  ctrlGrid_ = std::make_unique<TCtrlGrid>(&Grid());
  // The tree sorts by its data (TCtrlTree::Compare) from the start.
  tree_.SetSortType(TTreeView::stData);
  // Entering a cell brings its help text to the front, but only where a help pane is open and a
  // help file is set.
  Grid().OnGridEnterCell = [this](TObject*, TCell& cell, int, int) {
    if (!view_->hasHelpPane() || quickHelpFile().empty()) return;
    showQuickHelp(cell.QuickHelpIndex);
    view_->raiseHelpPane();
  };
  view_->setCaption(Spredit::Text(Spredit::Projektierung) + ":" + IntToStr(number_));

  TMyRegistry reg;
  const AnsiString& ini = dm_.IniFile;
  qoredit::WindowGeometry g;
  reg.ReadInteger(ini, RegKeys::Window, RegKeys::VerwTop, 10, g.top);
  reg.ReadInteger(ini, RegKeys::Window, RegKeys::VerwLeft, 10, g.left);
  reg.ReadInteger(ini, RegKeys::Window, RegKeys::VerwHeight, 300, g.height);
  reg.ReadInteger(ini, RegKeys::Window, RegKeys::VerwWidth, 620, g.width);
  reg.ReadInteger(ini, RegKeys::Window, RegKeys::TreeWidth, 200, g.treeWidth);
  reg.ReadInteger(ini, RegKeys::Window, RegKeys::VerwState, 0, g.state);
  // Windows are staggered by 10 for each number: with a stored top of 10, window 0 opens at 10 and
  // window 3 at 40.
  g.top += 10 * number_;
  g.left += 10 * number_;
  view_->setGeometry(g);
  bool showQuickHelp = false;
  reg.ReadBool(ini, RegKeys::Options, RegKeys::ShowQuickHelp, false, showQuickHelp);
  if (showQuickHelp) CreateMeldeFenster();
  reg.ReadBool(ini, RegKeys::Options, RegKeys::ShowQuickHelpIndex, false, showHelpIndex_);

  LoadColor(dm_.ColorGridCommon, dm_.ColorGridCell, dm_.ColorGridTitle, dm_.ColorGridCellReadOnly,
            dm_.Gitternetzlinien);
  // The window joins the host's list only now, when its tree, grid and colours are ready for calls
  // from there.
  host_.formVerwCreated(*this);
  Grid().DoubleBuffered = true;
  tree_.DoubleBuffered = true;
}

void TFormVerw::SetRegData() {
  QOR_TRACE("TFormVerw::SetRegData");
  if (view_ == nullptr) return;
  TMyRegistry reg;
  const AnsiString& ini = dm_.IniFile;
  const qoredit::WindowGeometry g = view_->geometry();
  // The place is written only in the normal state, 0. In any other state the last normal place
  // stays stored, while the state and the tree width are written regardless.
  if (g.state == 0) {
    reg.WriteInteger(ini, RegKeys::Window, RegKeys::VerwTop, g.top);
    reg.WriteInteger(ini, RegKeys::Window, RegKeys::VerwLeft, g.left);
    reg.WriteInteger(ini, RegKeys::Window, RegKeys::VerwHeight, g.height);
    reg.WriteInteger(ini, RegKeys::Window, RegKeys::VerwWidth, g.width);
  }
  reg.WriteInteger(ini, RegKeys::Window, RegKeys::VerwState, g.state);
  reg.WriteInteger(ini, RegKeys::Window, RegKeys::TreeWidth, g.treeWidth);
  // The window's place and size are the user's own; its options are only where he changed them.
  reg.WriteChangedBool(ini, RegKeys::Options, RegKeys::ShowQuickHelp, view_->hasHelpPane(), false);
  reg.WriteChangedBool(ini, RegKeys::Options, RegKeys::ShowQuickHelpIndex, showHelpIndex_, false);
}

std::optional<qoredit::WindowGeometry> TFormVerw::Placement() const {
  if (view_ == nullptr) return std::nullopt;
  return view_->geometry();
}

void TFormVerw::SetPlacement(const qoredit::WindowGeometry& placement) {
  if (view_ != nullptr) view_->setGeometry(placement);
}

// While updates are held, any number of changes is noted as one flag; EndTreeUpdate then tells the
// view once.
void TFormVerw::changed() {
  if (treeUpdates_ > 0) {
    treeChangedMeanwhile_ = true;
    return;
  }
  if (view_ != nullptr) view_->treeChanged();
}

void TFormVerw::EndTreeUpdate() {
  if (treeUpdates_ == 0) return;
  // Only the outermost end reports: going from 2 to 1 does nothing, going from 1 to 0 passes on a
  // change noted meanwhile. A surplus call is ignored above, so the count cannot fall below zero.
  if (--treeUpdates_ == 0 && treeChangedMeanwhile_) {
    treeChangedMeanwhile_ = false;
    changed();
  }
}

bool TFormVerw::ShowMessagePane() {
  if (!SetMessagePaneVisible(true)) return false;
  view_->raiseHelpPane();
  return true;
}

bool TFormVerw::SetMessagePaneVisible(bool visible) {
  // A false result also covers a missing view, which is why ShowMessagePane may use view_ after a
  // true one.
  if (view_ == nullptr || !view_->hasHelpPane()) return false;
  view_->setHelpPaneVisible(visible);
  return true;
}

void TFormVerw::GetActiveCell(int& col, int& row) {
  col = -1;
  row = -1;
  Grid().GetActiveCell(col, row);
}

void TFormVerw::SetDeviceCaption() {
  if (view_ == nullptr) return;
  const AnsiString caption = Spredit::Text(Spredit::Projektierung);
  // Window 0 shows the plain caption; window 2, for example, gets \":2\" after it.
  view_->setCaption(number_ > 0 ? caption + ":" + IntToStr(number_) : caption);
}

void TFormVerw::ReloadDevice() {
  TDeviceInstanz* device = GetDeviceInstanz();
  // A window that let go of its model shows it again once it is whole, not half way (ShowModelAgain).
  if (device == nullptr || letGo_) return;
  // What is open must be read before ShowDevice, which builds the tree anew and loses it.
  const auto expanded = expandedObjects();
  ShowDevice(*device);
  // While building_ is set, TreeChange does not rebuild the right side, so opening nodes causes no
  // needless refills.
  building_ = true;
  expandAgain(expanded);
  building_ = false;
  changed();
}

// Fills the tree from the device's objects, keyed by handle, and then adds the group addresses.
// The map holds plain pointers; the device keeps the ownership.
void TFormVerw::ShowDevice(TDeviceInstanz& device) {
  QOR_TRACE("TFormVerw::ShowDevice");
  SetDeviceInstanz(&device);
  std::map<int, TDataBasis*> objects;
  for (const auto& [handle, object] : device.Objects()) objects.emplace(handle, object.get());
  InitData(objects);
  InitGrpAdr(device.GetGrpAdrOrdner(), device.GetGrpAdrMainMap(), &device);
}

void TFormVerw::InitData(const std::map<int, TDataBasis*>& objects) {
  QOR_TRACE("TFormVerw::InitData");
  // The tree set-up selects a node itself; the flag keeps that from building the right side before
  // the tree is complete. It is built once, at the end of this method.
  building_ = true;
  ctrlTree_.InitTree(objects);
  building_ = false;
  // The selection of the root is a change of the tree's selection: the node actions follow it.
  EnableNodeActions(tree_.Selected);
  changed();
  AktualisiereAnsicht(nullptr, 1, 0);
}

void TFormVerw::Assign(TFormVerw* source) {
  QOR_TRACE("TFormVerw::Assign");
  if (source == nullptr || source == this) return;
  // Drops the place kept from an earlier model, including letGo_; otherwise ReloadDevice would go
  // on refusing to work and an old place would be restored later.
  forgetKeptPlace();
  grpAdrFolder_ = source->grpAdrFolder_;
  mainGroups_ = source->mainGroups_;
  groups_ = source->groups_;
  SetDeviceInstanz(source->GetDeviceInstanz());
  ctrlTree_.Abgleich(&source->tree_, true);
  EnableNodeActions(tree_.Selected);
  changed();
  AktualisiereAnsicht(nullptr, 0, 0);
}

void TFormVerw::Abgleich(TFormVerw* source) {
  QOR_TRACE("TFormVerw::Abgleich");
  if (source == nullptr || source == this) return;
  // A window that let go of its device at the end of an edit has no view of
  // its own to keep: it shows the source's device as a new window does.
  if (GetDeviceInstanz() == nullptr) {
    Assign(source);
    return;
  }
  // The other window's tree has only the levels its user loaded, and the match opens only what was in sight: what
  // this window's user opened (a deeper group level, a node inside a closed one) is opened again.
  const auto expanded = expandedObjects();
  building_ = true;
  ctrlTree_.Abgleich(&source->tree_, false);
  expandAgain(expanded);
  building_ = false;
  changed();
  // A negative cell activates none and does not pull the focus into the grid, so matching another
  // window does not disturb the user.
  AktualisiereAnsicht(nullptr, -1, -1);
}

void TFormVerw::ResyncWithDevice() {
  QOR_TRACE("TFormVerw::ResyncWithDevice");
  TDeviceInstanz* device = GetDeviceInstanz();
  if (device == nullptr) return;
  // The wanted tree is built in a temporary view from the device as it is now, and the visible
  // tree is then matched to it. This keeps the window's own tree in place where a reload would
  // rebuild it.
  TTreeView fresh;
  TCtrlTree freshTree(&fresh);
  std::map<int, TDataBasis*> objects;
  for (const auto& [handle, object] : device->Objects()) objects.emplace(handle, object.get());
  freshTree.InitTree(objects);
  // InitTree gets only the objects, so the group folder is added separately; without it the match
  // would compare against a tree that has no groups.
  if (grpAdrFolder_ != nullptr) freshTree.MakeGrpAdrFolder(mainGroups_, grpAdrFolder_);
  const auto expanded = expandedObjects();
  building_ = true;
  ctrlTree_.Abgleich(&fresh, false);
  expandAgain(expanded);
  building_ = false;
  changed();
}

// Builds the right side for a node, or for the selected one if null is passed. List style 0 shows
// the children as a list, 1 the object's grid, and any other leaves the grid empty with no object
// behind it. A column or row below zero means that no cell is activated and the grid does not take
// the focus.
void TFormVerw::AktualisiereAnsicht(TTreeNode* node, int col, int row) {
  QOR_TRACE("TFormVerw::AktualisiereAnsicht");
  if (view_ == nullptr) return;
  // Remembered because the steps below may move the focus to the grid; the last line gives it back
  // to the tree.
  const bool treeFocus = view_->treeHasFocus();
  if (node == nullptr) node = tree_.Selected;
  if (node == nullptr) return;
  TDrawGridSE& grid = Grid();
  if (grid.Visible && grid.Enabled && col >= 0 && row >= 0) view_->focusGrid();
  grid.Clear();
  grid.UnbindEditorEvents();
  TDataBasis* object = dataOf(node);
  const int style = object != nullptr ? object->ListStyle() : 0;
  if (style == 0) {
    shown_ = nullptr;
    if (view_->treeCanFocus()) view_->focusTree();
    list_.Items.Clear();
    list_.Selected = nullptr;
    list_.Visible = true;
    grid.Clear();
    grid.Visible = false;
    list_.ViewStyle = TListView::vsList;
    list_.DragMode = TListView::dmAutomatic;
    int widest = 60;
    if (node->HasChildren()) {
      // The node is marked as having children, but none are in the tree yet, so the list stays
      // empty.
      if (node->Count() == 0) {
        view_->rightSideChanged();
        return;
      }
      for (int i = 0; i < node->Count(); ++i) {
        const TTreeNode* child = node->Item(i);
        TListItem& item = list_.Items.Add();
        item.ImageIndex = child->ImageIndex;
        item.Data = dataOf(child);
        item.Caption = child->Text;
        widest = std::max(widest, view_->textWidth(item.Caption));
      }
    }
    // The width starts from at least 60: short captions give 110, and a widest caption of 130
    // gives 180.
    list_.ColumnWidth = widest + 50;
  } else if (style == 1) {
    grid.BeginUpdate();
    grid.Clear();
    grid.AutoColWidth = dm_.GridAutoSize;
    grid.DefaultColWidth = dm_.GridAutoSize ? 1 : dm_.GridColDefSize;
    grid.DoubleBuffered = true;
    grid.Visible = true;
    list_.Visible = false;
    list_.DragMode = TListView::dmManual;
    grid.Clear();
    grid.VertLines = true;
    grid.HorzLines = true;
    grid.SetRowCount(0);
    grid.SetColCount(2);
    grid.FixedCols = 0;
    if (col >= 0 && row >= 0) view_->focusGrid();
    // The object and the cell must be set before the refresh, because the fill callback reads
    // them.
    shown_ = object;
    fillCol_ = col;
    fillRow_ = row;
    try {
      gridCtl_.refresh();
    } catch (...) {
      // The cell request is withdrawn and the update closed on failure too; otherwise a later
      // refresh would jump to this cell and the grid would stay locked.
      fillCol_ = fillRow_ = -1;
      grid.EndUpdate();
      view_->rightSideChanged();
      throw;
    }
    fillCol_ = fillRow_ = -1;
    grid.EndUpdate();
  } else {
    shown_ = nullptr;
  }
  view_->rightSideChanged();
  ShowCurrentHelp();
  host_.infoWindowBuilt(*this, object);
  if (treeFocus && view_->treeCanFocus()) view_->focusTree();
}

void TFormVerw::DeleteNode(int, TDataBasis* object) {
  ctrlTree_.DeleteNode(0, object);
  changed();
}

TTreeNode* TFormVerw::AddChildNode2Data(TDataBasis* parent, TDataBasis* child, bool makeVisible) {
  TTreeNode* node = ctrlTree_.AddChildNode2Data(parent, child);
  if (node != nullptr && makeVisible) node->MakeVisible();
  changed();
  return node;
}

void TFormVerw::TreeCollapseAll() {
  ctrlTree_.CollapseAll();
  changed();
}

void TFormVerw::TreeExpandAll() {
  ctrlTree_.ExpandAll();
  changed();
}

void TFormVerw::TreeExpand() {
  ctrlTree_.Expand();
  changed();
}

void TFormVerw::UpdateTreeNamesAndIcon() {
  ctrlTree_.UpdateNamesAndIcon();
  changed();
}

void TFormVerw::UpdateNodeIcon(TDataBasis* object) {
  if (object == nullptr) return;
  TTreeNode* node = ctrlTree_.GetNodeFromData(object);
  if (node == nullptr) return;
  ctrlTree_.UpdateNodeIcon(node, object);
  changed();
}

void TFormVerw::LoadColor(int common, int cell, int title, int readOnly, int lineWidth) {
  if (!ctrlGrid_) return;
  ctrlGrid_->LoadColor(common, cell, title, readOnly, lineWidth);
  if (view_ != nullptr) view_->gridLookChanged();
}

void TFormVerw::LoadSize(bool autoSize, int colDefSize) {
  if (!ctrlGrid_) return;
  ctrlGrid_->LoadSize(autoSize, colDefSize);
  if (view_ != nullptr) {
    view_->gridLookChanged();
    view_->activeCellChanged();
  }
}

// Unlike LetGoOfModel this also forgets the user's place, so nothing of it comes back with the
// next device.
void TFormVerw::DeleteTreeViewNodes() {
  forgetKeptPlace();
  emptyTree();
}

void TFormVerw::forgetKeptPlace() {
  letGo_ = false;
  keptExpanded_.clear();
  keptSelected_.reset();
  keptCell_.reset();
}

void TFormVerw::emptyTree() {
  // Suppresses the rebuilding of the right side while the nodes go, as it would read objects that
  // may be going too.
  building_ = true;
  tree_.Items.Clear();
  tree_.Selected = nullptr;
  building_ = false;
  // Nothing the right side showed may be reached any more: its object may go with the nodes.
  TDrawGridSE& grid = Grid();
  grid.DeleteZellenKomponente();
  grid.Clear();
  grid.UnbindEditorEvents();
  // The edit methods and the refill work on shown_; null makes them leave the object alone.
  shown_ = nullptr;
  list_.Items.Clear();
  list_.Selected = nullptr;
  changed();
  if (view_ != nullptr) view_->rightSideChanged();
  ShowCurrentHelp();
}

void TFormVerw::DropCellEditor() {
  Grid().DeleteZellenKomponente();
  if (view_ != nullptr) view_->activeCellChanged();
}

bool TFormVerw::ShowsAnyOf(const std::unordered_set<const TDataBasis*>& objects) const {
  if (objects.empty()) return false;
  // The grid's object is checked on its own, in addition to the objects behind the tree's nodes.
  if (objects.count(shown_) != 0) return true;
  const std::vector<TTreeNode*> nodes = tree_.Items.InOrder();
  return std::any_of(nodes.begin(), nodes.end(), [&](const TTreeNode* node) {
    return node->Data != nullptr && objects.count(static_cast<const TDataBasis*>(node->Data)) != 0;
  });
}

// Describes a node by the way from the root down, as pairs of type and rank among siblings of the
// same type. With siblings of types 806, 6171, 806 the last one gets (806, 1), as one sibling of
// its type stands before it. No pointers are held, so the place can be found again among new
// objects; the objects must be alive while it is made.
TFormVerw::NodePlace TFormVerw::placeOf(const TTreeNode& node) const {
  const auto typeOf = [](const TTreeNode* n) { return n->Data != nullptr ? dataOf(n)->GetTyp() : -1; };
  NodePlace place;
  for (const TTreeNode* n = &node; n != nullptr; n = n->Parent()) {
    const int typ = typeOf(n);
    int rank = 0;
    for (int i = 0; i < n->Index(); ++i) {
      const TTreeNode* sibling = n->Parent() != nullptr ? n->Parent()->Item(i) : tree_.Items.Top(i);
      if (typeOf(sibling) == typ) ++rank;
    }
    place.emplace_back(typ, rank);
  }
  std::reverse(place.begin(), place.end());
  return place;
}

// Empties the window before its objects go and remembers open nodes, selection and active cell.
// ReadAnew may bring an open cell editor back with its typed text; Replaced keeps the cell but
// never the editor. The device pointer is not changed here; the caller sets it.
void TFormVerw::LetGoOfModel(qoredit::ModelGoing going) {
  const bool readAnew = going == qoredit::ModelGoing::ReadAnew;
  // A window let go of already keeps what the user had before: whatever showed since is not the user's. Only a
  // cell editor goes, should the model now be replaced after all.
  if (letGo_) {
    // Covers ReadAnew followed by Replaced before the window was shown again: the text typed for
    // the old model must not come back on the new one.
    if (!readAnew && keptCell_) {
      keptCell_->editorUp = false;
      keptCell_->typed.reset();
    }
  } else {
    keptExpanded_.clear();
    keptSelected_.reset();
    keptCell_.reset();
    for (TTreeNode* node : tree_.Items.InOrder()) {
      if (node->Expanded && node->Data != nullptr) keptExpanded_.insert(placeOf(*node));
    }
    if (tree_.Selected != nullptr && tree_.Selected->Data != nullptr) keptSelected_ = placeOf(*tree_.Selected);
    KeptCell cell;
    cell.editorUp = Grid().GetActiveCell(cell.col, cell.row);
    // A cell is kept only if an object's grid was in sight and a cell was active. The row's tag is
    // stored with it, since row numbers may shift.
    if (keptSelected_ && shown_ != nullptr && Grid().Visible && cell.col >= 0 && cell.row >= 0) {
      cell.tag = tagOfRow(cell.row);
      cell.topRow = Grid().TopRow();
      if (!readAnew) {
        cell.editorUp = false;
      } else if (cell.editorUp && view_ != nullptr) {
        // The grid's editor may have ended on screen meanwhile (the user's Escape): only an open one comes back.
        const std::optional<qoredit::CellEditor> editor = view_->openCellEditor();
        cell.editorUp = editor.has_value();
        if (editor) cell.typed = editor->typed;
      }
      keptCell_ = cell;
    }
  }
  // The half-typed value of a cell is never taken here: the grid's rows go before the view hears of its active
  // cell (where an editor that ends hands its value on), so the editor goes with them, unread.
  emptyTree();
  // The groups may go with the model; the next showing brings the device's.
  mainGroups_.clear();
  // From here on ReloadDevice does nothing, until ShowModelAgain, Assign or DeleteTreeViewNodes
  // clears the flag.
  letGo_ = true;
}

void TFormVerw::ShowModelAgain() {
  TDeviceInstanz* device = GetDeviceInstanz();
  // Without a device the window waits, keeping the user's place, until it gets one.
  if (device == nullptr) return;
  if (!letGo_) {
    ReloadDevice();
    return;
  }
  // The kept place is taken into locals first, because forgetKeptPlace empties the fields.
  // Clearing them before ShowDevice makes the window count as whole again while it is filled.
  const std::set<NodePlace> expanded = std::move(keptExpanded_);
  const std::optional<NodePlace> selected = keptSelected_;
  const std::optional<KeptCell> cell = keptCell_;
  forgetKeptPlace();
  ShowDevice(*device);
  building_ = true;
  expandAgain([&](const TTreeNode& node) { return expanded.count(placeOf(node)) != 0; });
  building_ = false;
  changed();
  // Without a kept selection, the one made by the tree set-up stays.
  if (!selected) return;
  for (TTreeNode* node : tree_.Items.InOrder()) {
    if (node->Data == nullptr || placeOf(*node) != *selected) continue;
    // Selecting builds the grid for this object, so the cell can be restored only afterwards. If
    // no node matches the kept place, neither is restored.
    SelectNode(node);
    if (cell) showCellAgain(*cell);
    break;
  }
}

void TFormVerw::showCellAgain(const KeptCell& kept) {
  TDrawGridSE& grid = Grid();
  if (shown_ == nullptr || !grid.Visible || kept.col >= grid.GetColCount()) return;
  // The old row is preferred if it still has the same tag; otherwise the first row with that tag
  // is taken. If tag 12 was in row 4 and a row was added above, the search finds it in row 5. If
  // the tag is gone, no cell is activated.
  int row = kept.row < grid.GetRowCount() && tagOfRow(kept.row) == kept.tag ? kept.row : -1;
  for (int r = 0; r < grid.GetRowCount() && row < 0; ++r) {
    if (tagOfRow(r) == kept.tag) row = r;
  }
  if (row < 0) return;
  grid.SetTopRow(kept.topRow);
  grid.SetActiveCell(kept.col, row);
  // Activating a cell can bring up its editor; it is taken down again where the user had none
  // open.
  if (!kept.editorUp) grid.DeleteZellenKomponente();
  if (view_ != nullptr) {
    // The user was typing in the grid: the keys go back there.
    if (kept.editorUp) view_->focusGrid();
    view_->activeCellChanged();
    if (kept.editorUp) view_->reopenCellEditor(kept.typed);
  }
  ShowCurrentHelp();
}

void TFormVerw::SetActiveCell(int col, int row) {
  TDrawGridSE& grid = Grid();
  if (!grid.Visible) return;
  const OwnColumns own(shown_);
  grid.SetActiveCell(col, row);
  // The cell is read back, since the grid may have settled on another one than asked for, and the
  // help must match the cell really active.
  int c = 0, r = 0;
  grid.GetActiveCell(c, r);
  if (view_ != nullptr) view_->activeCellChanged();
  if (TCell* cell = grid.GetCell(c, r); cell != nullptr && grid.OnGridEnterCell)
    grid.OnGridEnterCell(&grid, *cell, c, r);
}

void TFormVerw::FormActivate() {
  host_.formVerwActivated(*this);
  ShowCurrentHelp();
}

// Fits a window in the normal state into the work area; other states and an empty area are left
// alone. The tree leaves 100 for the right side: at a fitted width of 250 a tree of 200 shrinks to
// 150, and at a width of 80 it goes to 0, not below.
void TFormVerw::FormShow() {
  if (view_ == nullptr) return;
  qoredit::WindowGeometry g = view_->geometry();
  const qoredit::WorkArea area = view_->workArea();
  if (g.state != 0 || area.width <= 0 || area.height <= 0) return;
  const qoredit::ChildRect now{g.left, g.top, g.width, g.height};
  const qoredit::ChildRect fitted = qoredit::childInArea(now, {0, 0, area.width, area.height});
  if (fitted == now) return;
  g.left = fitted.left;
  g.top = fitted.top;
  g.width = fitted.width;
  g.height = fitted.height;
  // The tree keeps its width while the right side keeps some room.
  g.treeWidth = std::max(0, std::min(g.treeWidth, g.width - 100));
  view_->setGeometry(g);
}

void TFormVerw::TreeChange(TTreeNode* node) {
  QOR_TRACE("TFormVerw::TreeChange");
  if (tree_.Selected != node) {
    // Selected here, not by the user in the window: the window follows.
    tree_.Selected = node;
    changed();
  }
  if (!building_) {
    // Depending on the setting, the value column 1 is activated in the configured row, or no cell
    // at all, which leaves the focus where it is.
    if (dm_.TableAutoCellActivate) {
      AktualisiereAnsicht(node, 1, dm_.TableAutoCellRow);
    } else {
      AktualisiereAnsicht(node, -1, -1);
    }
  }
  EnableNodeActions(node);
  host_.afterEvent();
}

// Switches off all four node actions first and then on only what the node's type allows, so
// nothing is left over from the previous node. Without a node the actions stay as they are; a node
// without an object has none.
void TFormVerw::EnableNodeActions(TTreeNode* node) {
  if (node == nullptr) return;
  enableAction(dm_, "ACopy", false);
  enableAction(dm_, "APaste", false);
  enableAction(dm_, "ALinkObjectToGrpAddr", false);
  enableAction(dm_, "AGlobalParameter", false);
  TDataBasis* object = dataOf(node);
  if (object == nullptr) return;
  const int typ = object->GetTyp();
  if (typ == kTypObjekt || typ == kTypMivoObjekt) {
    enableAction(dm_, "ALinkObjectToGrpAddr", true);
    // These two types return here, so the global-parameter action stays off for them whatever the
    // object says.
    return;
  }
  // Types 6171 and 6173 to 6181 pass; 6172 lies between them and does not.
  if (typ == kTypTaste || (typ >= kTypFunktionFirst && typ <= kTypFunktionLast)) {
    enableAction(dm_, "ACopy", true);
    enableAction(dm_, "APaste", true);
  }
  if (object->GlobalParameterEnabled()) enableAction(dm_, "AGlobalParameter", true);
}

void TFormVerw::TreeRightClick(TTreeNode* node) {
  if (node == nullptr || view_ == nullptr) return;
  // Selects the node first, so the menu opens with the actions that belong to it.
  TreeChange(node);
  view_->openPopupMenu();
}

void TFormVerw::TreeCollapsed(TTreeNode* node) {
  if (node != nullptr) node->Expanded = false;
}

void TFormVerw::TreeDragDrop(TObject* source, TTreeNode* target) {
  ctrlTree_.DragDrop(&tree_, source, target);
  host_.afterEvent();
}

void TFormVerw::ListViewDragDrop(TObject* source, TListItem* target) {
  ctrlList_.DragDrop(&list_, source, target);
  host_.afterEvent();
}

void TFormVerw::ListViewDblClick(TListItem* item) {
  if (item == nullptr) return;
  SelectNode(ctrlTree_.GetNodeFromData(item->Data));
}

void TFormVerw::SelectNode(TTreeNode* node) {
  if (node == nullptr) return;
  node->MakeVisible();
  // Set before TreeChange is called, which then finds the selection unchanged and does not report
  // it a second time.
  tree_.Selected = node;
  changed();
  TreeChange(node);
}

// Column 0 holds the caption, whose tag identifies the row to the grid controller whatever its
// position. A row without a caption cell gives -1.
int TFormVerw::tagOfRow(int row) const {
  const TCell* caption = gridCtl_.grid.GetCell(0, row);
  return caption != nullptr ? caption->Tag : -1;
}

void TFormVerw::GridEnterCell(int col, int row) {
  const OwnColumns own(shown_);
  TDrawGridSE& grid = Grid();
  grid.SetActiveCell(col, row);
  TCell* cell = grid.GetCell(col, row);
  if (cell != nullptr && grid.OnGridEnterCell) grid.OnGridEnterCell(&grid, *cell, col, row);
  host_.afterEvent();
}

bool TFormVerw::GridChoose(int row, int itemIndex) {
  const OwnColumns own(shown_);
  const TCell* cell = Grid().GetCell(1, row);
  if (cell == nullptr || itemIndex < 0 || itemIndex >= cell->ItemCount()) return false;
  const TCell::TItem& item = cell->Items[static_cast<std::size_t>(itemIndex)];
  // Taken before the edit, because the object may refill the grid in response and lose the active
  // cell. The other edit methods do the same.
  const GridCellNow before = gridCellNow();
  // An entry with a value of its own passes that value, otherwise its position: the entry at
  // position 2 with value 7 sends 7, without one it sends 2.
  const bool done = gridCtl_.choose(tagOfRow(row), item.HasObject ? item.Object.Value : itemIndex);
  // The model's notices are delivered before the refill, so the grid shows what the edit changed
  // elsewhere too. They may also empty the window, which refreshShownGrid checks for.
  host_.afterEvent();
  refreshShownGrid(before);
  return done;
}

bool TFormVerw::GridLeaveSpin(int row, double value, bool ended) {
  GridCellNow before = gridCellNow();
  // Tells the refill that the editor has closed, so it is not brought up again on the same cell.
  before.ended = ended;
  const OwnColumns own(shown_);
  const bool done = gridCtl_.leave(tagOfRow(row), value);
  host_.afterEvent();
  refreshShownGrid(before);
  return done;
}

bool TFormVerw::GridLeaveEdit(int row, const AnsiString& text, bool ended) {
  GridCellNow before = gridCellNow();
  before.ended = ended;
  const OwnColumns own(shown_);
  const bool done = gridCtl_.type(tagOfRow(row), text);
  host_.afterEvent();
  refreshShownGrid(before);
  return done;
}

bool TFormVerw::GridEllipsis(int row) {
  const GridCellNow before = gridCellNow();
  const OwnColumns own(shown_);
  const bool done = gridCtl_.clickEllipsis(tagOfRow(row));
  host_.afterEvent();
  refreshShownGrid(before);
  return done;
}

bool TFormVerw::GridTitleClick(int row) {
  const GridCellNow before = gridCellNow();
  const OwnColumns own(shown_);
  const bool done = gridCtl_.clickTitle(tagOfRow(row));
  host_.afterEvent();
  refreshShownGrid(before);
  return done;
}

TFormVerw::GridCellNow TFormVerw::gridCellNow() const {
  GridCellNow now;
  now.editorUp = gridCtl_.grid.GetActiveCell(now.col, now.row);
  return now;
}

// Fills the grid again after an edit and restores the active cell, its editor and the scroll
// position. It does nothing if the edit or its notices left no grid in sight.
void TFormVerw::refreshShownGrid(const GridCellNow& before) {
  TDrawGridSE& grid = Grid();
  if (shown_ == nullptr || !grid.Visible || view_ == nullptr) return;
  int col = -1, row = -1;
  bool editorUp = grid.GetActiveCell(col, row);
  // The grid refilled for the user's edit forgot its active cell; unless the object chose one, the user's stays.
  if ((col < 0 || row < 0) && before.col >= 0 && before.row >= 0) {
    col = before.col;
    row = before.row;
    editorUp = before.editorUp;
  }
  if (before.ended) editorUp = false;
  const int top = grid.TopRow();
  // No cell is requested for this refill, so the active one has to be set again below.
  gridCtl_.refresh();
  if (col >= 0 && row >= 0) {
    grid.SetActiveCell(col, row);
    if (!editorUp) grid.DeleteZellenKomponente();
  }
  grid.SetTopRow(top);
  view_->rightSideChanged();
  ShowCurrentHelp();
}

void TFormVerw::GridWheel(bool down) {
  TDrawGridSE& grid = Grid();
  const OwnColumns own(shown_);
  bool handled = false;
  const auto& event = down ? grid.OnMouseWheelDown : grid.OnMouseWheelUp;
  if (event) event(handled);
}

// Returns true if the key is used up here; false leaves it to the control that has the focus.
bool TFormVerw::FormKeyDown(int key, bool ctrl) {
  QOR_TRACE("TFormVerw::FormKeyDown");
  if (view_ == nullptr) return false;
  if (ctrl) {
    switch (key) {
      case 'A':
        executeAction(dm_, "ACollapseAll");
        return true;
      case 'C':
        // Outside the tree Ctrl+C and Ctrl+V are passed on, so that they work on text in a cell
        // editor.
        if (!view_->treeHasFocus()) return false;
        executeAction(dm_, "ACopy");
        return true;
      case 'E':
        executeAction(dm_, "AExpandAll");
        return true;
      case 'N':
        host_.openProjektierungsfenster();
        return true;
      case 'P':
        executeAction(dm_, "APrint");
        return true;
      case 'V':
        if (!view_->treeHasFocus()) return false;
        // The editor is closed and the right side rebuilt before the paste, so that no open cell
        // refers to what the paste changes.
        DropCellEditor();
        AktualisiereAnsicht(nullptr, 0, 0);
        executeAction(dm_, "APaste");
        host_.afterEvent();
        return true;
      case kKeyF1:
        if (view_->hasHelpPane()) return false;
        CreateMeldeFenster();
        return true;
      default:
        return false;
    }
  }
  if (key == kKeyTab) {
    if (!Grid().Visible) return false;
    view_->postTabToGrid();
    return true;
  }
  if (key == kKeyF1) {
    dm_.ShowHelpFile(TDM::kHelpFinder, TDM::kHelpFinderData);
    return true;
  }
  if (key != kKeyF6) return false;
  // F6 moves the focus between the tree and the right side. The flag keeps a selection change
  // reported meanwhile from rebuilding the right side.
  building_ = true;
  int col = 0, row = 0;
  if (view_->treeHasFocus()) {
    if (Grid().Visible) {
      view_->focusGrid();
    } else if (list_.Visible) {
      view_->focusList();
    }
  } else if (Grid().GetActiveCell(col, row)) {
    // The key again once the cell editor is gone.
    DropCellEditor();
    // Cleared before the second call, which sets and clears the flag itself. That call relies on
    // the grid no longer reporting an open editor, and so ends in the branch that focuses the
    // tree.
    building_ = false;
    return FormKeyDown(kKeyF6, false);
  } else {
    if (Grid().Visible) view_->focusGrid();
    view_->focusTree();
  }
  building_ = false;
  return true;
}

void TFormVerw::FormResize() {
  if (!resizeHandler_) return;
  // The editor is a control laid over its cell and would not move along when the grid changes
  // size.
  if (Grid().Visible) DropCellEditor();
  if (view_ != nullptr && view_->treeCanFocus()) view_->focusTree();
}

void TFormVerw::SplitterCanResize() {
  if (view_ == nullptr) return;
  // The focus leaves the grid before its editor is removed, so it does not remain on a control
  // that goes.
  if (view_->gridHasFocus()) view_->focusTree();
  if (Grid().Visible) DropCellEditor();
}
