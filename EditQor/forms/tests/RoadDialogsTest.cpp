#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "Cp1252.h"
#include "Prompt.h"
#include "RoadDialogs.h"
#include "TestWaits.h"

using namespace qorforms;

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
    const bool save = qEnvironmentVariableIsSet("QOR_SCREENSHOT_DIR");
    qorforms::test::inModalLoop([&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      auto* help = dialog->findChild<QPushButton*>("helpButton");
      QVERIFY(help);
      QVERIFY(help->isVisible());
      QCOMPARE(help->text(), QStringLiteral("Hilfe"));
      if (save) dialog->grab().save(qEnvironmentVariable("QOR_SCREENSHOT_DIR") + "/TemplateDialog.png");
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
};

QTEST_MAIN(RoadDialogsTest)
#include "RoadDialogsTest.moc"
