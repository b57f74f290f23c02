/*
 * Builds the text of a failed check, shows it and throws it, and counts the error boxes that pass
 * through the current prompt.
 */
#include "CompilerError.h"

#include "E_ErrorStr.h"
#include "Prompt.h"

namespace qorcomp {

AnsiString errorText(const AnsiString& firstLine, const char* unit, int line) {
  return firstLine + "\nFile: " + unit + "\nLine: " + IntToStr(line) + "\n";
}

void reportError(const AnsiString& caption, const AnsiString& firstLine, const char* unit, int line) {
  const AnsiString text = errorText(firstLine, unit, line);
  showError(caption, text);
  // Thrown after the box has been answered; the same string serves both.
  throw E_ErrorStr(text);
}

void showError(const AnsiString& caption, const AnsiString& text) {
  platform::messageBox(text, caption + "-Error", platform::Buttons::Ok, platform::Icon::Error);
}

}  // namespace qorcomp

namespace qorcomp {

// Takes the place of the current prompt and remembers it; the destructor puts it back, so nested
// watches must end in reverse order.
ErrorBoxWatch::ErrorBoxWatch() : previous_(platform::setCurrentPrompt(this)) {}

ErrorBoxWatch::~ErrorBoxWatch() { platform::setCurrentPrompt(previous_); }

platform::Answer ErrorBoxWatch::ask(const platform::PromptRequest& request) {
  if (request.icon == platform::Icon::Error) ++errorBoxes_;
  return previous_ ? previous_->ask(request) : headless_.ask(request);
}

}  // namespace qorcomp
