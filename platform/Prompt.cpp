#include "Prompt.h"

#include <atomic>
#include <cstdio>

#include "Cp1252.h"

namespace platform {
namespace {

HeadlessPrompt& headless() {
  static HeadlessPrompt prompt;
  return prompt;
}

std::atomic<IUserPrompt*>& current() {
  static std::atomic<IUserPrompt*> prompt{nullptr};
  return prompt;
}

}  // namespace

Answer defaultAnswer(Buttons buttons) {
  switch (buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
      return Answer::Yes;
    case Buttons::RetryCancel:
      return Answer::Retry;
    case Buttons::Ok:
    case Buttons::OkCancel:
      break;
  }
  return Answer::Ok;
}

IUserPrompt& currentPrompt() {
  IUserPrompt* p = current().load();
  return p ? *p : headless();
}

IUserPrompt* setCurrentPrompt(IUserPrompt* prompt) { return current().exchange(prompt); }

Answer messageBox(const AnsiString& text, const AnsiString& caption, Buttons buttons, Icon icon) {
  return currentPrompt().ask(PromptRequest{text, caption, buttons, icon});
}

void beep() { currentPrompt().beep(); }

Answer HeadlessPrompt::ask(const PromptRequest& request) {
  std::fprintf(stderr, "[%s] %s\n", cp1252ToUtf8(request.caption).c_str(), cp1252ToUtf8(request.text).c_str());
  return defaultAnswer(request.buttons);
}

void ScriptedPrompt::push(Answer answer) {
  std::lock_guard lock(mutex_);
  script_.push_back(answer);
}

Answer ScriptedPrompt::ask(const PromptRequest& request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(request);
  if (script_.empty()) return defaultAnswer(request.buttons);
  Answer a = script_.front();
  script_.pop_front();
  return a;
}

std::vector<PromptRequest> ScriptedPrompt::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t ScriptedPrompt::count() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

void ScriptedPrompt::beep() {
  std::lock_guard lock(mutex_);
  ++beeps_;
}

std::size_t ScriptedPrompt::beeps() const {
  std::lock_guard lock(mutex_);
  return beeps_;
}

}  // namespace platform
