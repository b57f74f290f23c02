#include "QtProgramLoop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>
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
  // While a progress window of the work shows, the work's own waits and tries keep it painted and let it take the
  // user's cancel; the program's turn waits for the work's.
  platform::MessageQueue::current().setPump([this] {
    if (!progressShows()) return;
    pumping_ = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    pumping_ = false;
    if (turnOwed_) {
      turnOwed_ = false;
      if (!pending_.exchange(true)) QMetaObject::invokeMethod(this, &QtProgramLoop::turn, Qt::QueuedConnection);
    }
  });
  // Work that arrived before the hook was set woke nobody: the first turn looks for it.
  pending_ = true;
  QMetaObject::invokeMethod(this, &QtProgramLoop::turn, Qt::QueuedConnection);
}

QtProgramLoop::~QtProgramLoop() {
  platform::MessageQueue::current().setPump(nullptr);
  platform::MessageQueue::current().setWakeHook(nullptr);
}

bool QtProgramLoop::progressShows() {
  const QWidgetList windows = QApplication::topLevelWidgets();
  return std::any_of(windows.begin(), windows.end(),
                     [](const QWidget* w) { return w->isVisible() && qobject_cast<const QProgressDialog*>(w); });
}

void QtProgramLoop::turn() {
  pending_ = false;
  if (pumping_) {
    turnOwed_ = true;
    return;
  }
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
