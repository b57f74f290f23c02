// The help window as the user meets it: called from a modal dialog's "Hilfe"
// button it opens above the dialog and answers the mouse while the dialog
// stays open, and goes back to its frame when the dialog closes; a page it
// cannot render safely (nested too deep, a picture that is a device) is said
// in the window (a picture too large among them), and the program goes on.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "HelpWindow.h"
#include "TestWaits.h"

using namespace qorforms;

namespace {

// Runs the action once a modal dialog is the active one; a check of it that fails ends the dialog.
void whenModal(std::function<void(QWidget*)> action) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      action(modal);
      qorforms::test::endDialogsAfterFailure();
    }
  });
  timer->start(10);
}

void write(const QString& path, const QByteArray& text) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// A point of the browser's viewport over the link to that page; null when none shows.
QPoint linkPoint(QTextBrowser* browser, const QString& target) {
  QWidget* viewport = browser->viewport();
  for (int y = 2; y < viewport->height(); y += 4)
    for (int x = 2; x < viewport->width(); x += 4)
      if (browser->anchorAt({x, y}) == target) return {x, y};
  return {};
}

// Clicks the point of the viewport through the window system, as the user's mouse does: a window a modal dialog
// blocks never sees it.
void userClick(QWidget* viewport, const QPoint& point) {
  QWidget* top = viewport->window();
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, viewport->mapTo(top, point));
}

}  // namespace

class HelpWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void helpFromAModalDialogOpensAboveItAndStaysUsable() {
    QTemporaryDir dir;
    write(dir.filePath("5000.html"), "<html><body><p><a href=\"index.html\">Zum Inhalt</a></p></body></html>");
    write(dir.filePath("index.html"), "<html><body><h1>Inhalt</h1></body></html>");
    QWidget frame;
    frame.resize(900, 400);
    frame.show();
    HelpWindow help(&frame);
    QDialog dialog(&frame);
    dialog.setWindowTitle("Optionen");
    auto* button = new QPushButton("Hilfe", &dialog);
    QObject::connect(button, &QPushButton::clicked, &dialog,
                     [&] { help.showPage(QFile::encodeName(dir.filePath("5000.html")).toStdString()); });
    bool above = false, navigated = false, closedAlone = false;
    whenModal([&](QWidget* modal) {
      QCOMPARE(modal, &dialog);
      QTest::mouseClick(button, Qt::LeftButton);
      QOR_TRY_VERIFY(help.isVisible());
      // It belongs to the dialog while the dialog is open: the window manager keeps it above.
      QVERIFY(help.windowHandle() != nullptr);
      above = help.windowHandle()->transientParent() == dialog.windowHandle();
      // The user follows a link of the page: the click reaches the help window.
      QOR_TRY_VERIFY(!linkPoint(help.browser(), "index.html").isNull());
      userClick(help.browser()->viewport(), linkPoint(help.browser(), "index.html"));
      QOR_TRY_COMPARE(help.browser()->source().fileName(), QString("index.html"));
      navigated = true;
      // Closed, the dialog stays.
      QVERIFY(help.close());
      closedAlone = !help.isVisible() && dialog.isVisible();
      // Opened once more, then the dialog ends.
      QTest::mouseClick(button, Qt::LeftButton);
      QOR_TRY_VERIFY(help.isVisible());
      dialog.reject();
    });
    dialog.exec();
    if (QTest::currentTestFailed()) return;
    QVERIFY(above);
    QVERIFY(navigated);
    QVERIFY(closedAlone);
    // The dialog gone, the window belongs to its frame again and stays open.
    QCOMPARE(help.parentWidget(), &frame);
    QVERIFY(help.isVisible());
    QVERIFY(help.isWindow());
  }

  void escapeClosesTheWindowAsItClosesEveryDialog() {
    QTemporaryDir dir;
    write(dir.filePath("index.html"), "<html><body><h1>Inhalt</h1><a href=\"5000.html\">Optionen</a></body></html>");
    QWidget frame;
    frame.show();
    HelpWindow help(&frame);
    help.showPage(QFile::encodeName(dir.filePath("index.html")).toStdString());
    QVERIFY(QTest::qWaitForWindowActive(&help));
    // The user reads the page, the text under the keyboard, then presses Escape.
    help.browser()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), help.browser());
    QTest::keyClick(help.windowHandle(), Qt::Key_Tab);
    QTest::keyClick(help.windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY2(!help.isVisible(), "Escape left the help window open");
    QVERIFY(frame.isVisible());
    // Opened again, it shows its page once more.
    help.showPage(QFile::encodeName(dir.filePath("index.html")).toStdString());
    QVERIFY(help.isVisible());
  }

  void pagesThatWouldHoldTheProgramAreSaidNotRendered() {
    QTemporaryDir dir;
    QByteArray deep = "<html><body>";
    for (int i = 0; i < 3000; ++i) deep += "<table><tr><td>";
    write(dir.filePath("deep.html"), deep);
    write(dir.filePath("pictures.html"),
          "<html><body><p>Bilder</p><img src=\"zero.png\"><img src=\"missing.png\">"
          "<p style=\"background-image: url(zero.png)\">Ende</p></body></html>");
    std::filesystem::create_symlink("/dev/zero", QFile::encodeName(dir.filePath("zero.png")).toStdString());
    write(dir.filePath("index.html"),
          "<html><body><a href=\"deep.html\">Tief</a> <a href=\"pictures.html\">Bilder</a></body></html>");
    HelpWindow help;
    help.showPage(QFile::encodeName(dir.filePath("index.html")).toStdString());
    QVERIFY(help.browser()->toPlainText().contains("Tief"));
    // A link to the deep page, as the user follows it.
    help.browser()->setSource(QUrl("deep.html"));
    QCOMPARE(help.browser()->toPlainText(),
             QString::fromUtf8("Die Hilfeseite ist zu tief verschachtelt und wird nicht angezeigt:\n") +
                 dir.filePath("deep.html"));
    // Pictures that are a device or missing are left out; the page shows.
    help.browser()->setSource(QUrl::fromLocalFile(dir.filePath("pictures.html")));
    QVERIFY(help.browser()->toPlainText().contains("Bilder"));
    QVERIFY(help.browser()->toPlainText().contains("Ende"));
    help.browser()->grab();
  }

  // A page changed on disk while the window shows it is read anew at the
  // next call, as the quick help reads its changed file.
  void aPageChangedOnDiskIsShownAnewAtTheNextCall() {
    QTemporaryDir dir;
    const QString page = dir.filePath("index.html");
    write(page, "<html><body><p>Alte Fassung</p></body></html>");
    HelpWindow help;
    help.showPage(QFile::encodeName(page).toStdString());
    QVERIFY(help.browser()->toPlainText().contains("Alte Fassung"));
    write(page, "<html><body><p>Neue Fassung</p></body></html>");
    help.showPage(QFile::encodeName(page).toStdString());
    QCOMPARE(help.browser()->toPlainText(), QStringLiteral("Neue Fassung"));
  }

  // A picture file larger than the help shows, whatever the page states of
  // its size: the page is said, not shown with a broken picture.
  void aPageWithAPictureTooLargeToShowIsSaid() {
    QTemporaryDir dir;
    QVERIFY(QImage(5000, 1, QImage::Format_Mono).save(dir.filePath("banner.png")));
    QVERIFY(QImage(16, 16, QImage::Format_Mono).save(dir.filePath("icon.png")));
    write(dir.filePath("wide.html"), "<html><body><p>Breit</p><img src=\"banner.png\"></body></html>");
    write(dir.filePath("small.html"), "<html><body><p>Klein</p><img src=\"icon.png\"></body></html>");
    HelpWindow help;
    help.showPage(QFile::encodeName(dir.filePath("wide.html")).toStdString());
    QCOMPARE(help.browser()->toPlainText(),
             QString::fromUtf8("Die Hilfeseite zeigt ein zu großes Bild und wird nicht angezeigt:\n") +
                 dir.filePath("wide.html") + "\n" + dir.filePath("banner.png"));
    help.showPage(QFile::encodeName(dir.filePath("small.html")).toStdString());
    QVERIFY(help.browser()->toPlainText().contains("Klein"));
    help.browser()->grab();
  }
};

QOR_TEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
