#include "Ets2StandIn.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "DemoProject.h"
#include "Ets2Codes.h"
#include "Exception.h"
#include "LittleEndian.h"
#include "MessageTypes.h"
#include "TEts2CdiWmUser.h"

namespace ets2sim {
namespace {

using namespace std::chrono_literals;
namespace le = platform::le;

// How long a message to the program may take; reached only when it hangs.
constexpr auto kPatience = 30s;
constexpr std::int64_t kFindLParam = 0x1234;

// The temporary folder as the C++ library finds it, checked here so that a bad one is said in words.
std::string temporaryFolder() {
  for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    const std::string dir = value;
    const std::string named = "the temporary folder for the socket, " + std::string(name) + "=" + dir + ", ";
    if (dir.front() != '/') throw Exception(named + "is not an absolute path");
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) throw Exception(named + "is not a folder");
    return dir;
  }
  return "/tmp";
}

std::string freshSocketPath() {
  static std::atomic<int> counter{0};
  std::string dir = temporaryFolder();
  // A socket path must fit into 108 bytes.
  if (dir.size() > 60) dir = "/tmp";
  return dir + "/qor-ets2sim-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".sock";
}

bool isEdit(std::uint16_t code) { return code >= FKT_CdiEditDevice && code <= FKT_CdiEditObject; }

// The program runs the commands of one kind one after another on a thread of their own; link and unlink share one.
std::uint16_t kindOf(std::uint16_t code) {
  return code == FKT_CdiUnlinkObjFromSubGroup ? FKT_CdiLinkObjToSubGroup : code;
}

// A command answered by a return the program sends once it has done its work (not an edit, whose return comes at
// its end, nor the export, answered with its list).
bool answeredInTurn(std::uint16_t code) { return !isEdit(code) && code != FKT_CdiExportDevice; }

std::vector<AnsiString> exportedFiles(const Bytes& block) {
  std::vector<AnsiString> files;
  if (block.size() <= kCdiExportListOffset) return files;
  const char* p = reinterpret_cast<const char*>(block.data()) + kCdiExportListOffset;
  const std::size_t room = block.size() - kCdiExportListOffset;
  const void* nul = std::memchr(p, 0, room);
  const AnsiString list(p, nul ? static_cast<const char*>(nul) - p : room);
  AnsiString file;
  for (char c : list) {
    if (c == ' ') {
      if (!file.empty()) files.push_back(file);
      file.clear();
    } else {
      file += c;
    }
  }
  if (!file.empty()) files.push_back(file);
  return files;
}

}  // namespace

bool programAnswers(std::uint16_t code) {
  switch (code) {
    case FKT_CdiEditDevice:
    case FKT_CdiCheckDevice:
    case FKT_CdiCheckTableSizes:
    case FKT_CdiDoUnload:
    case FKT_CdiDoReset:
    case FKT_CdiShowDeviceInfo:
    case FKT_CdiShowDeviceMemory:
    case FKT_CdiSwitchLed:
    case FKT_CdiDoPrint:
      return false;
    default:
      return true;
  }
}

Ets2StandIn::Ets2StandIn(ProjectDatabase project, StandInOptions options)
    : options_(std::move(options)),
      socketPath_(options_.socketPath.empty() ? freshSocketPath() : options_.socketPath),
      server_(std::make_unique<Ets2Server>(std::move(project), options_.baseDir)),
      peer_(socketPath_) {
  if (options_.writeFiles) server_->writeFiles();
  // The program's messages are served as they are read.
  peer_.setHandler([this](const etsbridge::Ets2PeerMessage& m) { serveMessage(m); });
  thread_ = std::thread([this] { serve(); });
}

Ets2StandIn::~Ets2StandIn() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  peer_.close();
  thread_.join();
  // The serving thread's end answered every waiting command; each has left
  // runCommand before the stand-in goes.
  {
    std::unique_lock lock(mutex_);
    for (auto& w : waiting_)
      if (w.givenUp && !w.outcome) w.outcome = CommandOutcome{CommandOutcome::Status::NotDelivered};
    dropEndedGivenUpLocked();
    cv_.wait(lock, [&] { return waiting_.empty(); });
  }
  peer_.closeAndWait();
}

