#pragma once
// A configuration window as the main window sees it: what the main window's
// message dispatcher asks of every open one. The Qt window implements it;
// the tests use a recording double.
class TDataBasis;
class TDrawGridSE;
class TListView;
class TTreeNode;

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
  // Takes over the source window's nodes, keeping this window's expansion and
  // selection, and refreshes its right side; the source itself does nothing.
  virtual void Abgleich(IFormVerw& source) = 0;
  // The tree's selected node; null when none.
  virtual TTreeNode* SelectedNode() = 0;
  virtual TDrawGridSE* Grid() = 0;
  virtual TListView* ListView() = 0;
};
