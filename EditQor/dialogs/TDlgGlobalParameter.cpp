/*
 * Runs the first step of the global-parameter transfer. The selected tree node supplies the
 * object, whose list style decides between a plain list of the node's children and a grid of
 * parameters with a choice column. A choice goes straight into the object, and the view is then
 * asked to call InitData later, which rebuilds the grid from the object. Going on turns the grid
 * into a text table and runs the device selection on top of the hidden window.
 */
#include "TDlgGlobalParameter.h"

#include <algorithm>

#include "BusyCursor.h"
#include "Spredit.h"
#include "TComboBox.h"
#include "TDM.h"
#include "TDataBasis.h"
#include "TDeviceInstanz.h"
#include "TDlgSelectDevice.h"
#include "TDrawGridSEComboBox.h"
#include "TTreeNode.h"
#include "Trace.h"

namespace {

// The cells of this column carry in their Tag the key under which the object keeps the parameter's
// choice.
constexpr int kChoiceColumn = 2;

// The rows the object filled: a cleared grid keeps one row without cells.
int filledRows(const TDrawGridSE& grid) {
  // Counts back from the end, so only trailing empty rows drop out: of 5 rows with the last two
  // empty, 3 remain, while an empty row between filled ones still counts. At least three columns
  // are looked at, even when the grid reports fewer.
  int rows = grid.GetRowCount();
  while (rows > 0) {
    bool any = false;
    for (int col = 0; col < std::max(grid.GetColCount(), 3); ++col) any = any || grid.GetCell(col, rows - 1) != nullptr;
    if (any) break;
    --rows;
  }
  return rows;
}

AnsiString cellText(const TDrawGridSE& grid, int col, int row) {
  const TCell* cell = grid.GetCell(col, row);
  return cell != nullptr ? cell->Text : AnsiString();
}

}  // namespace

namespace qoredit {

int CreateDlgGlobalParameter(const GlobalParameterContext& context, TTreeNode* selectedNode) {
  QOR_TRACE("TFormMain::CreateDlgGlobalParameter");
  if (context.Cdi == nullptr || context.Device == nullptr || context.Dialogs == nullptr || selectedNode == nullptr) {
    return 0;
  }
  TDataBasis* root = context.Device->GetDevice();
  // The id is read only when the device has root data; otherwise the dialog gets 0.
  const int deviceId = root != nullptr ? context.Device->GetDeviceId() : 0;
  TDlgGlobalParameter dialog(context, selectedNode, deviceId);
  return context.Dialogs->runGlobalParameter(dialog);
}

}  // namespace qoredit

TDlgGlobalParameter::TDlgGlobalParameter(const qoredit::GlobalParameterContext& context, TTreeNode* node, int deviceId)
    : Context(context), Node(node), DeviceId(deviceId) {
  QOR_TRACE("TDlgGlobalParameter::TDlgGlobalParameter");
  if (Node != nullptr) Object = static_cast<TDataBasis*>(Node->Data);
  // Paired with EndGlobalParameter in the destructor. The object must therefore outlive the
  // dialog, and the dialog cannot be copied, or the mode would end twice.
  if (Object != nullptr) Object->BeginGlobalParameter();
}

TDlgGlobalParameter::~TDlgGlobalParameter() {
  if (Object != nullptr) Object->EndGlobalParameter();
}

void TDlgGlobalParameter::FormCreate() {
  QOR_TRACE("TDlgGlobalParameter::FormCreate");
  LadeTexte();
  InitData(1, 0);
  LoadColor();
}

void TDlgGlobalParameter::LadeTexte() {
  Caption = Spredit::Text(Spredit::GlobaleParameter);
  BtnNextText = Spredit::Text(Spredit::Weiter);
  BtnCancelText = Spredit::Text(Spredit::Abbrechen);
  BtnAllText = Spredit::Text(Spredit::Alle);
  ColumnCaptions[0] = "Parameter";
  ColumnCaptions[1] = "Wert";
  ColumnCaptions[2] = "Zielger\xE4te";
}

void TDlgGlobalParameter::LoadColor() {
  if (Context.Dm == nullptr) return;
  ColorGridCommon = Context.Dm->ColorGridCommon;
  ColorGridCell = Context.Dm->ColorGridCell;
  ColorGridTitle = Context.Dm->ColorGridTitle;
  ColorGridCellReadOnly = Context.Dm->ColorGridCellReadOnly;
  Gitternetzlinien = Context.Dm->Gitternetzlinien;
  if (View != nullptr) View->refresh();
}