etsbridge::Ets2CdiOptions Ets2StandIn::linkOptions() const {
  etsbridge::Ets2CdiOptions options;
  options.socketPath = socketPath_;
  return options;
}

platform::Clock& Ets2StandIn::clock() { return options_.clock ? *options_.clock : ownClock_; }

bool Ets2StandIn::waitForProgram(std::int64_t timeoutMs) {
  platform::Clock& c = clock();
  std::unique_lock lock(mutex_);
  c.waitUntil(lock, cv_, c.nowMs() + timeoutMs, [&] { return connected_ || closing_; });
  return connected_;
}

bool Ets2StandIn::programConnected() const {
  std::lock_guard lock(mutex_);
  return connected_;
}

std::optional<std::int64_t> Ets2StandIn::handshake() const {
  std::lock_guard lock(mutex_);
  return handshake_;
}

std::size_t Ets2StandIn::answersOwed() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(
      waiting_.begin(), waiting_.end(), [](const WaitingCommand& w) { return w.owed && w.delivered && !w.outcome; }));
}

bool Ets2StandIn::editOpen() const {
  std::lock_guard lock(mutex_);
  return editOpenLocked();
}

std::vector<std::uint16_t> Ets2StandIn::requestCodes() const {
  std::lock_guard lock(mutex_);
  return requestCodes_;
}

bool Ets2StandIn::waitForRequest(std::uint16_t code, std::size_t from, std::int64_t timeoutMs) {
  platform::Clock& c = clock();
  std::unique_lock lock(mutex_);
  return c.waitUntil(lock, cv_, c.nowMs() + timeoutMs, [&] {
    return from < requestCodes_.size() && std::find(requestCodes_.begin() + static_cast<std::ptrdiff_t>(from),
                                                    requestCodes_.end(), code) != requestCodes_.end();
  });
}

std::vector<etsbridge::Ets2PeerMessage> Ets2StandIn::otherMessages() const {
  std::lock_guard lock(mutex_);
  return others_;
}

void Ets2StandIn::serve() {
  const AnsiString module = server_->withProject([](ProjectDatabase& db) { return db.ets.moduleName; });
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    if (!peer_.acceptClient(50ms)) continue;
    const auto answer = peer_.sendFind(module, kFindLParam, kPatience);
    {
      std::lock_guard lock(mutex_);
      handshake_ = answer;
      connected_ = answer.has_value();
    }
    cv_.notify_all();
    for (;;) {
      if (auto m = peer_.receive(200ms)) {
        serveMessage(*m);
        continue;
      }
      std::lock_guard lock(mutex_);
      if (!peer_.connected() || stopping_) break;
    }
    {
      std::lock_guard lock(mutex_);
      connected_ = false;
      // A command the program took and did not answer before it went is told apart from one it never had; one it
      // took before ETS2 itself went (the program may still be at work on it) has had no answer.
      for (auto& w : waiting_)
        if (!w.outcome) w.outcome = CommandOutcome{takenAndUnansweredLocked(w.delivered)};
      dropEndedGivenUpLocked();
    }
    cv_.notify_all();
  }
}

