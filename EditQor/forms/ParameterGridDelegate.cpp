#include "ParameterGridDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionTitleBar>
#include <QToolButton>
#include <cmath>

#include "InWindowComboBox.h"
#include "QorKeys.h"
#include "QtText.h"
#include "TDM.h"
#include "TFormVerw.h"

namespace qorforms {
namespace {

// The ellipsis cell's editor: its text and the button that opens the object's dialog.
class EllipsisEditor : public QWidget {
 public:
  EllipsisEditor(const QString& text, QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(2);
    auto* label = new QLabel(text, this);
    button = new QToolButton(this);
    button->setText(QStringLiteral("..."));
    button->setObjectName(QStringLiteral("ellipsisButton"));
    layout->addWidget(label, 1);
    layout->addWidget(button);
  }
  QToolButton* button = nullptr;
};

// A key that makes a character the cell's editor does not type: one with Alt, which the menus and actions have had
// their turn at already.
bool typesNothing(const QKeyEvent& key) {
  const QString text = key.text();
  return !text.isEmpty() && text.at(0).isPrint() && !TDM::TypesIntoCellEditor(modifiersOf(key.modifiers()));
}

// The keys of a drop-down cell's open list: Enter and Alt+Up take the highlighted entry, whoever else watches the
// keys for shortcuts; the menus' keys close it, taking nothing, and go on from the cell's editor as they do with the
// list closed. The list is no editor of the grid, so it has a watcher of its own: nothing of it (its focus going
// with the list) ends an editor of the grid.
class DropDownListKeys : public QObject {
 public:
  explicit DropDownListKeys(QComboBox* combo) : QObject(combo), combo_(combo) {}

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    if (combo_ == nullptr || combo_->view() != object) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress && TDM::ClosesOpenList(shortCutOf(key->key(), key->modifiers()))) {
      QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
      const QPointer<QComboBox> combo = combo_;
      combo->hidePopup();
      // Sent anew, not from the window system: the shortcuts have their turn first, the menus' now that no list
      // holds the keys.
      if (combo != nullptr && QApplication::activePopupWidget() == nullptr) QCoreApplication::sendEvent(combo, &again);
      return true;
    }
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool takes = ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) ||
                       (key->key() == Qt::Key_Up && mods == Qt::AltModifier);
    if (!takes) return false;
    key->accept();
    if (event->type() == QEvent::KeyPress) {
      const QModelIndex entry = combo_->view()->currentIndex();
      combo_->hidePopup();
      if (entry.isValid() && (entry.flags() & Qt::ItemIsEnabled)) {
        combo_->setCurrentIndex(entry.row());
        emit combo_->activated(entry.row());
      }
    }
    return true;
  }

 private:
  QPointer<QComboBox> combo_;
};

// A click on the close button of a child window while a drop-down cell's list is open: the press ends the list and
// closes the window, as a close request does. On X11 the open list has the pointer to itself: the window never saw
// the pointer arrive nor the press, and its close button took a second click.
class DropDownListPointer : public QObject {
 public:
  explicit DropDownListPointer(QWidget* list) : QObject(list), list_(list) {}

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object != list_ || event->type() != QEvent::MouseButtonPress) return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton) return false;
    const QPoint global = press->globalPosition().toPoint();
    if (list_->rect().contains(list_->mapFromGlobal(global))) return false;
    auto* frame = qobject_cast<QMdiSubWindow*>(QApplication::widgetAt(global));
    if (frame == nullptr || !onCloseButton(*frame, frame->mapFromGlobal(global))) return false;
    // The press closes the window here; where the platform hands it on as well, the window would see it twice.
    list_->setAttribute(Qt::WA_NoMouseReplay);
    QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
    return false;
  }

 private:
  // The title bar as the child window lays it out for its style.
  static bool onCloseButton(QMdiSubWindow& frame, const QPoint& at) {
    if (frame.isMaximized() || frame.windowFlags().testFlag(Qt::FramelessWindowHint)) return false;
    QStyleOptionTitleBar bar;
    bar.initFrom(&frame);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = frame.windowFlags();
    bar.titleBarState = frame.windowState();
    QStyle* style = frame.style();
    const int border = style->styleHint(QStyle::SH_TitleBar_NoBorder, &bar, &frame) ? 0 : 4;
    bar.rect =
        QRect(border, border, frame.width() - 2 * border, style->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &frame));
    return style->hitTestComplexControl(QStyle::CC_TitleBar, &bar, at, &frame) == QStyle::SC_TitleBarCloseButton;
  }

  QWidget* list_;
};

bool isEllipsisEditor(const QObject* object) { return dynamic_cast<const EllipsisEditor*>(object) != nullptr; }

// Set on an editor whose value the user took with Enter.
constexpr const char* kEndedByEnter = "qorEndedByEnter";
// The value an editor was given to show. An editor that the view opens again on the way (a rebuild of the table
// before the user's last edit reached the core) shows the value from before that edit: closed unchanged, it hands
// nothing on, or it would take the user's edit back.
constexpr const char* kShownValue = "qorShownValue";

