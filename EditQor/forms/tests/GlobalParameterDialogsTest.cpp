// The global-parameter transfer through its three windows, offscreen: mark
// one parameter, choose all devices, save and print the report; back from the
// device choice, the first window is where the user left it.
#include <QComboBox>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <utility>

#include "BlobSections.h"
#include "CaseInsensitivePath.h"
#include "DlgGlobalParameterForm.h"
#include "DlgGlobalParameterStatusForm.h"
#include "DlgSelectDeviceForm.h"
#include "FormsStandIn.h"
#include "GlobalParameterDialogsQt.h"
#include "QtText.h"
#include "TDlgSelectDevice.h"
#include "TQorReglerRaumTempMessung.h"
#include "TTreeNodes.h"
#include "TestWaits.h"

using namespace qorforms;
using qorforms::test::saveShot;
using qorforms::test::whenActive;

class GlobalParameterDialogsTest : public QObject {
  Q_OBJECT

  // The controller's room temperature measurement of the demo device, as a node of the tree.
  struct Transfer {
    // Declared first and so destroyed last: the members below are taken from the project or point
    // into it.
    test::StandInProject p{3};
    std::unique_ptr<TDeviceInstanzQor> source;
    TTreeNodes nodes;
    // Stays null if the device has no object of the wanted type; the tests check it before they
    // use it.
    TTreeNode* node = nullptr;
    // Holds plain pointers to the project, the device and the caller's dialogs, so the dialogs
    // have to be declared before the Transfer.
    qoredit::GlobalParameterContext context;

    explicit Transfer(qoredit::IGlobalParameterDialogs& dialogs) {
      // What counts is the call's effect on the project; the device object it returns is dropped
      // at once.
      for (std::int32_t id : p.targets) p.heatingDevice(id);
      source = p.heatingDevice(ets2sim::kDemoDeviceId);
      for (const auto& [handle, object] : source->Objects()) {
        if (object->GetTyp() == ncQorReglerRaumTempMessung)
          node = nodes.AddObject(object->GetName(false), object.get());
      }
      context.Cdi = p.link.get();
      context.Device = source.get();
      context.Dm = &p.dm;
      context.ProgramVersion = "1.2.3.4";
      context.Dialogs = &dialogs;
    }
  };

  // Marks a parameter "Ändern" as the user does; "Weiter" is enabled after the event.
  static bool markAParameter(DlgGlobalParameterForm* d) {
    // Takes the first row that has a combo box in column 2; rows without one are passed over.
    for (int row = 0; row < d->grid()->rowCount(); ++row) {
      if (auto* combo = qobject_cast<QComboBox*>(d->grid()->cellWidget(row, 2))) {
        combo->setCurrentIndex(1);
        // Qt emits activated for a user's choice, not for setCurrentIndex, so the signal is sent
        // by hand.
        emit combo->activated(1);
        // Leaves at once: the table is filled again after the event, and the combo box may not be
        // used after that.
        return true;
      }
    }
    return false;
  }

  // A button clicked once the current event is done, as the user's next click comes.
  static void clickLater(QPushButton* button) {
    // The posted call lets the caller's slot return first, and the click then runs from the event
    // loop. Should the button be deleted in between, Qt drops the call.
    QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
  }

