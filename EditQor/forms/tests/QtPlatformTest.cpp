// The platform's boxes and dialogs as Qt shows them: the button the user
// presses is the answer, the input box gives the text typed, a command
// thread's box is shown on the GUI thread, and the cancel button of the
// extended progress dialog tells the owner window; the language dialog
// answers the language picked, none when cancelled.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <thread>

#include "AboutDialog.h"
#include "CaptionWidth.h"
#include "Cp1252.h"
#include "DialogKit.h"
#include "ErrorBox.h"
#include "Ets2TestSupport.h"
#include "FileNames.h"
#include "FileVersion.h"
#include "GuiThread.h"
#include "LanguageDialog.h"
#include "MessageQueue.h"
#include "QtNotes.h"
#include "QtPlatform.h"
#include "QtText.h"
#include "TestWaits.h"
#include "Window.h"
#include "WorkArea.h"

namespace {

// Presses a button of the next modal dialog (of those that is holds) as soon as it shows; a check of it that fails
// ends the dialog.
void whenADialogShows(std::function<void(QWidget*)> act, std::function<bool(QWidget*)> is = nullptr) {
  // The timer belongs to qApp because it has to outlive this call: the caller goes on to open a
  // dialog that blocks, and the ticks arrive inside that dialog's own event loop. Whatever act
  // captures by reference must live until the dialog has closed.
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act, is] {
    // A modal widget that the filter turns down is left alone, and the next tick looks again.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && (!is || is(modal))) {
      // Stopped before act runs, since act may start an event loop of its own in which a further
      // tick would press a second time. deleteLater is used because this code runs inside the
      // timer's own signal.
      poll->stop();
      poll->deleteLater();
      act(modal);
      // A failing check in act returns from act alone; without this call the dialog would stay
      // open and its exec would block the test.
      qorforms::test::endDialogsAfterFailure();
    }
  });
  poll->start(10);
}

// Notes each message that reaches its window procedure, together with the last lParam, and answers
// 0 without passing anything on to the base class.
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

// The record holds Windows-1252 text, so strings with umlauts are converted from the UTF-8 of this
// source. The order of the languages gives the list rows the tests use: 0 is DEU, 1 is ENU, 2 is
// FRA.
RecDlgDprache languageRecord() {
  RecDlgDprache r;
  r.Caption = platform::utf8ToCp1252("Spracheinstellung ändern");
  r.OkButton = "&Ok";
  r.CancelButton = "Abbre&chen";
  r.Prompt = platform::utf8ToCp1252("Bitte wählen Sie eine Sprache:");
  r.Languages = {{"DEU", "Deutsch"}, {"ENU", "Englisch"}, {"FRA", platform::utf8ToCp1252("Französisch")}};
  return r;
}

}  // namespace

// Takes the addresses QDesktopServices hands to the desktop for a scheme.
class UrlReceiver : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> urls;

 public slots:
  // Has to be a slot, because QDesktopServices calls its handler by the name given as a string.
  void take(const QUrl& url) { urls.append(url); }
};

