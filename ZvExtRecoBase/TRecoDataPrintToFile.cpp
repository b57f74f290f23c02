/*
 * Turns a tree of configuration objects into lines of text and saves them in one go. Start opens
 * the progress dialog and walks the top nodes; Print recurses into the children and has
 * WriteParameter let each object fill the one shared grid, whose rows gridRowTexts turns into
 * strings. The lines gather in memory and reach the file only after the whole tree has been
 * walked.
 */
#include "TRecoDataPrintToFile.h"

#include <utility>
#include <vector>

#include "TCell.h"
#include "TDataBasis.h"
#include "TDrawGridSE.h"
#include "TTreeNodes.h"

TRecoDataPrintToFile::TRecoDataPrintToFile(TTreeNodes* nodes, TDrawGridSE* grid, void*, AnsiString title,
                                           AnsiString fileName)
    : m_pNodes(nodes),
      m_pGrid(grid),
      m_AnzahlNodes(nodes ? nodes->Count() : 0),
      m_FileName(std::move(fileName)),
      m_Title(std::move(title)),
      m_pLines(std::make_unique<TStringList>()) {}

TRecoDataPrintToFile::~TRecoDataPrintToFile() = default;

bool TRecoDataPrintToFile::Start() {
  m_Progress = RecDlgProgress{};
  m_Progress.Caption = m_Title;
  m_Progress.Steps = m_AnzahlNodes;
  m_StepsDone = 0;
  _StartDlgProgress(m_Progress);
  // The dialog closes also when the file cannot be written.
  struct CloseDialog {
    ~CloseDialog() { _StopDlgProgress(); }
  } closeDialog;
  for (TTreeNode* node = m_pNodes ? m_pNodes->GetFirstNode() : nullptr; node; node = node->getNextSibling())
    Print(node, 1, true);
  PrintDataToFile();
  return true;
}

bool TRecoDataPrintToFile::Print(TTreeNode* node, int level, bool top) {
  // A node without an object ends its branch: its children are not printed either, and the walk
  // goes on with the next sibling.
  if (!node || !node->Data) return false;
  auto* object = static_cast<TDataBasis*>(node->Data);
  object->BeginPrinting();
  m_Progress.StepText = object->GetName(true);
  _SetDlgProgress(++m_StepsDone, m_Progress);
  if (!top) ++level;
  WriteParameter(object, level + 1);
  for (int i = 0; i < node->Count(); ++i) Print(node->Item(i), level, false);
  object->EndPrinting();
  return true;
}

std::vector<GridRowText> gridRowTexts(TDrawGridSE& grid) {
  std::vector<GridRowText> rows;
  if (grid.Tag == -1) return rows;
  for (int row = 0; row < grid.GetRowCount(); ++row) {
    GridRowText line;
    for (int col = 0; col < grid.GetColCount(); ++col) {
      TCell* cell = grid.GetCell(col, row);
      if (!cell) continue;
      if (cell->Kind == TCell::ctCheckBox) {
        line.texts.push_back(cell->Checked ? " X " : " - ");
      } else if (cell->Kind == TCell::ctGroupTitle) {
        // Only the first title cell of a row counts; after it, further titles and plain texts are
        // dropped, while check boxes are still added.
        if (!line.title) line.texts.push_back(cell->Text + ":");
        line.title = true;
      } else {
        // The blank goes into the cell itself, so that an empty value still counts as a text of
        // the row.
        if (cell->Text.empty()) cell->Text.push_back(' ');
        if (!line.title) line.texts.push_back(cell->Text);
      }
    }
    rows.push_back(std::move(line));
  }
  return rows;
}

void TRecoDataPrintToFile::WriteParameter(TDataBasis* object, int) {
  if (!object) return;
  m_pLines->Add(object->GetName(true));
  if (!m_pGrid) return;
  m_pGrid->Clear();
  object->BuildInfoWindow(m_pGrid, nullptr, false, -1, -1);
  for (const GridRowText& row : gridRowTexts(*m_pGrid)) {
    AnsiString line;
    // Texts past the second are not printed: "Delay", "5", "s" give "  Delay = 5". A row without
    // cells gives an empty line.
    if (!row.texts.empty()) {
      line = "  " + row.texts[0];
      if (row.texts.size() > 1) line += " = " + row.texts[1];
    }
    m_pLines->Add(line);
  }
  // A -1 set by this object must not carry over, or gridRowTexts would give no rows for the next
  // one.
  m_pGrid->Tag = 0;
}

void TRecoDataPrintToFile::PrintDataToFile() {
  if (m_pLines) m_pLines->SaveToFile(m_FileName);
}
