// The rich-text control and the floating message window: rich text shown,
// inserted, appended, copied to the clipboard and to another control, and
// printed; the message window's looks and what it tells its owner.
#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMimeData>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include "Ets2TestSupport.h"
#include "MessageWindow.h"
#include "RichTextView.h"
#include "TestWaits.h"

using qorforms::RichTextView;

// Drives the widgets through their public calls and reads the outcome back from the document, the
// clipboard, a PDF file or recorded signals. Each test builds its own widgets, so nothing carries
// over between them but the application's clipboard, which the copy test overwrites. Character
// formats are read through a QTextCursor, which reports the format of the character before its
// position.
class RichTextTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheRichText() {
    RichTextView view;
    view.setRtf("{\\rtf1 Raum\\b temperatur\\b0\\par Gr\\'fc\\'dfe}");
    QCOMPARE(view.toPlainText(), QString::fromUtf8("Raumtemperatur\nGrüße"));
    QTextCursor cursor(view.document());
    // Bold starts at index 4, after "Raum"; position 6 reads the character at index 5, inside the
    // bold run.
    cursor.setPosition(6);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
  }

  void insertReplacesTheSelectionAndAnEmptyTextChangesNothing() {
    RichTextView view;
    view.setRtf("{\\rtf1 eins zwei drei}");
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(5);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    // The selection from 5 to 9 covers "zwei". It must outlive the empty insert, because the next
    // insert replaces it without selecting again.
    view.insertRtf("");
    QCOMPARE(view.toPlainText(), QStringLiteral("eins zwei drei"));
    view.insertRtf("{\\rtf1 \\i vier}");
    QCOMPARE(view.toPlainText(), QStringLiteral("eins vier drei"));
  }

  void appendKeepsTheUsersSelection() {
    RichTextView view;
    view.setRtf("{\\rtf1 eins zwei}");
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(0);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    view.appendRtf("{\\rtf1 \\par drei}");
    QCOMPARE(view.toPlainText(), QStringLiteral("eins zwei\ndrei"));
    QCOMPARE(view.textCursor().selectedText(), QStringLiteral("eins"));
  }

  void copiesToTheClipboardAndToAnotherControl() {
    RichTextView source;
    // After \b0 the first space only ends the control word; the second is the blank before "Grad".
    source.setRtf("{\\rtf1 Sollwert \\b 21\\b0  Grad}");
    source.selectAll();
    source.copy();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QCOMPARE(mime->text(), QStringLiteral("Sollwert 21 Grad"));
    QVERIFY(mime->hasHtml());

    RichTextView target;
    target.setRtf("{\\rtf1 alt}");
    // Selecting "alt" first makes the copy replace it, so none of it is left in the text compared
    // below.
    target.selectAll();
    source.copyRtfTo(target);
    QCOMPARE(target.toPlainText(), QStringLiteral("Sollwert 21 Grad"));
    QTextCursor cursor(target.document());
    cursor.setPosition(10);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
  }

  void printsEveryPage() {
    QTemporaryDir dir;
    const QString file = dir.filePath("hilfe.pdf");
    std::string rtf = "{\\rtf1 ";
    for (int i = 1; i <= 120; ++i) rtf += "Zeile " + std::to_string(i) + "\\par ";
    rtf += "}";
    RichTextView view;
    view.setRtf(rtf);
    {
      // The block destroys the writer before the file's size is read and pdftotext opens it.
      QPdfWriter pdf(file);
      view.printTo(pdf, "Parameter Hilfe");
    }
    QVERIFY(QFileInfo(file).size() > 0);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is not installed");
    QProcess text;
    text.start("pdftotext", {file, "-"});
    QVERIFY(text.waitForFinished(etsbridge::test::kPatienceMs));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // The line end matters: "Zeile 1" alone would also match "Zeile 10" or "Zeile 100".
    QVERIFY(printed.contains("Zeile 1\n"));
    QVERIFY(printed.contains("Zeile 120"));
    QVERIFY(printed.count(QChar('\f')) >= 2);  // more than one page
  }

  void messageWindowLooksAndTellsItsOwner() {
    QMainWindow owner;
    auto* window = new qorforms::MessageWindow(&owner);
    owner.addDockWidget(Qt::TopDockWidgetArea, window);
    owner.show();
    QCOMPARE(window->windowTitle(), QStringLiteral("Parameter Hilfe"));
    QCOMPARE(window->text().palette().color(QPalette::Base), window->text().palette().color(QPalette::ToolTipBase));
    // The spies start after the window is docked and shown, so index 0 is the floating below and
    // index 1 the docking.
    QSignalSpy endDock(window, &qorforms::MessageWindow::endDock);
    QSignalSpy closed(window, &qorforms::MessageWindow::closedByUser);
    window->setFloating(true);
    QCOMPARE(endDock.count(), 1);
    QCOMPARE(endDock.at(0).at(0).toBool(), true);
    window->setFloating(false);
    QCOMPARE(endDock.at(1).at(0).toBool(), false);
    // The spy has also watched the floating and docking, so a count of 1 shows that neither
    // reported a close.
    window->close();
    QCOMPARE(closed.count(), 1);
  }
};

QOR_TEST_MAIN(RichTextTest)
#include "RichTextTest.moc"
