#pragma once
// What the tests of the main window start from: a private folder whose
// "qoredit" is the executable the data module takes its paths from, scripted
// prompts, a manual clock with its timers, and the data module.
#include "Clock.h"
#include "Prompt.h"
#include "StandInFixture.h"
#include "TDM.h"
#include "TTimer.h"

struct ProgramGround {
  ets2sim::test::TempDir dir;
  platform::ScriptedPrompt prompt;
  platform::PromptScope promptScope{prompt};
  platform::ManualClock clock;
  TTimerList timers{clock};
  TDM dm{timers, dir.path() + "/qoredit"};
};
