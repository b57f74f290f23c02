#pragma once
// A tree view as data: its nodes, the selected node and how it sorts. A view
// renders it; the adapter that fills it decides the order.
#include "TObject.h"
#include "TTreeNodes.h"

class TTreeView : public TObject {
 public:
  enum TSortType { stNone, stData, stText, stBoth };

  AnsiString ClassName() const override { return "TTreeView"; }

  // Changing to a sort type other than stNone sorts the nodes with OnCompare.
  void SetSortType(TSortType type);
  TSortType GetSortType() const { return sortType_; }
  // Sorts again by the current sort type (nothing while it is stNone).
  void Resort();

  TTreeNodes Items;
  TTreeNode* Selected = nullptr;
  TTreeNodes::Compare OnCompare;
  bool DoubleBuffered = false;

 private:
  TSortType sortType_ = stNone;
};
