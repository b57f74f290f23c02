/*
 * Carries a call to the window's thread by sending the address of a callable as a message, which
 * windowProc() turns back into a call. The wrappers for prompt, error box and dialog kit pass
 * lambdas that refer to the caller's own variables. That works because run() waits for the answer,
 * so those variables outlive the work.
 */
#include "GuiThread.h"

#include <exception>

namespace platform {
namespace {

constexpr MessageId kRunWork = kWmUser;

}  // namespace

bool GuiThread::run(const std::function<void()>& work) {
  // A failure of the work belongs to the caller, not to the GUI thread's loop.
  std::exception_ptr failure;
  const std::function<void()> guarded = [&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
  };
  // Runs directly on the GUI thread; elsewhere the window's answer says the work ran.
  const bool ran = sendMessage(handle(), kRunWork, 0, reinterpret_cast<LParam>(&guarded)) == 1;
  // Rethrown here, the exception reaches the caller's thread with its own type, and the result of
  // the send is then not returned.
  if (failure) std::rethrow_exception(failure);
  return ran;
}

MessageResult GuiThread::windowProc(MessageId message, WParam, LParam lParam) {
  // The answer 0 means to run() that nothing ran, so 1 is returned after the call and not before.
  if (message != kRunWork || lParam == 0) return 0;
  (*reinterpret_cast<const std::function<void()>*>(lParam))();
  return 1;
}

Answer GuiThreadPrompt::ask(const PromptRequest& request) {
  // Set beforehand, so this answer stands when the work does not run.
  Answer answer = defaultAnswer(request.buttons);
  gui_.run([&] { answer = prompt_.ask(request); });
  return answer;
}

bool GuiThreadPrompt::askText(const PromptRequest& request, AnsiString& value) {
  bool confirmed = false;
  gui_.run([&] { confirmed = prompt_.askText(request, value); });
  return confirmed;
}

void GuiThreadPrompt::beep() {
  gui_.run([&] { prompt_.beep(); });
}

void GuiThreadErrorBox::show(const ErrorDetail& detail) {
  gui_.run([&] { box_.show(detail); });
}

void GuiThreadDialogKit::startProgress(bool extended, const RecDlgProgressEx& record) {
  gui_.run([&] { kit_.startProgress(extended, record); });
}

void GuiThreadDialogKit::setProgress(bool extended, int step, const RecDlgProgressEx& record) {
  gui_.run([&] { kit_.setProgress(extended, step, record); });
}

void GuiThreadDialogKit::stopProgress(bool extended) {
  gui_.run([&] { kit_.stopProgress(extended); });
}

void GuiThreadDialogKit::showInfo(const RecDlgInfoEx& record) {
  gui_.run([&] { kit_.showInfo(record); });
}

std::optional<AnsiString> GuiThreadDialogKit::chooseLanguage(const RecDlgDprache& record, const AnsiString& present) {
  std::optional<AnsiString> chosen;
  gui_.run([&] { chosen = kit_.chooseLanguage(record, present); });
  return chosen;
}

}  // namespace platform
