#pragma once
// User prompts: message boxes with OK, Yes/No and the like. The GUI asks a
// person; the command line and the tests answer without one. One process-wide
// prompt serves all code; tests put a ScriptedPrompt in place with PromptScope.
// Once the program ends (the asking thread asked to end with
// EndAsked::Program) nobody is asked: a box answers as its Escape does and an
// input box is cancelled, without showing.
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "AnsiString.h"

namespace platform {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Information, Warning, Error, Question };
enum class Answer { Ok, Cancel, Yes, No, Retry };

struct PromptRequest {
  AnsiString text;
  AnsiString caption;
  Buttons buttons = Buttons::Ok;
  Icon icon = Icon::None;
  // The text as the box shows it, in UTF-8, where it names what Windows-1252
  // cannot hold (a name as the file system holds it); empty: text converted.
  std::string utf8Text = {};
};

// The text the box shows, in UTF-8.
std::string shownText(const PromptRequest& request);

// The answer a box gives when nobody is there to choose: its first button.
Answer defaultAnswer(Buttons buttons);
// The answer of a box closed as its Escape closes it: Cancel, else No, else its one button.
Answer escapeAnswer(Buttons buttons);

class IUserPrompt {
 public:
  virtual ~IUserPrompt() = default;
  virtual Answer ask(const PromptRequest& request) = 0;
  // The warning sound of a control whose value leaves its range; silent unless a person is there.
  virtual void beep() {}
  // The input box: asks for a text, showing value; true with the text
  // confirmed, false when cancelled (value then stays as it was).
  virtual bool askText(const PromptRequest& request, AnsiString& value) {
    (void)request;
    (void)value;
    return false;
  }
};

// Shows a message box through the current prompt and answers the button chosen.
Answer messageBox(const AnsiString& text, const AnsiString& caption, Buttons buttons = Buttons::Ok,
                  Icon icon = Icon::None);

// A box whose text names what Windows-1252 cannot hold: text as the program
// holds it, utf8Text as the box shows it.
Answer messageBoxUtf8(const AnsiString& text, const std::string& utf8Text, const AnsiString& caption,
                      Buttons buttons = Buttons::Ok, Icon icon = Icon::None);

// The input box of the current prompt (caption, prompt, the value shown);
// true when the user confirmed, with the text in value.
bool inputQuery(const AnsiString& caption, const AnsiString& prompt, AnsiString& value);

// Sounds the warning beep through the current prompt.
void beep();
IUserPrompt& currentPrompt();
// Replaces the current prompt (null restores the headless one); answers the previous one.
IUserPrompt* setCurrentPrompt(IUserPrompt* prompt);

// Without a person: writes the box to stderr (as UTF-8) and answers its first button.
// An input box reads one line from stdin (cancelled at its end).
class HeadlessPrompt : public IUserPrompt {
 public:
  Answer ask(const PromptRequest& request) override;
  bool askText(const PromptRequest& request, AnsiString& value) override;
};

// Answers from a script of answers in order, then with each box's first
// button; records every request so tests can check what was asked.
class ScriptedPrompt : public IUserPrompt {
 public:
  ScriptedPrompt() = default;
  explicit ScriptedPrompt(std::initializer_list<Answer> answers) : script_(answers) {}
  void push(Answer answer);
  Answer ask(const PromptRequest& request) override;
  // Input boxes take these texts in order, then are cancelled; they are recorded as requests too.
  void pushText(AnsiString text);
  bool askText(const PromptRequest& request, AnsiString& value) override;
  std::vector<PromptRequest> requests() const;
  std::size_t count() const;
  // Records the beep; beeps() counts them.
  void beep() override;
  std::size_t beeps() const;

 private:
  mutable std::mutex mutex_;
  std::deque<Answer> script_;
  std::deque<AnsiString> texts_;
  std::vector<PromptRequest> requests_;
  std::size_t beeps_ = 0;
};

// Puts a prompt in place for the lifetime of the scope.
class PromptScope {
 public:
  explicit PromptScope(IUserPrompt& prompt) : previous_(setCurrentPrompt(&prompt)) {}
  ~PromptScope() { setCurrentPrompt(previous_); }
  PromptScope(const PromptScope&) = delete;
  PromptScope& operator=(const PromptScope&) = delete;

 private:
  IUserPrompt* previous_;
};

}  // namespace platform