// Most cases arm whenADialogShows first and then make the call that blocks on a dialog; the values
// noted in the handler are checked once that call has returned, when the dialog itself may be
// gone.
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
    // The prompt takes Windows-1252 text, where 0xE4 is ä; the checks below expect the same
    // letters as Unicode in the box.
    const auto answer =
        prompt.ask({"Fortsetzen?\nGer\xE4t", "Best\xE4tigen", platform::Buttons::YesNo, platform::Icon::Question});
    QCOMPARE(answer, platform::Answer::No);
    QCOMPARE(shownText, QString::fromUtf8("Fortsetzen?\nGerät"));
    QCOMPARE(shownCaption, QString::fromUtf8("Bestätigen"));
  }

  // A name that Windows-1252 cannot hold is refused in a box that shows it as
  // the file system holds it, so that the user sees which letters to change.
  void theRefusalOfANameBeyondWindows1252ShowsItsLetters() {
    qorforms::QtPrompt prompt;
    // chosenName is not handed a prompt, so the box reaches this one through the current prompt,
    // whose previous value is kept.
    platform::IUserPrompt* before = platform::setCurrentPrompt(&prompt);
    QString shownText;
    whenADialogShows([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box) shownText = box->text();
      if (box) box->button(QMessageBox::Ok)->click();
    });
    // Windows-1252 has ü and ó but neither Ł nor ź, so the folder name is what makes this path
    // unacceptable.
    const auto chosen = platform::chosenName("/home/anna/Zürich-Łódź/x.x19", "Speichern");
    // Put back before the checks, because a failing QVERIFY returns from the test and the local
    // prompt would then be gone while still set.
    platform::setCurrentPrompt(before);
    QVERIFY(!chosen);
    QVERIFY2(shownText.endsWith(QString::fromUtf8("\n/home/anna/Zürich-Łódź/x.x19")), qPrintable(shownText));
  }

  void theDetailBoxShowsItsWholeMessageInTheBoxAndItsHeaderAsTitle() {
    qorforms::QtErrorBox errorBox;
    // The scope connects the free function called below with this box, which that function is not
    // given as an argument.
    platform::ErrorBoxScope scope(errorBox);
    QString title, text, informative;
    whenADialogShows([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      QVERIFY(box);
      title = box->windowTitle();
      text = box->text();
      informative = box->informativeText();
      box->button(QMessageBox::Ok)->click();
    });
    // The first argument becomes the box's text, the second its title and the third the
    // informative text below.
    _ShowDetailMessageBox("Das ausgelesene Ger\xE4te-Image konnte nicht rekonstruiert werden.", "Raum-Controller",
                          "Im Ger\xE4t ist keine Applikation geladen.", "Main", "12",
                          "TFormMain::ReconstructDeviceImage", 16);
    QCOMPARE(title, QStringLiteral("Raum-Controller"));
    QCOMPARE(text, QString::fromUtf8("Das ausgelesene Geräte-Image konnte nicht rekonstruiert werden."));
    QCOMPARE(informative, QString::fromUtf8("Im Gerät ist keine Applikation geladen."));
  }

  // A technical report goes into the details only, which the user opens when asked for them.
  void theDetailBoxKeepsItsTechnicalReportInItsDetails() {
    qorforms::QtErrorBox errorBox;
    platform::ErrorBoxScope scope(errorBox);
    QString text, informative, detailed;
    whenADialogShows([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      QVERIFY(box);
      text = box->text();
      informative = box->informativeText();
      detailed = box->detailedText();
      box->button(QMessageBox::Ok)->click();
    });
    platform::ErrorDetail detail{"Import", "WholeDevice", 41, "qoredit::showNotWhole",
                                 "Die Daten f\xFCr den Regler fehlen oder sind fehlerhaft."};
    // The literal is split after \xFC because a hex escape takes all hex digits that follow, and
    // the b and e of the next letters would be read as part of it.
    detail.caption =
        "Die Ger\xE4tedaten werden nicht \xFC"
        "bernommen.";
    detail.iconFlags = 16;
    detail.details = "[TDbRegler::Get()-Error] keine Basis-Daten!\nFile: DbRegler\nLine: 147\n";
    platform::showDetailError(detail);
    QCOMPARE(text, QString::fromUtf8("Die Gerätedaten werden nicht übernommen."));
    QCOMPARE(informative, QString::fromUtf8("Die Daten für den Regler fehlen oder sind fehlerhaft."));
    // The report comes first, then an empty line, then where the error arose, with the number 41
    // in brackets behind its second part. startsWith leaves open what may follow.
    QVERIFY2(detailed.startsWith(QStringLiteral("[TDbRegler::Get()-Error] keine Basis-Daten!\nFile: DbRegler\nLine: "
                                                "147\n\nImport\nWholeDevice (41)\nqoredit::showNotWhole")),
             qPrintable(detailed));
    // The report's wording must not reach the two texts the user sees without opening the details.
    QVERIFY(!text.contains(QStringLiteral("Basis-Daten")) && !informative.contains(QStringLiteral("Basis-Daten")));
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
    // The typed Ä comes back as the single Windows-1252 byte 0xC4.
    QCOMPARE(value, AnsiString("244_ID \xC4"));
    whenADialogShows([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    // A cancelled input box answers false and leaves the caller's value as it was, here still the
    // text of the first round.
    QVERIFY(!prompt.askText({"Set module name, e.g. 244_ID", "Devicetype"}, value));
    QCOMPARE(value, AnsiString("244_ID \xC4"));
  }

  void aCommandThreadsBoxShowsOnTheGuiThread() {
    // Qt's loop drives this thread's message queue, as in the program.
    platform::MessageQueue::current().setWakeHook([] {
      // The queued call makes processMessages run from Qt's loop on the thread of qApp, even when
      // the hook is called from the command thread.
      QMetaObject::invokeMethod(
          qApp, [] { platform::processMessages(); }, Qt::QueuedConnection);
    });
    platform::GuiThread gui;
    qorforms::QtPrompt qtPrompt;
    // Wraps the Qt prompt: ask is called on the command thread, while the box has to be made on
    // the thread that gui was created on.
    platform::GuiThreadPrompt prompt(gui, qtPrompt);
    const auto guiThread = QThread::currentThread();
    QThread* shownOn = nullptr;
    whenADialogShows([&](QWidget* w) {
      shownOn = QThread::currentThread();
      qobject_cast<QMessageBox*>(w)->button(QMessageBox::Retry)->click();
    });
    // Atomic because one thread writes it while the other polls it. The answer needs no such
    // protection: it is written before done is set and read after the join.
    std::atomic<bool> done{false};
    platform::Answer answer = platform::Answer::Ok;
    std::thread command([&] {
      answer = prompt.ask({"Bus belegt", "Fehler", platform::Buttons::RetryCancel});
      done = true;
    });
    // Waiting must keep the event loop running, since the box is shown by this thread. A join at
    // this point would block both threads, one waiting for the answer and the other for the
    // thread's end.
    QOR_TRY_VERIFY(done);
    command.join();
    // The queue belongs to the thread and not to this test, so the hook is taken off again.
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
    // The handle tells the extended dialog which window its cancel message goes to.
    record.Owner = owner.handle();
    // The flag picks the dialog: false is the plain progress dialog, true the extended one with
    // the cancel button. Both are started from the same kind of record.
    kit.startProgress(false, record);
    QVERIFY(kit.progress(false));
    QCOMPARE(kit.progress(false)->windowTitle(), QStringLiteral("Anwendung schliessen"));
    kit.setProgress(false, 3, record);
    QCOMPARE(kit.progress(false)->value(), 3);
    record.Steps = 5;
    // The record now has 5 steps instead of 9, so the maximum follows it down and the step 7 is
    // held at 5.
    kit.setProgress(false, 7, record);
    QCOMPARE(kit.progress(false)->maximum(), 5);
    QCOMPARE(kit.progress(false)->value(), 5);
    kit.stopProgress(false);
    QVERIFY(!kit.progress(false));

    kit.startProgress(true, record);
    QVERIFY(kit.progress(true));
    // Searched without a name, so this relies on the first push button in the dialog being the
    // cancel button.
    auto* cancel = kit.progress(true)->findChild<QPushButton*>();
    QVERIFY(cancel);
    cancel->click();
    // Empties this thread's message queue so that a cancel message waiting there reaches the owner
    // before the checks.
    platform::processMessages();
    // Comparing the whole list also proves that no other message came and that the cancel arrived
    // once. lastLParam starts at 0, so the 1 must have come with the message.
    QCOMPARE(owner.received, std::vector<platform::MessageId>{platform::kWmUserProgressExCancel});
    QCOMPARE(owner.lastLParam, platform::LParam{1});
    kit.stopProgress(true);
  }

  void boxesAndProgressWindowsAreAsWideAsTheirCaption() {
    // The title bar holds the caption beside the window's icon and buttons: a box sized to its text cut them.
    const struct {
      // The third pair is the telling one: a long caption over the single word Fertig, where a box
      // sized by its text would be too narrow.
      AnsiString caption, text;
    } boxes[] = {{"Export", "Export beendet"},
                 {"Import", "Import beendet"},
                 {"Raum-Controller f\xFCr Rekonstruktion auslesen", "Fertig"}};
    qorforms::QtPrompt prompt;
    for (const auto& b : boxes) {
      int width = 0;
      int needed = 0;
      whenADialogShows([&](QWidget* w) {
        // Measured while the box is open, because ask returns after it has closed.
        width = w->width();
        needed = qorforms::captionWidth(*w);
        qobject_cast<QDialog*>(w)->accept();
      });
      prompt.ask({b.text, b.caption, platform::Buttons::Ok, platform::Icon::Information});
      // A needed width of 0 would let every box pass, so it counts as a failure too.
      QVERIFY2(needed > 0 && width >= needed,
               qPrintable(QString("%1: %2 < %3").arg(qorforms::toQString(b.caption)).arg(width).arg(needed)));
    }
    qorforms::QtDialogKit kit;
    RecDlgProgressEx record;
    record.Caption = "Raum-Controller f\xFCr Rekonstruktion auslesen";
    record.StepText = "Lesen";
    record.Steps = 3;
    kit.startProgress(false, record);
    QProgressDialog* progress = kit.progress(false);
    QVERIFY(progress);
    // startProgress returns without waiting for the user, so the test waits until the window shows
    // before it measures the width.
    QOR_TRY_VERIFY(progress->isVisible());
    QVERIFY(progress->width() >= qorforms::captionWidth(*progress));
    kit.stopProgress(false);
  }

  // A box raised while the user is in a dialog (the dialog's own check, a progress of its work) is centred on that
  // dialog, not on the main window the boxes belong to otherwise; the progress, too, stands over the dialog.
  void aBoxRaisedFromADialogIsCentredOnTheDialog() {
    qorforms::keepShownWindowsInWorkArea();
    QMainWindow main;
    main.setGeometry(20, 40, 300, 200);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main, etsbridge::test::kPatienceMs));
    QDialog dialog(&main);
    dialog.resize(220, 160);
    // Modal but opened with show, so that the test goes on while the dialog counts as the active
    // modal widget.
    dialog.setModal(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, etsbridge::test::kPatienceMs));
    // The user has moved the dialog away from the main window.
    dialog.move(460, 330);
    // A window system may carry out a move later, and the centre computed below depends on the
    // final position.
    QOR_TRY_COMPARE(dialog.pos(), QPoint(460, 330));
    QCOMPARE(QApplication::activeModalWidget(), &dialog);
    // All three get the main window as parent, so a box centred on the dialog proves that the
    // active modal dialog took precedence over that parent.
    qorforms::QtPrompt prompt(&main);
    qorforms::QtErrorBox errorBox(&main);
    qorforms::QtDialogKit kit(&main);
    RecDlgProgressEx record;
    record.Caption =
        "Ets-Datenbank \xFC"
        "berpr\xFC"
        "fen.";
    record.StepText = "Lade Daten...";
    record.Steps = 3;
    const struct {
      // Each entry pairs a name for the failure text with a call that blocks until the handler has
      // closed its box.
      const char* what;
      std::function<void()> raise;
    } boxes[] = {
        {"a question",
         [&] {
           prompt.ask({"Fortfahren?", "Hinweis", platform::Buttons::YesNo});
         }},
        {"an input box",
         [&] {
           AnsiString value = "1/2/3";
           prompt.askText({"Gruppenadresse:", "Gruppenadresse"}, value);
         }},
        {"the detail error box",
         [&] {
           errorBox.show({"Qor", "TDlgOptionen", 12, "Start", "Fehler"});
         }},
        {"a box while the dialog's progress shows",
         [&] {
           // This progress stays open after the box has closed; its own position is checked after
           // the loop, so this entry must start it before then.
           kit.startProgress(false, record);
           prompt.ask(
               {"Datenbank \xDC"
                "berpr\xFC"
                "fung erfolgreich beendet.",
                "Fehler"});
         }},
    };
    // With the sizes set above and no window frame the centre is (569, 409). The main window's is
    // (169, 139), which is 400 + 270 = 670 away, far beyond the tolerance of 40, so the two cannot
    // be confused.
    const QPoint centre = dialog.geometry().center();
    // The horizontal and vertical distances are added, and together may be at most 40 pixels.
    const auto near = [](const QPoint& a, const QPoint& b) { return (a - b).manhattanLength() <= 40; };
    for (const auto& b : boxes) {
      QRect shown;
      whenADialogShows(
          [&](QWidget* w) {
            shown = w->geometry();
            qobject_cast<QDialog*>(w)->reject();
          },
          [](QWidget* w) {
            // The dialog under test is modal itself and a progress may be open as well. Without
            // this filter the handler could take one of them for the box and reject it.
            return qobject_cast<QMessageBox*>(w) != nullptr || qobject_cast<QInputDialog*>(w) != nullptr;
          });
      // Returns after the box was rejected, so shown holds its geometry from here on.
      b.raise();
      QVERIFY2(near(shown.center(), centre), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5, the dialog's centre %6,%7")
                                                            .arg(QString::fromLatin1(b.what))
                                                            .arg(shown.x())
                                                            .arg(shown.y())
                                                            .arg(shown.width())
                                                            .arg(shown.height())
                                                            .arg(centre.x())
                                                            .arg(centre.y())));
    }
    QProgressDialog* progress = kit.progress(false);
    QVERIFY(progress != nullptr);
    QOR_TRY_VERIFY(progress->isVisible());
    QVERIFY2(near(progress->geometry().center(), centre), "the progress over the dialog");
    kit.stopProgress(false);
    dialog.reject();
  }

  void languageDialogShowsTheLanguagesWithThePresentOneSelected() {
    // The present language is given in small letters while the record has ENU: the match ignores
    // case, and chosen answers in the record's spelling.
    qorforms::LanguageDialog dialog(languageRecord(), "enu");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, etsbridge::test::kPatienceMs));
    // A picture is saved when the variable names a folder; no check depends on it.
    if (const QByteArray dir = qgetenv("QOR_SCREENSHOTS"); !dir.isEmpty())
      dialog.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("LanguageDialog.png"));
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8("Spracheinstellung ändern"));
    QCOMPARE(dialog.list()->count(), 3);
    QCOMPARE(dialog.list()->item(2)->text(), QString::fromUtf8("Französisch (FRA)"));
    QCOMPARE(dialog.list()->currentRow(), 1);
    QCOMPARE(dialog.chosen(), std::optional<AnsiString>("ENU"));
    QVERIFY(dialog.okButton()->isEnabled());
    dialog.list()->clearSelection();
    // Without a selection there is no language to answer, so Ok is disabled and chosen is empty.
    QVERIFY(!dialog.okButton()->isEnabled());
    QCOMPARE(dialog.chosen(), std::nullopt);
    // Selecting a row enables Ok again, which the mouse click needs, as a disabled button ignores
    // it.
    dialog.list()->setCurrentRow(2);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosen(), std::optional<AnsiString>("FRA"));
  }

  void aDoubleClickedLanguageIsTheChoice() {
    qorforms::LanguageDialog dialog(languageRecord(), "enu");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, etsbridge::test::kPatienceMs));
    QListWidget* list = dialog.list();
    // visualItemRect is in viewport coordinates, so the mouse events below go to the viewport and
    // not to the list widget.
    const QPoint at = list->visualItemRect(list->item(0)).center();
    // A double click is a click that selects, then the second press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    // The double click alone accepts the dialog; Ok is not pressed in this test.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosen(), std::optional<AnsiString>("DEU"));
  }

  void theKitsLanguageDialogAnswersThePickOrNoneWhenCancelled() {
    qorforms::QtDialogKit kit;
    whenADialogShows([](QWidget* w) {
      auto* d = qobject_cast<qorforms::LanguageDialog*>(w);
      QVERIFY(d);
      d->list()->setCurrentRow(0);
      d->okButton()->click();
    });
    QCOMPARE(kit.chooseLanguage(languageRecord(), "ENU"), std::optional<AnsiString>("DEU"));
    whenADialogShows([](QWidget* w) {
      auto* d = qobject_cast<qorforms::LanguageDialog*>(w);
      QVERIFY(d);
      d->cancelButton()->click();
    });
    // ENU was passed as the present language, yet Cancel answers none and not that language, so a
    // caller can tell a cancel from picking the same one again.
    QCOMPARE(kit.chooseLanguage(languageRecord(), "ENU"), std::nullopt);
  }

  void documentsGoToTheDesktopsHandlerAsFilesOrAddresses() {
    UrlReceiver receiver;
    // With a handler set, Qt gives addresses of that scheme to the receiver and not to the
    // desktop, so no viewer or browser starts and the files need not exist.
    QDesktopServices::setUrlHandler("file", &receiver, "take");
    QDesktopServices::setUrlHandler("https", &receiver, "take");
    qorforms::QtDocumentOpener opener;
    QVERIFY(opener.open("/tmp/Handbuch Qor.pdf"));
    QVERIFY(opener.open("https://www.example.org/qor"));
    // Handlers are global to the process, so they are taken off before the test ends.
    QDesktopServices::unsetUrlHandler("file");
    QDesktopServices::unsetUrlHandler("https");
    // The path with a space arrives as a file URL, the web address unchanged, both in the order
    // they were opened.
    QCOMPARE(receiver.urls,
             (QList<QUrl>{QUrl::fromLocalFile("/tmp/Handbuch Qor.pdf"), QUrl("https://www.example.org/qor")}));
  }

  void theAboutBoxShowsTheProgramsVersionAndTheDevicePicture() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString picture = folder.filePath("21.bmp");
    // The unusual size lets the test recognise this picture in the box by its 40 by 30 pixels.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(image.save(picture));
    RecDlgInfoEx record;
    record.Caption = "Info";
    record.Version = "Version";
    record.Copyright = "Copyright";
    record.InfoEx = "Hotline 0800 123\n";
    // Must match the 3 given to shortVersion below, which builds the expected version text.
    record.VersionPlaces = 3;
    record.OkButton = "&Ok";
    record.InfoButton = "&Info";
    record.ModulesCaption = "Installierte Module";
    record.NameColumn = "Name";
    record.VersionColumn = "Version";
    record.SizeColumn = platform::utf8ToCp1252("Größe");
    record.DateColumn = "Datum";
    record.TimeColumn = "Zeit";
    record.SaveAs = "Speichern &unter...";
    record.AllFiles = "Alle Dateien";
    record.TextFiles = "Text-Dateien";
    qorforms::QtDialogKit kit;
    // Copies of what the box showed, since its widgets are read in the handler and compared after
    // showInfo has returned.
    struct Shown {
      QString title, text, header;
      QSize picture;
      bool pictureShown = false;
      QStringList firstModule;
      int modules = 0;
    };
    // Runs the about box once for the given picture path; the other fields of the record stay the
    // same, so two runs differ in the picture alone.
    const auto show = [&](const QString& path) {
      record.Picture = path.toStdString();
      Shown shown;
      whenADialogShows([&](QWidget* w) {
        auto* box = qobject_cast<qorforms::AboutDialog*>(w);
        QVERIFY(box);
        shown.title = box->title()->text();
        shown.text = box->text()->text();
        // isHidden tells whether the picture itself was hidden, whatever the state of the windows
        // around it.
        shown.pictureShown = !box->picture()->isHidden();
        shown.picture = box->picture()->pixmap().size();
        shown.modules = box->modules()->topLevelItemCount();
        QTreeWidgetItem* header = box->modules()->headerItem();
        // A bar follows each column, the last one too, so the expected text for five columns ends
        // with one.
        for (int c = 0; c < header->columnCount(); ++c) shown.header += header->text(c) + "|";
        if (shown.modules > 0)
          for (int c = 0; c < 5; ++c) shown.firstModule << box->modules()->topLevelItem(0)->text(c);
        box->okButton()->click();
      });
      kit.showInfo(record);
      return shown;
    };
    const QString version = qorforms::toQString(platform::shortVersion(platform::programFileVersion(), 3));
    QVERIFY(!version.isEmpty());
    const Shown withPicture = show(picture);
    // The heading is the application's name and not the record's caption Info.
    QCOMPARE(withPicture.title, QCoreApplication::applicationName());
    // The copyright line is the program's own, as its version is.
    QCOMPARE(withPicture.text, "Version: " + version + "\nCopyright: " +
                                   qorforms::toQString(platform::programLegalCopyright()) + "\n\nHotline 0800 123\n");
    QVERIFY(withPicture.text.contains(QString::fromUtf8("\nCopyright: © ")));
    QVERIFY(withPicture.pictureShown);
    QCOMPARE(withPicture.picture, QSize(40, 30));
    QCOMPARE(withPicture.header, QString::fromUtf8("Name|Version|Größe|Datum|Zeit|"));
    // The program itself first, then its own libraries where the build made them shared.
    QVERIFY(withPicture.modules >= (QOR_SHARED_LIBRARIES ? 2 : 1));
    QCOMPARE(withPicture.firstModule.value(0), QCoreApplication::applicationName());
    QCOMPARE(withPicture.firstModule.value(1), version);
    // Column 3 is the date, written as two digits, two digits and a four-digit year with dots
    // between.
    QVERIFY(withPicture.firstModule.value(3).contains(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4}$")));
    // A device without a picture: the text alone.
    const Shown without = show(folder.filePath("22.bmp"));
    QCOMPARE(without.text, withPicture.text);
    QVERIFY(!without.pictureShown);
  }

  void theAboutBoxHidesItsModulesOnInfoAndSavesItsReport() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    RecDlgInfoEx record;
    record.Caption = "Info";
    record.Version = "Version";
    record.VersionPlaces = 3;
    record.ModulesCaption = "Installierte Module";
    record.NameColumn = "Name";
    record.SaveAs = "Speichern &unter...";
    record.AllFiles = "Alle Dateien";
    record.TextFiles = "Text-Dateien";
    // The modules are passed in directly, so the list and the report do not depend on how the test
    // program was built.
    const std::vector<platform::ProgramModule> modules{{"qoredit", "1.1.0", 1234, "01.02.2026", "10:11:12"}};
    qorforms::AboutDialog box(record, modules);
    box.show();
    QVERIFY(box.modulesBox()->isVisible());
    // The Info button is a toggle: the first click hides the list, the second brings it back.
    box.infoButton()->click();
    QVERIFY(!box.modulesBox()->isVisible());
    // Saving is tied to the list being shown, so the button is disabled while it is hidden.
    QVERIFY(!box.saveButton()->isEnabled());
    box.infoButton()->click();
    QVERIFY(box.modulesBox()->isVisible());
    // The text filter comes first, ahead of the one for all files.
    QCOMPARE(box.saveFilters(), (QStringList{"Text-Dateien (*.txt)", "Alle Dateien (*)"}));

    const QString file = folder.filePath(QString::fromUtf8("Über.txt"));
    QVERIFY(box.saveTo(file));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The file must match the report byte for byte, with no conversion on the way.
    QCOMPARE(saved.readAll().toStdString(), platform::aboutReport(record, modules));
    // A file that cannot be written: an error box that names it as the file system does, and false.
    for (const QString& missing : {QStringLiteral("missing/about.txt"), QString::fromUtf8("fehlt-\u0142/about.txt")}) {
      QString said;
      // Armed anew in each round, because the helper serves a single dialog and saveTo blocks on
      // its error box.
      whenADialogShows([&](QWidget* w) {
        auto* failed = qobject_cast<QMessageBox*>(w);
        QVERIFY(failed);
        said = failed->text();
        failed->button(QMessageBox::Ok)->click();
      });
      QVERIFY(!box.saveTo(folder.filePath(missing)));
      QCOMPARE(said, "Die Datei \"" + folder.filePath(missing) +
                         "\" konnte nicht geschrieben werden.\nGrund: Der Ordner ist nicht vorhanden.");
    }
  }

  // Only Qt's notes that tell the user nothing are kept off the terminal: the runtime folder Qt makes itself, and
  // offscreen what only a window system does; a real warning goes out, also offscreen.
  void onlyQtsEmptyNotesAreKeptOffTheTerminal_data() {
    // The names and types of the columns have to match the QFETCH lines of the test, which look
    // them up by name.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("empty");
    const QString runtime = "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'";
    QTest::newRow("no runtime folder") << int(QtWarningMsg) << runtime << "offscreen" << true;
    QTest::newRow("no runtime folder on a display") << int(QtWarningMsg) << runtime << "xcb" << true;
    QTest::newRow("size hints offscreen") << int(QtWarningMsg) << "This plugin does not support propagateSizeHints()"
                                          << "offscreen" << true;
    QTest::newRow("raise, minimal") << int(QtWarningMsg) << "This plugin does not support raise()"
                                    << "minimal" << true;
    // The same text as the row before, but on a real display it counts as a genuine warning: the
    // platform decides.
    QTest::newRow("raise on a display") << int(QtWarningMsg) << "This plugin does not support raise()"
                                        << "xcb" << false;
    QTest::newRow("a runtime folder of another user")
        << int(QtWarningMsg) << "QStandardPaths: wrong ownership on runtime directory /run/user/0, 1000 instead of 0"
        << "offscreen" << false;
    QTest::newRow("a real warning offscreen")
        << int(QtWarningMsg) << "QPainter::begin: Paint device returned engine == 0, type: 3"
        << "offscreen" << false;
    // The text that is empty as a warning is kept when it is critical, so the type is looked at as
    // well as the words.
    QTest::newRow("a critical message") << int(QtCriticalMsg) << runtime << "offscreen" << false;
  }
  void onlyQtsEmptyNotesAreKeptOffTheTerminal() {
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(QString, platform);
    QFETCH(bool, empty);
    // The type travels through the table as an int and is turned back into Qt's own type here.
    QCOMPARE(qorforms::isEmptyQtNote(static_cast<QtMsgType>(type), message, platform), empty);
  }
};

QOR_TEST_MAIN(QtPlatformTest)
#include "QtPlatformTest.moc"
