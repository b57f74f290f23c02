// The options dialog offscreen: its three tabs, a typed repeat count, and OK
// storing it in the module's profile; Cancel putting the colours back; one Tab
// stop per colour that opens the colour dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "DlgOptionenForm.h"
#include "Ets2TestSupport.h"
#include "FormsStandIn.h"
#include "TEtsProfile.h"
#include "TestWaits.h"

using namespace qorforms;
using qorforms::test::saveShot;
using qorforms::test::whenActive;

// In each case AOptionExecute gets a run function that builds the form on the core it is handed,
// arms a whenActive action and then blocks in exec, so the action must be armed first and has to
// close the dialog itself.
class OptionsDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void okStoresTheTypedRepeatCount() {
    test::StandInProject p(0);
    std::filesystem::create_directories(p.folder + "Qor/Firmware");
    // The firmware combo is expected to show this file, so it has to be on disk before the form is
    // built.
    std::ofstream(p.folder + "Qor/Firmware/QorFirmware261.s19") << "S9";
    auto device = p.heatingDevice(ets2sim::kDemoDeviceId);
    bool checked = false;
    const qoredit::RunDlgOptionen run = [&](TDlgOptionen& core) {
      DlgOptionenForm form(core);
      whenActive<DlgOptionenForm>([&](DlgOptionenForm* d) {
        QCOMPARE(d->windowTitle(), QString("Optionen"));
        QCOMPARE(d->tabs()->tabText(2), QString("Hardware"));
        QCOMPARE(d->firmwareCombo()->currentText(), QString("QorFirmware261.s19"));
        for (int tab = 0; tab < 3; ++tab) {
          d->tabs()->setCurrentIndex(tab);
          saveShot(*d, QString("DlgOptionen%1").arg(tab));
        }
        d->repeatEdit()->setText("7");
        // setText alone does not emit editingFinished, which Qt sends on Return or when the field
        // loses focus, so the test emits it.
        emit d->repeatEdit()->editingFinished();
        // Reached when the checks above have all passed; a failing QCOMPARE returns from this
        // lambda alone, so the outer test looks at the flag as well.
        checked = true;
        d->okButton()->click();
      });
      return form.exec();
    };
    QCOMPARE(qoredit::AOptionExecute(p.dm, device.get(), false, p.link.get(), {}, run), 7);
    QVERIFY(checked);
    AnsiString repeats;
    QVERIFY(TEtsProfile(p.link.get()).Read("Download", "MaxRepeat", AnsiString(), repeats));
    QCOMPARE(QString::fromStdString(repeats), QString("7"));
  }

  void cancelPutsTheGridLinesBack() {
    test::StandInProject p(0);
    auto device = p.heatingDevice(ets2sim::kDemoDeviceId);
    int loads = 0;
    OptionenHost host;
    // Counts over the click and the cancel together; one call in total is expected.
    host.LoadColor = [&] { ++loads; };
    const qoredit::RunDlgOptionen run = [&](TDlgOptionen& core) {
      DlgOptionenForm form(core);
      whenActive<DlgOptionenForm>([&](DlgOptionenForm* d) {
        d->gridLineBox()->click();
        // The click changes the setting at once, before any OK, which is why Cancel has something
        // to undo: 0 here, 1 again after the dialog.
        QCOMPARE(p.dm.Gitternetzlinien, 0);
        d->cancelButton()->click();
      });
      return form.exec();
    };
    QCOMPARE(qoredit::AOptionExecute(p.dm, device.get(), false, p.link.get(), host, run), 2);
    QCOMPARE(p.dm.Gitternetzlinien, 1);
    QCOMPARE(loads, 1);
  }

  // Tab goes from swatch to swatch (their labels take no stop), and Space or Enter on a swatch opens the
  // colour dialog as a double click does.
  void eachColourTakesOneTabStopThatOpensTheColourDialog() {
    test::StandInProject p(0);
    auto device = p.heatingDevice(ets2sim::kDemoDeviceId);
    std::vector<int> asked;
    const qoredit::RunDlgOptionen run = [&](TDlgOptionen& core) {
      DlgOptionenForm form(core);
      // Answers at once with a fixed colour and notes each call, so that no second modal dialog
      // opens.
      form.colorDialog = [&](int current) -> std::optional<int> {
        asked.push_back(current);
        return 0x00123456;
      };
      whenActive<DlgOptionenForm>([&](DlgOptionenForm* d) {
        const char* const names[4] = {"EditColorGridCommon", "EditColorGridCell", "EditColorGridTitle",
                                      "EditColorGridCellReadOnly"};
        auto* first = d->findChild<QLineEdit*>(names[0]);
        QVERIFY(first != nullptr);
        first->setFocus();
        // Focus may arrive later than setFocus, and the key clicks below go to whatever widget
        // holds it.
        QOR_TRY_VERIFY(first->hasFocus());
        for (int i = 1; i < 4; ++i) {
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
          QCOMPARE(QApplication::focusWidget()->objectName(), QString(names[i]));
        }
        // The stop after the last swatch is the grid line box; two steps back from it pass index 3
        // and land on index 2.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->gridLineBox()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString(names[2]));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(asked.size(), std::size_t(1));
        QCOMPARE(p.dm.ColorGridTitle, 0x00123456);
        // Enter opens it too and does not end the dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(asked.size(), std::size_t(2));
        // In a QDialog an unhandled Return presses the default button, so a dialog still visible
        // shows that the swatch kept the key.
        QVERIFY(d->isVisible());
        d->cancelButton()->click();
      });
      return form.exec();
    };
    QCOMPARE(qoredit::AOptionExecute(p.dm, device.get(), false, p.link.get(), {}, run), 2);
    QCOMPARE(asked.size(), std::size_t(2));
  }
};

QOR_TEST_MAIN(OptionsDialogTest)
#include "OptionsDialogTest.moc"
