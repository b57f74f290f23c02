#pragma once
// The detail list of Qt's own file dialog in the program's language: Qt's
// file model writes dates and sizes as the system's locale has them,
// whatever language the program speaks; this delegate writes them as the
// list's locale does, the program's. The list's columns are as wide as their
// texts in that language; the names take the rest.
#include <QLocale>
#include <QStyledItemDelegate>

class QFileDialog;

namespace qorforms {

class FileDialogDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The text the cell shows: a file's date and size in the locale's way, any
  // other cell as the model gives it.
  static QString text(const QModelIndex& index, const QLocale& locale);

  // Gives the dialog's detail list this delegate and columns that fit their
  // texts; nothing for a dialog of the desktop, which has no list of Qt's.
  static void followProgramLanguage(QFileDialog& dialog);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace qorforms
