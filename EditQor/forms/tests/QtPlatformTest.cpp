// The platform's boxes and dialogs as Qt shows them: the button the user
// presses is the answer, the input box gives the text typed, a command
// thread's box is shown on the GUI thread, and the cancel button of the
// extended progress dialog tells the owner window.
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <thread>

#include "GuiThread.h"
#include "MessageQueue.h"
#include "QtPlatform.h"
#include "Window.h"

namespace {

// Presses a button of the next modal dialog as soon as it shows.
void whenADialogShows(std::function<void(QWidget*)> act) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      poll->stop();
      poll->deleteLater();
      act(modal);
    }
  });
  poll->start(10);
}

class RecordingWindow : public platform::Window {
 public:
  std::vector<platform::MessageId> received;
  platform::LParam lastLParam = 0;

 protected:
  platform::MessageResult windowProc(platform::MessageId message, platform::WParam, platform::LParam lParam) override {
    received.push_back(message);
    lastLParam = lParam;
    return 0;
  }
};

}  // namespace

class QtPlatformTest : public QObject {
  Q_OBJECT

 private slots:
  void theButtonPressedIsTheAnswer() {
    qorforms::QtPrompt prompt;
    QString shownText, shownCaption;
    whenADialogShows([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      QVERIFY(box);
      shownText = box->text();
      shownCaption = box->windowTitle();
      QCOMPARE(box->icon(), QMessageBox::Question);
      box->button(QMessageBox::No)->click();
    });
    const auto answer =
        prompt.ask({"Fortsetzen?\nGer\xE4t", "Best\xE4tigen", platform::Buttons::YesNo, platform::Icon::Question});
    QCOMPARE(answer, platform::Answer::No);
    QCOMPARE(shownText, QString::fromUtf8("Fortsetzen?\nGerät"));
    QCOMPARE(shownCaption, QString::fromUtf8("Bestätigen"));
  }

  void theInputBoxGivesTheTextTyped() {
    qorforms::QtPrompt prompt;
    whenADialogShows([](QWidget* w) {
      auto* dialog = qobject_cast<QInputDialog*>(w);
      QVERIFY(dialog);
      dialog->setTextValue(QString::fromUtf8("244_ID Ä"));
      dialog->accept();
    });
    AnsiString value;
    QVERIFY(prompt.askText({"Set module name, e.g. 244_ID", "Devicetype"}, value));
    QCOMPARE(value, AnsiString("244_ID \xC4"));
    whenADialogShows([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    QVERIFY(!prompt.askText({"Set module name, e.g. 244_ID", "Devicetype"}, value));
    QCOMPARE(value, AnsiString("244_ID \xC4"));
  }

  void aCommandThreadsBoxShowsOnTheGuiThread() {
    // Qt's loop drives this thread's message queue, as in the program.
    platform::MessageQueue::current().setWakeHook([] {
      QMetaObject::invokeMethod(
          qApp, [] { platform::processMessages(); }, Qt::QueuedConnection);
    });
    platform::GuiThread gui;
    qorforms::QtPrompt qtPrompt;
    platform::GuiThreadPrompt prompt(gui, qtPrompt);
    const auto guiThread = QThread::currentThread();
    QThread* shownOn = nullptr;
    whenADialogShows([&](QWidget* w) {
      shownOn = QThread::currentThread();
      qobject_cast<QMessageBox*>(w)->button(QMessageBox::Retry)->click();
    });
    std::atomic<bool> done{false};
    platform::Answer answer = platform::Answer::Ok;
    std::thread command([&] {
      answer = prompt.ask({"Bus belegt", "Fehler", platform::Buttons::RetryCancel});
      done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
    command.join();
    platform::MessageQueue::current().setWakeHook(nullptr);
    QCOMPARE(answer, platform::Answer::Retry);
    QCOMPARE(shownOn, guiThread);
  }

  void progressStepsAndTheCancelOfTheExtendedDialogReachTheOwner() {
    RecordingWindow owner;
    qorforms::QtDialogKit kit;
    RecDlgProgressEx record;
    record.Caption = "Anwendung schliessen";
    record.StepText = "Datenabgleich mit der Ets...";
    record.Steps = 9;
    record.Owner = owner.handle();
    kit.startProgress(false, record);
    QVERIFY(kit.progress(false));
    QCOMPARE(kit.progress(false)->windowTitle(), QStringLiteral("Anwendung schliessen"));
    kit.setProgress(false, 3, record);
    QCOMPARE(kit.progress(false)->value(), 3);
    record.Steps = 5;
    kit.setProgress(false, 7, record);
    QCOMPARE(kit.progress(false)->maximum(), 5);
    QCOMPARE(kit.progress(false)->value(), 5);
    kit.stopProgress(false);
    QVERIFY(!kit.progress(false));

    kit.startProgress(true, record);
    QVERIFY(kit.progress(true));
    auto* cancel = kit.progress(true)->findChild<QPushButton*>();
    QVERIFY(cancel);
    cancel->click();
    platform::processMessages();
    QCOMPARE(owner.received, std::vector<platform::MessageId>{platform::kWmUserProgressExCancel});
    QCOMPARE(owner.lastLParam, platform::LParam{1});
    kit.stopProgress(true);
  }
};

QTEST_MAIN(QtPlatformTest)
#include "QtPlatformTest.moc"
