#pragma once
// How the window tests wait for an event of their own thread (a widget shown, a model's notice handled, a key
// taken): each wait ends as soon as its condition holds, and a condition that never comes fails after kWaitMs
// with its text, well inside QtTest's watchdog. (QTRY_* waits twice its time more before it reports, and a
// test function of a few such waits then outlasts the watchdog and shows as a hang.) A test that has failed
// already does not wait again.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QString>
#include <QTimer>
#include <QtTest>

#include "QtThreadsEnd.h"

namespace qorforms::test {

// Reached only when a test fails; a loaded machine or the sanitizer build takes many times the usual time.
inline constexpr int kWaitMs = 30000;

// After a check that ran inside a modal dialog's loop (a callback on the dialog): when it failed, every dialog
// still open ends, so that the loops return and the failure is reported instead of the program hanging.
inline void endDialogsAfterFailure() {
  if (!QTest::currentTestFailed()) return;
  while (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
    if (QApplication::activeModalWidget() == modal) break;
  }
}

// Runs the checks in the loop of the modal dialog the code under test opens next; when one of them fails, the
// dialogs still open end.
template <class Checks>
void inModalLoop(Checks checks) {
  QTimer::singleShot(0, [checks]() mutable {
    checks();
    endDialogsAfterFailure();
  });
}

// Waits as a user's next input would come: the event loop runs in steps of kStepMs until the condition
// holds, so that what its event set off (a deferred focus, a queued notice, an editor deleted later) is
// done before the test goes on. A condition that holds already waits for nothing.
inline constexpr int kStepMs = 50;

template <class Condition>
bool waitUntil(Condition condition) {
  if (condition()) return true;
  const QDeadlineTimer deadline(kWaitMs);
  QTest::qWait(0);
  while (!condition() && !deadline.hasExpired()) QTest::qWait(kStepMs);
  return condition();
}

// The user picks a file in the file dialog and accepts it. The dialog writes the name into its name box only
// while the box is not being typed into, and an accept on a name it did not take opens a folder instead.
inline void chooseFile(QFileDialog* dialog, const QString& path) {
  if (QWidget* typing = dialog->focusWidget()) typing->clearFocus();
  dialog->selectFile(path);
  QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  QTimer::singleShot(kWaitMs, dialog, [dialog] {
    if (!dialog->isVisible()) return;
    QTest::qFail("the file dialog did not take the file it was given", __FILE__, __LINE__);
    dialog->reject();
  });
}

// Saves a picture of the window into $QOR_SCREENSHOT_DIR where it is set; a test run
// without it leaves nothing behind.
inline void saveShot(QWidget& window, const QString& name) {
  const QString dir = qEnvironmentVariable("QOR_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  window.grab().save(dir + "/" + name + ".png");
}

}  // namespace qorforms::test

// A window test program's main, as QTEST_MAIN's: its end waits for Qt's threads still on their way out.
#define QOR_TEST_MAIN(TestObject) QTEST_MAIN_WRAPPER(TestObject, qorforms::waitForQtThreadsAtExit(); QTEST_MAIN_SETUP())

#define QOR_TRY_VERIFY2(expr, message)                                       \
  do {                                                                       \
    if (QTest::currentTestFailed()) return;                                  \
    if (!qorforms::test::waitUntil([&] { return static_cast<bool>(expr); })) \
      QVERIFY2(expr, qPrintable(QStringLiteral("%1 (not within %2 s)")       \
                                    .arg(QString::fromUtf8(message))         \
                                    .arg(qorforms::test::kWaitMs / 1000)));  \
  } while (false)

#define QOR_TRY_VERIFY(expr) QOR_TRY_VERIFY2(expr, #expr)

#define QOR_TRY_COMPARE(actual, expected)                                    \
  do {                                                                       \
    if (QTest::currentTestFailed()) return;                                  \
    (void)qorforms::test::waitUntil([&] { return (actual) == (expected); }); \
    QCOMPARE(actual, expected);                                              \
  } while (false)
