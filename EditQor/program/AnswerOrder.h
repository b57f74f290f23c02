#pragma once
// The order in which ETS2 hears the answers to its commands: the order in
// which the program did their work. The work of each command runs on the GUI
// thread, one at a time; its answer goes out from the command's own thread
// afterwards, and ETS2, whose return names no command, takes each return for
// the command the program came to first. A thread that comes to its answer
// before one whose work ran earlier waits until that one's answer is out.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>

class AnswerOrder {
 public:
  // GUI thread, as a command's work ends: the place of its answer.
  std::uint64_t Take();
  // The command's thread: waits until the answer of every earlier place is out, or the order is closed.
  void WaitForTurn(std::uint64_t place);
  // The answer of that place is out, or none goes: the next may go.
  void Done(std::uint64_t place);
  // From now on no answer waits (the program ends).
  void Close();
  // How many threads wait for their turn.
  std::size_t Waiting() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::uint64_t taken_ = 0;
  // The place whose answer goes next, and the later ones already done.
  std::uint64_t next_ = 1;
  std::set<std::uint64_t> doneEarly_;
  std::size_t waiting_ = 0;
  bool closed_ = false;
};
