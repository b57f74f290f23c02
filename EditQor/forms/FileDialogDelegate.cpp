/*
 * Replaces the date and size texts in the file dialog's detail list by ones in a given locale.
 * followProgramLanguage() installs the delegate on the dialog's tree views, and Qt then calls
 * initStyleOption() for each cell it draws, which takes its text from text().
 */
#include "FileDialogDelegate.h"

#include <QAbstractProxyModel>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>

namespace qorforms {
namespace {

// The file model's columns.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

}  // namespace

QString FileDialogDelegate::text(const QModelIndex& index, const QLocale& locale) {
  QModelIndex source = index;
  // The view may show the file model through proxies; the index is mapped down until its model is
  // no proxy, as only the file model knows dates and sizes.
  while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(source.model()))
    source = proxy->mapToSource(source);
  const auto* files = qobject_cast<const QFileSystemModel*>(source.model());
  if (files != nullptr && source.column() == kDateColumn) {
    const QDateTime changed = files->lastModified(source);
    if (changed.isValid()) return locale.toString(changed, QLocale::ShortFormat);
  }
  // A folder shows no size.
  if (files != nullptr && source.column() == kSizeColumn && !files->isDir(source))
    return locale.formattedDataSize(files->size(source));
  return index.data(Qt::DisplayRole).toString();
}

void FileDialogDelegate::followProgramLanguage(QFileDialog& dialog) {
  for (QTreeView* view : dialog.findChildren<QTreeView*>()) {
    // A second call for the same dialog keeps the delegate already there. The view does not own
    // its delegate, so the view is made its parent.
    if (qobject_cast<FileDialogDelegate*>(view->itemDelegate()) == nullptr)
      view->setItemDelegate(new FileDialogDelegate(view));
    // Qt sizes the columns for its English texts ("Folder"): longer ones were cut ("Ver...nis"). Each column
    // follows the rows as they come in.
    QHeaderView* header = view->header();
    // A view without the date column, so with three columns or fewer, keeps its own widths.
    if (header->count() <= kDateColumn) continue;
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < header->count(); ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  }
}

void FileDialogDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // A cell without display text stays without one.
  if (option->features & QStyleOptionViewItem::HasDisplay) option->text = text(index, option->locale);
}

}  // namespace qorforms
