/*
 * Builds the rows once from the record and fills the list in the same order, so a list position is
 * also an index into rows_. The OK button's state and its click both ask chosen(), which callers
 * can read for the result.
 */
#include "LanguageDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "QtText.h"

namespace qorforms {

LanguageDialog::LanguageDialog(const RecDlgDprache& record, const AnsiString& present, QWidget* parent)
    : QDialog(parent), rows_(platform::languageRows(record)) {
  setWindowTitle(toQString(record.Caption));
  auto* layout = new QVBoxLayout(this);
  auto* prompt = new QLabel(toQString(record.Prompt));
  layout->addWidget(prompt);
  list_ = new QListWidget;
  for (const auto& row : rows_) list_->addItem(toQString(row.text));
  prompt->setBuddy(list_);
  layout->addWidget(list_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ok_ = new QPushButton(toQString(record.OkButton));
  cancel_ = new QPushButton(toQString(record.CancelButton));
  ok_->setDefault(true);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);

  const auto enableOk = [this] { ok_->setEnabled(chosen().has_value()); };
  connect(list_, &QListWidget::itemSelectionChanged, this, enableOk);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (chosen()) accept();
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  if (const int row = platform::presentLanguageRow(rows_, present); row >= 0) list_->setCurrentRow(row);
  // Run once by hand: if no row was selected above, no signal has come and OK would start enabled.
  enableOk();
  resize(320, 260);
}

std::optional<AnsiString> LanguageDialog::chosen() const {
  const int row = list_->currentRow();
  // The range test comes first because currentItem() is null without a current row. A current row
  // may still be unselected, as after a Ctrl+click on it, and then counts as no choice.
  if (row < 0 || row >= static_cast<int>(rows_.size()) || !list_->currentItem()->isSelected()) return std::nullopt;
  return rows_[static_cast<std::size_t>(row)].code;
}

}  // namespace qorforms
