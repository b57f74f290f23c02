/*
 * Carries requests to ETS2 one at a time and waits for their answers. Request() builds a block and
 * passes it to Exchange(), which takes the lock, clears earlier answers, sends the block and waits
 * for the acknowledgement and, where the frame asks for it, the reply. SetAcknowledged() and
 * KeepReply() store these answers under mutex_, where a code of 0 means that nothing has come, and
 * wake the threads listed in waiters_. WaitFor() is the wait they all share; it handles messages
 * meanwhile and gives up once usable_ is false, which the loss of ETS2 and Shutdown() both bring
 * about.
 */
#include "TEts2Cdi.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Clock.h"
#include "Ets2Codes.h"
#include "Exception.h"
#include "MessageFrame.h"
#include "MessageQueue.h"
#include "Prompt.h"
#include "RemoteWindowConnection.h"
#include "TEts2CdiWmUser.h"
#include "TFormEts2Cdi.h"

using etsbridge::Ets2CdiOptions;

// Holds the link's one request at a time; a second caller waits, handling its
// thread's messages, and a nested request on the same thread fails.
class TEts2Cdi::RequestLock {
 public:
  explicit RequestLock(TEts2Cdi& link) : link_(link) {
    const auto self = std::this_thread::get_id();
    {
      std::lock_guard lock(link_.mutex_);
      // Tested before waiting: the outer request could not finish while this thread waited for it
      // here, so the wait would never end.
      if (link_.requestBusy_ && link_.requestOwner_ == self) throw Exception("request in progress");
    }
    const bool taken = link_.WaitFor(
        [&] {
          std::lock_guard lock(link_.mutex_);
          // Testing and taking happen under one lock, so of several callers woken together only
          // one gets the link.
          if (link_.requestBusy_) return false;
          link_.requestBusy_ = true;
          link_.requestOwner_ = self;
          return true;
        },
        std::nullopt);
    // Without a time-out the wait fails only when the link is no longer usable or the program is
    // ending.
    if (!taken) throw Exception("not in order");
  }
  ~RequestLock() {
    {
      std::lock_guard lock(link_.mutex_);
      // The owner is left as it was; it counts only while requestBusy_ is set.
      link_.requestBusy_ = false;
    }
    link_.WakeWaiters();
  }
  RequestLock(const RequestLock&) = delete;
  RequestLock& operator=(const RequestLock&) = delete;

 private:
  TEts2Cdi& link_;
};

TEts2Cdi::TEts2Cdi(const AnsiString& moduleName, bool showForm, const Ets2CdiOptions& options)
    : moduleName_(moduleName), options_(options), guiThread_(std::this_thread::get_id()) {
  wmUser_ = std::make_unique<TEts2CdiWmUser>(moduleName_);
  form_ = std::make_unique<TFormEts2Cdi>(*this);
  if (showForm) form_->Show();
  hWndClient_ = form_->handle();
  // Set before connecting, because ServerGone() may clear it as soon as there is a connection, and
  // that must not be overwritten. When no connection comes about it stays true, so requests run
  // into their time-outs.
  usable_ = true;
  Connect();
}

TEts2Cdi::~TEts2Cdi() {
  // Command threads are ended while the form and the connection still exist; if Shutdown() has run
  // already, this does nothing.
  Shutdown();
  form_.reset();
  connection_.reset();
}

void TEts2Cdi::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  // Before ETS2 hears the stop: a command queued behind a running one never starts.
  form_->StopTakingCommands();
  const HWND client = hWndClient_;
  if (client != 0) SendMessage(client, TEts2CdiWmUser::WM_USER_CL_STOP, client & 0xFFFF, 0);
  form_->Stop();
  // Cleared before the waiters are woken, so that each finds it false when it looks again. Both
  // come before the command threads are ended, as a command may be waiting inside a request and
  // must fail first.
  usable_ = false;
  WakeWaiters();
  form_->EndCommandThreads();
}

