#pragma once
// The program's start and run: the data module, then the main window (which
// reads the settings, connects to ETS2 and hides itself), then the message
// loop until the main window closes. The loop serves ETS2's commands, the
// link's messages and the program's timers; no window is shown.
#include <cstdint>
#include <memory>
#include <optional>

#include "AnsiString.h"
#include "Ets2CdiOptions.h"
#include "TTimer.h"

class TDM;
class TFormMain;
class TerminationWatch;
class ScaledClock;
class OpenDevices;

namespace qoredit {
class MainActions;
}

class QorEditProgram {
 public:
  // timeFactor > 1 runs the program's timers that many times faster.
  QorEditProgram(AnsiString moduleName, int timeFactor = 1, AnsiString exeName = {},
                 etsbridge::Ets2CdiOptions linkOptions = etsbridge::Ets2CdiOptions());
  ~QorEditProgram();

  // Runs the message loop until the main window closes; the program's exit code.
  int Run();
  // From now on a termination request (SIGTERM, SIGINT, SIGHUP) goes to the
  // main window (TFormMain::RequestTermination): an open editor ends with
  // save as when the user closes the window, and the program waits hidden;
  // with no editor open the program ends. CloseOnTerminateSignal watches the
  // signals from now on; TakeTerminationRequests takes those of a watch that
  // began before the program, with a request that came meanwhile.
  void CloseOnTerminateSignal();
  void TakeTerminationRequests(TerminationWatch& watch);
  // Whether the program reached ETS2 at its start.
  bool Ets2Reached() const;
  // Whether it ended because ETS2, reached, never found it (TFormMain::Ets2Silent).
  bool Ets2Silent() const;
  // One turn of the loop for a loop of another kind (a GUI toolkit's): the
  // messages, then the timers that are due; answers the real ms until the
  // next timer is due (none: no timer runs). An exception that escapes a
  // message or a timer is shown (TFormMain::RunGuarded) and the turn goes on.
  std::optional<std::int64_t> Turn();
  bool Ended() const;

  TDM& DataModule() { return *dm_; }
  TFormMain& MainWindow() { return *main_; }
  OpenDevices& Devices() { return *devices_; }
  // The actions served by the roads and dialogs on the current device.
  qoredit::MainActions& Actions() { return *actions_; }
  // The program's timers, on its (scaled) clock.
  TTimerList& Timers() { return timers_; }

 private:
  std::unique_ptr<ScaledClock> clock_;
  TTimerList timers_;
  std::unique_ptr<TDM> dm_;
  std::unique_ptr<TFormMain> main_;
  std::unique_ptr<OpenDevices> devices_;
  std::unique_ptr<qoredit::MainActions> actions_;
  std::unique_ptr<TerminationWatch> terminateWatch_;
};
