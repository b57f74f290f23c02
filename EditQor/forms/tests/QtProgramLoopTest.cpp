// Qt's event loop runs the program: work that an ETS2 command thread hands
// to the GUI thread is done while Qt's loop runs, and the program's own
// timers fire in it (the idle close ends the loop).
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>

#include "GuiThread.h"
#include "QorEditProgram.h"
#include "QtProgramLoop.h"
#include "QtText.h"
#include "TFormMain.h"
#include "TestWaits.h"

namespace {}  // namespace

class QtProgramLoopTest : public QObject {
  Q_OBJECT

 private slots:
  void aCommandThreadsWorkRunsOnTheGuiThreadWhileQtRuns() {
    QTemporaryDir dir;
    QorEditProgram program("244_ID", 1, qorforms::toAnsi(dir.filePath("qoredit")),
                           etsbridge::Ets2CdiOptions::withoutEts2());
    platform::GuiThread gui;
    qorforms::QtProgramLoop loop(program);
    const std::thread::id guiThread = std::this_thread::get_id();
    std::atomic<bool> onGuiThread{false};
    std::atomic<bool> ran{false};
    std::thread command([&] {
      ran = gui.run([&] {
        onGuiThread = std::this_thread::get_id() == guiThread;
        program.MainWindow().Close();
      });
    });
    loop.exec();
    command.join();
    QVERIFY(ran);
    QVERIFY(onGuiThread);
    QVERIFY(program.Ended());
  }

  void theProgramsTimersFireInQtsLoop() {
    QTemporaryDir dir;
    // The idle close after start (60 s) at a thousand times the speed.
    QorEditProgram program("244_ID", 1000, qorforms::toAnsi(dir.filePath("qoredit")),
                           etsbridge::Ets2CdiOptions::withoutEts2());
    qorforms::QtProgramLoop loop(program);
    QElapsedTimer took;
    took.start();
    loop.exec();
    QVERIFY(program.Ended());
    QVERIFY(took.elapsed() >= 50);
    QVERIFY(took.elapsed() < 30000);
  }
};

QOR_TEST_MAIN(QtProgramLoopTest)
#include "QtProgramLoopTest.moc"