void TEts2Cdi::Connect() {
  std::string path;
  // A path given in the options wins even when it is empty; the environment is then not asked.
  if (options_.socketPath) {
    path = *options_.socketPath;
  } else if (const char* fromEnvironment = std::getenv(etsbridge::kEts2SocketVariable)) {
    path = fromEnvironment;
  }
  if (path.empty()) return;
  // Window and message number are read here and captured by value, so the callback need not touch
  // form_.
  const HWND statusWindow = hWndClient_;
  const UINT goneMessage = form_->ServerGoneMessage();
  try {
    connection_ = std::make_unique<platform::RemoteWindowConnection>(
        path, hWndClient_, [this, statusWindow, goneMessage] { ServerGone(statusWindow, goneMessage); });
  } catch (const Exception&) {
    // ETS2 is not there: the link stays as without ETS2, and requests time out.
  }
}

void TEts2Cdi::ServerGone(HWND statusWindow, UINT goneMessage) {
  if (options_.serverGoneAtOnce) options_.serverGoneAtOnce();
  // Nothing can reach ETS2 any more: a waiting request fails at once rather
  // than after its time-out, and so does every later one.
  usable_ = false;
  WakeWaiters();
  PostMessage(statusWindow, goneMessage, 0, 0);
}

int TEts2Cdi::GetRunTime() const { return form_ ? form_->RunTime() : 0; }

std::uint16_t TEts2Cdi::GotSvAck() const {
  std::lock_guard lock(mutex_);
  return ackCode_;
}

std::uint16_t TEts2Cdi::GotSvAckSet(std::uint16_t code) { return SetCode(ackCode_, code); }

std::uint16_t TEts2Cdi::GotSvCopyData() const {
  std::lock_guard lock(mutex_);
  return rxCode_;
}

std::uint16_t TEts2Cdi::GotSvCopyDataSet(std::uint16_t code) { return SetCode(rxCode_, code); }

// Shared by both codes. The lock is released before WakeWaiters(), which takes mutex_ itself.
std::uint16_t TEts2Cdi::SetCode(std::uint16_t& field, std::uint16_t code) {
  {
    std::lock_guard lock(mutex_);
    field = code;
  }
  WakeWaiters();
  return code;
}

AnsiString TEts2Cdi::MakeTimeString() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // For a clock at 1234567 ms, % 1000 leaves 567 and / 10 gives 56. The hour is padded with a
  // blank, as in " 9:05:07.56".
  const auto hundredths = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000 / 10;
  char text[32];
  std::snprintf(text, sizeof(text), "%2d:%02d:%02d.%02d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(hundredths));
  return text;
}

void TEts2Cdi::ShowErrorBox(const AnsiString& message, const char* sourceFile, int line) {
  platform::messageBox("Error: " + message + "\n" + "File: " + sourceFile + "\n" + "Line: " + IntToStr(line) + "\n",
                       "etsbridge-Error", platform::Buttons::Ok, platform::Icon::Error);
}

void TEts2Cdi::WakeWaiters() {
  std::vector<std::shared_ptr<platform::MessageQueue>> waiters;
  {
    std::lock_guard lock(mutex_);
    // Copied so that no queue is woken under the lock; the shared pointers keep a queue alive even
    // if its waiter has left in the meantime.
    waiters = waiters_;
  }
  for (auto& queue : waiters) queue->wake();
}

bool TEts2Cdi::WaitFor(const std::function<bool()>& ready, std::optional<std::uint32_t> timeoutMs) {
  platform::Clock& clock = platform::currentClock();
  auto queue = platform::MessageQueue::currentShared();
  const HWND statusWindow = form_->handle();
  {
    std::lock_guard lock(mutex_);
    // Listed before the first look at ready(), so an answer stored between that look and the sleep
    // still wakes this queue.
    waiters_.push_back(queue);
  }
  const std::int64_t deadline = clock.nowMs() + (timeoutMs ? *timeoutMs : 0);
  // Looks before handling messages, so what is already there counts first.
  bool result = false;
  for (;;) {
    if (ready()) {
      result = true;
      break;
    }
    if (!usable_ || (timeoutMs && clock.nowMs() >= deadline) || queue->endAsked() == platform::EndAsked::Program) break;
    // Only ETS2's messages and the sends to this thread: other posted work
    // (the main window's close, a command's hand-over) waits for the loop
    // rather than run nested inside this request, where its own requests
    // would be refused.
    if (queue->processMessagesFor(statusWindow) == 0)
      queue->waitForWorkFor(statusWindow, timeoutMs ? std::optional<std::int64_t>(deadline) : std::nullopt,
                            platform::EndAsked::Program);
  }
  {
    std::lock_guard lock(mutex_);
    // Removes a single entry. When waits nest on one thread its queue is listed once for each, and
    // the outer wait must keep its own.
    waiters_.erase(std::find(waiters_.begin(), waiters_.end(), queue));
  }
  return result;
}

