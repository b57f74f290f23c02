#pragma once
// Binds a tree view to the device's model: one node per shown model object,
// parents and children as in the model, texts and icons from the objects,
// its own sort order (position id, then names with trailing numbers compared
// as numbers), drag and drop decided by the objects, and a copy of another
// tree's nodes that keeps expansion and selection. The configuration window
// owns one for its tree; the group-address folder uses its group operations.
#include <map>

#include "AnsiString.h"
#include "TTreeView.h"

class TDataBasis;
class TDeviceInstanz;
class TMivoGrpAdrBasis;

class TCtrlTree {
 public:
  // Switches the view's double buffering on; the view belongs to the window.
  explicit TCtrlTree(TTreeView* view);

  void SetDeviceInstanz(TDeviceInstanz* device) { device_ = device; }
  TDeviceInstanz* GetDeviceInstanz() const { return device_; }

  // Rebuilds the tree from the device's objects (keyed by handle): the first
  // object of a root type becomes the root, selected and expanded one level.
  // An empty map or one without a root leaves the tree as it was.
  void InitTree(const std::map<int, TDataBasis*>& objects);
  void InitChildNode(int parentHandle, const std::map<int, TDataBasis*>& objects, TTreeNode* parentNode);
  // The node of one object with the nodes of its members; without a parent
  // it replaces every node of the tree. Null for a null object.
  TTreeNode* MakeNode(TTreeNode* parent, TDataBasis* object);
  void UpdateNamesAndIcon();
  void UpdateNodeIcon(TTreeNode* node, TDataBasis* object);
  // Removes the first node of the object, with its subtree.
  void DeleteNode(int, TDataBasis* object);
  // The node of the child below the first node of the parent; null when the parent has none.
  TTreeNode* AddChildNode2Data(TDataBasis* parent, TDataBasis* child);
  TTreeNode* GetNodeFromData(TDataBasis* object) const;
  TDataBasis* GetSelData() const;
  void CollapseAll();
  void ExpandAll();
  // The selected node and everything below it.
  void Expand();

  // Negative: node1 goes first (the tree's order, qoredit::compareTreeNodes);
  // nodes without an object go behind those with one.
  int Compare(TTreeNode* node1, TTreeNode* node2) const;
  // Splits a trailing run of digits and commas off the text; number -1 when the run is no integer.
  static bool TrenneZahlenUndString(const AnsiString& text, AnsiString& front, int& number);

  // The group-address folder node at the end of the top level, with a node per main group.
  TTreeNode* MakeGrpAdrFolder(const std::map<int, TMivoGrpAdrBasis*>& mainGroups, TDataBasis* folder);
  // Nodes below `node` for the groups it does not show yet; the groups it shows leave the map.
  void MakeGrpAdrNode(std::map<int, TMivoGrpAdrBasis*>& groups, TTreeNode* node);

  // Drag and drop onto a node of this tree (sender). The source is a tree
  // view (the dragged object is its selected node's) or a list view (its
  // selected item's). Accepted when the target's object allows the drop.
  bool DragOver(TObject* sender, TObject* source, TTreeNode* target);
  void DragDrop(TObject* sender, TObject* source, TTreeNode* target);

  // Replaces this tree's nodes by the other's; expansion and selection come
  // from the other tree when fromOther, else they stay this tree's.
  void Abgleich(TTreeView* other, bool fromOther);

  TTreeView* View() const { return view_; }

 private:
  static TDataBasis* dataOf(const TTreeNode* node);
  TDataBasis* draggedObject(TObject* sender, TObject* source) const;
  void deleteNode(TTreeNode* node);

  TTreeView* view_;
  TDeviceInstanz* device_ = nullptr;
};
