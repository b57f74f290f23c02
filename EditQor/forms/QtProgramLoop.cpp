#include "QtProgramLoop.h"

#include <QCoreApplication>
#include <limits>

#include "MessageQueue.h"
#include "QorEditProgram.h"
#include "TFormMain.h"

namespace qorforms {

QtProgramLoop::QtProgramLoop(QorEditProgram& program) : program_(program) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &QtProgramLoop::turn);
  // Called from any thread: it only queues one turn on the GUI thread.
  platform::MessageQueue::current().setWakeHook([this] {
    if (!pending_.exchange(true)) QMetaObject::invokeMethod(this, &QtProgramLoop::turn, Qt::QueuedConnection);
  });
  // Work that arrived before the hook was set woke nobody: the first turn looks for it.
  pending_ = true;
  QMetaObject::invokeMethod(this, &QtProgramLoop::turn, Qt::QueuedConnection);
}

QtProgramLoop::~QtProgramLoop() { platform::MessageQueue::current().setWakeHook(nullptr); }

void QtProgramLoop::turn() {
  pending_ = false;
  std::optional<std::int64_t> due;
  // Nothing may leave a Qt event handler: what a turn throws is shown after
  // the auto-save copy is written, and the program goes on.
  program_.MainWindow().RunGuarded([&] { due = program_.Turn(); });
  if (program_.Ended()) {
    timer_.stop();
    QCoreApplication::quit();
    return;
  }
  if (due) {
    const std::int64_t ms = std::clamp<std::int64_t>(*due, 0, std::numeric_limits<int>::max());
    timer_.start(static_cast<int>(ms));
  } else {
    timer_.stop();
  }
  if (afterTurn && afterTurn()) afterTurn = nullptr;
}

int QtProgramLoop::exec() {
  if (program_.Ended()) return 0;
  QMetaObject::invokeMethod(this, &QtProgramLoop::turn, Qt::QueuedConnection);
  QCoreApplication::exec();
  return 0;
}

}  // namespace qorforms
