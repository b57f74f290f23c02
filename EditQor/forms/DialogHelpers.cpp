#include "DialogHelpers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

#include "QtText.h"
#include "Sprcheckga.h"
#include "Spredit.h"

namespace qorforms::dialogs {

QString text(int id) { return toQString(Spredit::Text(id)); }
QString checkText(int id) { return toQString(Sprcheckga::Text(id)); }

// A modal result of the core from the dialog's exec(): closing the window gives 2.
int modalResult(int code) { return code == QDialog::Rejected ? 2 : code; }

QIcon standardIcon(QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); }

// The icon of a group address of another data type: the address icon with a warning mark in its corner.
QIcon overlaid(const QIcon& base) {
  QPixmap pixmap = base.pixmap(16, 16);
  QPainter painter(&pixmap);
  painter.drawPixmap(6, 6, standardIcon(QStyle::SP_MessageBoxWarning).pixmap(10, 10));
  return QIcon(pixmap);
}

// Filters a key press of an address edit through the core; true when the key is swallowed.
bool filterAddressKey(QEvent* event, const std::function<bool(unsigned char)>& forward) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return !forward(13);
  if (key->key() == Qt::Key_Backspace) return !forward(8);
  const QString t = key->text();
  if (t.isEmpty() || !t.at(0).isPrint()) return false;  // cursor keys, delete and the like
  const char32_t c = t.at(0).unicode();
  return !forward(c < 128 ? static_cast<unsigned char>(c) : 0);
}

QTreeWidget* makeList(const QStringList& headers) {
  auto* list = new QTreeWidget;
  list->setColumnCount(headers.size());
  list->setHeaderLabels(headers);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  list->header()->setSectionsClickable(true);
  list->header()->setSortIndicatorShown(false);
  return list;
}

void addOkCancelRow(QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel, QWidget* leading, QWidget* trailing) {
  auto* row = new QHBoxLayout;
  if (leading != nullptr) row->addWidget(leading);
  row->addStretch();
  ok = new QPushButton(text(Spredit::OkKnopf));
  cancel = new QPushButton(text(Spredit::AbbrechenKnopf));
  row->addWidget(ok);
  row->addWidget(cancel);
  if (trailing != nullptr) row->addWidget(trailing);
  layout->addLayout(row);
}

}  // namespace qorforms::dialogs
