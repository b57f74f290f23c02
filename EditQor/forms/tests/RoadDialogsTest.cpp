#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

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
};

QTEST_MAIN(RoadDialogsTest)
#include "RoadDialogsTest.moc"
