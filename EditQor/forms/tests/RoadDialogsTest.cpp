#include <QtTest>

#include "RoadDialogs.h"

using namespace qorforms;

class RoadDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void programFiltersBecomeQtNameFilters() {
    QCOMPARE(RoadDialogs::nameFilters("Hex-File (*.x19)|*.x19|Alle Dateien (*.*)|*.*;"),
             QStringList({"Hex-File (*.x19)", "Alle Dateien (*.*)"}));
    QCOMPARE(RoadDialogs::nameFilters("Alle Dateien (*.*)|*.*|QOR_5153 (*.pdf)|*.pdf|PDF-Dateien"),
             QStringList({"Alle Dateien (*.*)", "QOR_5153 (*.pdf)", "PDF-Dateien"}));
    QCOMPARE(RoadDialogs::nameFilters("txt"), QStringList({"txt (*.txt)"}));
    QCOMPARE(RoadDialogs::nameFilters("Text|*.txt"), QStringList({"Text (*.txt)"}));
    QVERIFY(RoadDialogs::nameFilters("").isEmpty());
  }
};

QTEST_MAIN(RoadDialogsTest)
#include "RoadDialogsTest.moc"
