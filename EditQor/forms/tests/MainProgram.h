#pragma once
// The program's main window over the real core, without ETS2, its settings in a folder of the test's: what the
// main window's tests drive.
#include <QString>

#include "Clock.h"
#include "MainActions.h"
#include "MainWindow.h"
#include "OpenDevices.h"
#include "QtText.h"
#include "TDM.h"
#include "TFormMain.h"
#include "TTimer.h"

namespace qorforms::test {

struct MainProgram {
  explicit MainProgram(const QString& folder)
      : dm(timers, qorforms::toAnsi(folder + "/qoredit")),
        main(dm, timers, "244_ID", etsbridge::Ets2CdiOptions::withoutEts2()),
        devices(main, dm),
        actions(main, dm, devices),
        window(dm, main) {}
  platform::ManualClock clock;
  TTimerList timers{clock};
  TDM dm;
  TFormMain main;
  OpenDevices devices;
  qoredit::MainActions actions;
  MainWindow window;
};

}  // namespace qorforms::test
