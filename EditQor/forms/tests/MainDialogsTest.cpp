// The main window's actions open their dialogs over the frame, offscreen:
// the options and the global-parameter dialog for the current device, and
// printing reaches Qt's printer with the configuration window's tree (the
// page preview, a PDF file through the file dialog).
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>
#include <memory>

#include "DlgGlobalParameterForm.h"
#include "DlgOptionenForm.h"
#include "FormsStandIn.h"
#include "HelpWindow.h"
#include "HostMessages.h"
#include "MainActions.h"
#include "MainDialogs.h"
#include "MainRoads.h"
#include "MainWindow.h"
#include "ModelTree.h"
#include "OpenDevices.h"
#include "ProgramDialogs.h"
#include "ProgramStandIn.h"
#include "QtText.h"
#include "RecordingFormVerw.h"
#include "TFormMain.h"
#include "TTreeNodes.h"
#include "TestWaits.h"

using namespace qorforms;
using qorforms::test::whenActive;

class MainDialogsTest : public QObject {
  Q_OBJECT

  // The program's core against the stand-in, its frame and the frame's dialogs.
  struct Program : ProgramStandIn {
    Program() {
      start(ets2sim::demoProject());
      programDialogs = std::make_unique<qoredit::ProgramDialogs>(*main, dm, *devices);
      window = std::make_unique<MainWindow>(dm, *main);
      dialogs = std::make_unique<MainDialogs>(window.get(), devices->Roads(), *programDialogs);
    }
    ~Program() {
      dialogs.reset();
      window.reset();
      programDialogs.reset();
    }
    std::unique_ptr<qoredit::ProgramDialogs> programDialogs;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MainDialogs> dialogs;
  };

 private slots:
  void optionsAndGlobalParameterOpenOverTheFrame() {
    Program p;
    QVERIFY(p.main->Cdi()->GethWndServer() != 0);
    QVERIFY(p.devices->SetDevice(ets2sim::kDemoDeviceId, false));
    p.main->ShowMain();
    bool options = false;
    whenActive<DlgOptionenForm>([&](DlgOptionenForm* d) {
      options = d->parentWidget() == p.window.get() && d->windowTitle() == QString("Optionen");
      d->cancelButton()->click();
    });
    p.window->action("AOption")->trigger();
    QVERIFY(options);
    // The help shows in the program's own window while the frame's dialogs are in: the contents first.
    QVERIFY(p.dm.HelpView != nullptr);
    QDir().mkpath(QString::fromStdString(p.dm.HelpFolder()));
    QFile page(QString::fromStdString(p.dm.HelpFolder() + "index.html"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body><h1>Qor Raum-Controller</h1><a href=\"5000.html\">Optionen</a></body></html>");
    page.close();
    p.window->action("ADeviceHelp")->trigger();
    auto* help = p.window->findChild<HelpWindow*>();
    QVERIFY(help != nullptr);
    QVERIFY(help->isVisible());
    QVERIFY(help->isWindow());
    QCOMPARE(help->browser()->source().fileName(), QString("index.html"));
    QVERIFY(help->browser()->toPlainText().contains("Qor Raum-Controller"));
    // A page that is missing is said in the window, with the path looked for.
    p.dm.ShowHelpFile(TDM::kHelpContext, 5110);
    QCOMPARE(help->browser()->toPlainText(),
             QString::fromStdString("Die Hilfeseite wurde nicht gefunden:\n" + p.dm.HelpFolder() + "5110.html"));

    TTreeNodes nodes;
    qoredit::buildModelTree(p.devices->AktDevInst->Objects(), nodes);
    // The configuration window's selected node: the device.
    qoredit::test::RecordingFormVerw window;
    window.selected = nodes.InOrder().front();
    for (platform::MessageId m : {hostmsg::WM_USER_FORMVERW_CREATED, hostmsg::WM_USER_FORMVERW_ACTIVATED})
      platform::sendMessage(p.main->handle(), m, 0, reinterpret_cast<platform::LParam>(&window));
    bool globalParameter = false;
    whenActive<DlgGlobalParameterForm>([&](DlgGlobalParameterForm* d) {
      globalParameter = d->parentWidget() == p.window.get() && d->windowTitle() == QString("Globale Parameter");
      test::saveShot(*d, "MainGlobalParameter");
      d->cancelButton()->click();
    });
    p.window->action("AGlobalParameter")->trigger();
    QVERIFY(globalParameter);
    p.dialogs.reset();
    QVERIFY(p.dm.HelpView == nullptr);
  }

  void printingReachesThePreviewAndThePdfFile() {
    Program p;
    QVERIFY(p.main->Cdi()->GethWndServer() != 0);
    QVERIFY(p.devices->SetDevice(ets2sim::kDemoDeviceId, false));
    // What is printed is the current configuration window's tree.
    qoredit::test::RecordingFormVerw window;
    qoredit::buildModelTree(p.devices->AktDevInst->Objects(), window.nodes);
    for (platform::MessageId m : {hostmsg::WM_USER_FORMVERW_CREATED, hostmsg::WM_USER_FORMVERW_ACTIVATED})
      platform::sendMessage(p.main->handle(), m, 0, reinterpret_cast<platform::LParam>(&window));
    bool preview = false;
    whenActive<QPrintPreviewDialog>([&](QPrintPreviewDialog* d) {
      preview = true;
      d->reject();
    });
    p.window->action("APrintPreview")->trigger();
    QVERIFY(preview);

    const QString file = QString::fromStdString(p.dir.path()) + "/Bericht";
    whenActive<QFileDialog>([&](QFileDialog* d) { test::chooseFile(d, file); });
    p.window->action("APrintFile")->trigger();
    QFile pdf(file + ".pdf");
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(p.devices->Roads().Report());
  }
};

QOR_TEST_MAIN(MainDialogsTest)
#include "MainDialogsTest.moc"
