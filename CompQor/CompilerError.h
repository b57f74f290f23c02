#pragma once
// The compiler's error report: a failed check shows the application's error
// box with its text and throws E_ErrorStr with the same text, so the compile
// sequence knows the user has been told.
#include "AnsiString.h"

namespace qorcomp {

// firstLine, then "File: " + unit and "Line: " + line, each line ending in LF.
AnsiString errorText(const AnsiString& firstLine, const char* unit, int line);

// Shows the box (caption + "-Error") and throws E_ErrorStr.
[[noreturn]] void reportError(const AnsiString& caption, const AnsiString& firstLine, const char* unit, int line);

// Shows the box for a failure that no check has reported yet.
void showError(const AnsiString& caption, const AnsiString& text);

}  // namespace qorcomp

#include <atomic>

#include "Prompt.h"

namespace qorcomp {

// Counts the error boxes shown while it is in place, so that a failure
// already reported is not reported twice. Every box goes on to the prompt
// that was in place before.
class ErrorBoxWatch : public platform::IUserPrompt {
 public:
  ErrorBoxWatch();
  ~ErrorBoxWatch() override;
  ErrorBoxWatch(const ErrorBoxWatch&) = delete;
  ErrorBoxWatch& operator=(const ErrorBoxWatch&) = delete;

  platform::Answer ask(const platform::PromptRequest& request) override;
  void beep() override { (previous_ ? *previous_ : static_cast<platform::IUserPrompt&>(headless_)).beep(); }
  int errorBoxes() const { return errorBoxes_; }

 private:
  platform::IUserPrompt* previous_;  // null: the headless prompt
  platform::HeadlessPrompt headless_;
  std::atomic<int> errorBoxes_{0};
};

}  // namespace qorcomp
