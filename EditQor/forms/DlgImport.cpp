/*
 * Asks for one of two import choices, each a bold radio button with an explanation below it. The
 * texts and the preselected choice come from the core's dialog object, and only OK writes the
 * choice back, so any other way out leaves that object as it was.
 */
#include "DlgImport.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DialogHelpers.h"
#include "QtText.h"
#include "TFDlgImport.h"
#include "WorkArea.h"

namespace qorforms {

using namespace dialogs;

namespace {

// Changes a copy of the button's own font, so family and size stay as the style sets them.
QRadioButton* boldRadio(const AnsiString& text) {
  auto* radio = new QRadioButton(toQString(text));
  QFont font = radio->font();
  font.setBold(true);
  radio->setFont(font);
  return radio;
}

// The explanation below a choice, indented to the radio button's text.
QLabel* hint(const AnsiString& text) {
  auto* label = new QLabel(toQString(text));
  label->setWordWrap(true);
  label->setContentsMargins(22, 0, 0, 0);
  return label;
}

}  // namespace

DlgImport::DlgImport(TFDlgImport& dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {
  setObjectName(QStringLiteral("FDlgImport"));
  centreOnScreen(*this);
  setWindowTitle(toQString(dialog_.Caption));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 12);
  without_ = boldRadio(dialog_.WithoutGroupAddressText);
  without_->setObjectName(QStringLiteral("RBWithoutGroupAddress"));
  with_ = boldRadio(dialog_.WithGroupAddressText);
  with_->setObjectName(QStringLiteral("RBWithGroupAddress"));
  // The layout makes the dialog the parent of both radio buttons, and buttons with a common parent
  // exclude each other.
  layout->addWidget(without_);
  layout->addWidget(hint(dialog_.WithoutGroupAddressHint));
  layout->addSpacing(16);
  layout->addWidget(with_);
  layout->addWidget(hint(dialog_.WithGroupAddressHint));
  layout->addStretch(1);
  (dialog_.RBWithGroupAddress ? with_ : without_)->setChecked(true);
  addOkCancelRow(layout, ok_, cancel_);
  ok_->setObjectName(QStringLiteral("ButtonOk"));
  cancel_->setObjectName(QStringLiteral("ButtonCancel"));
  ok_->setDefault(true);
  ok_->setFocus();
  connect(ok_, &QPushButton::clicked, this, [this] {
    dialog_.RBWithGroupAddress = with_->isChecked();
    done(1);
  });
  // Cancel ends with 2 and Escape with 0, so a caller should test for the 1 of OK.
  connect(cancel_, &QPushButton::clicked, this, [this] { done(2); });
  resize(TFDlgImport::kWidth, TFDlgImport::kHeight);
}

}  // namespace qorforms
