/*
 * Serves the link's window: windowProc sorts each message into link messages, WM_COPYDATA blocks,
 * the server-gone notice and flush tokens. Link messages update the link's state first and then
 * reach the program through Log and Notify. A WM_COPYDATA block goes to DispatchCdiCommand, which
 * keeps it as a reply or queues a job on the thread for its command kind. The created_ and
 * stopping_ flags gate all of this, so messages outside that span are answered with 0.
 */
#include "TFormEts2Cdi.h"

#include <cinttypes>
#include <cstdio>
#include <exception>

#include "CdiCommand.h"
#include "Clock.h"
#include "CommandThread.h"
#include "Prompt.h"
#include "TEts2Cdi.h"
#include "TEts2CdiWmUser.h"

using etsbridge::CdiCommands;
using etsbridge::CommandRule;

TFormEts2Cdi::TFormEts2Cdi(TEts2Cdi& link)
    : link_(link),
      flushMessage_(RegisterWindowMessage("TEts2Cdi flush")),
      serverGoneMessage_(RegisterWindowMessage("TEts2Cdi server gone")) {
  FormCreate();
}

TFormEts2Cdi::~TFormEts2Cdi() { EndCommandThreads(); }

void TFormEts2Cdi::FormCreate() {
  // Set before created_, because RunTime on another thread reads the start time as soon as it sees
  // the flag.
  createdAtMs_ = platform::currentClock().nowMs();
  created_ = true;
}

void TFormEts2Cdi::Stop() {
  // Stored before the flag is raised, so whoever sees stopping_ finds the frozen time. A second
  // Stop keeps the first value.
  stoppedRunTime_ = RunTime();
  stopping_ = true;
}

void TFormEts2Cdi::StopTakingCommands() {
  // A slot stays null until the first command of its kind arrives.
  for (auto& thread : threads_)
    if (thread) thread->stopTaking();
}

void TFormEts2Cdi::EndCommandThreads() {
  for (auto& thread : threads_) thread.reset();
}

int TFormEts2Cdi::RunTime() const {
  if (stopping_) return stoppedRunTime_;
  if (!created_) return -1;
  const std::int64_t elapsed = platform::currentClock().nowMs() - createdAtMs_;
  // 2500 ms gives 2 - 1 = 1 and 999 ms gives 0 - 1 = -1. A clock set back before the start also
  // gives -1.
  return elapsed < 0 ? -1 : static_cast<int>(elapsed / 1000 - 1);
}

TFormEts2Cdi::PanelTexts TFormEts2Cdi::UpdateAnzeige() const {
  if (!Serving()) return {};
  return {IntToStr(static_cast<std::uint32_t>(RunTime())), link_.GetModulName(), IntToStr(link_.GethWndServer()),
          IntToStr(link_.GethWndClient())};
}

namespace {

// A slot of the program failed while the status window served it: the
// failure is shown, and never leaves the window procedure.
void reportSlotFailure() {
  try {
    // Rethrows the exception being handled, so this may be called only from within a catch block;
    // elsewhere it would end the program.
    throw;
  } catch (const std::exception& e) {
    platform::messageBox(e.what(), "etsbridge-Error", platform::Buttons::Ok, platform::Icon::Error);
  } catch (...) {
    platform::messageBox("Unbekannter Fehler in einer Meldung an das Programm", "etsbridge-Error",
                         platform::Buttons::Ok, platform::Icon::Error);
  }
}

}  // namespace

void TFormEts2Cdi::Log(const AnsiString& text) {
  if (!link_.OnCdiLog) return;
  // The slot's signature demands these two; what it writes to them is dropped.
  bool flag = false;
  int result = 0;
  try {
    link_.OnCdiLog(flag, result, RunTime(), text.c_str());
  } catch (...) {
    reportSlotFailure();
  }
}

void TFormEts2Cdi::Notify(const std::function<void(bool&, int&, int)>& slot) {
  if (!slot) return;
  bool flag = false;
  int result = 0;
  try {
    slot(flag, result, RunTime());
  } catch (...) {
    reportSlotFailure();
  }
}

