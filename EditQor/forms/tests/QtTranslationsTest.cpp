// Qt's own texts follow the program's language: the standard buttons of a
// box and the names of shortcut keys are German for "DEU", English for
// "ENU", and English where no translation is installed.
#include <QApplication>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "QtTranslations.h"

class QtTranslationsTest : public QObject {
  Q_OBJECT

  struct Seen {
    QString shortcut;
    QString yes;
    QString open;
  };
  static Seen seen() {
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Open);
    return {QKeySequence(QStringLiteral("Ctrl+P")).toString(QKeySequence::NativeText),
            box.button(QDialogButtonBox::Yes)->text(), box.button(QDialogButtonBox::Open)->text()};
  }

 private slots:
  void theProgramsLanguagePicksQtsTexts() {
    struct Case {
      const char* language;
      bool loaded;
      QString shortcut;
      QString yes;
      QString open;
    } cases[] = {
        {"DEU", true, "Strg+P", "&Ja",
         QString::fromUtf8("\xC3\x96"
                           "ffnen")},
        {"ENU", true, "Ctrl+P", "&Yes", "Open"},
        {"deu", true, "Strg+P", "&Ja",
         QString::fromUtf8("\xC3\x96"
                           "ffnen")},
        {"XYZ", false, "Ctrl+P", "&Yes", "Open"},
    };
    for (const auto& c : cases) {
      QCOMPARE(qorforms::installQtTranslations(c.language), c.loaded);
      const Seen now = seen();
      QCOMPARE(now.shortcut, c.shortcut);
      QCOMPARE(now.yes, c.yes);
      QCOMPARE(now.open, c.open);
    }
  }

  void missingTranslationsLeaveQtEnglishAndTheProgramGoesOn() {
    QVERIFY(qorforms::installQtTranslations("DEU"));
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    QVERIFY(!qorforms::installQtTranslations("DEU", empty.path()));
    QCOMPARE(seen().shortcut, QStringLiteral("Ctrl+P"));
    QCOMPARE(seen().yes, QStringLiteral("&Yes"));
  }
};

QTEST_MAIN(QtTranslationsTest)
#include "QtTranslationsTest.moc"