 private slots:
  void backFromTheDeviceChoiceTheDialogIsWhereTheUserLeftIt() {
    QWidget frame;
    frame.resize(1000, 700);
    frame.show();
    GlobalParameterDialogsQt dialogs(&frame);
    Transfer t(dialogs);
    QVERIFY(t.node != nullptr);
    const QPoint dragged(130, 90);
    // The corner of the dialog's frame each time it shows, the user having moved it first; twice "Weiter" and
    // "Zurück".
    QList<QPoint> shown;
    // Together with shown.size() this says whose turn it is: equal counts mean the first window, a
    // smaller choices means the device choice. The run goes 0/0, 1/0, 1/1, 2/1, 2/2, 3/2
    // (shows/choices), and the third show is cancelled.
    int choices = 0;
    bool marked = false;
    QString failure;
    // One limit of 20 seconds for the whole run, not for a single step.
    QDeadlineTimer deadline(20000);
    QTimer poll;
    connect(&poll, &QTimer::timeout, &frame, [&] {
      // At most one of the two casts below succeeds; between two windows both are null and the
      // tick does nothing but check the deadline.
      QWidget* modal = QApplication::activeModalWidget();
      auto* d = qobject_cast<DlgGlobalParameterForm*>(modal);
      auto* s = qobject_cast<DlgSelectDeviceForm*>(modal);
      if (failure.isEmpty() && deadline.hasExpired())
        failure = QString("stuck after %1 shows and %2 device choices").arg(shown.size()).arg(choices);
      if (!failure.isEmpty()) {
        // A failed check ends the transfer, whichever window is open.
        if (d != nullptr) d->cancelButton()->click();
        // A cancelled window can uncover another one, so the following ticks come here again until
        // the call below has returned.
        if (s != nullptr) s->cancelButton()->click();
        return;
      }
      // Equal counts let a show be recorded once: after the entry is added, later ticks with the
      // same window still open fall through.
      if (d != nullptr && d->isVisible() && shown.size() == choices) {
        if (!marked) {
          if (!markAParameter(d)) failure = "no parameter to mark";
          // Dragged by its title bar: the window system moves it, not the program.
          d->windowHandle()->setFramePosition(dragged);
          // The rest waits for a later tick, since neither the refilled table nor the window's
          // move need be there yet.
          marked = true;
          return;
        }
        // Just the first show waits for the dragged position. Later shows are recorded wherever
        // they appear, so a wrong place fails the comparison below and does not run into the
        // deadline.
        if (shown.isEmpty() && (!d->nextButton()->isEnabled() || d->frameGeometry().topLeft() != dragged)) return;
        if (!d->windowHandle()->isExposed()) return;
        shown << d->frameGeometry().topLeft();
        // The size already counts this show: 1 and 2 go on with "Weiter", 3 cancels.
        clickLater(shown.size() < 3 ? d->nextButton() : d->cancelButton());
      } else if (s != nullptr && s->isVisible() && choices < shown.size()) {
        ++choices;
        clickLater(s->backButton());
      }
    });
    // Has to run before the next call, which blocks in the windows' own event loops; the ticks
    // arrive inside those.
    poll.start(10);
    const int result = qoredit::CreateDlgGlobalParameter(t.context, t.node);
    poll.stop();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // 2 is the result of the Cancel in the third show; a transfer carried through gives 1, as the
    // last test checks.
    QCOMPARE(result, 2);
    QCOMPARE(choices, 2);
    QCOMPARE(shown.size(), 3);
    // Shows that the move itself took effect; without it the two comparisons below could hold for
    // a window that was not moved.
    QCOMPARE(shown[0], dragged);
    QCOMPARE(shown[1], shown[0]);
    QCOMPARE(shown[2], shown[0]);
  }

