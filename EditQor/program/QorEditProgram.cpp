/*
 * Builds the program's parts, drives their messages and timers, and takes them down again. Later
 * parts hold references to earlier ones, so construction runs from the clock to the actions and
 * destruction goes the other way. Run alternates Turn, which handles waiting messages and due
 * timers, with a wait on the queue, until the main window is closed.
 */
#include "QorEditProgram.h"

#include <optional>

#include "MainActions.h"
#include "MessageQueue.h"
#include "OpenDevices.h"
#include "SaveFolder.h"
#include "ScaledClock.h"
#include "TDM.h"
#include "TFormMain.h"
#include "TerminationWatch.h"
#include "Trace.h"

QorEditProgram::QorEditProgram(AnsiString moduleName, int timeFactor, AnsiString exeName,
                               etsbridge::Ets2CdiOptions linkOptions)
    : clock_(std::make_unique<ScaledClock>(timeFactor)), timers_(*clock_) {
  QOR_TRACE("QorEditProgram::QorEditProgram");
  dm_ = std::make_unique<TDM>(timers_, std::move(exeName));
  DM = dm_.get();
  // Before the program writes anything of its own.
  qoredit::removeStaleSaveFiles(dm_->Places.ownFolder, dm_->IniFile);
  main_ = std::make_unique<TFormMain>(*dm_, timers_, std::move(moduleName), std::move(linkOptions));
  FormMain = main_.get();
  devices_ = std::make_unique<OpenDevices>(*main_, *dm_);
  main_->SetRoads(devices_.get());
  actions_ = std::make_unique<qoredit::MainActions>(*main_, *dm_, *devices_);
  // Ends a wait in Run, so that the loop tests Closed() again.
  main_->OnClosed = [] { platform::MessageQueue::current().wake(); };
}

void QorEditProgram::CloseOnTerminateSignal() {
  if (terminateWatch_) return;
  terminateWatch_ = std::make_unique<TerminationWatch>();
  TakeTerminationRequests(*terminateWatch_);
}

void QorEditProgram::TakeTerminationRequests(TerminationWatch& watch) {
  watch.PostTo(main_->handle(), main_->TerminationMessage());
}

bool QorEditProgram::Ets2Reached() const { return main_->Ets2Reached(); }

bool QorEditProgram::Ets2Silent() const { return main_->Ets2Silent(); }

QorEditProgram::~QorEditProgram() {
  // The watch posts to the main window's handle, so it goes while that window exists.
  terminateWatch_.reset();
  actions_.reset();
  // The devices go first: they write through the main window's link.
  main_->SetRoads(nullptr);
  devices_.reset();
  FormMain = nullptr;
  main_.reset();
  DM = nullptr;
  dm_.reset();
}

std::optional<std::int64_t> QorEditProgram::Turn() {
  // What a message or a timer throws is shown after the auto-save copy is
  // written; the loop goes on with the work still waiting.
  main_->RunGuarded([] { platform::MessageQueue::current().processMessages(); });
  // A message may have closed the window; no timer fires after that.
  if (main_->Closed()) return std::nullopt;
  main_->RunGuarded([this] { timers_.FireDue(); });
  if (main_->Closed()) return std::nullopt;
  // The timers count in the scaled clock's time, while the caller waits in real milliseconds. An
  // empty result means closed or no timer pending; Closed() tells which.
  if (auto due = timers_.DueInMs()) return clock_->realMs(*due);
  return std::nullopt;
}

bool QorEditProgram::Ended() const { return main_->Closed(); }

int QorEditProgram::Run() {
  QOR_TRACE("QorEditProgram::Run");
  auto& queue = platform::MessageQueue::current();
  while (!main_->Closed()) {
    const std::optional<std::int64_t> due = Turn();
    if (main_->Closed()) break;
    std::optional<std::int64_t> deadline;
    // Turn gives a span from now, the queue takes a point in time; without a pending timer no
    // deadline is set.
    if (due) deadline = platform::currentClock().nowMs() + *due;
    queue.waitForWork(deadline);
  }
  return 0;
}
