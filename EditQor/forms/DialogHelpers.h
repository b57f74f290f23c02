#pragma once
// What the group-address dialogs share: their texts, icons, lists and the
// address edits' key filter.
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <functional>

class QBoxLayout;
class QEvent;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace qorforms::dialogs {

// A text of the program's text unit, and one of the check dialogs' unit.
QString text(int id);
QString checkText(int id);
// A modal result of the core from the dialog's exec(): closing the window gives 2.
int modalResult(int code);
QIcon standardIcon(QStyle::StandardPixmap pixmap);
// The icon of a group address of another data type: the address icon with a warning mark in its corner.
QIcon overlaid(const QIcon& base);
// Filters a key press of an address edit through the core; true when the key is swallowed.
bool filterAddressKey(QEvent* event, const std::function<bool(unsigned char)>& forward);
// A report list with these column headers, one row per line.
QTreeWidget* makeList(const QStringList& headers);
// The dialog's bottom row: "&Ok" and "Abbre&chen" on the right, a leading button (if any) on the left,
// a trailing one (if any) right of them.
void addOkCancelRow(QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel, QWidget* leading = nullptr,
                    QWidget* trailing = nullptr);

}  // namespace qorforms::dialogs