void TDlgGlobalParameter::InitData(int col, int row) {
  QOR_TRACE("TDlgGlobalParameter::InitData");
  if (Node == nullptr) return;
  platform::BusyCursor busy;
  AktualisiereAnsicht(Node, col, row);
  if (View != nullptr) {
    // The window is only ever widened, never narrowed: at width 500 a grid needing 620 makes it
    // 640, and one needing 480 leaves it alone.
    const int needed = View->gridContentWidth();
    if (needed > View->width()) View->setWidth(needed + 20);
  }
}

void TDlgGlobalParameter::AktualisiereAnsicht(TTreeNode* node, int col, int row) {
  QOR_TRACE("TDlgGlobalParameter::AktualisiereAnsicht");
  if (node == nullptr) return;
  Grid.Clear();
  // The grid is replaced by a fresh one to shed all old state, which would also lose the handler
  // the window has set for entering a cell; it is carried over.
  const TGridCellEvent enterCell = Grid.OnGridEnterCell;
  Grid = TDrawGridSE();
  Grid.OnGridEnterCell = enterCell;

  // A node without an object counts as style 0, so the style 1 branch can use Object without a
  // test.
  const int style = Object != nullptr ? Object->ListStyle() : 0;
  if (style == 0) {
    ListView.Items.Clear();
    ListView.Visible = ListVisible = true;
    Grid.Visible = GridVisible = false;
    ListView.ViewStyle = TListView::vsList;
    int widest = 60;
    for (TTreeNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
      TListItem& item = ListView.Items.Add();
      item.Caption = child->Text;
      item.Data = static_cast<TDataBasis*>(child->Data);
      if (item.Data != nullptr) item.ImageIndex = item.Data->GetIcon();
      if (View != nullptr) widest = std::max(widest, View->textWidth(child->Text));
    }
    // With a widest caption of 120 the column becomes 170; without a view to measure text it is 60
    // + 50 = 110.
    ListColumnWidth = widest + 50;
  } else if (style == 1) {
    if (Context.Dm != nullptr) {
      GridAutoSize = Context.Dm->GridAutoSize;
      GridColDefSize = GridAutoSize ? 1 : Context.Dm->GridColDefSize;
    }
    Grid.Visible = GridVisible = true;
    ListView.Visible = ListVisible = false;
    Grid.SetRowCount(0);
    Grid.SetColCount(2);
    Object->BuildInfoWindow(&Grid, &ListView, false, col, row);
    // The dialog handles the choice itself; the object's own grid handlers stay unbound.
    Grid.UnbindEditorEvents();
    Grid.OnGridSpinEditOverflow = nullptr;
    Grid.OnGridSpinEditUnderflow = nullptr;
    Grid.OnGridGroupTitleClick = nullptr;
    // Set once more, since BuildInfoWindow was handed the grid and may have bound its own handler.
    Grid.OnGridEnterCell = enterCell;
    Grid.OnGridComboBoxChange = [this](TObject* sender, TCell& cell, int c, int r) {
      GridComboBoxChange(sender, cell, c, r);
    };
    // Recomputed on each grid rebuild, so a choice just made shows in the button; the list branch
    // leaves the flag as it was.
    BtnNextEnabled = Object->ChangeGlobalParameter();
  }
  if (View != nullptr) View->refresh();
}

void TDlgGlobalParameter::GridComboBoxChange(TObject* sender, TCell& cell, int col, int row) {
  QOR_TRACE("TDlgGlobalParameter::GridComboBoxChange");
  if (sender == nullptr || Object == nullptr) return;
  // The model takes the choice as a combo box whose index is the value.
  TComboBox combo;
  if (auto* inPlace = dynamic_cast<TDrawGridSEComboBox*>(sender)) {
    // An in-place box may tie a value to its entry that differs from the entry's position; the
    // position serves only when there is no such value.
    int value = -1;
    combo.ItemIndex = inPlace->ItemValue(value) ? value : inPlace->ItemIndex;
  } else if (auto* plain = dynamic_cast<TComboBox*>(sender)) {
    combo.ItemIndex = plain->ItemIndex;
  } else {
    return;
  }
  Object->SetGlobalParameterValue(cell.Tag, &combo);
  if (View != nullptr) View->postInit(col, row);
}