double stepOf(const TCell& cell) {
  const double step = cell.Increment > 0 ? cell.Increment : 1;
  return cell.Comma ? step / std::pow(10.0, cell.Decimals) : step;
}

}  // namespace

bool opensEllipsisDialog(const QKeyEvent& key) {
  const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_F2:
      return mods == Qt::NoModifier;
    case Qt::Key_Down:
      return mods == Qt::AltModifier;
    default:
      return false;
  }
}

ParameterGridDelegate::ParameterGridDelegate(TDrawGridSE& grid, GridEdits edits, QObject* parent)
    : QStyledItemDelegate(parent), grid_(grid), edits_(std::move(edits)) {}

QWidget* ParameterGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
  const TCell* cell = grid_.GetCell(index.column(), index.row());
  if (cell == nullptr) return nullptr;
  const int row = index.row();
  switch (cell->Kind) {
    case TCell::ctEdit: {
      auto* edit = new QLineEdit(parent);
      edit->setFrame(false);
      if (cell->MaxLength > 0) edit->setMaxLength(cell->MaxLength);
      return edit;
    }
    case TCell::ctComboBox:
    case TCell::ctComboBoxImage: {
      auto* combo = new InWindowComboBox(parent);
      for (const auto& item : cell->Items) combo->addItem(toQString(item.Text));
      combo->setMaxVisibleItems(20);
      combo->view()->installEventFilter(new DropDownListKeys(combo));
      QWidget* list = combo->view()->window();
      list->installEventFilter(new DropDownListPointer(list));
      // A choice is made at once, as the grid's own combo does.
      connect(combo, &QComboBox::activated, this, [this, combo] {
        // An editor the grid has let go of (hidden on the way out) hands nothing on.
        if (combo->isHidden()) return;
        emit const_cast<ParameterGridDelegate*>(this)->commitData(combo);
        emit const_cast<ParameterGridDelegate*>(this)->closeEditor(combo);
      });
      return combo;
    }
    case TCell::ctSpinEdit: {
      auto* spin = new QDoubleSpinBox(parent);
      spin->setFrame(false);
      spin->setDecimals(cell->Comma ? cell->Decimals : 0);
      spin->setLocale(QLocale(QLocale::German));
      if (cell->Comma) {
        spin->setRange(cell->FloatMin, cell->FloatMax);
      } else {
        spin->setRange(cell->MinValue, cell->MaxValue);
      }
      spin->setSingleStep(stepOf(*cell));
      return spin;
    }
    case TCell::ctEllipse: {
      auto* editor = new EllipsisEditor(toQString(cell->Text), parent);
      connect(editor->button, &QToolButton::clicked, this, [this, editor, row] {
        emit const_cast<ParameterGridDelegate*>(this)->closeEditor(editor);
        if (edits_.ellipsis) edits_.ellipsis(row);
      });
      return editor;
    }
    default:
      return QStyledItemDelegate::createEditor(parent, option, index);
  }
}

void ParameterGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const TCell* cell = grid_.GetCell(index.column(), index.row());
  if (cell == nullptr) return;
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    edit->setText(toQString(cell->Text));
    edit->setProperty(kShownValue, edit->text());
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    combo->setCurrentIndex(cell->ItemIndex);
  } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) {
    spin->setValue(cell->Comma ? cell->FloatValue : cell->Value);
    spin->setProperty(kShownValue, spin->value());
  }
}

void ParameterGridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
  const TCell* cell = grid_.GetCell(index.column(), index.row());
  if (cell == nullptr) return;
  const int row = index.row();
  const bool ended = editor->property(kEndedByEnter).toBool();
  const QVariant shown = editor->property(kShownValue);
  if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    const bool changed = !shown.isValid() || edit->text() != shown.toString();
    if ((changed || ended) && edits_.edit) edits_.edit(row, toAnsi(edit->text()), ended);
  } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    if (combo->currentIndex() != cell->ItemIndex && edits_.choose) edits_.choose(row, combo->currentIndex());
  } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) {
    const bool changed = !shown.isValid() || spin->value() != shown.toDouble();
    if ((changed || ended) && edits_.spin) edits_.spin(row, spin->value(), ended);
  }
}

std::optional<QString> ParameterGridDelegate::typedInto(const QWidget* editor) {
  const QLineEdit* edit = qobject_cast<const QLineEdit*>(editor);
  if (const auto* spin = qobject_cast<const QDoubleSpinBox*>(editor)) edit = spin->findChild<QLineEdit*>();
  if (edit == nullptr) return std::nullopt;
  const QVariant shown = editor->property(kShownValue);
  const QString given = qobject_cast<const QDoubleSpinBox*>(editor) != nullptr
                            ? static_cast<const QDoubleSpinBox*>(editor)->textFromValue(shown.toDouble())
                            : shown.toString();
  if (shown.isValid() && edit->text() == given) return std::nullopt;
  return edit->text();
}