LRESULT TFormEts2Cdi::windowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (stopping_ || !created_) return 0;
  const TEts2CdiWmUser& wm = *link_.wmUser_;
  if (wm.IsLinkMessage(message)) {
    const AnsiString logLine = TEts2Cdi::MakeTimeString() + ": rx" + wm.MessageName(message);
    if (message == wm.FindMessage()) {
      // The server is recorded before the slot runs, so the slot can already use it.
      link_.SetServer(wParam);
      Log(logLine);
      Notify(link_.OnWmUserFind);
      return static_cast<LRESULT>(FindHandshake(lParam));
    }
    switch (message) {
      case TEts2CdiWmUser::WM_USER_CL_STOP: {
        const HWND client = link_.hWndClient_;
        // Only the low 16 bits of the handle are compared: client 0x12345 matches wParam 0x2345.
        if (client == 0 || wParam != (client & 0xFFFF)) return 0;
        const HWND server = link_.hWndServer_;
        if (server != 0) PostMessage(server, TEts2CdiWmUser::WM_USER_CL_STOP, client, 1);
        // Cleared after the forward, which still needs the handle; a repeated stop then returns 0
        // above.
        link_.hWndClient_ = 0;
        closed_ = true;
        visible_ = false;
        return 1;
      }
      case TEts2CdiWmUser::WM_USER_SV_STOP:
        link_.SetServer(wParam);
        Log(logLine);
        Notify(link_.OnWmUserSvStop);
        return 1;
      case TEts2CdiWmUser::WM_USER_SV_ASKALIVE:
        link_.SetServer(wParam);
        // Only the log line depends on lParam; the slot is told either way.
        if (lParam == 0) Log(logLine);
        Notify(link_.OnWmUserSvAskAlive);
        return 1;
      case TEts2CdiWmUser::WM_USER_SV_ACK: {
        link_.SetServer(wParam);
        const auto code = static_cast<std::uint16_t>(lParam & 0xFFFF);
        // A zero code is stored as 0xFFFF, so lParam 0x10000, whose low word is 0, records 0xFFFF.
        link_.SetAcknowledged(code != 0 ? code : 0xFFFF);
        Log(logLine);
        Notify(link_.OnWmUserSvAck);
        return 1;
      }
      default:  // WM_USER_CL_RETURN is ETS2's to receive, not ours
        return 0;
    }
  }
  if (message == WM_COPYDATA) {
    // The sender gets 1 whether or not the block was accepted.
    DispatchCdiCommand(wParam, lParam);
    return 1;
  }
  if (message == serverGoneMessage_) {
    Log(TEts2Cdi::MakeTimeString() + ": ETS2 gone");
    Notify(link_.onServerGone);
    return 0;
  }
  if (message == flushMessage_) {
    // The token only moves forward: 5 followed by 3 leaves 5.
    if (wParam > flushed_) flushed_ = wParam;
    link_.WakeWaiters();
  }
  return 0;
}

int TFormEts2Cdi::DispatchCdiCommand(WPARAM wParam, LPARAM lParam) {
  // Done before the block is looked at, so even a message without one updates the server.
  link_.SetServer(wParam);
  if (lParam == 0) return 0;
  const auto& block = *reinterpret_cast<const platform::CopyData*>(lParam);
  char line[160];
  std::snprintf(line, sizeof(line), ": rxWM_COPYDATA(dwData=%" PRIuPTR " cbData=%" PRIu32 " lpData=%" PRIdPTR ")",
                block.tag, block.size, reinterpret_cast<std::intptr_t>(block.data));
  Log(TEts2Cdi::MakeTimeString() + line);
  // An empty block may have a null pointer; it goes on as an empty span.
  if (block.size > 0 && !block.data) return 0;

  const CommandRule* rule = CdiCommands::Find(block.tag);
  if (!rule) {
    // A reply to the link's request; commands never end a request's wait.
    link_.KeepReply(block);
    return 1;
  }
  if (!CdiCommands::SizeAccepted(*rule, block.size)) {
    Log(CdiCommands::SizeRejectText(*rule));
    return 0;
  }
  // A view of the sender's memory, which WM_COPYDATA guarantees only while the message is handled.
  // A queued job must not hold on to it.
  const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(block.data), block.size);
  auto job = CdiCommands::MakeJob(link_, extended_, *rule, bytes, RunTime());
  // Without a job the command still counts as accepted, and no thread is started for it.
  if (!job) return 1;
  // One thread per kind, made on first use: commands of one kind queue up, different kinds can
  // overlap. The index is unchecked, so kind must stay below kCommandKinds.
  auto& thread = threads_[static_cast<std::size_t>(rule->kind)];
  if (!thread) thread = std::make_unique<etsbridge::CommandThread>();
  thread->enqueue(std::move(job));
  return 1;
}
