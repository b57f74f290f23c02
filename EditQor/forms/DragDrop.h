#pragma once
// The drag and drop of the configuration window's tree and list: a drag
// names the core's tree or list it comes from (by address, known only within
// this process); a drop onto an item asks the core, which asks the model.
#include <QByteArray>
#include <functional>

class QMimeData;
class TObject;

namespace qorforms {

inline constexpr const char* kDragMimeType = "application/x-qor-config-drag";

// What a drop onto a node or item asks of the core: accepted, and the drop itself.
struct DropRules {
  std::function<bool(TObject* source, void* target)> allow;
  std::function<void(TObject* source, void* target)> drop;
  // The dragging tree or list behind a drag's text; null when it is not one of ours.
  std::function<TObject*(const QByteArray& text)> source;
};

class DragDrop {
 public:
  DragDrop(TObject* dragSource, DropRules rules) : dragSource_(dragSource), rules_(std::move(rules)) {}

  // The drag's data, naming this source.
  QMimeData* mimeData() const;
  // Only onto an item (row -1 and a target), never between items or onto empty space.
  bool canDrop(const QMimeData* data, int row, void* target) const;
  // Hands an accepted drop to the core; true when it was accepted.
  bool drop(const QMimeData* data, int row, void* target) const;

 private:
  TObject* dragSource_;
  DropRules rules_;
};

}  // namespace qorforms