void ParameterGridDelegate::showTyped(QWidget* editor, const QString& typed) {
  QLineEdit* edit = qobject_cast<QLineEdit*>(editor);
  if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) edit = spin->findChild<QLineEdit*>();
  if (edit != nullptr) edit->setText(typed);
}

void ParameterGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                 const QModelIndex&) const {
  editor->setGeometry(option.rect.adjusted(0, 0, -grid_.GridLineWidth, -grid_.GridLineWidth));
}

void ParameterGridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) combo->hidePopup();
  QStyledItemDelegate::destroyEditor(editor, index);
}

void ParameterGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const TCell* cell = grid_.GetCell(index.column(), index.row());
  QStyleOptionViewItem opt(option);
  if (cell != nullptr && cell->Kind == TCell::ctGroupTitle) {
    // A title that is the current cell shows it as every other cell does.
    const bool selected = opt.state.testFlag(QStyle::State_Selected);
    painter->fillRect(
        opt.rect, selected ? opt.palette.brush(QPalette::Highlight) : index.data(Qt::BackgroundRole).value<QBrush>());
    const QRect box(opt.rect.left() + 4, opt.rect.center().y() - 4, 9, 9);
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawRect(box);
    painter->drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
    if (!TCell::IsOpen(cell->GroupTitleState)) {
      painter->drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
    }
    QFont font = opt.font;
    font.setBold(true);
    painter->setFont(font);
    painter->drawText(opt.rect.adjusted(box.width() + 10, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      toQString(cell->Text));
    if (opt.state.testFlag(QStyle::State_HasFocus)) {
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(opt);
      focus.rect = opt.rect.adjusted(1, 1, -1, -1);
      focus.backgroundColor = opt.palette.color(selected ? QPalette::Highlight : QPalette::Base);
      const QWidget* widget = opt.widget;
      QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
      style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
  } else {
    QStyledItemDelegate::paint(painter, opt, index);
  }
  if (grid_.GridLineWidth > 0 && (grid_.VertLines || grid_.HorzLines)) {
    painter->save();
    QPen pen(opt.palette.color(QPalette::Mid));
    pen.setWidth(grid_.GridLineWidth);
    painter->setPen(pen);
    const int half = grid_.GridLineWidth / 2;
    if (grid_.VertLines)
      painter->drawLine(opt.rect.right() - half, opt.rect.top(), opt.rect.right() - half, opt.rect.bottom());
    if (grid_.HorzLines)
      painter->drawLine(opt.rect.left(), opt.rect.bottom() - half, opt.rect.right(), opt.rect.bottom() - half);
    painter->restore();
  }
}

bool ParameterGridDelegate::eventFilter(QObject* object, QEvent* event) {
  if (event->type() == QEvent::KeyPress && typesNothing(*static_cast<QKeyEvent*>(event))) return true;
  // Enter in a text or number cell takes the value and ends the editor at once, as Tab does. (The base class would
  // commit and close it later, and a rebuild of the table coming first would take the editor and the value with it.)
  if (event->type() == QEvent::KeyPress &&
      (qobject_cast<QLineEdit*>(object) != nullptr || qobject_cast<QDoubleSpinBox*>(object) != nullptr)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
      auto* editor = static_cast<QWidget*>(object);
      if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) spin->interpretText();
      editor->setProperty(kEndedByEnter, true);
      emit commitData(editor);
      emit closeEditor(editor, QAbstractItemDelegate::NoHint);
      return true;
    }
  }
  // Another window takes the keys (a progress or a box of ETS2's command, another program) or the menus do: the
  // core says whether the editor ends, its value taken.
  if (event->type() == QEvent::FocusOut) {
    using KeysGo = TFormVerw::KeysGo;
    KeysGo where = KeysGo::InsideTheWindow;
    switch (static_cast<QFocusEvent*>(event)->reason()) {
      case Qt::ActiveWindowFocusReason:
        where = KeysGo::ToAnotherWindow;
        break;
      case Qt::MenuBarFocusReason:
      case Qt::PopupFocusReason:
        where = KeysGo::ToTheMenus;
        break;
      default:
        break;
    }
    if (!TFormVerw::CellEditorEndsAsKeysGo(where)) return false;
  }
  if (event->type() == QEvent::KeyPress && isEllipsisEditor(object) &&
      opensEllipsisDialog(*static_cast<QKeyEvent*>(event))) {
    static_cast<EllipsisEditor*>(object)->button->click();
    return true;
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

QSize ParameterGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  const TCell* cell = grid_.GetCell(index.column(), index.row());
  if (cell != nullptr && cell->Kind == TCell::ctGroupTitle) size.rwidth() += 16;
  size.rwidth() += 12;
  size.setHeight(std::max(size.height(), option.fontMetrics.height() + 8));
  return size;
}

}  // namespace qorforms
