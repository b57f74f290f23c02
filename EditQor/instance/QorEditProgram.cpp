/*
 * Puts the program's parts together, runs its message loop and takes the parts down in reverse
 * order. The globals DM and FormMain point at objects owned here and are cleared before those are
 * destroyed.
 */
#include "QorEditProgram.h"

#include <optional>

#include "MessageQueue.h"
#include "OpenDevices.h"
#include "ScaledClock.h"
#include "TDM.h"
#include "TFormMain.h"
#include "Trace.h"

QorEditProgram::QorEditProgram(AnsiString moduleName, int timeFactor, AnsiString exeName,
                               etsbridge::Ets2CdiOptions linkOptions)
    : clock_(std::make_unique<ScaledClock>(timeFactor)), timers_(*clock_) {
  QOR_TRACE("QorEditProgram::QorEditProgram");
  dm_ = std::make_unique<TDM>(timers_, std::move(exeName));
  DM = dm_.get();
  main_ = std::make_unique<TFormMain>(*dm_, timers_, std::move(moduleName), std::move(linkOptions));
  FormMain = main_.get();
  devices_ = std::make_unique<OpenDevices>(*main_, *dm_);
  main_->SetRoads(devices_.get());
  // Run() may be waiting without a deadline; the wake lets it see that the window has closed.
  main_->OnClosed = [] { platform::MessageQueue::current().wake(); };
}

QorEditProgram::~QorEditProgram() {
  // The devices go first: they write through the main window's link.
  main_->SetRoads(nullptr);
  devices_.reset();
  FormMain = nullptr;
  main_.reset();
  DM = nullptr;
  dm_.reset();
}

int QorEditProgram::Run() {
  QOR_TRACE("QorEditProgram::Run");
  auto& queue = platform::MessageQueue::current();
  while (!main_->Closed()) {
    queue.processMessages();
    // Messages and timers can both close the window, so each is followed by a check before the
    // loop could wait again.
    if (main_->Closed()) break;
    timers_.FireDue();
    if (main_->Closed()) break;
    std::optional<std::int64_t> deadline;
    // Timers run on the scaled clock but the queue waits in real time, hence the conversion. With
    // no timer due the deadline stays empty.
    if (auto due = timers_.DueInMs()) deadline = platform::currentClock().nowMs() + clock_->realMs(*due);
    queue.waitForWork(deadline);
  }
  return 0;
}
