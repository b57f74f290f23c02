/*
 * Puts the platform's prompts, error box, progress windows and other desktop services on screen
 * with Qt. Message boxes run their own event loop, during which their parent window may be
 * destroyed and take them along, so they are held by QPointer and checked or left alone
 * afterwards. Progress windows are not modal calls: they live between start and stop in one slot
 * per kind.
 */
#include "QtPlatform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QUrl>
#include <algorithm>
#include <vector>

#include "AboutDialog.h"
#include "CaptionWidth.h"
#include "LanguageDialog.h"
#include "QtText.h"
#include "Window.h"
#include "WorkArea.h"

namespace qorforms {
namespace {

QMessageBox::Icon iconOf(platform::Icon icon) {
  switch (icon) {
    case platform::Icon::Information:
      return QMessageBox::Information;
    case platform::Icon::Warning:
      return QMessageBox::Warning;
    case platform::Icon::Error:
      return QMessageBox::Critical;
    case platform::Icon::Question:
      return QMessageBox::Question;
    case platform::Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// Ties a Qt button to the platform's answer, so one list both builds the box and translates the
// choice.
struct ButtonAnswer {
  QMessageBox::StandardButton button;
  platform::Answer answer;
};

// The order matters: ask() makes the first entry the default button.
std::vector<ButtonAnswer> buttonsOf(platform::Buttons buttons) {
  using platform::Answer;
  switch (buttons) {
    case platform::Buttons::Ok:
      return {{QMessageBox::Ok, Answer::Ok}};
    case platform::Buttons::OkCancel:
      return {{QMessageBox::Ok, Answer::Ok}, {QMessageBox::Cancel, Answer::Cancel}};
    case platform::Buttons::YesNo:
      return {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}};
    case platform::Buttons::YesNoCancel:
      return {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}, {QMessageBox::Cancel, Answer::Cancel}};
    case platform::Buttons::RetryCancel:
      return {{QMessageBox::Retry, Answer::Retry}, {QMessageBox::Cancel, Answer::Cancel}};
  }
  return {{QMessageBox::Ok, Answer::Ok}};
}

}  // namespace

platform::Answer QtPrompt::ask(const platform::PromptRequest& request) {
  // Over the window that raised it. Held so, the box goes with that window, should the window go while it waits.
  QPointer<QMessageBox> box = new QMessageBox(iconOf(request.icon), toQString(request.caption),
                                              QString::fromStdString(platform::shownText(request)),
                                              QMessageBox::NoButton, raisingWindow(parent_));
  // Deletes the box on every way out. If its parent has already destroyed it, the pointer is null
  // and the delete does nothing.
  const auto done = qScopeGuard([&box] { delete box.data(); });
  const auto buttons = buttonsOf(request.buttons);
  QMessageBox::StandardButtons set;
  for (const auto& b : buttons) set |= b.button;
  box->setStandardButtons(set);
  box->setDefaultButton(buttons.front().button);
  keepCaptionWhole(*box);
  // From here on only the returned number is used, as the box itself may be gone.
  const int chosen = box->exec();
  for (const auto& b : buttons) {
    if (chosen == b.button) return b.answer;
  }
  // Closing the box answers as its escape button does: Cancel or No where there is one.
  return platform::escapeAnswer(request.buttons);
}

bool QtPrompt::askText(const platform::PromptRequest& request, AnsiString& value) {
  QPointer<QInputDialog> dialog = new QInputDialog(raisingWindow(parent_));
  const auto done = qScopeGuard([&dialog] { delete dialog.data(); });
  dialog->setWindowTitle(toQString(request.caption));
  dialog->setLabelText(toQString(request.text));
  dialog->setTextValue(toQString(value));
  keepCaptionWhole(*dialog);
  // The null check has to come after exec(), because the dialog can vanish while it waits. On
  // cancel the caller's value stays unchanged.
  const bool ok = dialog->exec() == QDialog::Accepted && dialog != nullptr;
  if (ok) value = toAnsi(dialog->textValue());
  return ok;
}

void QtPrompt::beep() { QApplication::beep(); }

void QtErrorBox::show(const platform::ErrorDetail& detail) {
  // The caption is the box's message, often a whole sentence: it goes into the
  // box whole, the short header names the window, the detail text follows.
  const bool headed = !detail.caption.empty();
  QPointer<QMessageBox> box =
      new QMessageBox(QMessageBox::Critical, toQString(detail.programId),
                      toQString(headed ? detail.caption : detail.text), QMessageBox::Ok, raisingWindow(parent_));
  const auto done = qScopeGuard([&box] { delete box.data(); });
  if (headed) box->setInformativeText(toQString(detail.text));
  // The four texts are filled in by one call, so a percent sign inside a file or function name is
  // not taken for a placeholder.
  const QString where = QStringLiteral("%1\n%2 (%3)\n%4")
                            .arg(toQString(detail.programId), toQString(detail.sourceFile),
                                 QString::number(detail.line), toQString(detail.function));
  // The location always closes the details, and stands alone when there are none.
  box->setDetailedText(detail.details.empty() ? where : toQString(detail.details) + QStringLiteral("\n") + where);
  keepCaptionWhole(*box);
  box->exec();
}

// A window already destroyed with its parent has left a null pointer here, which delete ignores.
QtDialogKit::~QtDialogKit() {
  for (auto& p : progress_) delete p.data();
}

void QtDialogKit::startProgress(bool extended, const RecDlgProgressEx& record) {
  // Clears the slot of this kind first, so a second start replaces the window instead of leaving
  // the old one open.
  stopProgress(extended);
  auto* dialog = new QProgressDialog(toQString(record.StepText), extended ? QObject::tr("Abbrechen") : QString(), 0,
                                     record.Steps > 0 ? record.Steps : 1, raisingWindow(parent_));
  dialog->setWindowTitle(toQString(record.Caption));
  keepCaptionWhole(*dialog);
  // Shows the window at once; by default Qt waits to see whether the work takes long.
  dialog->setMinimumDuration(0);
  // Reaching the last step must neither hide nor reset the window: it stays until stopProgress().
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  dialog->setWindowModality(Qt::WindowModal);
  if (!extended) dialog->setCancelButton(nullptr);
  if (extended) {
    // Copied because the handler outlives the record reference. The cancel is posted rather than
    // called, so the owner handles it when it reads its messages.
    const platform::WindowHandle owner = record.Owner;
    QObject::connect(dialog, &QProgressDialog::canceled, dialog,
                     [owner] { platform::postMessage(owner, platform::kWmUserProgressExCancel, 0, 1); });
  }
  dialog->setValue(0);
  dialog->show();
  progress_[extended ? 1 : 0] = dialog;
}

// A step reported with no window of that kind open is ignored.
void QtDialogKit::setProgress(bool extended, int step, const RecDlgProgressEx& record) {
  QProgressDialog* dialog = progress(extended);
  if (!dialog) return;
  // The total may change during the work; a count of zero keeps the old one.
  if (record.Steps > 0 && dialog->maximum() != record.Steps) dialog->setMaximum(record.Steps);
  // A step beyond the total is cut to it: 12 of 10 shows 10. For a modal dialog setValue() also
  // processes events, so the dialog is not touched after it.
  dialog->setValue(std::min(step, dialog->maximum()));
}

void QtDialogKit::stopProgress(bool extended) {
  if (QProgressDialog* dialog = progress(extended)) {
    dialog->hide();
    // Deletion waits for the event loop because the stop may come from one of the dialog's own
    // events; hiding it takes effect at once.
    dialog->deleteLater();
  }
  progress_[extended ? 1 : 0] = nullptr;
}

void QtDialogKit::showInfo(const RecDlgInfoEx& record) {
  AboutDialog dialog(record, platform::programModules(record.VersionPlaces), parent_);
  dialog.exec();
}

std::optional<AnsiString> QtDialogKit::chooseLanguage(const RecDlgDprache& record, const AnsiString& present) {
  LanguageDialog dialog(record, present, parent_);
  // No value means the user cancelled, as distinct from any language chosen.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.chosen();
}

// Qt stacks override cursors, so each true needs its own false before the normal cursor returns.
void QtBusyIndicator::setBusy(bool busy) {
  if (busy)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QGuiApplication::restoreOverrideCursor();
}

bool QtDocumentOpener::open(const std::string& target) {
  const QString text = QString::fromStdString(target);
  // Only a target containing "://" counts as a URL; anything else is opened as a local path. The
  // text is read as UTF-8, not Windows-1252.
  return QDesktopServices::openUrl(text.contains(QLatin1String("://")) ? QUrl(text) : QUrl::fromLocalFile(text));
}

}  // namespace qorforms
