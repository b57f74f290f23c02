// The system clipboard through Qt: a key's bytes under the MIME type of its
// data version come back exactly, and no other version's type sees them.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

#include "QtClipboard.h"
#include "TestWaits.h"

class QtClipboardTest : public QObject {
  Q_OBJECT

 private slots:
  void bytesOfOneVersionComeBackExactly() {
    qorforms::QtClipboard clipboard;
    const std::string format = "application/x-qor-keys;version=1.3.0";
    std::string bytes = "100,Taste 1,6171,\xE4\xF6\xFC,Ende\r\n";
    bytes += '\0';
    bytes += "\x80\xFF";
    clipboard.setData(format, bytes);
    QVERIFY(clipboard.hasFormat(format));
    QCOMPARE(clipboard.data(format).value_or(""), bytes);
    // The system clipboard holds them under that MIME type.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QCOMPARE(mime->data(QString::fromStdString(format)), QByteArray(bytes.data(), qsizetype(bytes.size())));

    const std::string otherVersion = "application/x-qor-keys;version=1.4.0";
    QVERIFY(!clipboard.hasFormat(otherVersion));
    QVERIFY(!clipboard.data(otherVersion).has_value());
  }

  void newDataReplacesTheOldAndClearEmptiesIt() {
    qorforms::QtClipboard clipboard;
    clipboard.setData("application/x-qor-a", "eins");
    clipboard.setData("application/x-qor-b", "zwei");
    QVERIFY(!clipboard.hasFormat("application/x-qor-a"));
    QCOMPARE(clipboard.data("application/x-qor-b").value_or(""), std::string("zwei"));
    clipboard.setData("application/x-qor-b", "");
    QVERIFY(clipboard.hasFormat("application/x-qor-b"));
    QCOMPARE(clipboard.data("application/x-qor-b").value_or("x"), std::string());
    clipboard.clear();
    QVERIFY(!clipboard.hasFormat("application/x-qor-b"));
  }
};

QOR_TEST_MAIN(QtClipboardTest)
#include "QtClipboardTest.moc"