void Ets2StandIn::serveMessage(const etsbridge::Ets2PeerMessage& m) {
  std::vector<std::pair<std::uint16_t, CommandOutcome>> late;
  if (m.message == platform::kWmCopyData && m.hasBlock && m.code == FKT_CdiExportDevice) {
    // Kept before the answer is told: an import that follows finds it.
    std::string notKept;
    if (m.data.size() >= 6) notKept = server_->keepExport(le::getI32(m.data, 2), exportedFiles(m.data));
    {
      std::lock_guard lock(mutex_);
      CommandOutcome outcome{CommandOutcome::Status::Exported};
      outcome.exportBlock = m.data;
      outcome.files = exportedFiles(m.data);
      outcome.notKept = std::move(notKept);
      if (WaitingCommand* w = answerTakerLocked(true, m.isSend))
        w->outcome = std::move(outcome);
      else
        others_.push_back(m);
      late = dropEndedGivenUpLocked();
      giveTurnsLocked();
    }
    cv_.notify_all();
    tellLate(late);
    if (m.isSend) peer_.answer(m, 1);
    return;
  }
  if (m.message == platform::kWmCopyData && m.hasBlock && m.isSend) {
    const auto code = static_cast<std::uint16_t>(m.code);
    const Ets2Answer a = server_->handle(code, m.data);
    {
      std::lock_guard lock(mutex_);
      requestCodes_.push_back(code);
    }
    cv_.notify_all();
    // Acknowledgement and reply go out before the program's send returns, so
    // the request finds them waiting.
    peer_.respond(m, a.acknowledge, a.reply, 1);
    return;
  }
  if (m.message == TEts2CdiWmUser::WM_USER_CL_RETURN) {
    {
      std::lock_guard lock(mutex_);
      WaitingCommand* w = answerTakerLocked(false, m.isSend);
      if (w) {
        CommandOutcome outcome{CommandOutcome::Status::Returned};
        outcome.result = m.lParam;
        w->outcome = std::move(outcome);
      }
      // The late answer of a command ETS2 gave up waiting for: nobody waits for this return.
      if (!w || w->givenUp) others_.push_back(m);
      late = dropEndedGivenUpLocked();
      giveTurnsLocked();
    }
    cv_.notify_all();
    tellLate(late);
    if (m.isSend) peer_.answer(m, 1);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    others_.push_back(m);
  }
  if (m.isSend) peer_.answer(m, 0);
}

Ets2StandIn::WaitingCommand* Ets2StandIn::answerTakerLocked(bool exportBlock, bool sentReturn) {
  WaitingCommand* edit = nullptr;
  WaitingCommand* givenUp = nullptr;
  // A sent return answers the command the program came to first, whether ETS2 still waits for it or gave up: the
  // program does the commands' work one at a time in the order it comes to them and answers them in that order.
  WaitingCommand* first = nullptr;
  for (auto& w : waiting_) {
    if (!w.owed || w.outcome || (w.code == FKT_CdiExportDevice) != exportBlock) continue;
    if (exportBlock) return &w;
    if (!isEdit(w.code)) {
      if (sentReturn && w.turn != 0 && (!first || w.turn < first->turn)) first = &w;
    } else if (w.givenUp) {
      if (!givenUp) givenUp = &w;
    } else if (!edit) {
      edit = &w;
    }
  }
  if (first) return first;
  // The program edits one device at a time: a posted return ends the edit that opened first, which is the one
  // ETS2 gave up on while it is open (a further edit meanwhile is refused at once, with a sent return).
  if (givenUp && (!edit || !sentReturn)) return givenUp;
  return edit;
}

void Ets2StandIn::giveTurnsLocked() {
  // The program comes to a command as it takes it, or, behind an older one of its kind, once that one is answered.
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    if (it->turn != 0 || !it->owed || it->outcome || !answeredInTurn(it->code)) continue;
    const bool behind = std::any_of(waiting_.begin(), it, [&](const WaitingCommand& older) {
      return older.owed && !older.outcome && kindOf(older.code) == kindOf(it->code);
    });
    if (!behind) it->turn = ++turns_;
  }
}

