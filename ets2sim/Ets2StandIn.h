#pragma once
// The ETS2 stand-in at work: it listens on the Unix socket that the program's
// link connects to (the path goes to the program in QOR_ETS2_SOCKET), sends
// the find message when the program has connected, answers every request of
// the program on a thread of its own through its Ets2Server, and sends ETS2's
// commands, waiting for the program's command return (or its export answer).
//
// The same object serves a program in another process and a link in this
// process (linkOptions()), so tests, the command driver and the demo share
// one implementation. When the program goes away the stand-in waits for it to
// connect again.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Clock.h"
#include "Ets2CdiOptions.h"
#include "Ets2PeerConnection.h"
#include "Ets2Server.h"

namespace ets2sim {

struct StandInOptions {
  std::string socketPath;     // empty: a fresh path in the temporary folder
  std::string baseDir = ".";  // relative ETS2 folders of the project lie under it
  bool writeFiles = true;     // write the module's profile and ETS2's ini file at the start
  // The clock of the command waits; null: a steady clock of the stand-in's own.
  platform::Clock* clock = nullptr;
  // How long a command still waits for its answer once ETS2 closes (an edit
  // too: the close asks it to end), and how long the open edits have to end.
  std::int64_t closePatienceMs = 30000;
};

// How the program answered an ETS2 command.
struct CommandOutcome {
  enum class Status {
    Returned,            // WM_USER_CL_RETURN came; result holds its lParam
    Exported,            // the export answer came; files holds its list
    NotDelivered,        // the program did not take the command (no program, or it went away)
    NoAnswer,            // the program took the command and did not answer in time
    Delivered,           // the program took a command it never answers (programAnswers): nothing is owed
    EndedWithoutAnswer,  // the program took the command and went before it answered
    Refused,             // ETS2 itself refused the user's link or copy: the program was told nothing; refusal says why
  };
  Status status = Status::NotDelivered;
  std::int64_t result = 0;
  Bytes exportBlock{};
  std::vector<AnsiString> files{};
  // Why ETS2 did not keep the export (Ets2Server::keepExport); empty: kept.
  std::string notKept{};
  // Why ETS2 refused the user's link, unlink or copy (Status::Refused).
  std::string refusal{};
};

// Whether the program answers ETS2's command. It takes, and never answers,
// the device's edit (1200), its checks (1400, 1401), its unload, restart,
// information, memory and LED (1600 to 1604) and its print (1701).
bool programAnswers(std::uint16_t code);

class Ets2StandIn {
 public:
  // Throws Exception when the socket or ETS2's files cannot be made.
  explicit Ets2StandIn(ProjectDatabase project, StandInOptions options = {});
  ~Ets2StandIn();
  Ets2StandIn(const Ets2StandIn&) = delete;
  Ets2StandIn& operator=(const Ets2StandIn&) = delete;

  const std::string& socketPath() const { return socketPath_; }
  // What a link in this process needs to reach the stand-in.
  etsbridge::Ets2CdiOptions linkOptions() const;
  Ets2Server& server() { return *server_; }

  // True once a program has connected and answered the find message; the
  // wait ends when the stand-in closes.
  bool waitForProgram(std::int64_t timeoutMs);
  bool programConnected() const;
  // The program's answer to the find message.
  std::optional<std::int64_t> handshake() const;

  // Sends the command block and waits up to timeoutMs for the answer. Call
  // it from a thread other than the one that serves the program's link in
  // this process: the command reaches the program's status window while this waits.
  // Several commands may wait at once, each on its own thread, and each gets
  // its own answer: the export its answer block; a return the program sends
  // (its command thread) the command other than an edit that the program came
  // to first, waited for or given up (it comes to a command as it takes it,
  // or, behind an older one of its kind, once that one has its answer, and
  // answers them in that order), or else the oldest edit; a return it posts
  // (the end of an edit) the oldest edit (1200 to 1202) that has had no answer. An edit whose wait ran out
  // (NoAnswer) stays open in the program: it still takes the return posted
  // at its end (a return sent only when no edit waits), and close() asks it
  // to end. Any other command whose wait ran out is still owed its answer
  // too: it takes the answer it would have taken in time, which goes to the
  // late-answer handler and to nobody else. A command still waiting when the
  // program goes is answered EndedWithoutAnswer (NoAnswer when the stand-in
  // goes: the program has it still). A command the program never answers (programAnswers) is answered
  // Delivered as soon as the program has it, and waits for nothing.
  CommandOutcome runCommand(std::uint16_t code, const Bytes& block, std::int64_t timeoutMs);
  // Called, on the thread that serves the program, with the code and the
  // answer of each command that answered after its wait ran out; empty: none
  // is called. When this returns, no call of the earlier handler is under way.
  using LateAnswerHandler = std::function<void(std::uint16_t code, const CommandOutcome& outcome)>;
  void setLateAnswerHandler(LateAnswerHandler handler);
  // ETS2 stops: WM_USER_SV_STOP to the program.
  bool stopProgram();
  // ETS2 closes while it may still wait for the program: from now on no
  // command goes to the program (runCommand answers NotDelivered), and each
  // edit the program has open, whether ETS2 waits for its answer or gave up
  // waiting, calls askToEnd once (on the thread that closes or that delivered
  // the edit), so that the editor ends and answers it. A further close (ETS2's
  // close asked for again) asks once more while the program has an edit open,
  // with the first close's askToEnd: the program may have come to that edit,
  // or to a box of it, only after the first request.
  void close(std::function<void()> askToEnd);
  // Waits until the program has answered every edit it has open (close()
  // asks it to), or has gone; false when an edit was still open after timeoutMs.
  bool waitForOpenEdits(std::int64_t timeoutMs);
  // The same once close() came, until the close's patience (closePatienceMs
  // from the close) has run out. When one edit ends and a further one is
  // still open (the program edits one device at a time, and came to it after
  // the request), the program is asked again.
  bool waitForOpenEditsAfterClose();
  // How long the close waits for the program's open edits (closePatienceMs).
  std::int64_t closePatienceMs() const { return options_.closePatienceMs; }
  // ETS2 goes at once: the program's connection ends, and no request is
  // answered from now on, so that the project holds all the program was
  // told it holds. Commands still waiting are answered NoAnswer: the program
  // took them and may still be at work on them.
  void hangUp();

