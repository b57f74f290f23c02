// The global-parameter transfer through its three windows, offscreen: mark
// one parameter, choose all devices, save and print the report.
#include <QComboBox>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

#include "BlobSections.h"
#include "DlgGlobalParameterForm.h"
#include "DlgGlobalParameterStatusForm.h"
#include "DlgSelectDeviceForm.h"
#include "FormsStandIn.h"
#include "GlobalParameterDialogsQt.h"
#include "QtText.h"
#include "TQorReglerRaumTempMessung.h"
#include "TTreeNodes.h"

using namespace qorforms;
using qorforms::test::shotPath;
using qorforms::test::whenActive;

class GlobalParameterDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void markChooseWriteSaveAndPrint() {
    test::StandInProject p(3);
    for (std::int32_t id : p.targets) p.heatingDevice(id);
    auto source = p.heatingDevice(ets2sim::kDemoDeviceId);
    TDataBasis* messung = nullptr;
    for (const auto& [handle, object] : source->Objects()) {
      if (object->GetTyp() == ncQorReglerRaumTempMessung) messung = object.get();
    }
    QVERIFY(messung != nullptr);
    TTreeNodes nodes;
    TTreeNode* node = nodes.AddObject(messung->GetName(false), messung);
    GlobalParameterDialogsQt dialogs;
    qoredit::GlobalParameterContext context;
    context.Cdi = p.link.get();
    context.Device = source.get();
    context.Dm = &p.dm;
    context.ProgramVersion = "1.2.3.4";
    context.Dialogs = &dialogs;
    const QString rtf = QString::fromStdString(p.folder) + "Status.rtf";
    const QString pdf = QString::fromStdString(p.folder) + "Status.pdf";
    bool sawAll = false, sawList = false, sawReport = false;

    whenActive<DlgGlobalParameterForm>([&](DlgGlobalParameterForm* d) {
      QCOMPARE(d->windowTitle(), QString("Globale Parameter"));
      QCOMPARE(d->nextButton()->text(), QString("&Weiter"));
      QVERIFY(!d->nextButton()->isEnabled());
      QTableWidget* grid = d->grid();
      QCOMPARE(grid->columnCount(), 3);
      int row = 0;
      while (row < grid->rowCount() && !grid->item(row, 0)->text().startsWith("Wertung")) ++row;
      QVERIFY(row < grid->rowCount());
      auto* combo = qobject_cast<QComboBox*>(grid->cellWidget(row, 2));
      QVERIFY(combo != nullptr);
      QCOMPARE(combo->itemText(1), QString::fromUtf8("Ändern"));
      d->grab().save(shotPath("DlgGlobalParameter"));
      combo->setCurrentIndex(1);
      emit combo->activated(1);
      // The grid is rebuilt after the event; then "Weiter".
      QTimer::singleShot(20, d, [d, &sawAll] {
        sawAll = d->nextButton()->isEnabled();
        d->nextButton()->click();
      });
    });
    whenActive<DlgSelectDeviceForm>([&](DlgSelectDeviceForm* d) {
      QCOMPARE(d->windowTitle(), QString::fromUtf8("Geräte auswählen"));
      QCOMPARE(d->list()->headerItem()->text(0), QString("Phys.Adr."));
      QCOMPARE(d->list()->topLevelItemCount(), 3);
      QCOMPARE(d->list()->topLevelItem(0)->text(0), QString("01.02.001"));
      QVERIFY(!d->nextButton()->isEnabled());
      d->allButton()->click();
      sawList = d->nextButton()->isEnabled();
      d->grab().save(shotPath("DlgSelectDevice"));
      d->nextButton()->click();
    });
    whenActive<DlgGlobalParameterStatusForm>([&](DlgGlobalParameterStatusForm* d) {
      QCOMPARE(d->windowTitle(), QString("Status"));
      const QString text = d->report()->toPlainText();
      sawReport = text.contains(QString::fromUtf8("Erfolgreich geänderte Produkte:\n01.02.001"));
      d->grab().save(shotPath("DlgGlobalParameterStatus"));
      d->saveDialog = [&](const QString&, const QStringList& filters, int index) -> std::optional<AnsiString> {
        if (filters.size() != 3 || index != 1) return std::nullopt;
        return toAnsi(rtf);
      };
      d->saveAsButton()->click();
      d->printDialog = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
      };
      d->printButton()->click();
      d->okButton()->click();
    });

    QCOMPARE(qoredit::CreateDlgGlobalParameter(context, node), 1);
    QVERIFY(sawAll);
    QVERIFY(sawList);
    QVERIFY(sawReport);
    for (std::int32_t id : p.targets) QVERIFY(qoredit::findSection(p.blob(id), "GlobalParam").has_value());
    QFile saved(rtf);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().startsWith("{\\rtf1\\ansi"));
    QVERIFY(QFileInfo(pdf).size() > 0);
  }
};

QTEST_MAIN(GlobalParameterDialogsTest)
#include "GlobalParameterDialogsTest.moc"
