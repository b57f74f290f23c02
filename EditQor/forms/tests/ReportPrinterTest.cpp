// The printed report of a device: the PDF that the printer writes holds the
// header and, for every node of the tree, the object's name and every row of
// its parameter grid (checked with pdftotext from poppler-utils).
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>

#include "AtomicFile.h"
#include "Cp1252.h"
#include "DlgGlobalParameterStatusForm.h"
#include "Ets2TestSupport.h"
#include "FileWriteText.h"
#include "ProgramFileDialog.h"
#include "Prompt.h"
#include "QorDevice.h"
#include "QtText.h"
#include "ReportContent.h"
#include "ReportPrinter.h"
#include "TDeviceInstanz.h"
#include "TDlgGlobalParameterStatus.h"
#include "TDrawGridSE.h"
#include "TTreeNodes.h"
#include "T_DB_EnumFunktionsContainer.h"
#include "TestWaits.h"

using namespace qorforms;

namespace {

// The text without any white space: pdftotext breaks lines where the page does.
QString squeezed(QString text) {
  text.remove(QRegularExpression("\\s"));
  return text;
}

QString pdfText(const QString& file) {
  QProcess p;
  p.start("pdftotext", {"-raw", "-enc", "UTF-8", file, "-"});
  if (!p.waitForFinished(etsbridge::test::kPatienceMs)) return {};
  // Without the page numbers, which stand between the lines of a row that a page break split.
  QString text = QString::fromUtf8(p.readAllStandardOutput());
  text.replace(QRegularExpression("\\n\\d+\\n?\\f"), "\n");
  return text;
}

// The preview's "print".
QAction* printAction(QPrintPreviewDialog& preview) {
  for (QAction* action : preview.findChildren<QAction*>())
    if (action->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print")) return action;
  return nullptr;
}

// The roads that print through the print dialog, and the print straight into a file.
enum class Road { ToFile, Print, Preview, Status };

const char* nameOf(Road road) {
  switch (road) {
    case Road::ToFile:
      return "Drucken in Datei";
    case Road::Print:
      return "Drucken";
    case Road::Preview:
      return "Seitenvorschau > Drucken";
    case Road::Status:
      return "Status > Drucken";
  }
  return "";
}

// Runs the road with the report; in its print dialog the output goes to a file, the text typed into the field,
// and the dialog is taken as its print button takes it. Answers whether the dialog stayed open (and ended it).
bool printThrough(Road road, const qoredit::ReportContent& report, const QString& typed) {
  bool stayedOpen = false;
  const std::function<void()> inDialog = [&stayedOpen, typed] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    auto* printers = dialog->findChild<QComboBox*>("printers");
    auto* file = dialog->findChild<QLineEdit*>("filename");
    QVERIFY(printers && file);
    printers->setCurrentIndex(printers->count() - 1);
    file->setText(typed);
    // Qt's own question about a file that is there already is answered yes;
    // any other box of Qt's is a refusal by Qt's rule, not the program's.
    const auto qtRefusal = std::make_shared<QString>();
    QTimer::singleShot(0, dialog, [qtRefusal] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
        yes->click();
      } else {
        *qtRefusal = box->text();
        box->reject();
      }
    });
    // As the user takes it: the print button, which goes through Qt's own check of the field.
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QAbstractButton* print = nullptr;
    for (QAbstractButton* button : buttons->buttons())
      if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) print = button;
    QVERIFY(print);
    print->click();
    stayedOpen = dialog->isVisible();
    if (stayedOpen) dialog->reject();
    QVERIFY2(qtRefusal->isEmpty(), qPrintable("Qt's box: " + *qtRefusal));
  };
  switch (road) {
    case Road::ToFile: {
      ReportPrinter printer;
      printer.printToFile(report, toAnsi(typed));
      break;
    }
    case Road::Print: {
      qorforms::test::inModalLoop(inDialog);
      ReportPrinter printer;
      printer.print(report);
      break;
    }
    case Road::Preview: {
      qorforms::test::inModalLoop([&inDialog] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        QVERIFY(preview);
        QAction* print = printAction(*preview);
        QVERIFY(print);
        qorforms::test::inModalLoop(inDialog);
        print->trigger();
        if (preview->isVisible()) preview->reject();
      });
      ReportPrinter printer;
      printer.preview(report);
      break;
    }
    case Road::Status: {
      TDlgGlobalParameterStatus core({}, nullptr, nullptr, nullptr);
      DlgGlobalParameterStatusForm form(core);
      qorforms::test::inModalLoop(inDialog);
      core.BtnPrintClick();
      break;
    }
  }
  return stayedOpen;
}

