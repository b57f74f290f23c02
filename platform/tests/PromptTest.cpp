#include <gtest/gtest.h>

#include "ErrorBox.h"
#include "Prompt.h"

using namespace platform;

TEST(Prompt, ScriptedPromptAnswersInOrderThenFirstButtonAndRecords) {
  ScriptedPrompt script{Answer::No};
  PromptScope scope(script);
  EXPECT_EQ(messageBox("Fortfahren?", "Best\xE4tigen", Buttons::YesNo), Answer::No);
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
