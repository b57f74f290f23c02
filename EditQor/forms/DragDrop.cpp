/*
 * Writes the address of a drag's source object into the drag data as decimal text, and judges and
 * performs drops through the DropRules callbacks.
 */
#include "DragDrop.h"

#include <QMimeData>

namespace qorforms {

QMimeData* DragDrop::mimeData() const {
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kDragMimeType),
                QByteArray::number(static_cast<qulonglong>(reinterpret_cast<quintptr>(dragSource_))));
  return data;
}

bool DragDrop::canDrop(const QMimeData* data, int row, void* target) const {
  // A missing allow or source callback refuses the drop.
  if (data == nullptr || row != -1 || target == nullptr || !rules_.allow || !rules_.source) return false;
  TObject* source = rules_.source(data->data(QString::fromLatin1(kDragMimeType)));
  return source != nullptr && rules_.allow(source, target);
}

bool DragDrop::drop(const QMimeData* data, int row, void* target) const {
  // Checking again here ensures that the source found below is not null.
  if (!canDrop(data, row, target) || !rules_.drop) return false;
  rules_.drop(rules_.source(data->data(QString::fromLatin1(kDragMimeType))), target);
  return true;
}

}  // namespace qorforms
