#pragma once
// A list view as data: its columns, items, view style and visibility. A view
// renders it.
#include <vector>

#include "TListItems.h"
#include "TObject.h"

class TListView : public TObject {
 public:
  enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
  struct TListColumn {
    AnsiString Caption;
    int Width = 0;
  };

  AnsiString ClassName() const override { return "TListView"; }

  TListItems Items;
  std::vector<TListColumn> Columns;
  TViewStyle ViewStyle = vsIcon;
  bool Visible = true;
};