  // How many commands the program has taken and not answered yet, those ETS2 gave up waiting for included.
  std::size_t answersOwed() const;
  // Whether the program has an edit open, one ETS2 gave up waiting for included: it edits one device at a time and
  // refuses a further edit at once.
  bool editOpen() const;
  // The function codes of the requests answered so far, in order.
  std::vector<std::uint16_t> requestCodes() const;
  // Waits until a request of that code is answered after the first `from`
  // requests; false when none came within timeoutMs.
  bool waitForRequest(std::uint16_t code, std::size_t from, std::int64_t timeoutMs);
  // Messages of the program that were neither requests nor answers to a
  // command (its stop, a return that came when no command waited).
  std::vector<etsbridge::Ets2PeerMessage> otherMessages() const;

 private:
  void serve();
  void serveMessage(const etsbridge::Ets2PeerMessage& m);
  platform::Clock& clock();

  StandInOptions options_;
  std::string socketPath_;
  std::unique_ptr<Ets2Server> server_;
  etsbridge::Ets2PeerConnection peer_;
  platform::SteadyClock ownClock_;

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool stopping_ = false;
  bool connected_ = false;
  std::optional<std::int64_t> handshake_;
  struct WaitingCommand {
    std::uint16_t code;
    std::optional<CommandOutcome> outcome;
    bool delivered = false;
    bool owed = true;  // false: a command the program never answers (programAnswers), which takes no answer
    bool askedToEnd = false;
    // A command whose wait ran out: nobody takes its answer, which still
    // belongs to it (and ends it, when it is an edit).
    bool givenUp = false;
    // Where the program came to it among the commands it answers with a sent return, in the order it did; 0 while
    // an older command of its kind is still owed its answer (the program comes to it after that one).
    std::uint64_t turn = 0;
  };
  // askToEnd_ for the open edits that are delivered and not asked yet; they count as asked now.
  std::size_t editsToEndLocked();
  // Whether the program has an edit open that has not answered; how many.
  bool editOpenLocked() const;
  std::size_t openEditsLocked() const;
  // Once ETS2 closes: whether the program is to be asked again to end its open edits (there are some); they
  // count as asked.
  bool askAgainLocked();
  // The given-up commands that have their answer (or never will: the program went) leave the list; the
  // answers that came are handed back for the late-answer handler.
  std::vector<std::pair<std::uint16_t, CommandOutcome>> dropEndedGivenUpLocked();
  void tellLate(const std::vector<std::pair<std::uint16_t, CommandOutcome>>& answers);
  // The outcome of a command that has had no answer when the program or the stand-in goes.
  CommandOutcome::Status takenAndUnansweredLocked(bool delivered) const;
  std::mutex lateMutex_;  // held while the handler runs
  LateAnswerHandler lateAnswer_;
  std::function<void()> askToEnd_;
  std::size_t openWhenAsked_ = 0;  // the edits open when the program was last asked to end them
  bool closing_ = false;
  std::int64_t closedAtMs_ = 0;  // when close() came, on the stand-in's clock
  // Whose answer comes next; null when nobody waits for it.
  WaitingCommand* answerTakerLocked(bool exportBlock, bool sentReturn);
  // Gives their turn to the commands the program has come to by now.
  void giveTurnsLocked();
  std::uint64_t turns_ = 0;
  std::list<WaitingCommand> waiting_;  // oldest first; given-up commands stay until answered
  std::vector<std::uint16_t> requestCodes_;
  std::vector<etsbridge::Ets2PeerMessage> others_;
  std::thread thread_;
};

// The stand-in with the built-in demo project (DemoProject.h), serving on a
// thread of this process; a link made with its linkOptions() reaches it.
std::unique_ptr<Ets2StandIn> startDemoStandIn(StandInOptions options = {});

}  // namespace ets2sim