void TDlgGlobalParameter::BtnAllClick() {
  QOR_TRACE("TDlgGlobalParameter::BtnAllClick");
  if (Object == nullptr) return;
  // Works as a toggle over the whole grid. If at least one parameter is marked for change, all are
  // set to "do not change"; only when none is marked are all set to "change". With one of three
  // marked, the first click clears it and the second marks all three.
  const int rows = filledRows(Grid);
  bool anyChanged = false;
  for (int row = 0; row < rows && !anyChanged; ++row) {
    const TCell* choice = Grid.GetCell(kChoiceColumn, row);
    anyChanged = choice != nullptr && Object->ChangeParameter(choice->Tag);
  }
  const auto value = anyChanged ? gpvNichtAendern : gpvAendern;
  bool set = false;
  for (int row = 0; row < rows; ++row) {
    const TCell* choice = Grid.GetCell(kChoiceColumn, row);
    if (choice == nullptr) continue;
    Object->SetGlobalParameterValue(choice->Tag, value);
    set = true;
  }
  if (set && View != nullptr) View->postInit(2, 0);
}

void TDlgGlobalParameter::BtnNextClick() {
  QOR_TRACE("TDlgGlobalParameter::BtnNextClick");
  // Set before the next dialog runs and taken back to 0 if that dialog ends with anything but 1,
  // so cancelling the device selection brings this window back with its choices intact.
  ModalResult = 1;
  if (View != nullptr) View->setVisible(false);
  TStringList list;
  if (!ParamTableToStringList(&list)) return;
  if (CreateDlgSelectDevice(&list) != 1) {
    if (View != nullptr) View->setVisible(true);
    ModalResult = 0;
  }
}

int TDlgGlobalParameter::CreateDlgSelectDevice(TStringList* paramList) {
  QOR_TRACE("TDlgGlobalParameter::CreateDlgSelectDevice");
  if (Context.Dialogs == nullptr) return 0;
  // The dialog works on the caller's list, a local of BtnNextClick; that holds because the run is
  // modal and ends before the list goes out of scope.
  TDlgSelectDevice dialog(Context, Object, DeviceId, paramList);
  return Context.Dialogs->runSelectDevice(dialog);
}

bool TDlgGlobalParameter::ParamTableToStringList(TStringList* list) const {
  QOR_TRACE("TDlgGlobalParameter::ParamTableToStringList");
  if (list == nullptr) return false;
  list->Clear();
  // The widths array below has three entries, so a wider grid must be turned away before it is
  // indexed by column.
  if (Grid.GetColCount() > 3) return false;
  const int rows = filledRows(Grid);
  const int cols = Grid.GetColCount();
  int widths[3] = {0, 0, 0};
  for (int col = 0; col < cols; ++col) {
    for (int row = 0; row < rows; ++row) {
      // Each column is as wide as its longest cell, so no text is cut when the lines are built.
      widths[col] = std::max(widths[col], static_cast<int>(cellText(Grid, col, row).size()));
    }
  }
  AnsiString border = "+";
  // Widths of 4, 2 and 6 give "+----+--+------+".
  for (int w : widths) border += AnsiString(static_cast<std::size_t>(w), '-') + "+";
  list->Add(border);
  for (int row = 0; row < rows; ++row) {
    AnsiString line = "|";
    for (int col = 0; col < cols; ++col) line += SetNewStringLength(cellText(Grid, col, row), widths[col]) + "|";
    list->Add(line);
    // Borders go between rows only; the closing one follows the loop. A grid without filled rows
    // yields just the top and bottom border.
    if (row + 1 < rows) list->Add(border);
  }
  list->Add(border);
  return true;
}

AnsiString TDlgGlobalParameter::SetNewStringLength(const AnsiString& text, int width) {
  if (width <= 0) return AnsiString();
  const auto w = static_cast<std::size_t>(width);
  // The result has exactly the given width: "Wert" at 6 gains two spaces, "Parameter" at 4 becomes
  // "Para".
  if (text.size() >= w) return text.substr(0, w);
  return text + AnsiString(w - text.size(), ' ');
}