// Lets the form handle what is already queued for it, so that late answers to an earlier request
// are stored before Exchange() clears the codes. On the form's own thread the messages are handled
// directly; another thread posts a numbered token and waits until the form has reached that number
// or a later one.
void TEts2Cdi::FlushForm() {
  if (std::this_thread::get_id() == guiThread_) {
    platform::MessageQueue::current().processMessagesFor(form_->handle());
    return;
  }
  const std::uint64_t token = ++flushToken_;
  if (!PostMessage(form_->handle(), form_->FlushMessage(), static_cast<WPARAM>(token), 0)) return;
  WaitFor([&] { return form_->FlushedToken() >= token; }, options_.timeouts.acknowledgeMs);
}

bool TEts2Cdi::CdsSenden(std::optional<std::int64_t> deadlineMs) {
  const HWND server = hWndServer_;
  const HWND client = hWndClient_;
  std::shared_ptr<const TEts2CdiCds> block;
  {
    std::lock_guard lock(mutex_);
    // The shared pointer keeps the block alive during the send, even if cdsTx_ is replaced
    // meanwhile.
    block = cdsTx_;
  }
  if (server == 0 || client == 0 || !block) return false;
  try {
    const platform::CopyData data = block->AsCopyData();
    const auto lParam = reinterpret_cast<LPARAM>(&data);
    if (!deadlineMs) {
      SendMessage(server, WM_COPYDATA, client & 0xFFFF, lParam);
      return true;
    }
    return platform::sendMessageUntil(server, WM_COPYDATA, client & 0xFFFF, lParam, *deadlineMs).has_value();
  } catch (...) {
    return false;
  }
}

bool TEts2Cdi::WaitSvAck(std::uint16_t code, std::uint32_t timeoutMs) {
  bool result = false;
  if (usable_) {
    std::uint16_t got = 0;
    const bool arrived = WaitFor(
        [&] {
          std::lock_guard lock(mutex_);
          got = ackCode_;
          return got != 0;
        },
        timeoutMs);
    if (arrived) {
      // The first code to arrive decides: a different one ends the wait as a failure, and the
      // right one is not waited for any longer.
      if (got == code)
        result = true;
      else
        ShowErrorBox("TEts2Cdi::WaitSvAck: wFktAck != wFKT", "Ets2CdiProg", 146);
    } else if (usable_ && platform::MessageQueue::current().endAsked() != platform::EndAsked::Program) {
      ShowErrorBox("TEts2Cdi::WaitSvAck: GetTickCount() > dwTimeOut", "Ets2CdiProg", 139);
    }
  }
  std::lock_guard lock(mutex_);
  // Used up whatever the outcome, so the next wait does not take this code for its own.
  ackCode_ = 0;
  return result;
}

bool TEts2Cdi::WaitReply(std::uint16_t code, std::uint32_t timeoutMs, std::vector<std::uint8_t>* reply) {
  bool result = false;
  if (usable_) {
    const bool arrived = WaitFor(
        [&] {
          std::lock_guard lock(mutex_);
          return rxCode_ != 0;
        },
        timeoutMs);
    if (arrived) {
      std::lock_guard lock(mutex_);
      // A reply with another code also ends the wait as a failure. The bytes are copied under the
      // lock because KeepReply() may replace cdsRx_ from another thread.
      if (cdsRx_ && rxCode_ == code) {
        result = true;
        if (reply) *reply = cdsRx_->Bytes();
      }
    }
  }
  std::lock_guard lock(mutex_);
  rxCode_ = 0;
  return result;
}

bool TEts2Cdi::WaitSvCopyData(std::uint16_t code, std::uint32_t timeoutMs) {
  return WaitReply(code, timeoutMs, nullptr);
}

bool TEts2Cdi::ReturnToEts(int result) {
  // ETS2's window stays known: requests made after the answer still reach it.
  const HWND server = hWndServer_;
  // The exchange lets only one caller post the owed return, even if two threads get here together.
  // With no server window the debt is not touched and stays open.
  if (server != 0 && returnOwed_.exchange(false))
    PostMessage(server, TEts2CdiWmUser::WM_USER_CL_RETURN, hWndClient_ & 0xFFFF, static_cast<LPARAM>(result));
  return true;
}

