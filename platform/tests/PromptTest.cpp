#include <gtest/gtest.h>

#include <optional>

#include "ErrorBox.h"
#include "MessageQueue.h"
#include "Prompt.h"

using namespace platform;

TEST(Prompt, ScriptedPromptAnswersInOrderThenFirstButtonAndRecords) {
  ScriptedPrompt script{Answer::No};
  PromptScope scope(script);
  EXPECT_EQ(messageBox("Fortfahren?", "Best\xE4tigen", Buttons::YesNo), Answer::No);
  // The script held one answer and the first box took it, so this one gets the first button of
  // YesNo.
  EXPECT_EQ(messageBox("Again?", "Q", Buttons::YesNo), Answer::Yes);
  EXPECT_EQ(messageBox("Info", "I"), Answer::Ok);
  auto asked = script.requests();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].text, "Fortfahren?");
  EXPECT_EQ(asked[0].caption, "Best\xE4tigen");
  EXPECT_EQ(asked[0].buttons, Buttons::YesNo);
}

TEST(Prompt, ScopeRestoresThePreviousPrompt) {
  ScriptedPrompt outer;
  PromptScope a(outer);
  {
    ScriptedPrompt inner;
    PromptScope b(inner);
    messageBox("x", "y");
    EXPECT_EQ(inner.count(), 1u);
  }
  messageBox("x", "y");
  EXPECT_EQ(outer.count(), 1u);
}

TEST(Prompt, RecordingErrorBoxKeepsDetails) {
  RecordingErrorBox box;
  ErrorBoxScope scope(box);
  showDetailError({"QOR", "QorSystem.cpp", 12, "TQorSystem::Write", "Error loading ETS-Parameter"});
  ASSERT_EQ(box.count(), 1u);
  EXPECT_EQ(box.shown()[0].line, 12);
  EXPECT_EQ(box.shown()[0].text, "Error loading ETS-Parameter");
}

// Once the program ends nobody is asked: each box answers as its Escape does
// and the input box is cancelled, none shown, also while an end runs (ETS2's
// stop during an edit's end, whose steps go on); the end of the work alone
// (an edit's end) asks as before.
TEST(Prompt, OnceTheProgramEndsABoxAnswersAsItsEscapeWithoutShowing) {
  const MessageQueue::EndScope endScope(MessageQueue::current());
  ScriptedPrompt script;
  PromptScope scope(script);
  RecordingErrorBox errors;
  ErrorBoxScope errorScope(errors);
  // For YesNo the empty script would answer Yes but Escape answers No, so that row alone shows the
  // prompt was passed over; for Ok both agree and only the count of zero tells.
  const struct {
    Buttons buttons;
    Answer escape;
  } rows[] = {{Buttons::Ok, Answer::Ok},
              {Buttons::OkCancel, Answer::Cancel},
              {Buttons::YesNo, Answer::No},
              {Buttons::YesNoCancel, Answer::Cancel},
              {Buttons::RetryCancel, Answer::Cancel}};
  for (const bool whileAnEndRuns : {false, true}) {
    SCOPED_TRACE(whileAnEndRuns ? "while an end runs" : "at rest");
    std::optional<MessageQueue::EndRuns> runs;
    if (whileAnEndRuns) runs.emplace(MessageQueue::current());
    MessageQueue::current().askEnd(EndAsked::Program);
    for (const auto& row : rows) {
      EXPECT_EQ(messageBox("Fortfahren?", "Frage", row.buttons), row.escape);
      EXPECT_EQ(messageBoxUtf8("Fortfahren?", "Fortfahren?", "Frage", row.buttons), row.escape);
      EXPECT_EQ(escapeAnswer(row.buttons), row.escape);
    }
    AnsiString value = "244_ID";
    EXPECT_FALSE(inputQuery("Devicetype", "Set module name", value));
    EXPECT_EQ(value, "244_ID");
    showDetailError({"QOR", "QorSystem.cpp", 12, "TQorSystem::Write", "Error loading ETS-Parameter"});
    EXPECT_EQ(script.count(), 0u);
    EXPECT_EQ(errors.count(), 0u);
    // The running end is closed before the request is forgotten, so the next round starts at rest.
    runs.reset();
    MessageQueue::current().forgetEnd();
  }

  MessageQueue::current().askEnd(EndAsked::Work);
  // Yes is the empty script's first button where Escape would give No, so the box was really
  // asked.
  EXPECT_EQ(messageBox("Fortfahren?", "Frage", Buttons::YesNo), Answer::Yes);
  showDetailError({"QOR", "QorSystem.cpp", 12, "TQorSystem::Write", "Error loading ETS-Parameter"});
  EXPECT_EQ(script.count(), 1u);
  EXPECT_EQ(errors.count(), 1u);
}
