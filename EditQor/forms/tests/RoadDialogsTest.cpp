#include <pwd.h>
#include <unistd.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <optional>

#include "AboutDialog.h"
#include "AtomicFile.h"
#include "Cp1252.h"
#include "DlgGlobalParameterStatusForm.h"
#include "FileWriteText.h"
#include "Prompt.h"
#include "QtText.h"
#include "RoadDialogs.h"
#include "TDlgGlobalParameterStatus.h"
#include "TestWaits.h"

using namespace qorforms;

namespace {

// A save dialog of the program as one of its roads opens it; it runs until the dialog ends.
struct SaveRoad {
  const char* what;
  std::function<void()> open;
};

// The main window's roads, the about box's "Speichern unter..." and the global parameters' status report.
std::vector<SaveRoad> saveRoads(const QString& start) {
  const auto road = [start](const char* title, const char* filter, const char* extension) {
    return [=] {
      qoredit::FileDialogRequest request;
      request.title = title;
      request.filter = filter;
      request.defaultExt = extension;
      request.initialDir = toAnsi(start);
      request.overwritePrompt = true;
      RoadDialogs dialogs;
      AnsiString chosen;
      dialogs.saveFile(request, chosen);
    };
  };
  return {
      {"Daten der Baumstruktur in Datei speichern...", road("", "txt", "txt")},
      {"Geräte-Image auslesen...", road("Geräte-Image speichern", "Hex-File (*.x19)|*.x19", "x19")},
      {"Vorlage-Exportieren", road("Export", "Qor-Vorlagen Typ 5153 (*.q53)|*.q53|Alle Dateien (*.*)|*.*", "q53")},
      {"Drucken in Datei", road("Drucken in Datei", "Alle Dateien (*.*)|*.*|QOR_5153 (*.pdf)|*.pdf", "pdf")},
      {"Info > Speichern unter...",
       [] {
         RecDlgInfoEx record;
         record.Caption = "Info";
         record.SaveAs = "Speichern &unter...";
         record.AllFiles = "Alle Dateien";
         record.TextFiles = "Text-Dateien";
         AboutDialog box(record, {{"qoredit", "1.1.0", 1234, "01.02.2026", "10:11:12"}});
         box.show();
         box.saveButton()->click();
       }},
      {"Status > Speichern unter...",
       [start] {
         TDlgGlobalParameterStatus core({}, nullptr, nullptr, nullptr);
         DlgGlobalParameterStatusForm form(core);
         form.askSaveFileName(toAnsi(start + "/GlobalParameterStatus.rtf"),
                              "Alle Dateien (*.*)|*.*|RTF-Dateien (*.rtf)|*.rtf|Text-Dateien (*.txt)|*.txt", 2, "rtf");
       }},
  };
}

QString shown(const AnsiString& text) { return QString::fromStdString(platform::cp1252ToUtf8(text)); }

// Types the text into the name box of the file dialog that opens next and takes it with Enter; then runs the
// checks on the dialog (still open or not) and ends it.
void typeIntoNextDialog(const QString& text, std::function<void(QFileDialog*)> checks) {
  qorforms::test::inModalLoop([text, checks] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(edit);
    edit->setFocus();
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
    checks(dialog);
    if (dialog->isVisible()) dialog->reject();
  });
}

}  // namespace

class RoadDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void programFiltersBecomeQtNameFilters() {
    QCOMPARE(RoadDialogs::nameFilters("Hex-File (*.x19)|*.x19|Alle Dateien (*.*)|*.*;"),
             QStringList({"Hex-File (*.x19)", "Alle Dateien (*.*)"}));
    QCOMPARE(RoadDialogs::nameFilters("Alle Dateien (*.*)|*.*|QOR_5153 (*.pdf)|*.pdf|PDF-Dateien"),
             QStringList({"Alle Dateien (*.*)", "QOR_5153 (*.pdf)", "PDF-Dateien"}));
    QCOMPARE(RoadDialogs::nameFilters("Qor-Vorlagen Typ 5153 (*.q53)|*.q53|Alle Dateien (*.*)|*.*"),
             QStringList({"Qor-Vorlagen Typ 5153 (*.q53)", "Alle Dateien (*.*)"}));
    QCOMPARE(RoadDialogs::nameFilters("txt"), QStringList({"txt (*.txt)"}));
    QCOMPARE(RoadDialogs::nameFilters("Text|*.txt"), QStringList({"Text (*.txt)"}));
    QVERIFY(RoadDialogs::nameFilters("").isEmpty());
  }

  // A request with a help context shows "Hilfe", which runs the request's help at that context.
  void helpButtonRunsTheRequestsHelp() {
    qoredit::FileDialogRequest request;
    request.title = "Initialisierungsdatei ausw\xE4hlen";
    request.filter = "Qor-Vorlagen Typ 5153 (*.q53)|*.q53|Alle Dateien (*.*)|*.*";
    request.fileMustExist = true;
    request.helpContext = 5045;
    std::vector<int> helped;
    request.help = [&](int context) { helped.push_back(context); };
    bool seen = false;
    qorforms::test::inModalLoop([&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      auto* help = dialog->findChild<QPushButton*>("helpButton");
      QVERIFY(help);
      QVERIFY(help->isVisible());
      QCOMPARE(help->text(), QStringLiteral("Hilfe"));
      qorforms::test::saveShot(*dialog, "TemplateDialog");
      help->click();
      seen = true;
      dialog->reject();
    });
    RoadDialogs dialogs;
    AnsiString chosen;
    QVERIFY(!dialogs.openFile(request, chosen));
    QVERIFY(seen);
    QCOMPARE(helped, std::vector<int>{5045});

    // Without a context the dialog has no help button.
    request.helpContext = 0;
    seen = false;
    qorforms::test::inModalLoop([&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QVERIFY(!dialog->findChild<QPushButton*>("helpButton"));
      seen = true;
      dialog->reject();
    });
    QVERIFY(!dialogs.openFile(request, chosen));
    QVERIFY(seen);
  }

  // A whole path typed into the name box and taken with Enter is the file typed, also where a folder's name holds
  // a double quote, which Qt's dialog reads as a list of quoted names; a name that holds one is refused in a box and
  // the dialog stays open.
  void aTypedPathWithADoubleQuoteIsTheFileTypedOrRefused() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString base = QDir(dir.path()).absolutePath();
    const QString quoted = base + "/Sag \"Ja\"";
    QVERIFY(QDir().mkpath(quoted));
    QVERIFY(QDir().mkpath(base + "/Ablage"));
    QFile existing(quoted + "/vorlage.q53");
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    const struct {
      const char* what;
      bool save;
      QString typed;
      QString chosen;   // empty: none
      QString refusal;  // the box's text; empty: no box
    } rows[] = {
        {"open, whole path", false, quoted + "/vorlage.q53", quoted + "/vorlage.q53", ""},
        {"save, whole path without extension", true, quoted + "/neu", quoted + "/neu.q53", ""},
        {"open, path in the dialog's folder", false, "../Sag \"Ja\"/vorlage.q53", quoted + "/vorlage.q53", ""},
        {"save, a name with a quote", true, base + "/Sag \"Ja\".q53", "",
         QString::fromUtf8("Ein Dateiname mit Anführungszeichen (\") kann hier nicht angegeben werden; bitte die "
                           "Datei umbenennen oder einen anderen Namen wählen:\n") +
             base + "/Sag \"Ja\".q53"},
        {"open, a folder that is not there", false, base + "/Sag \"Nein\"/vorlage.q53", "",
         "Den Ordner gibt es nicht:\n" + base + "/Sag \"Nein\""},
    };
    for (const auto& row : rows) {
      qoredit::FileDialogRequest request;
      request.title = "Vorlage";
      request.filter = "Qor-Vorlagen Typ 5153 (*.q53)|*.q53|Alle Dateien (*.*)|*.*";
      request.defaultExt = "q53";
      request.initialDir = platform::utf8ToCp1252((base + "/Ablage").toStdString());
      request.fileMustExist = !row.save;
      platform::ScriptedPrompt prompt;
      platform::PromptScope scope(prompt);
      bool typed = false;
      qorforms::test::inModalLoop([&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY2(dialog, row.what);
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY2(edit, row.what);
        edit->setFocus();
        edit->setText(row.typed);
        // A box of the dialog's own (a file it did not find) would wait for an answer.
        QTimer::singleShot(qorforms::test::kWaitMs, dialog, [dialog] {
          QWidget* modal = QApplication::activeModalWidget();
          if (modal == nullptr || modal == dialog) return;
          QTest::qFail("the dialog asked about another file", __FILE__, __LINE__);
          modal->close();
        });
        QTest::keyClick(edit, Qt::Key_Return);
        typed = true;
        if (!row.refusal.isEmpty()) {
          QVERIFY2(dialog->isVisible(), row.what);
          dialog->reject();
        }
      });
      RoadDialogs dialogs;
      AnsiString chosen;
      const bool taken = row.save ? dialogs.saveFile(request, chosen) : dialogs.openFile(request, chosen);
      if (QTest::currentTestFailed()) return;
      QVERIFY2(typed, row.what);
      QCOMPARE(taken, !row.chosen.isEmpty());
      if (taken) QCOMPARE(QString::fromStdString(platform::cp1252ToUtf8(chosen)), row.chosen);
      if (row.refusal.isEmpty()) {
        QCOMPARE(prompt.count(), 0u);
      } else {
        QCOMPARE(prompt.count(), 1u);
        QCOMPARE(QString::fromStdString(platform::cp1252ToUtf8(prompt.requests()[0].text)), row.refusal);
      }
    }
  }
  // Every save dialog of the program refuses a typed folder that is not there, and one that cannot be written, in a
  // German box with the dialog still open: the same with and without a quote in the text, on every road.
  void everySaveDialogRefusesAFolderNotThereOrNotWritable() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString base = QDir(dir.path()).canonicalPath();
    const QString quoted = base + "/Sag \"Ja\"";
    QVERIFY(QDir().mkpath(quoted));
    QVERIFY(QDir().mkpath(base + "/ok"));
    const struct {
      QString typed;
      QString unwritable;  // the folder whose writes fail; empty: none
      QString refusal;
    } rows[] = {
        {base + "/nope3/baum3.txt", "", "Den Ordner gibt es nicht:\n" + base + "/nope3"},
        {base + "/Sag \"Nein\"/baum3.txt", "", "Den Ordner gibt es nicht:\n" + base + "/Sag \"Nein\""},
        {base + "/ok/baum3.txt", base + "/ok", shown(qortext::fileNotWritten(toAnsi(base + "/ok/baum3.txt"), EACCES))},
        {quoted + "/baum3.txt", quoted, shown(qortext::fileNotWritten(toAnsi(quoted + "/baum3.txt"), EACCES))},
        // The folder as the file system names it, a letter beyond Windows-1252 too.
        {base + QString::fromUtf8("/Ordner-\u0142/baum3.txt"), "",
         "Den Ordner gibt es nicht:\n" + base + QString::fromUtf8("/Ordner-\u0142")},
    };
    for (const SaveRoad& road : saveRoads(base)) {
      for (const auto& row : rows) {
        const QString what = QString::fromUtf8(road.what) + ": " + row.typed;
        std::optional<platform::WriteFailureScope> failing;
        if (!row.unwritable.isEmpty()) failing.emplace(QFile::encodeName(row.unwritable).toStdString(), EACCES);
        platform::ScriptedPrompt prompt;
        platform::PromptScope scope(prompt);
        bool stayedOpen = false;
        typeIntoNextDialog(row.typed, [&](QFileDialog* dialog) { stayedOpen = dialog->isVisible(); });
        road.open();
        if (QTest::currentTestFailed()) return;
        QVERIFY2(stayedOpen, qPrintable(what));
        QVERIFY2(prompt.count() == 1, qPrintable(what));
        QCOMPARE(QString::fromStdString(platform::shownText(prompt.requests()[0])), row.refusal);
        QVERIFY2(!QFile::exists(base + "/ok/baum3.txt") && !QFile::exists(quoted + "/baum3.txt"), qPrintable(what));
      }
    }
  }

  // A folder typed, with or without its slash and with a quote in its name or not, opens in the dialog; "~" is the
  // home folder and ".." after a linked folder goes where the link leads.
  void aTypedFolderOpensAndATypedPathIsReadAsTheFileSystemReadsIt() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString base = QDir(dir.path()).canonicalPath();
    const QString quoted = base + "/Sag \"Ja\"";
    QVERIFY(QDir().mkpath(quoted));
    QVERIFY(QDir().mkpath(base + "/ziel/unter"));
    QVERIFY(QFile::link(base + "/ziel/unter", base + "/Q \"l\""));
    const passwd* entry = ::getpwuid(::getuid());
    QVERIFY(entry);
    const QString user = QString::fromLocal8Bit(entry->pw_name);
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(base));
    const auto restoreHome = qScopeGuard([home] { qputenv("HOME", home); });
    const struct {
      QString typed;
      QString folder;  // the dialog's folder after the Enter; empty: the dialog took a file
      QString chosen;
    } rows[] = {
        {quoted, quoted, ""},
        {quoted + "/", quoted, ""},
        {base + "/ziel", base + "/ziel", ""},
        {"~/Sag \"Ja\"/x9.x19", "", quoted + "/x9.x19"},
        {base + "/Q \"l\"/../k2.x19", "", base + "/ziel/k2.x19"},
        // A file whose name is "~" and a user's name is that file, not the user's home folder.
        {base + "/~" + user, "", base + "/~" + user + ".x19"},
        // (Qt's dialog splits a whole path with a quote: the name goes after "./".)
        {quoted + "/~" + user, "", quoted + "/./~" + user + ".x19"},
    };
    for (const auto& row : rows) {
      platform::ScriptedPrompt prompt;
      platform::PromptScope scope(prompt);
      QString folder;
      bool stayedOpen = false;
      typeIntoNextDialog(row.typed, [&](QFileDialog* dialog) {
        stayedOpen = dialog->isVisible();
        folder = dialog->directory().absolutePath();
      });
      qoredit::FileDialogRequest request;
      request.title = "Image";
      request.filter = "Hex-File (*.x19)|*.x19";
      request.defaultExt = "x19";
      request.initialDir = toAnsi(base);
      RoadDialogs dialogs;
      AnsiString chosen;
      const bool taken = dialogs.saveFile(request, chosen);
      if (QTest::currentTestFailed()) return;
      QCOMPARE(prompt.count(), 0u);
      QCOMPARE(stayedOpen, !row.folder.isEmpty());
      if (!row.folder.isEmpty()) QCOMPARE(folder, row.folder);
      QCOMPARE(taken, !row.chosen.isEmpty());
      if (taken) QCOMPARE(shown(chosen), row.chosen);
    }
  }

  // A name longer than the folder takes greys out Qt's save button; the dialog says why below the name box.
  void aTooLongNameIsSaid() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString said;
    bool saveEnabled = true;
    bool saidAfterShortening = true;
    qorforms::test::inModalLoop([&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      QVERIFY(edit);
      edit->setFocus();
      QTest::keyClicks(edit, QString(300, 'a'));
      auto* label = dialog->findChild<QLabel*>("nameTooLong");
      QVERIFY(label);
      QOR_TRY_VERIFY(label->isVisible());
      said = label->text();
      auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
      QVERIFY(buttons);
      saveEnabled = buttons->button(QDialogButtonBox::Save)->isEnabled();
      edit->setText("kurz");
      saidAfterShortening = label->isVisible();
      dialog->reject();
    });
    qoredit::FileDialogRequest request;
    request.filter = "txt";
    request.defaultExt = "txt";
    request.initialDir = toAnsi(dir.path());
    RoadDialogs dialogs;
    AnsiString chosen;
    QVERIFY(!dialogs.saveFile(request, chosen));
    QCOMPARE(said, QString::fromUtf8("Der Dateiname ist zu lang: 304 Bytes, erlaubt sind höchstens 255 Bytes. Bitte "
                                     "einen kürzeren Namen wählen."));
    QVERIFY(!saveEnabled);
    QVERIFY(!saidAfterShortening);
  }

  // "Status" > "Speichern unter..." puts ".rtf" (or ".txt") to the name after its dialog closed: the length said
  // below the name box and the dialog's own check count it, so that every name the dialog takes can be written.
  void theStatusSaveCountsTheExtensionItPuts() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString base = QDir(dir.path()).canonicalPath();
    const QString tooLong = QString::fromUtf8(
        "Der Dateiname ist zu lang: 256 Bytes, erlaubt sind höchstens 255 Bytes. Bitte einen kürzeren Namen wählen.");
    const struct {
      QString typed;
      QString said;  // below the name box
      bool taken;    // else refused in a box, the dialog open
    } rows[] = {
        {QString(252, 's'), tooLong, false},
        {QString(252, 's') + ".d", tooLong, false},
        {QString(251, 's'), "", true},
        {QString(251, 's') + ".txt", "", true},
    };
    for (const auto& row : rows) {
      TDlgGlobalParameterStatus core({}, nullptr, nullptr, nullptr);
      DlgGlobalParameterStatusForm form(core);
      platform::ScriptedPrompt prompt;
      platform::PromptScope scope(prompt);
      QString said;
      bool stayedOpen = false;
      typeIntoNextDialog(row.typed, [&](QFileDialog* dialog) {
        stayedOpen = dialog->isVisible();
        auto* label = dialog->findChild<QLabel*>("nameTooLong");
        QVERIFY(label);
        said = label->isVisible() ? label->text() : QString();
      });
      const std::optional<std::string> chosen =
          form.askSaveFileName(toAnsi(base + "/GlobalParameterStatus.rtf"),
                               "Alle Dateien (*.*)|*.*|RTF-Dateien (*.rtf)|*.rtf|Text-Dateien (*.txt)|*.txt", 2, "rtf");
      if (QTest::currentTestFailed()) return;
      QCOMPARE(said, row.said);
      QCOMPARE(stayedOpen, !row.taken);
      QCOMPARE(chosen.has_value(), row.taken);
      QCOMPARE(prompt.count(), row.taken ? 0u : 1u);
      if (row.taken) {
        QCOMPARE(QString::fromStdString(*chosen), base + "/" + row.typed);
        // The save writes the name with its extension: it fits the folder.
        const std::string saved = TDlgGlobalParameterStatus::SavedName(*chosen);
        QVERIFY(QFileInfo(QString::fromStdString(saved)).fileName().toUtf8().size() <= 255);
      } else {
        QCOMPARE(QString::fromStdString(platform::shownText(prompt.requests()[0])), tooLong);
      }
    }
  }
};

QOR_TEST_MAIN(RoadDialogsTest)
#include "RoadDialogsTest.moc"
