// The HTML of the rich-text reader as Qt's text document shows it: the same
// text as the plain reading, and the character formats where they belong.
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include "RtfReader.h"
#include "TestWaits.h"

// Feeds RTF through rtfToHtml into a QTextDocument, then compares the document's text with
// rtfToPlainText and reads single characters' formats.
class RtfHtmlTest : public QObject {
  Q_OBJECT

 private slots:
  void documentTextEqualsPlainText_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 A\\par B\\line C\\tab D\\par\\par E  F\\par}");
    // The empty paragraph, the two blanks and the trailing \par are easily lost in HTML, which
    // collapses white space.
    QTest::newRow("formats") << QByteArray("{\\rtf1 a\\b b\\i c\\b0 d\\i0\\ul e<&>\\ulnone f}");
    QTest::newRow("umlauts") << QByteArray("{\\rtf1 Gr\\'f6\\'dfe \\u8364?}");
    QTest::newRow("empty") << QByteArray("");
  }

  void documentTextEqualsPlainText() {
    QFETCH(QByteArray, rtf);
    QTextDocument doc;
    doc.setHtml(QString::fromStdString(platform::rtfToHtml(rtf.toStdString())));
    QCOMPARE(doc.toPlainText(), QString::fromStdString(platform::rtfToPlainText(rtf.toStdString())));
  }

  void formatsReachTheDocument() {
    QTextDocument doc;
    // The empty entry before the first semicolon is colour 0, so \cf1 picks red. \fs counts half
    // points: \fs40 is 20 points.
    doc.setHtml(QString::fromStdString(platform::rtfToHtml(
        "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}n\\b b\\b0\\i i\\i0\\ul u\\ulnone\\fs40 g\\fs24\\cf1 r}")));
    // The cursor reports the character before it, hence the + 1: formatAt(1) puts it at 2 and
    // reads "b".
    const auto formatAt = [&](int position) {
      QTextCursor cursor(&doc);
      cursor.setPosition(position + 1);
      return cursor.charFormat();
    };
    QCOMPARE(doc.toPlainText(), QStringLiteral("nbiugr"));
    QVERIFY(formatAt(0).fontWeight() < QFont::Bold);
    QCOMPARE(formatAt(1).fontWeight(), int(QFont::Bold));
    QVERIFY(formatAt(2).fontItalic());
    QVERIFY(formatAt(3).fontUnderline());
    QCOMPARE(formatAt(4).fontPointSize(), 20.0);
    QCOMPARE(formatAt(5).foreground().color(), QColor(255, 0, 0));
  }
};

QOR_TEST_MAIN(RtfHtmlTest)
#include "RtfHtmlTest.moc"
