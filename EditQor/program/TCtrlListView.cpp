/*
 * Checks a drag from tree to list, then leaves the decision and the work to the target item's
 * object. DragOver and DragDrop resolve the dragged object the same way, and an Exception thrown
 * by either ends in a message box.
 */
#include "TCtrlListView.h"

#include "BusyCursor.h"
#include "Exception.h"
#include "Prompt.h"
#include "TDataBasis.h"
#include "TListView.h"
#include "TTreeView.h"
#include "Trace.h"

namespace {

// The class names are compared before the cast because static_cast itself checks nothing.
TDataBasis* draggedFromTree(TObject* sender, TObject* source) {
  if (sender == nullptr || source == nullptr) return nullptr;
  if (source->ClassName() != "TTreeView" || sender->ClassName() != "TListView") return nullptr;
  const TTreeNode* node = static_cast<TTreeView*>(source)->Selected;
  return node != nullptr ? static_cast<TDataBasis*>(node->Data) : nullptr;
}

}  // namespace

bool TCtrlListView::DragOver(TObject* sender, TObject* source, TListItem* target) {
  try {
    TDataBasis* dragged = draggedFromTree(sender, source);
    if (dragged == nullptr || target == nullptr || target->Data == nullptr) return false;
    return target->Data->AllowDrop(dragged);
  } catch (const Exception& e) {
    platform::messageBox(e.Message, "CtrlListView::DragOver");
    return false;
  }
}

void TCtrlListView::DragDrop(TObject* sender, TObject* source, TListItem* target) {
  QOR_TRACE("TCtrlListView::DragDrop");
  try {
    TDataBasis* dragged = draggedFromTree(sender, source);
    if (dragged == nullptr || target == nullptr || target->Data == nullptr) return;
    // Created after the checks, so a refused drop shows no busy cursor; it is destroyed before the
    // catch block opens its box.
    platform::BusyCursor busy;
    target->Data->Drop(dragged);
  } catch (const Exception& e) {
    platform::messageBox(e.Message, "TCtrlListView::DragDrop");
  }
}