void TEts2Cdi::SetAcknowledged(std::uint16_t code) { GotSvAckSet(code); }

void TEts2Cdi::KeepReply(const platform::CopyData& block) {
  {
    std::lock_guard lock(mutex_);
    // Block and code are stored under one lock, so a waiter that sees the code also finds its
    // block. Only the low 16 bits of the tag count: 0x00010005 gives 5.
    cdsRx_ = std::make_unique<TEts2CdiCds>(block);
    rxCode_ = static_cast<std::uint16_t>(block.tag & 0xFFFF);
  }
  WakeWaiters();
}

void TEts2Cdi::SendCommandReturn(int result) {
  SendMessage(hWndServer_, TEts2CdiWmUser::WM_USER_CL_RETURN, hWndClient_, static_cast<LPARAM>(result));
}

void TEts2Cdi::SendExportReply(const std::vector<std::uint8_t>& block) {
  const platform::CopyData data{FKT_CdiExportDevice, static_cast<std::uint32_t>(block.size()), block.data()};
  SendMessage(hWndServer_, WM_COPYDATA, hWndClient_ & 0xFFFF, reinterpret_cast<LPARAM>(&data));
}

TEts2Cdi::RequestFrame TEts2Cdi::Frame(std::uint16_t code, bool withReply) const {
  return RequestFrame{code, functionName(code), withReply, options_.timeouts.acknowledgeMs, options_.timeouts.replyMs};
}

std::vector<std::uint8_t> TEts2Cdi::Exchange(const RequestFrame& frame, const std::vector<std::uint8_t>& request) {
  if (!usable_) throw Exception("not in order");
  // Once the program ends, nothing is asked of ETS2 any more.
  if (platform::MessageQueue::current().endAsked() == platform::EndAsked::Program) throw Exception("program ends");
  if (request.size() > platform::MessageFrame::kMaxFrameData) throw Exception("request too large");
  // Held until the function returns or throws, so no other request can clear the codes or the
  // block in between.
  RequestLock lock(*this);
  FlushForm();
  {
    // Whatever arrived before this request belongs to an earlier one.
    std::lock_guard guard(mutex_);
    ackCode_ = 0;
    rxCode_ = 0;
    cdsRx_.reset();
    cdsTx_ = std::make_shared<TEts2CdiCds>(request.data(), static_cast<std::uint32_t>(request.size()), frame.code);
  }
  // ETS2 takes the block and acknowledges it within one time-out: an ETS2
  // that never answers the send fails the request as one that never
  // acknowledges it.
  platform::Clock& clock = platform::currentClock();
  const std::int64_t acknowledgeBy = clock.nowMs() + frame.acknowledgeMs;
  // The result is not looked at: a send that failed shows as a missing acknowledgement below.
  CdsSenden(acknowledgeBy);
  // With 10000 ms allowed and 3000 spent on the send, 7000 are left. A send that used up
  // everything leaves 0, and an acknowledgement that is already there is still accepted.
  const auto left = static_cast<std::uint32_t>(std::max<std::int64_t>(0, acknowledgeBy - clock.nowMs()));
  const AnsiString prefix = frame.textPrefix;
  if (!WaitSvAck(frame.code, left)) throw Exception(prefix + "WaitSvAck(" + frame.name + ")");
  if (!frame.withReply) return {};
  std::vector<std::uint8_t> reply;
  // The reply has its own full time-out, counted from the acknowledgement.
  if (!WaitReply(frame.code, frame.replyMs, &reply)) throw Exception(prefix + "WaitSvCopyData(" + frame.name + ")");
  return reply;
}

std::int64_t TEts2Cdi::Request(std::int64_t failure, const RequestFrame& frame,
                               const std::function<std::vector<std::uint8_t>()>& build,
                               const std::function<std::int64_t(const std::vector<std::uint8_t>& reply)>& take) {
  try {
    if (!usable_) throw Exception("not in order");
    // build() runs before Exchange() takes the lock, so preparing a block does not hold up other
    // requests. Whatever build(), the exchange or take() throws becomes the caller's failure
    // value.
    const std::vector<std::uint8_t> reply = Exchange(frame, build());
    return take(reply);
  } catch (...) {
    return failure;
  }
}
