/*
 * Asks for one line of text: OK stores it through the caller's pointer and ends the dialog with 1,
 * while Cancel ends it with 2 and leaves the string untouched.
 */
#include "DlgPromptText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogHelpers.h"
#include "QtText.h"
#include "Spredit.h"
#include "WorkArea.h"

namespace qorforms {

using namespace dialogs;

DlgPromptText::DlgPromptText(const AnsiString& caption, const AnsiString& prompt, AnsiString* result, QWidget* parent)
    : QDialog(parent), result_(result) {
  setWindowTitle(toQString(caption));
  centreOnScreen(*this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(toQString(prompt)));
  edit_ = new QLineEdit;
  layout->addWidget(edit_);
  QPushButton* cancel = nullptr;
  addOkCancelRow(layout, ok_, cancel);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, [this] {
    // The string must outlive the dialog; a null pointer is accepted and the text is then dropped.
    if (result_ != nullptr) *result_ = toAnsi(edit_->text());
    done(1);
  });
  connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
  setMinimumWidth(300);
}

}  // namespace qorforms
