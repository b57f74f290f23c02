#pragma once
// Lets a node dragged from the object tree be dropped on an item of a list
// view; the item's model object decides. The list belongs to its window.
class TListView;
class TObject;
class TTreeView;
class TListItem;

class TCtrlListView {
 public:
  explicit TCtrlListView(TListView* view) : view_(view) {}

  // The source must be a tree view with a selected node and the sender a list
  // view; accepted when the target item's object allows the drop.
  bool DragOver(TObject* sender, TObject* source, TListItem* target);
  void DragDrop(TObject* sender, TObject* source, TListItem* target);

  TListView* View() const { return view_; }

 private:
  TListView* view_;
};
