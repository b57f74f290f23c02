/*
 * Checks the conversion between stored colour numbers and QColor: with the top bit clear a number
 * holds red in its lowest byte, then green, then blue, and in the tested numbers with that bit set
 * the rest is an index that picks a role from the palette passed in.
 */
#include <QtTest>

#include "QorColors.h"
#include "TestWaits.h"

using namespace qorforms;

class QorColorsTest : public QObject {
  Q_OBJECT

 private slots:
  void explicitColoursAreBlueGreenRed() {
    const QPalette palette;
    QCOMPARE(toQColor(0x000000FFu, palette), QColor(255, 0, 0));
    QCOMPARE(toQColor(0x00FF0000u, palette), QColor(0, 0, 255));
    // The lowest byte 0x56 is red, 0x34 green and 0x12 blue.
    QCOMPARE(toQColor(0x00123456u, palette), QColor(0x56, 0x34, 0x12));
    // The unused high byte of an explicit colour is ignored, not read as alpha.
    QCOMPARE(toQColor(0x7F00FF00u, palette).alpha(), 255);
    QCOMPARE(toStoredColor(QColor(0x56, 0x34, 0x12)), 0x00123456u);
  }

  void systemColoursTakeThePaletteRole() {
    QPalette palette;
    // Four different colours, so that a mixed-up role fails.
    palette.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Base, QColor(4, 5, 6));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(7, 8, 9));
    palette.setColor(QPalette::Active, QPalette::WindowText, QColor(10, 11, 12));
    QCOMPARE(toQColor(0x8000000Fu, palette), QColor(1, 2, 3));     // button face
    QCOMPARE(toQColor(0x80000005u, palette), QColor(4, 5, 6));     // window
    QCOMPARE(toQColor(0x8000000Du, palette), QColor(7, 8, 9));     // highlight
    QCOMPARE(toQColor(0x800000FEu, palette), QColor(10, 11, 12));  // unknown index
  }
};

QOR_TEST_MAIN(QorColorsTest)
#include "QorColorsTest.moc"
