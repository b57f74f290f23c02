#pragma once
// Qt's event loop drives the program's own message queue and timers: work
// that arrives for the queue (an ETS2 command thread's send, a post, a wake)
// is handled at the next turn of Qt's loop, and a single-shot timer wakes
// it when the program's next timer is due. The loop ends when the program's
// main window has closed.
#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>

class QorEditProgram;

namespace qorforms {

class QtProgramLoop : public QObject {
  Q_OBJECT

 public:
  explicit QtProgramLoop(QorEditProgram& program);
  ~QtProgramLoop() override;

  // Runs Qt's event loop until the program ends; the exit code.
  int exec();
  // One turn now: messages, due timers, the next timer set.
  void turn();
  // Called after each turn until it answers true.
  std::function<bool()> afterTurn;

 private:
  // A progress window of the program's shows.
  static bool progressShows();

  QorEditProgram& program_;
  QTimer timer_;
  std::atomic<bool> pending_{false};
  // Qt's events run inside the work's wait (the queue's pump): a turn that comes meanwhile is owed until it ends.
  bool pumping_ = false;
  bool turnOwed_ = false;
};

}  // namespace qorforms