CommandOutcome Ets2StandIn::runCommand(std::uint16_t code, const Bytes& block, std::int64_t timeoutMs) {
  std::list<WaitingCommand>::iterator mine;
  {
    std::lock_guard lock(mutex_);
    if (!connected_ || closing_) return {CommandOutcome::Status::NotDelivered};
    mine = waiting_.insert(waiting_.end(), WaitingCommand{code, std::nullopt});
    mine->owed = programAnswers(code);
    giveTurnsLocked();
  }
  if (!mine->owed) {
    // A command the program never answers is owed nothing: no answer is taken for it, and none is waited for.
    const bool taken = peer_.sendBlock(code, block, kPatience).has_value();
    std::lock_guard lock(mutex_);
    waiting_.erase(mine);
    cv_.notify_all();
    return {taken ? CommandOutcome::Status::Delivered : CommandOutcome::Status::NotDelivered};
  }
  // ETS2 has made (or removed) the link, or made the created device or the
  // copy's, itself when it tells the program; one it refuses it never tells,
  // and the user learns why.
  std::string refusal;
  if ((code == FKT_CdiLinkObjToSubGroup || code == FKT_CdiUnlinkObjFromSubGroup) && block.size() >= 12)
    refusal = server_->linkByUser(le::getI32(block, 2), le::getU16(block, 6), le::getI32(block, 8),
                                  code == FKT_CdiLinkObjToSubGroup);
  if (code == FKT_CdiCreateDevice && block.size() >= 4) refusal = server_->createByUser(le::getI32(block, 0));
  if (code == FKT_CdiCopyDevice && block.size() >= 10)
    refusal = server_->copyByUser(le::getI32(block, 2), le::getI32(block, 6));
  if (!refusal.empty()) {
    std::lock_guard lock(mutex_);
    waiting_.erase(mine);
    giveTurnsLocked();
    cv_.notify_all();
    CommandOutcome refused{CommandOutcome::Status::Refused};
    refused.refusal = std::move(refusal);
    return refused;
  }
  // ETS2 places the device's export where the program looks for it.
  if (code == FKT_CdiImportDevice && block.size() >= 6) server_->placeExport(le::getI32(block, 2));
  // Before a read-out ETS2 has the user press the device's programming button; it is released when the
  // command ends, however it ends.
  std::optional<Ets2Server::ProgrammingButtonPress> button;
  if (code == FKT_CdiDoReconstruct && block.size() >= 20 && le::getI32(block, 16) == 0)
    button.emplace(*server_, le::getI32(block, 2));
  const auto delivered = peer_.sendBlock(code, block, kPatience);
  platform::Clock& c = clock();
  std::unique_lock lock(mutex_);
  mine->delivered = delivered.has_value();
  // The program, or ETS2, went between the program's taking the command and the stand-in's hearing that it took it.
  if (mine->delivered && mine->outcome && mine->outcome->status == CommandOutcome::Status::NotDelivered)
    mine->outcome->status = takenAndUnansweredLocked(true);
  // ETS2 closed while the edit was on its way: the editor is asked to end now that it has it.
  if (editsToEndLocked() != 0) {
    const std::function<void()> askToEnd = askToEnd_;
    lock.unlock();
    askToEnd();
    lock.lock();
  }
  CommandOutcome result{CommandOutcome::Status::NotDelivered};
  if (delivered) {
    // Once ETS2 closes, a command waits for its answer no longer than ETS2's
    // patience: the program may be at work on it, may never answer it at
    // all, or may not come to the end of an edit the close asked it to end.
    const std::int64_t deadline = c.nowMs() + timeoutMs;
    const auto answered = [&] { return mine->outcome.has_value(); };
    c.waitUntil(lock, cv_, deadline, [&] { return answered() || closing_; });
    if (!answered() && closing_)
      c.waitUntil(lock, cv_, std::min(deadline, closedAtMs_ + options_.closePatienceMs), answered);
    if (answered())
      result = *mine->outcome;
    else
      result.status = CommandOutcome::Status::NoAnswer;
  }
  // A command that did not answer in time is still at work in the program (an edit stays open): it stays
  // known until it answers, so that its answer, however late, ends nothing else.
  if (delivered && !mine->outcome)
    mine->givenUp = true;
  else
    waiting_.erase(mine);
  giveTurnsLocked();
  cv_.notify_all();
  return result;
}

bool Ets2StandIn::stopProgram() {
  return peer_.sendMessage(TEts2CdiWmUser::WM_USER_SV_STOP, peer_.serverWindow(), 0, kPatience).has_value();
}

void Ets2StandIn::close(std::function<void()> askToEnd) {
  std::unique_lock lock(mutex_);
  if (!closing_) {
    closing_ = true;
    closedAtMs_ = clock().nowMs();
    askToEnd_ = std::move(askToEnd);
    cv_.notify_all();
    if (editsToEndLocked() == 0) return;
  } else if (!askAgainLocked()) {
    return;
  }
  const std::function<void()> ask = askToEnd_;
  lock.unlock();
  ask();
}

