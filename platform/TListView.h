#pragma once
// A list view as data: its columns, items, view style and visibility. A view
// renders it.
#include <vector>

#include "TListItems.h"
#include "TObject.h"

class TListView : public TObject {
 public:
  enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
  enum TDragMode { dmManual, dmAutomatic };
  struct TListColumn {
    AnsiString Caption;
    int Width = 0;
  };

  AnsiString ClassName() const override { return "TListView"; }

  TListItems Items;
  std::vector<TListColumn> Columns;
  TViewStyle ViewStyle = vsIcon;
  bool Visible = true;
  // The selected item; null when none (reset it when the items are cleared).
  TListItem* Selected = nullptr;
  TDragMode DragMode = dmManual;
  // The width of the columns of the list style, in pixels; 0 while not set.
  int ColumnWidth = 0;
};
