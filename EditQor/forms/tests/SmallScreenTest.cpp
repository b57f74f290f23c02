// The windows on a small screen (800x480): the help window opens inside the
// screen whatever the place of its frame, a dialog larger than the screen
// takes the work area and shows its buttons, and the page preview, "Seitenansicht",
// stands inside the screen's work area with every tool in sight; its page setup
// serves the PDF file, the only printer here, and the preview shows the page as
// set up.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>

#include "ButtonsInView.h"
#include "HelpWindow.h"
#include "PageSetupDialog.h"
#include "ReportPrinter.h"
#include "TestWaits.h"
#include "WorkArea.h"

using namespace qorforms;
using qorforms::test::endDialogsAfterFailure;

namespace {

template <class Dialog>
void whenActive(std::function<void(Dialog*)> action) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
    if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      action(dialog);
      endDialogsAfterFailure();
    }
  });
  timer->start(10);
}

QStringList warnings;
void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtDebugMsg && type != QtInfoMsg) warnings << text;
}

qoredit::ReportContent report() {
  qoredit::ReportContent r;
  r.title = "Qor Raum-Controller";
  r.header = {"Projekt: Demo", "Qor Raum-Controller"};
  qoredit::ReportNode node;
  node.name = "Taste 1";
  for (int i = 0; i < 80; ++i) node.rows.push_back({false, "Parameter " + std::to_string(i), "Wert"});
  r.nodes.push_back(node);
  return r;
}

}  // namespace

class SmallScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(area.size(), QSize(800, 480));
  }

  void theHelpWindowOpensInsideTheScreen() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Its frame in the screen's lower right corner, and one filling the screen.
    for (const QRect& place : {QRect(area.right() - 260, area.bottom() - 200, 240, 160), area}) {
      QWidget frame;
      frame.setGeometry(place);
      frame.show();
      HelpWindow help(&frame);
      help.showMessage("Die Hilfeseite wurde nicht gefunden");
      QOR_TRY_VERIFY(help.isVisible());
      QVERIFY2(area.contains(help.frameGeometry()), qPrintable(QString("%1,%2 %3x%4")
                                                                   .arg(help.frameGeometry().x())
                                                                   .arg(help.frameGeometry().y())
                                                                   .arg(help.frameGeometry().width())
                                                                   .arg(help.frameGeometry().height())));
      QVERIFY(help.width() >= 320 && help.height() >= 240);
    }
  }

  // A dialog larger than the screen, laid out as the program's dialogs are (its parts in rows of their own, the row
  // of buttons last), takes the work area's size and keeps its buttons in view: a dialog of a fixed size stays
  // fixed at the new size and its layout shrinks the part that can (here a list that scrolls); a part that cannot
  // shrink scrolls above the buttons.
  void aDialogLargerThanTheScreenShowsItsButtons_data() {
    QTest::addColumn<bool>("fixedSize");
    QTest::addColumn<bool>("partShrinks");
    QTest::newRow("fixed size, its part shrinks") << true << true;
    QTest::newRow("fixed size, its part cannot shrink") << true << false;
    QTest::newRow("sizable, its part cannot shrink") << false << false;
  }
  void aDialogLargerThanTheScreenShowsItsButtons() {
    QFETCH(bool, fixedSize);
    QFETCH(bool, partShrinks);
    keepShownWindowsInWorkArea();
    QDialog dialog;
    auto* part = new QWidget;
    if (partShrinks)
      part->setMinimumSize(100, 100);
    else
      part->setMinimumSize(700, 600);
    auto* partRow = new QHBoxLayout;
    partRow->addWidget(part, 1);
    auto* ok = new QPushButton(QStringLiteral("&Ok"));
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(new QPushButton(QStringLiteral("Abbre&chen")));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(partRow, 1);
    layout->addLayout(buttons);
    if (fixedSize)
      dialog.setFixedSize(760, 700);
    else
      dialog.resize(760, 700);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, qorforms::test::kWaitMs));
    const QRect area = dialog.screen()->availableGeometry();
    QOR_TRY_VERIFY2(area.contains(dialog.frameGeometry()), "the frame inside the work area");
    QOR_TRY_COMPARE(qorforms::test::buttonNotInView(dialog), QString());
    QCOMPARE(dialog.minimumSize() == dialog.maximumSize(), fixedSize);
    QCOMPARE(qorforms::test::inScrolledContent(*part), !partShrinks);
    QVERIFY(part->isVisibleTo(&dialog));
  }

  // A dialog near the screen's bottom right that shows more of itself ("Einstellungen >>" of the print dialog, a
  // box's details) grows while on the display: it moves back into the work area as far as it must and keeps its new
  // size; grown larger than the work area, it takes the area's size and its part that cannot shrink scrolls above its
  // buttons, which stay in view.
  void aDialogThatGrowsOnTheDisplayStaysInsideTheWorkArea_data() {
    QTest::addColumn<QSize>("more");
    QTest::addColumn<bool>("fits");
    QTest::newRow("grown a little") << QSize(200, 150) << true;
    QTest::newRow("grown larger than the screen") << QSize(300, 520) << false;
  }
  void aDialogThatGrowsOnTheDisplayStaysInsideTheWorkArea() {
    QFETCH(QSize, more);
    QFETCH(bool, fits);
    keepShownWindowsInWorkArea();
    QDialog dialog;
    auto* part = new QWidget;
    part->setMinimumSize(200, 100);
    auto* extra = new QWidget;
    extra->setMinimumSize(more);
    extra->hide();
    auto* expand = new QPushButton(QStringLiteral("Einstellungen >>"));
    QObject::connect(expand, &QPushButton::clicked, extra, &QWidget::show);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(expand);
    buttons->addStretch();
    buttons->addWidget(new QPushButton(QStringLiteral("&Ok")));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(part);
    layout->addWidget(extra, 1);
    layout->addLayout(buttons);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, qorforms::test::kWaitMs));
    const QRect area = dialog.screen()->availableGeometry();
    // The user has put it into the screen's bottom right corner.
    const QSize before = dialog.size();
    dialog.move(area.right() - dialog.frameGeometry().width() - 10,
                area.bottom() - dialog.frameGeometry().height() - 10);
    QOR_TRY_VERIFY(dialog.frameGeometry().bottom() > area.bottom() - 40);
    QTest::mouseClick(expand, Qt::LeftButton);
    QOR_TRY_VERIFY2(extra->isVisible() && dialog.height() > before.height(), "the dialog grows");
    // Its frame as the desktop would draw it, where the display draws none.
    const auto frame = [&dialog] {
      return dialog.frameGeometry() == dialog.geometry()
                 ? dialog.geometry().adjusted(-qoredit::kFrameGuess.left, -qoredit::kFrameGuess.top,
                                              qoredit::kFrameGuess.right, qoredit::kFrameGuess.bottom)
                 : dialog.frameGeometry();
    };
    const auto text = [](const QRect& r) {
      return QStringLiteral("the frame at %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QOR_TRY_VERIFY2(area.contains(frame()), qPrintable(text(frame())));
    QCOMPARE(qorforms::test::buttonNotInView(dialog), QString());
    QCOMPARE(qorforms::test::inScrolledContent(*extra), !fits);
    if (fits) QVERIFY(dialog.height() >= before.height() + more.height());
  }

  void thePreviewStandsInsideTheScreenWithItsToolsAndSetsUpThePdfPage() {
    warnings.clear();
    const auto previous = qInstallMessageHandler(keepWarnings);
    QWidget frame;
    frame.show();
    ReportPrinter printer(&frame);
    bool checked = false;
    whenActive<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
      const QRect area = preview->screen()->availableGeometry();
      QOR_TRY_VERIFY(preview->isVisible());
      QCOMPARE(preview->windowTitle(), QStringLiteral("Seitenansicht - Qor Raum-Controller"));
      QVERIFY(!(preview->windowState() & Qt::WindowMaximized));
      QOR_TRY_VERIFY2(area.contains(preview->frameGeometry()), "the preview's frame inside the work area");
      // Every tool shows: the toolbar needs no overflow button.
      auto* tools = preview->findChild<QToolBar*>();
      QVERIFY(tools != nullptr);
      auto* overflow = tools->findChild<QToolButton*>("qt_toolbar_ext_button");
      QOR_TRY_VERIFY(overflow == nullptr || !overflow->isVisible());
      auto* widget = preview->findChild<QPrintPreviewWidget*>();
      QVERIFY(widget != nullptr);
      QCOMPARE(widget->orientation(), QPageLayout::Portrait);
      const int pagesUpright = widget->pageCount();
      // The page setup for the PDF file: A5 across.
      QAction* setup = nullptr;
      for (QAction* a : preview->findChildren<QAction*>())
        if (a->text() == QCoreApplication::translate("QPrintPreviewDialog", "Page setup")) setup = a;
      QVERIFY(setup != nullptr);
      bool offered = false;
      whenActive<PageSetupDialog>([&](PageSetupDialog* d) {
        offered = d->windowTitle() == "Seite einrichten";
        d->paper()->setCurrentText("A5");
        d->landscape()->setChecked(true);
        d->accept();
      });
      setup->trigger();
      QVERIFY(offered);
      QCOMPARE(widget->orientation(), QPageLayout::Landscape);
      QOR_TRY_VERIFY(widget->pageCount() > pagesUpright);
      checked = true;
      preview->reject();
    });
    printer.preview(report());
    qInstallMessageHandler(previous);
    QVERIFY(checked);
    for (const QString& w : warnings) QVERIFY2(!w.contains("non-native"), qPrintable(w));
  }
};

QOR_TEST_MAIN(SmallScreenTest)
#include "SmallScreenTest.moc"