bool Ets2StandIn::waitForOpenEdits(std::int64_t timeoutMs) {
  platform::Clock& c = clock();
  std::unique_lock lock(mutex_);
  return c.waitUntil(lock, cv_, c.nowMs() + timeoutMs, [&] { return !connected_ || !editOpenLocked(); });
}

bool Ets2StandIn::waitForOpenEditsAfterClose() {
  platform::Clock& c = clock();
  std::unique_lock lock(mutex_);
  if (!closing_) return !connected_ || !editOpenLocked();
  const std::int64_t deadline = closedAtMs_ + options_.closePatienceMs;
  const auto ended = [&] { return !connected_ || !editOpenLocked(); };
  for (;;) {
    c.waitUntil(lock, cv_, deadline, [&] { return ended() || openEditsLocked() < openWhenAsked_; });
    if (ended()) return true;
    if (openEditsLocked() >= openWhenAsked_) return false;
    // An edit ended and a further one is still open: the program comes to that one only now, when the request
    // that ended the first is done with.
    if (!askAgainLocked()) return c.waitUntil(lock, cv_, deadline, ended);
    const std::function<void()> ask = askToEnd_;
    lock.unlock();
    ask();
    lock.lock();
  }
}

CommandOutcome::Status Ets2StandIn::takenAndUnansweredLocked(bool delivered) const {
  if (!delivered) return CommandOutcome::Status::NotDelivered;
  return stopping_ ? CommandOutcome::Status::NoAnswer : CommandOutcome::Status::EndedWithoutAnswer;
}

void Ets2StandIn::hangUp() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // A request whose answer is on its way now gets through whole or not at all; none is answered after this.
  peer_.close();
}

bool Ets2StandIn::editOpenLocked() const { return openEditsLocked() != 0; }

std::size_t Ets2StandIn::openEditsLocked() const {
  return static_cast<std::size_t>(std::count_if(waiting_.begin(), waiting_.end(), [](const WaitingCommand& w) {
    return w.owed && isEdit(w.code) && w.delivered && !w.outcome;
  }));
}

bool Ets2StandIn::askAgainLocked() {
  if (!closing_ || !askToEnd_ || !editOpenLocked()) return false;
  for (auto& w : waiting_)
    if (w.owed && isEdit(w.code) && w.delivered && !w.outcome) w.askedToEnd = true;
  openWhenAsked_ = openEditsLocked();
  return true;
}

std::vector<std::pair<std::uint16_t, CommandOutcome>> Ets2StandIn::dropEndedGivenUpLocked() {
  std::vector<std::pair<std::uint16_t, CommandOutcome>> answered;
  waiting_.remove_if([&](const WaitingCommand& w) {
    if (!w.givenUp || !w.outcome) return false;
    if (w.outcome->status == CommandOutcome::Status::Returned || w.outcome->status == CommandOutcome::Status::Exported)
      answered.emplace_back(w.code, *w.outcome);
    return true;
  });
  return answered;
}

void Ets2StandIn::setLateAnswerHandler(LateAnswerHandler handler) {
  std::lock_guard lock(lateMutex_);
  lateAnswer_ = std::move(handler);
}

void Ets2StandIn::tellLate(const std::vector<std::pair<std::uint16_t, CommandOutcome>>& answers) {
  if (answers.empty()) return;
  std::lock_guard lock(lateMutex_);
  if (!lateAnswer_) return;
  for (const auto& [code, outcome] : answers) lateAnswer_(code, outcome);
}

std::size_t Ets2StandIn::editsToEndLocked() {
  if (!closing_ || !askToEnd_) return 0;
  std::size_t n = 0;
  for (auto& w : waiting_) {
    if (!w.owed || !isEdit(w.code) || !w.delivered || w.outcome || w.askedToEnd) continue;
    w.askedToEnd = true;
    ++n;
  }
  if (n != 0) openWhenAsked_ = openEditsLocked();
  return n;
}

std::unique_ptr<Ets2StandIn> startDemoStandIn(StandInOptions options) {
  return std::make_unique<Ets2StandIn>(demoProject(), std::move(options));
}

}  // namespace ets2sim
