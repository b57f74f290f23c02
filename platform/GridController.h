#pragma once
// Drives a property grid as a person would: choose a combo entry, type into a
// spin cell and leave it, click a group title. Every action first rebuilds
// the grid through the fill function, as the configuration window does after
// each edit, and then raises the grid's own event, so the object that filled
// the grid handles it exactly as it would from the GUI. The Qt grid view
// forwards its user's events through the same calls; the tests use it headless.
#include <functional>
#include <vector>

#include "TDrawGridSE.h"

namespace platform {

class GridController {
 public:
  using Fill = std::function<void(TDrawGridSE&)>;

  explicit GridController(Fill fill);

  // Empties the grid and fills it again.
  void refresh();
  // The tags of the rows in order (group titles included).
  std::vector<int> rowTags() const;
  // The editor cell of the row with that tag; null when the grid has none.
  TCell* editor(int tag, int* rowOut = nullptr);
  // Chooses the entry with that value (the entry at that index in a combo of
  // plain texts); false when the grid has no such combo or entry.
  bool choose(int tag, int value);
  // Types a value into a spin cell and leaves it; false when the grid has no such spin cell.
  bool leave(int tag, double value);
  // Types a text into an edit cell and leaves it; false when the grid has no such edit cell.
  bool type(int tag, const AnsiString& text);
  // Clicks the button of an ellipsis cell; false when the grid has no such cell.
  bool clickEllipsis(int tag);
  // One click on a group title: the grid raises the event twice. False when no title has that tag.
  bool clickTitle(int tag);

  TDrawGridSE grid;

 private:
  Fill fill_;
};

}  // namespace platform