bool isPdf(const QString& file) {
  QFile pdf(file);
  return pdf.open(QIODevice::ReadOnly) && pdf.read(5) == "%PDF-";
}

QString contentOf(const QString& file) {
  QFile in(file);
  return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

QStringList namesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

qoredit::ReportContent smallReport(const QString& offered = {}) {
  qoredit::ReportContent report;
  report.title = "Qor Raum-Controller";
  report.header = {"Projekt: X"};
  report.printFile = toAnsi(offered);
  return report;
}

}  // namespace

class ReportPrinterTest : public QObject {
  Q_OBJECT

 private slots:
  void pdfHoldsTheHeaderAndEveryObjectsRows() {
    using Fk = T_DB_EnumFunktionsContainer;
    qortest::QorDevice device(0, 4);
    device.addKey(1, Fk::fkSchalten);
    device.addKey(2, Fk::fkDimmen);
    device.addKey(3, Fk::fkJalousie);
    TTreeNodes nodes;
    TTreeNode* top = nodes.AddObject("Qor", device.root.get());
    for (const auto& key : device.keys) {
      TTreeNode* k = nodes.AddChildObject(top, key->taste->GetName(true), key->taste.get());
      nodes.AddChildObject(k, key->sperrverhalten->GetName(true), key->sperrverhalten.get());
    }
    TTreeNode* regler = nodes.AddChildObject(top, "Regler", device.regler.get());
    for (int i = 0; i < device.regler->HasMember(true); ++i)
      if (TDataBasis* member = device.regler->GetMember(i, true))
        nodes.AddChildObject(regler, member->GetName(true), member);

    tagRecDeviceEtsInfo info;
    info.Projekt = "Haus A";
    info.Name = "Qor Raum-Controller";
    info.Beschreibung = "B\xFCro 1\r\nErdgeschoss";
    info.PhysAdr = "01.01.003";
    TDrawGridSE grid;
    const qoredit::ReportContent report = qoredit::buildReport(info, nodes, grid);
    QCOMPARE(report.nodes.size(), std::size_t{8});

    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("QOR_KEEP_REPORT"));
    // In a folder with an umlaut, which the program names in Windows-1252.
    QVERIFY(QDir(dir.path()).mkdir(QString::fromUtf8("Büro Ä")));
    const QString file = dir.filePath(QString::fromUtf8("Büro Ä/Qor.pdf"));
    if (!dir.autoRemove()) qInfo("report: %s", qPrintable(file));
    ReportPrinter printer;
    QVERIFY(printer.printToFile(report, toAnsi(file)));
    QVERIFY(!QFile::exists(file + ".tmp"));
    const QString text = squeezed(pdfText(file));
    QVERIFY(!text.isEmpty());
    QVERIFY(text.contains(squeezed("Projekt: Haus A")));
    QVERIFY(text.contains(squeezed("Gerät: Qor Raum-Controller, Phys.Adr.: 01.01.003")));
    QVERIFY(text.contains(squeezed("[Büro 1 Erdgeschoss]")));
    int rows = 0;
    for (const auto& node : report.nodes) {
      QVERIFY2(text.contains(squeezed(toQString(node.name))), qPrintable(toQString(node.name)));
      for (const auto& row : node.rows) {
        const QString line = squeezed(toQString(row.label)) + squeezed(toQString(row.value));
        QVERIFY2(text.contains(line), qPrintable(toQString(node.name) + ": " + line));
        ++rows;
      }
    }
    QVERIFY(rows > 20);
  }

  // The print dialog's print to a file offers the report's file, in the program's data folder.
  void thePrintDialogOffersTheReportsFile() {
    qoredit::ReportContent report;
    report.title = "Qor Raum-Controller";
    report.printFile = "/opt/B\xFCro/Qor/Qor Raum-Controller.pdf";
    QString offered;
    qorforms::test::inModalLoop([&] {
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      auto* file = dialog->findChild<QLineEdit*>("filename");
      QVERIFY(file);
      offered = file->text();
      dialog->reject();
    });
    ReportPrinter printer;
    printer.print(report);
    QCOMPARE(offered, QString::fromUtf8("/opt/Büro/Qor/Qor Raum-Controller.pdf"));
  }

  // The print dialog's "..." beside the output file opens the program's file dialog: a typed name with a quote
  // goes to the file typed or is refused in a box with the chooser still open, as in every file dialog of the
  // program; never to the file that Qt's reading of quoted lists makes of it.
  void thePrintDialogsFileChooserReadsATypedNameAsTheProgramDoes() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString base = QDir(dir.path()).canonicalPath();
    const QString quoted = base + "/Sag \"Ja\"";
    QVERIFY(QDir().mkpath(quoted));
    QVERIFY(QDir().mkpath(base + "/ok"));
    QVERIFY(QDir().mkpath(base + "/Qor"));
    const QString offered = base + "/Qor/Qor Raum-Controller.pdf";
    const QString quoteRefused = QString::fromUtf8(
        "Ein Dateiname mit Anführungszeichen (\") kann hier nicht angegeben werden; bitte die Datei umbenennen oder "
        "einen anderen Namen wählen:\n");
    const struct {
      QString typed;
      QString output;   // the print dialog's file afterwards
      QString refusal;  // the box's text; empty: none
    } rows[] = {
        {quoted + "/druck.pdf", quoted + "/druck.pdf", ""},
        {base + "/ok/dr\"uck.pdf", offered, quoteRefused + base + "/ok/dr\"uck.pdf"},
        {base + "/nope/druck.pdf", offered, "Den Ordner gibt es nicht:\n" + base + "/nope"},
    };
    for (const auto& row : rows) {
      qoredit::ReportContent report;
      report.title = "Qor Raum-Controller";
      report.printFile = toAnsi(offered);
      platform::ScriptedPrompt prompt;
      platform::PromptScope scope(prompt);
      QString output;
      bool chooserStayedOpen = false;
      qorforms::test::inModalLoop([&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* file = dialog->findChild<QLineEdit*>("filename");
        auto* browse = dialog->findChild<QAbstractButton*>("fileBrowser");
        auto* printers = dialog->findChild<QComboBox*>("printers");
        QVERIFY(file && browse && printers);
        printers->setCurrentIndex(printers->count() - 1);
        QVERIFY(browse->isEnabled());
        qorforms::test::inModalLoop([&] {
          auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
          QVERIFY(chooser);
          auto* edit = chooser->findChild<QLineEdit*>("fileNameEdit");
          QVERIFY(edit);
          edit->setFocus();
          edit->setText(row.typed);
          QTest::keyClick(edit, Qt::Key_Return);
          chooserStayedOpen = chooser->isVisible();
          if (chooserStayedOpen) chooser->reject();
        });
        browse->click();
        output = file->text();
        dialog->reject();
      });
      ReportPrinter printer;
      printer.print(report);
      if (QTest::currentTestFailed()) return;
      QCOMPARE(output, row.output);
      QCOMPARE(chooserStayedOpen, !row.refusal.isEmpty());
      QCOMPARE(prompt.count(), row.refusal.isEmpty() ? 0u : 1u);
      if (!row.refusal.isEmpty())
        QCOMPARE(QString::fromStdString(platform::cp1252ToUtf8(prompt.requests()[0].text)), row.refusal);
    }
  }

  // The preview's "print" opens the print dialog with the program's file chooser beside the output file, too.
  void thePreviewsPrintDialogHasTheProgramsFileChooser() {
    qoredit::ReportContent report;
    report.title = "Qor Raum-Controller";
    bool printDialogShown = false;
    bool programsChooser = false;
    qorforms::test::inModalLoop([&] {
      auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
      QVERIFY(preview);
      QAction* print = printAction(*preview);
      QVERIFY(print);
      qorforms::test::inModalLoop([&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        printDialogShown = true;
        auto* browse = dialog->findChild<QAbstractButton*>("fileBrowser");
        auto* printers = dialog->findChild<QComboBox*>("printers");
        QVERIFY(browse && printers);
        printers->setCurrentIndex(printers->count() - 1);
        qorforms::test::inModalLoop([&] {
          auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
          QVERIFY(chooser);
          programsChooser = dynamic_cast<ProgramFileDialog*>(chooser) != nullptr;
          chooser->reject();
        });
        browse->click();
        dialog->reject();
      });
      print->trigger();
      preview->reject();
    });
    ReportPrinter printer;
    printer.preview(report);
    QVERIFY(printDialogShown);
    QVERIFY(programsChooser);
  }

  // The print dialog's print into a file: the file is written whole, or a box names it as the file system does
  // and says why in the words every road uses, and nothing is left behind. A disk that is full already refuses the
  // file with the dialog open; one that fills during the write leaves the old file whole.
  void aPrintIntoAFileThatCannotBeWrittenSaysWhy() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString base = QDir(dir.path()).canonicalPath();
    const QString beyond = base + QString::fromUtf8("/\u0141\u00f3d\u017a");
    QVERIFY(QDir().mkpath(beyond));
    const struct {
      const char* what;
      QString file;
      std::optional<std::size_t> bytesTaken;  // none: the write does not fail; 0: the disk is full already
      bool stayedOpen;
    } rows[] = {
        {"written", base + "/druck.pdf", std::nullopt, false},
        {"the disk fills during the write", base + "/voll.pdf", 1000, false},
        {"the disk is full", base + "/voll.pdf", 0, true},
        {"a folder beyond Windows-1252 fills", beyond + "/voll.pdf", 1000, false},
    };
    for (const auto& row : rows) {
      QFile old(row.file);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("der alte Bericht");
      old.close();
      const QStringList before = namesIn(QFileInfo(row.file).path());
      std::optional<platform::WriteFailureScope> full;
      const std::string folder = QFile::encodeName(QFileInfo(row.file).path()).toStdString();
      if (row.bytesTaken == std::size_t{0})
        full.emplace(folder, ENOSPC);
      else if (row.bytesTaken)
        full.emplace(folder, ENOSPC, *row.bytesTaken);
      platform::ScriptedPrompt prompt;
      platform::PromptScope scope(prompt);
      const bool stayedOpen = printThrough(Road::Print, smallReport(row.file), row.file);
      if (QTest::currentTestFailed()) return;
      QVERIFY2(stayedOpen == row.stayedOpen, row.what);
      QCOMPARE(namesIn(QFileInfo(row.file).path()), before);
      QCOMPARE(isPdf(row.file), !row.bytesTaken);
      if (row.bytesTaken) QCOMPARE(contentOf(row.file), QStringLiteral("der alte Bericht"));
      QCOMPARE(prompt.count(), row.bytesTaken ? 1u : 0u);
      if (row.bytesTaken) {
        QCOMPARE(QString::fromStdString(platform::shownText(prompt.requests()[0])),
                 "Die Datei \"" + row.file +
                     QString::fromUtf8("\" konnte nicht geschrieben werden.\nGrund: Auf dem Laufwerk ist kein Platz "
                                       "mehr frei."));
        QCOMPARE(prompt.requests()[0].text, platform::utf8ToCp1252(platform::shownText(prompt.requests()[0])));
      }
    }
  }

  // Every print into a file writes the PDF at its name and nowhere else: a file or a link that stands where an
  // earlier print put its temporary file stays as it is, and a name of as many bytes as the folder takes is printed.
  void aPrintIntoAFileWritesThereAndNowhereElse() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString base = QDir(dir.path()).canonicalPath();
    const long most = ::pathconf(QFile::encodeName(base).constData(), _PC_NAME_MAX);
    QVERIFY(most > 4);
    enum class Beside { File, Link, Nothing };
    const struct {
      const char* what;
      QString name;
      Beside beside;
    } rows[] = {
        {"a user's file at <name>.tmp", "bericht.pdf", Beside::File},
        {"a link at <name>.tmp", "link.pdf", Beside::Link},
        {"a name as long as the folder takes", QString(static_cast<int>(most) - 4, 'n') + ".pdf", Beside::Nothing},
    };
    int n = 0;
    for (const Road road : {Road::ToFile, Road::Print, Road::Preview, Road::Status}) {
      for (const auto& row : rows) {
        const QString what = QString::fromUtf8(nameOf(road)) + ": " + row.what;
        const QString folder = base + "/" + QString::number(n++);
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + "/" + row.name;
        const QString other = folder + "/andere.txt";
        QFile own(other);
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("eine andere Datei");
        own.close();
        if (row.beside == Beside::File) QVERIFY(QFile::copy(other, file + ".tmp"));
        if (row.beside == Beside::Link) QVERIFY(QFile::link(other, file + ".tmp"));
        QStringList expected = namesIn(folder) << row.name;
        expected.sort();
        platform::ScriptedPrompt prompt;
        platform::PromptScope scope(prompt);
        const bool stayedOpen = printThrough(road, smallReport(file), file);
        if (QTest::currentTestFailed()) return;
        QVERIFY2(!stayedOpen, qPrintable(what));
        QVERIFY2(prompt.count() == 0, qPrintable(what));
        QVERIFY2(isPdf(file), qPrintable(what));
        QCOMPARE(namesIn(folder), expected);
        QCOMPARE(contentOf(other), QStringLiteral("eine andere Datei"));
        if (row.beside == Beside::File) QCOMPARE(contentOf(file + ".tmp"), QStringLiteral("eine andere Datei"));
        if (row.beside == Beside::Link) QCOMPARE(QFileInfo(file + ".tmp").symLinkTarget(), other);
      }
    }
  }

  // The print dialog's "Ausgabedatei" reads a typed name as every file dialog of the program does: "~" is the home
  // folder, a relative name lies in the folder of the file offered, ".." goes up from there; a folder that is not
  // there or cannot be written is refused with a box (the name as the file system holds it) and the dialog open.
  void thePrintDialogsFieldReadsATypedNameAsTheProgramDoes() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString base = QDir(dir.path()).canonicalPath();
    QVERIFY(QDir().mkpath(base + "/Qor"));
    QVERIFY(QDir().mkpath(base + "/sub"));
    QVERIFY(QDir().mkpath(base + "/gesperrt"));
    const QString offered = base + "/Qor/Qor Raum-Controller.pdf";
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(base));
    const auto restoreHome = qScopeGuard([home] { qputenv("HOME", home); });
    const QString beyond = base + QString::fromUtf8("/Ordner-\u0142");
    const struct {
      QString typed;
      QString printed;  // the PDF; empty: refused
      QString refusal;  // the box's text as it shows
      std::vector<Road> roads;
    } rows[] = {
        {"~/sub/feld.pdf", base + "/sub/feld.pdf", "", {Road::Print, Road::Preview, Road::Status}},
        {"feld.pdf", base + "/Qor/feld.pdf", "", {Road::Print}},
        {"../sub/feld2.pdf", base + "/sub/feld2.pdf", "", {Road::Print}},
        {base + "/nope/feld.pdf",
         "",
         "Den Ordner gibt es nicht:\n" + base + "/nope",
         {Road::Print, Road::Preview, Road::Status}},
        {beyond + "/feld.pdf", "", "Den Ordner gibt es nicht:\n" + beyond, {Road::Print}},
        {"~/gesperrt/feld.pdf",
         "",
         "Die Datei \"" + base + "/gesperrt/feld.pdf\" konnte nicht geschrieben werden.\nGrund: Zugriff verweigert.",
         {Road::Print, Road::Preview, Road::Status}},
    };
    for (const auto& row : rows) {
      for (const Road road : row.roads) {
        const QString what = QString::fromUtf8(nameOf(road)) + ": " + row.typed;
        const platform::WriteFailureScope locked(QFile::encodeName(base + "/gesperrt").toStdString(), EACCES);
        platform::ScriptedPrompt prompt;
        platform::PromptScope scope(prompt);
        const bool stayedOpen = printThrough(road, smallReport(offered), row.typed);
        if (QTest::currentTestFailed()) return;
        QVERIFY2(stayedOpen == row.printed.isEmpty(), qPrintable(what));
        QVERIFY2(prompt.count() == (row.printed.isEmpty() ? 1u : 0u), qPrintable(what));
        if (row.printed.isEmpty()) {
          QCOMPARE(QString::fromStdString(platform::shownText(prompt.requests()[0])), row.refusal);
        } else {
          QVERIFY2(isPdf(row.printed), qPrintable(what));
          QVERIFY(QFile::remove(row.printed));
        }
        QCOMPARE(namesIn(base + "/gesperrt"), QStringList());
        QCOMPARE(namesIn(base + "/Qor"), QStringList());
      }
    }
  }

  void unwritableFileIsRefusedAndLeavesNothing() {
    qoredit::ReportContent report;
    report.header = {"Projekt: X"};
    platform::ScriptedPrompt prompt;
    platform::PromptScope scope(prompt);
    ReportPrinter printer;
    QVERIFY(!printer.printToFile(report, "/nonexistent-folder/x.pdf"));
    QCOMPARE(prompt.count(), std::size_t{1});
    QCOMPARE(prompt.requests()[0].text, qortext::fileNotWritten("/nonexistent-folder/x.pdf", ENOENT));
    QVERIFY(!QFile::exists("/nonexistent-folder/x.pdf.tmp"));
  }
};

QOR_TEST_MAIN(ReportPrinterTest)
#include "ReportPrinterTest.moc"