  // The parameter table names its columns, and they reach its right edge without cutting a text; built again for
  // a choice, the dialog keeps its width.
  void theParameterTableNamesItsColumnsAndFillsItsWidth() {
    GlobalParameterDialogsQt dialogs;
    Transfer t(dialogs);
    QVERIFY(t.node != nullptr);
    TDlgGlobalParameter core(t.context, t.node, ets2sim::kDemoDeviceId);
    DlgGlobalParameterForm d(core);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d, etsbridge::test::kPatienceMs));
    QTableWidget* grid = d.grid();
    QVERIFY(grid->horizontalHeader()->isVisible());
    QStringList captions;
    for (int c = 0; c < grid->columnCount(); ++c) captions << grid->horizontalHeaderItem(c)->text();
    QCOMPARE(captions, QStringList({"Parameter", "Wert", QString::fromUtf8("Zielgeräte")}));
    // QTableWidget makes sizeHintForColumn protected, while its base class has it public, so the
    // call goes through a base pointer.
    const QAbstractItemView* cells = grid;
    const auto filled = [&] {
      for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid->columnWidth(c) < cells->sizeHintForColumn(c)) return false;
      }
      // The columns may be wider than the viewport, but not narrower: 300 px of columns pass in
      // 298 px and fail in 302 px.
      return grid->horizontalHeader()->length() >= grid->viewport()->width();
    };
    QOR_TRY_VERIFY2(filled(), qPrintable(QStringLiteral("%1 %2 %3 in %4")
                                             .arg(grid->columnWidth(0))
                                             .arg(grid->columnWidth(1))
                                             .arg(grid->columnWidth(2))
                                             .arg(grid->viewport()->width())));
    const int width = d.width();
    // Two rebuilds in a row, so that growth by a few pixels with each rebuild would add up and
    // show in the width.
    core.InitData(2, 0);
    core.InitData(2, 0);
    QCOMPARE(d.width(), width);
    saveShot(d, "DlgGlobalParameterColumns");
  }

  // The columns reach the table's right edge after every filling of the table: at its opening, after "Alle" marks
  // every row (and again, which unmarks them) and after one row's choice; on a wide dialog too.
  void theColumnsFillTheTableAfterEveryFilling_data() {
    QTest::addColumn<int>("width");
    // 0 stands for no resize: the test resizes for values above 0 and otherwise leaves the dialog
    // as it comes.
    QTest::newRow("its own width") << 0;
    QTest::newRow("wide") << 780;
  }
  void theColumnsFillTheTableAfterEveryFilling() {
    QFETCH(int, width);
    GlobalParameterDialogsQt dialogs;
    Transfer t(dialogs);
    QVERIFY(t.node != nullptr);
    TDlgGlobalParameter core(t.context, t.node, ets2sim::kDemoDeviceId);
    DlgGlobalParameterForm d(core);
    if (width > 0) d.resize(width, d.height());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d, etsbridge::test::kPatienceMs));
    QTableWidget* grid = d.grid();
    // The empty pixels right of the last column. A viewport of 500 px with 480 px of columns gives
    // 20 and fails; 510 px of columns give -10 and pass.
    const auto strip = [&] { return grid->viewport()->width() - grid->horizontalHeader()->length(); };
    // The steps build on each other in one dialog, so their order matters: the second "Alle" takes
    // back the marks of the first, and the last step starts with no row marked.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"opened", [] {}},
        {"\"Alle\"", [&] { d.allButton()->click(); }},
        {"\"Alle\" again", [&] { d.allButton()->click(); }},
        {"one row marked", [&] { QVERIFY(markAParameter(&d)); }},
    };
    for (const auto& [step, act] : steps) {
      act();
      // The table is filled again once the event is done.
      QTest::qWait(0);
      QOR_TRY_VERIFY2(strip() <= 0, qPrintable(QStringLiteral("%1: %2 px empty right of the columns (%3 %4 %5 in %6)")
                                                   .arg(step)
                                                   .arg(strip())
                                                   .arg(grid->columnWidth(0))
                                                   .arg(grid->columnWidth(1))
                                                   .arg(grid->columnWidth(2))
                                                   .arg(grid->viewport()->width())));
    }
  }

  // The device choice with no other device of the type in the project says so in its list, and "Alle" is disabled;
  // with devices it says nothing and "Alle" marks them. Either way the list has no horizontal scroll bar: its columns
  // fit into it.
  void theDeviceChoiceSaysWhyItsListIsEmpty_data() {
    QTest::addColumn<int>("others");
    QTest::newRow("no other device") << 0;
    QTest::newRow("two other devices") << 2;
  }
  void theDeviceChoiceSaysWhyItsListIsEmpty() {
    QFETCH(int, others);
    // The other devices are not built with heatingDevice here, and the list is still expected to
    // show them.
    test::StandInProject p(others);
    auto source = p.heatingDevice(ets2sim::kDemoDeviceId);
    qoredit::GlobalParameterContext context;
    context.Cdi = p.link.get();
    context.Device = source.get();
    context.Dm = &p.dm;
    GlobalParameterDialogsQt dialogs;
    context.Dialogs = &dialogs;
    // Empty in this test. The logic object gets its address, so it is declared before it.
    TStringList params;
    TDlgSelectDevice core(context, source->GetDevice(), ets2sim::kDemoDeviceId, &params);
    DlgSelectDeviceForm d(core);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d, etsbridge::test::kPatienceMs));
    QCOMPARE(d.list()->topLevelItemCount(), others);
    QVERIFY2(!d.list()->horizontalScrollBar()->isVisible(), qPrintable(QStringLiteral("columns %1 wide in a list of %2")
                                                                           .arg(d.list()->header()->length())
                                                                           .arg(d.list()->viewport()->width())));
    QLabel* why = d.emptyListLabel();
    QCOMPARE(d.allButton()->isEnabled(), others > 0);
    if (others > 0) {
      QVERIFY(!why->isVisible());
      // The checks below belong to the empty list alone.
      return;
    }
    QVERIFY(why->isVisible());
    QCOMPARE(why->text(), QString::fromUtf8("Das Projekt enthält kein weiteres Gerät dieses Typs: die globalen "
                                            "Parameter können in kein anderes Gerät übertragen werden."));
    // The label's rectangle in the list's coordinates, so that the next check can tell whether the
    // whole label lies inside the list.
    const QRect shown(why->mapTo(d.list(), QPoint(0, 0)), why->size());
    QVERIFY(d.list()->rect().contains(shown));
    // Lying inside the list does not mean the text is complete: the wrapped text must also need no
    // more height than the label has.
    QVERIFY(why->heightForWidth(why->width()) <= why->height());
    QVERIFY(!d.nextButton()->isEnabled());
    saveShot(d, "DlgSelectDeviceEmpty");
  }

  // Carries one transfer through to the end. A handler for each of the three windows is armed
  // first; then the call near the end opens them, and each handler works its window and passes on
  // to the next with a button. Afterwards the devices' data and the two files are checked, not
  // just what the windows said.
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
    // The name is appended without a separator, so p.folder has to end in one.
    const QString rtf = QString::fromStdString(p.folder) + "Status.rtf";
    const QString pdf = QString::fromStdString(p.folder) + "Status.pdf";
    // A handler that did not run leaves its flag false, which the checks after the call turn into
    // a failure.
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
      // Index 1 is the entry chosen below, and markAParameter relies on the same position.
      QCOMPARE(combo->itemText(1), QString::fromUtf8("Ändern"));
      saveShot(*d, "DlgGlobalParameter");
      combo->setCurrentIndex(1);
      emit combo->activated(1);
      // The grid is rebuilt after the event; then "Weiter".
      QTimer::singleShot(20, d, [d, &sawAll] {
        // Read before the click, because a disabled button ignores click().
        sawAll = d->nextButton()->isEnabled();
        d->nextButton()->click();
      });
    });
    whenActive<DlgSelectDeviceForm>([&](DlgSelectDeviceForm* d) {
      QCOMPARE(d->windowTitle(), QString::fromUtf8("Geräte auswählen"));
      QCOMPARE(d->list()->headerItem()->text(0), QString("Phys.Adr."));
      // The three targets; the source device itself is not offered.
      QCOMPARE(d->list()->topLevelItemCount(), 3);
      QCOMPARE(d->list()->topLevelItem(0)->text(0), QString("01.02.001"));
      QVERIFY(!d->nextButton()->isEnabled());
      d->allButton()->click();
      // Read directly after the click: unlike the first window's table, this list needs no return
      // to the event loop first.
      sawList = d->nextButton()->isEnabled();
      saveShot(*d, "DlgSelectDevice");
      d->nextButton()->click();
    });
    whenActive<DlgGlobalParameterStatusForm>([&](DlgGlobalParameterStatusForm* d) {
      QCOMPARE(d->windowTitle(), QString("Status"));
      const QString text = d->report()->toPlainText();
      // The heading must be followed directly by the first target's address, so a heading over an
      // empty list does not pass.
      sawReport = text.contains(QString::fromUtf8("Erfolgreich geänderte Produkte:\n01.02.001"));
      saveShot(*d, "DlgGlobalParameterStatus");
      // Takes the place of the file dialog and must be set before the click. With unexpected
      // filters it gives no file name, and opening Status.rtf below then fails.
      d->saveDialog = [&](const QString&, const QStringList& filters, int index) -> std::optional<AnsiString> {
        if (filters.size() != 3 || index != 1) return std::nullopt;
        return toAnsi(rtf);
      };
      d->saveAsButton()->click();
      // Qt's print dialog offers a print to a file in the program's data folder, as the device's print does.
      QString offered;
      // The click on the print button blocks in the print dialog, so a timer running inside that
      // dialog's event loop reads the field and closes it.
      QTimer look;
      QObject::connect(&look, &QTimer::timeout, [&offered] {
        auto* print = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (print == nullptr) return;
        // This is the object name of a field inside Qt's own dialog. If it is not found, offered
        // stays empty and the comparison below fails.
        if (auto* name = print->findChild<QLineEdit*>(QStringLiteral("filename"))) offered = name->text();
        // Rejects even when the field was not found; otherwise the click would not return.
        print->reject();
      });
      look.start(20);
      d->printButton()->click();
      look.stop();
      QCOMPARE(offered, QString::fromStdString(qoredit::dataFolder(p.folder)) + "GlobalParameterStatus.pdf");
      // Set after the first print, which needed Qt's real dialog. The second click uses this
      // function, and true stands for an accepted dialog.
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
    // Reads the stored data of each target, so a report of success without a write would be
    // noticed.
    for (std::int32_t id : p.targets) QVERIFY(qoredit::findSection(p.blob(id), "GlobalParam").has_value());
    QFile saved(rtf);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().startsWith("{\\rtf1\\ansi"));
    // QFileInfo gives size 0 for a file that does not exist, so this covers a missing file as well
    // as an empty one.
    QVERIFY(QFileInfo(pdf).size() > 0);
  }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file; without
// it the class has no meta-object code to link.
QOR_TEST_MAIN(GlobalParameterDialogsTest)
#include "GlobalParameterDialogsTest.moc"
