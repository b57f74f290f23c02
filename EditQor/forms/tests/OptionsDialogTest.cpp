// The options dialog offscreen: its three tabs, a typed repeat count, and OK
// storing it in the module's profile; Cancel putting the colours back.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "DlgOptionenForm.h"
#include "FormsStandIn.h"
#include "TEtsProfile.h"

using namespace qorforms;
using qorforms::test::shotPath;
using qorforms::test::whenActive;

class OptionsDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void okStoresTheTypedRepeatCount() {
    test::StandInProject p(0);
    std::filesystem::create_directories(p.folder + "Qor/Firmware");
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
          d->grab().save(shotPath(QString("DlgOptionen%1").arg(tab)));
        }
        d->repeatEdit()->setText("7");
        emit d->repeatEdit()->editingFinished();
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
    host.LoadColor = [&] { ++loads; };
    const qoredit::RunDlgOptionen run = [&](TDlgOptionen& core) {
      DlgOptionenForm form(core);
      whenActive<DlgOptionenForm>([&](DlgOptionenForm* d) {
        d->gridLineBox()->click();
        QCOMPARE(p.dm.Gitternetzlinien, 0);
        d->cancelButton()->click();
      });
      return form.exec();
    };
    QCOMPARE(qoredit::AOptionExecute(p.dm, device.get(), false, p.link.get(), host, run), 2);
    QCOMPARE(p.dm.Gitternetzlinien, 1);
    QCOMPARE(loads, 1);
  }
};

QTEST_MAIN(OptionsDialogTest)
#include "OptionsDialogTest.moc"
