/*
 * Routes message boxes, input boxes and beeps to one process-wide prompt, held as an atomic
 * pointer in which null stands for the headless prompt. The box functions first ask the calling
 * thread's message queue whether the program is ending; if so they answer as a closed box would,
 * and no prompt sees the request. Otherwise they pack the arguments into a PromptRequest and pass
 * it to the prompt in place. The headless prompt works on stderr and stdin, while the scripted one
 * takes its answers from queues under its mutex and records what it was asked.
 */
#include "Prompt.h"

#include <atomic>
#include <cstdio>

#include "Cp1252.h"
#include "MessageQueue.h"

namespace platform {
namespace {

bool programEnds() { return MessageQueue::current().programEndAsked(); }

// Built on first use, so it is there however early a prompt is wanted.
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

Answer escapeAnswer(Buttons buttons) {
  switch (buttons) {
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel:
      return Answer::Cancel;
    case Buttons::YesNo:
      return Answer::No;
    case Buttons::Ok:
      break;
  }
  return Answer::Ok;
}

// Loads the pointer once, so a swap between the test and the use cannot yield null. The pointer
// does not own the prompt, which must outlive the calls made through it.
IUserPrompt& currentPrompt() {
  IUserPrompt* p = current().load();
  return p ? *p : headless();
}

// Swaps in one atomic step. A null answer means the headless prompt was in place, and passing that
// null back restores it.
IUserPrompt* setCurrentPrompt(IUserPrompt* prompt) { return current().exchange(prompt); }

std::string shownText(const PromptRequest& request) {
  return request.utf8Text.empty() ? cp1252ToUtf8(request.text) : request.utf8Text;
}

Answer messageBox(const AnsiString& text, const AnsiString& caption, Buttons buttons, Icon icon) {
  if (programEnds()) return escapeAnswer(buttons);
  return currentPrompt().ask(PromptRequest{text, caption, buttons, icon});
}

Answer messageBoxUtf8(const AnsiString& text, const std::string& utf8Text, const AnsiString& caption, Buttons buttons,
                      Icon icon) {
  if (programEnds()) return escapeAnswer(buttons);
  return currentPrompt().ask(PromptRequest{text, caption, buttons, icon, utf8Text});
}

void beep() { currentPrompt().beep(); }

bool inputQuery(const AnsiString& caption, const AnsiString& prompt, AnsiString& value) {
  if (programEnds()) return false;
  return currentPrompt().askText(PromptRequest{prompt, caption, Buttons::OkCancel, Icon::None}, value);
}

Answer HeadlessPrompt::ask(const PromptRequest& request) {
  std::fprintf(stderr, "[%s] %s\n", cp1252ToUtf8(request.caption).c_str(), shownText(request).c_str());
  return defaultAnswer(request.buttons);
}

bool HeadlessPrompt::askText(const PromptRequest& request, AnsiString& value) {
  std::fprintf(stderr, "[%s] %s ", cp1252ToUtf8(request.caption).c_str(), cp1252ToUtf8(request.text).c_str());
  std::string line;
  for (int c = std::getc(stdin); c != EOF && c != '\n'; c = std::getc(stdin)) line.push_back(static_cast<char>(c));
  // An empty line ended by Enter is a confirmed empty text; end of input with nothing read is a
  // cancel. Characters cut off by the end of input still count as confirmed.
  if (line.empty() && std::feof(stdin)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  value = utf8ToCp1252(line);
  return true;
}

void ScriptedPrompt::pushText(AnsiString text) {
  std::lock_guard lock(mutex_);
  texts_.push_back(std::move(text));
}

bool ScriptedPrompt::askText(const PromptRequest& request, AnsiString& value) {
  std::lock_guard lock(mutex_);
  // Recorded before the texts are looked at, so a cancelled input box is in the list too.
  requests_.push_back(request);
  if (texts_.empty()) return false;
  value = texts_.front();
  texts_.pop_front();
  return true;
}

void ScriptedPrompt::push(Answer answer) {
  std::lock_guard lock(mutex_);
  script_.push_back(answer);
}

// With a script of No alone, two YesNo boxes answer No and then Yes, the default for those
// buttons.
Answer ScriptedPrompt::ask(const PromptRequest& request) {
  std::lock_guard lock(mutex_);
  requests_.push_back(request);
  if (script_.empty()) return defaultAnswer(request.buttons);
  Answer a = script_.front();
  script_.pop_front();
  return a;
}

// Answers a copy made under the lock, so the caller can walk it while other threads go on asking.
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
