#pragma once
// What the configuration window's core asks of its window on screen. The Qt
// window implements it; the core's tests use a fake. The window draws the
// core's data (the tree view, list view and grid it holds) and forwards the
// user's events to the core; it decides nothing.
#include <optional>
#include <string>
#include <vector>

#include "AnsiString.h"

namespace qoredit {

// The window's place on screen; state 0 normal, 1 minimised, 2 maximised.
struct WindowGeometry {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int state = 0;
  int treeWidth = 0;
  // Where the grid's values begin, from the window's left edge (the end of its captions); 0 while no grid shows.
  int valuesLeft = 0;
};

// An open cell editor: what the user typed into it and has not taken (none while it shows the value it was given).
struct CellEditor {
  std::optional<AnsiString> typed;
};

// The work area of the frame a window lies in, where its left and top count from.
struct WorkArea {
  int width = 0;
  int height = 0;
};

class IFormVerwView {
 public:
  virtual ~IFormVerwView() = default;

  virtual void setCaption(const AnsiString& caption) = 0;
  virtual void setGeometry(const WindowGeometry& geometry) = 0;
  virtual WindowGeometry geometry() const = 0;
  // The work area of the frame the window lies in; empty (0 x 0) when it lies in none.
  virtual WorkArea workArea() const { return {}; }

  // The tree's nodes, texts, icons, expansion or selection changed.
  virtual void treeChanged() = 0;
  // Nodes of the tree are about to be freed (one with its subtree, or all):
  // the window lets go of every node it holds. treeNodesRemoved() follows
  // at once, when they have gone; treeChanged() later, when the tree is whole.
  virtual void treeNodesRemoving() = 0;
  virtual void treeNodesRemoved() = 0;
  // The right side changed: which of list and grid shows, their items and cells.
  virtual void rightSideChanged() = 0;
  // The grid's colours, line width or column sizing changed.
  virtual void gridLookChanged() = 0;
  // The grid's active cell changed (the grid holds it).
  virtual void activeCellChanged() = 0;
  // The grid's open cell editor; none while none is open.
  virtual std::optional<CellEditor> openCellEditor() const { return std::nullopt; }
  // The active cell's editor is open again, whichever window has the keys now, showing what the user had typed
  // (none: the cell's value); nothing is taken.
  virtual void reopenCellEditor(const std::optional<AnsiString>& /*typed*/) {}

  virtual bool treeHasFocus() const = 0;
  virtual bool treeCanFocus() const = 0;
  virtual bool gridHasFocus() const = 0;
  virtual void focusTree() = 0;
  virtual void focusGrid() = 0;
  virtual void focusList() = 0;

  // The width of a list caption in pixels, as the list draws it.
  virtual int textWidth(const AnsiString& text) = 0;
  // Opens the tree's popup menu at the mouse cursor.
  virtual void openPopupMenu() = 0;
  // Hands a Tab key-down to the grid, as if it had been pressed there.
  virtual void postTabToGrid() = 0;

  // The quick-help pane below the right side: created (or shown again) and whether it exists.
  virtual void createHelpPane() = 0;
  virtual bool hasHelpPane() const = 0;
  virtual void raiseHelpPane() = 0;
  // Plain lines of a ".txt" section.
  virtual void showHelpLines(const std::vector<AnsiString>& lines) = 0;
  // A ".rtf" help file: the view loads it as rich text and keeps only the
  // section of the key (qoredit::rtfHelpSection on the text it shows), with
  // the line "Index: " + key before it when indexLine.
  virtual void showHelpRichText(const std::string& rtf, int helpIndex, bool indexLine) = 0;
  // The quick-help pane's host shown or hidden; the pane stays as it is.
  virtual void setHelpPaneVisible(bool visible) = 0;
};

}  // namespace qoredit
