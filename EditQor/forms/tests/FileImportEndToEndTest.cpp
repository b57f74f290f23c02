// The device file import of an open device through the real check and change
// dialogs, against the ETS2 stand-in in this process: the file links an
// object to an address the project no longer has, and the user gives it
// another one in the dialogs.
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "DemoProject.h"
#include "Ets2Codes.h"
#include "Ets2StandIn.h"
#include "Ets2TestSupport.h"
#include "EtsRecordConventions.h"
#include "GroupAddressDialogs.h"
#include "HeadlessMainWindow.h"
#include "Prompt.h"
#include "StandInFixture.h"
#include "TDeviceInstanzQor.h"
#include "TEts2Cdi_Extended1.h"
#include "TEtsObjekt.h"
#include "TestWaits.h"

using namespace qorforms;

class FileImportEndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  void importResolvesAMissingAddressInTheCheckDialog() {
    ets2sim::test::TempDir dir;
    platform::ScriptedPrompt prompt;
    platform::PromptScope promptScope(prompt);
    QtDialogHost host;
    qoredit::DialogHostScope hostScope(host);
    ets2sim::StandInOptions options;
    options.baseDir = dir.path();
    ets2sim::ProjectDatabase project = ets2sim::demoProject();
    project.subGroups.push_back({1020, 1002, 7, "Alt", -1});
    ets2sim::Ets2StandIn standIn(std::move(project), options);
    TEts2Cdi_Extended1 link("244_ID", false, standIn.linkOptions());
    QVERIFY(etsbridge::test::pumpUntil([&] { return link.GethWndServer() != 0; }));
    QVERIFY(standIn.waitForProgram(etsbridge::test::kPatienceMs));
    qoredit::HeadlessMainWindow main(dir.path() + "/");
    auto d = etsext::emptyRecord<DAL_DEVICE>();
    QCOMPARE(link.DalGetDeviceData(DAL_BYID, ets2sim::kDemoDeviceId, -1, -1, -1, -1, &d), DAL_OK);
    TDeviceInstanzQor device(main, &link, d);
    QVERIFY(device.GetDataFromServer(false));
    TEtsObjekt* object = nullptr;
    // There is no break, so the last object of type 1 in the iteration is the one used.
    for (const auto& [h, o] : device.Objects()) {
      if (auto* e = dynamic_cast<TEtsObjekt*>(o.get()); e != nullptr && e->GetObjektTyp() == 1) object = e;
    }
    QVERIFY(object != nullptr);
    const int number = object->GetObjektNummer();
    QVERIFY(device.LinkToSubGroup(1020, object->GetHandle(), true));  // 0/0/7
    TMemoryStream file;
    device.CopyStrukturDatenToDB(nullptr, &file);
    QVERIFY(device.UnLinkAllSubGroups(object));
    // pop_back removes subgroup 1020 because it was appended last to the demo project; another
    // entry added after it would be removed instead.
    standIn.server().withProject([](ets2sim::ProjectDatabase& db) { db.subGroups.pop_back(); });
    // The device reads the addresses again after the removal, so that it no longer works with a
    // list that has 0/0/7.
    device.GetGrpAdrFromServer();

    bool checked = false;
    // Has to be set up before MivoImport, which does not return until the dialog is closed.
    qorforms::test::inModalLoop([&] {
      auto* check = qobject_cast<DlgGaCheck*>(QApplication::activeModalWidget());
      QVERIFY(check != nullptr);
      QCOMPARE(check->list()->topLevelItemCount(), 1);
      QCOMPARE(check->list()->topLevelItem(0)->text(0), QString("0/0/7"));
      QCOMPARE(check->list()->topLevelItem(0)->text(3), QString("fehlt"));
      QVERIFY(!check->list()->topLevelItem(0)->toolTip(0).isEmpty());
      // The inner handler is likewise set up before the double click that opens the second dialog.
      qorforms::test::inModalLoop([&] {
        auto* change = qobject_cast<DlgGrpAddrChange*>(QApplication::activeModalWidget());
        QVERIFY(change != nullptr);
        QTest::keyClicks(change->edit(), "0.0.2");
        QTest::keyClick(change->edit(), Qt::Key_Return);
        QCOMPARE(change->tree()->currentItem()->text(0), QString::fromUtf8("[2] Licht Büro Status"));
        QVERIFY(change->okButton()->isEnabled());
        QTest::mouseClick(change->okButton(), Qt::LeftButton);
      });
      // A double click on the row opens the change dialog.
      QTreeWidgetItem* row = check->list()->topLevelItem(0);
      check->list()->setCurrentItem(row);
      emit check->list()->itemDoubleClicked(row, 0);
      QCOMPARE(check->list()->topLevelItem(0)->text(1), QString("0/0/2"));
      QCOMPARE(check->list()->topLevelItem(0)->text(3), QString("Ok"));
      // A failed QVERIFY or QCOMPARE in a lambda leaves only that lambda, so this flag shows the
      // test body that the dialog steps were reached.
      checked = true;
      QTest::mouseClick(check->okButton(), Qt::LeftButton);
    });
    // Writing left the position at the end of the stream; the import has to read from the start.
    file.SetPosition(0);
    QVERIFY(device.MivoImport(&file, true));
    QVERIFY(checked);
    TEtsObjekt* imported = device.GetObjectFromObjectNr(number);
    QVERIFY(imported != nullptr);
    QCOMPARE(imported->GetSubGroupLinks().size(), std::size_t{1});
    QCOMPARE(imported->GetSubGroupLinks()[0].SubGroupId, 1004);
    const int links = standIn.server().withProject([&](ets2sim::ProjectDatabase& db) {
      int n = 0;
      // The comparison adds 1 for each matching link, so a duplicate link would give 2 and fail
      // the check below.
      for (const auto& l : db.links) n += l.deviceObjectId == imported->GetDeviceObjectId() && l.subGroupId == 1004;
      return n;
    });
    QCOMPARE(links, 1);
  }
};

QOR_TEST_MAIN(FileImportEndToEndTest)
#include "FileImportEndToEndTest.moc"
