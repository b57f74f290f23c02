// The template import's question: its texts, the choice it starts with, and
// what OK and cancel leave in the core's dialog.
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "DlgImport.h"
#include "Ets2TestSupport.h"
#include "QtDialogHost.h"
#include "QtText.h"
#include "TFDlgImport.h"
#include "TestWaits.h"

using namespace qorforms;

// Checks the import question twice: built directly on its core to read the captions and the
// starting choice, then run through the dialog host, where the return value and the core's
// RBWithGroupAddress carry the user's answer.
class ImportDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void startsWithoutGroupAddressesAndShowsTheTexts() {
    TFDlgImport core;
    DlgImport d(core);
    QCOMPARE(d.windowTitle(), QStringLiteral("Vorlage importieren"));
    QVERIFY(d.withoutButton()->isChecked());
    QVERIFY(!d.withButton()->isChecked());
    QCOMPARE(d.withoutButton()->text(), QStringLiteral("&Import ohne ETS-Gruppenadressen"));
    QCOMPARE(d.withButton()->text(), QStringLiteral("Import &mit ETS-Gruppenadressen"));
    QVERIFY(d.withButton()->font().bold());
    QStringList hints;
    // Collected from all labels, so the hint may stand in any of them.
    for (QLabel* l : d.findChildren<QLabel*>()) hints << l->text();
    QVERIFY(hints.contains(QString::fromUtf8(
        "Die projektieren Daten werden importiert, ETS-Gruppenadressen werden nicht berücksichtigt.")));
    QCOMPARE(d.okButton()->text(), QStringLiteral("&Ok"));
    QCOMPARE(d.cancelButton()->text(), QStringLiteral("Abbre&chen"));
    d.show();
    // The size is compared only once the window is exposed, since showing it can still change it.
    QVERIFY(QTest::qWaitForWindowExposed(&d, etsbridge::test::kPatienceMs));
    QCOMPARE(d.size(), QSize(TFDlgImport::kWidth, TFDlgImport::kHeight));
    // Unset or empty, the variable skips the picture; the checks above do not depend on it.
    const QByteArray dir = qgetenv("QOR_SCREENSHOTS");
    if (!dir.isEmpty()) d.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("DlgImport.png"));
  }

  void okTakesTheChoiceAndCancelLeavesIt() {
    TFDlgImport core;
    QtDialogHost host;
    // Handed over before showImport, which returns only after one of these clicks has closed the
    // dialog.
    qorforms::test::inModalLoop([] {
      auto* d = qobject_cast<DlgImport*>(QApplication::activeModalWidget());
      QVERIFY(d != nullptr);
      d->withButton()->click();
      d->okButton()->click();
    });
    QCOMPARE(host.showImport(core), 1);
    QVERIFY(core.RBWithGroupAddress);

    // A fresh core, so that the true left by the OK pass cannot reach the cancel check.
    TFDlgImport other;
    qorforms::test::inModalLoop([] {
      auto* d = qobject_cast<DlgImport*>(QApplication::activeModalWidget());
      QVERIFY(d != nullptr);
      // Picked before cancelling: a dialog that wrote the choice on the click instead of on OK
      // would fail the last check.
      d->withButton()->click();
      d->cancelButton()->click();
    });
    QCOMPARE(host.showImport(other), 2);
    QVERIFY(!other.RBWithGroupAddress);
  }
};

QOR_TEST_MAIN(ImportDialogTest)
#include "ImportDialogTest.moc"
