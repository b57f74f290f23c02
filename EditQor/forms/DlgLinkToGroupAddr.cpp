/*
 * Takes an address and a name as text and passes both to the logic when the user confirms. The
 * address field starts with the logic's proposal, and the event filter checks the keys typed there
 * and makes Enter confirm from either field.
 */
#include "DlgLinkToGroupAddr.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CaptionWidth.h"
#include "DialogHelpers.h"
#include "GrpAddrInput.h"
#include "QtText.h"
#include "Spredit.h"

namespace qorforms {

using namespace dialogs;

DlgLinkToGroupAddr::DlgLinkToGroupAddr(TDlgLinkToGrpAddr& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setWindowTitle(text(Spredit::MitGruppenadresseVerbinden));
  auto* layout = new QVBoxLayout(this);
  auto* frame = new QFrame;
  frame->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(frame);
  grid->addWidget(new QLabel(text(Spredit::NeueOderExistierende)), 0, 0, 1, 2);
  grid->addWidget(new QLabel(text(Spredit::AdresseLabel)), 1, 0);
  address_ = new QLineEdit(toQString(logic.GetProposal()));
  grid->addWidget(address_, 1, 1);
  grid->addWidget(new QLabel(text(Spredit::NameLabel)), 2, 0);
  name_ = new QLineEdit;
  grid->addWidget(name_, 2, 1);
  layout->addWidget(frame);
  // The helper creates both buttons and hands them back through these pointers.
  QPushButton* cancel = nullptr;
  addOkCancelRow(layout, ok_, cancel);
  connect(ok_, &QPushButton::clicked, this, &DlgLinkToGroupAddr::okClicked);
  connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
  address_->installEventFilter(this);
  name_->installEventFilter(this);
  setMinimumWidth(300);
  keepCaptionWhole(*this);
}

// The dialog closes only if the logic accepts the input; otherwise the typed text stays for
// correction.
void DlgLinkToGroupAddr::okClicked() {
  if (logic_.BtnOkClick(toAnsi(address_->text()), toAnsi(name_->text()))) done(1);
}

bool DlgLinkToGroupAddr::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      okClicked();
      // Consuming the key keeps it from reaching the dialog, where it could press the default
      // button and confirm a second time.
      return true;
    }
    // Only the address is restricted; the name takes any key.
    if (watched == address_) {
      return filterAddressKey(event,
                              [](unsigned char c) { return qoredit::filterAddressKey(c) == qoredit::TypedKey::Pass; });
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace qorforms
