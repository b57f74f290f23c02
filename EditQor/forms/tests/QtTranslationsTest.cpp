// Qt's own texts follow the program's language: the standard buttons of a
// box and the names of shortcut keys are German for "DEU", English for
// "ENU", and English where no translation is installed; the file dialogs
// list dates and sizes in that language too, each column wide enough for its texts.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <memory>

#include "DeviceDataFile.h"
#include "FileDialogDelegate.h"
#include "QtText.h"
#include "QtTranslations.h"
#include "RoadDialogs.h"
#include "TestWaits.h"

// Switches Qt's language through installQtTranslations and then reads back the texts that Qt shows
// in freshly built widgets. The installed translation is state of the whole process, so a slot's
// later steps start from the language its earlier ones left, and the slots make use of that. Texts
// of buttons and shortcuts come through seen(). The file dialog slots queue a callback first and
// then call openFile, which blocks: the callback inspects the dialog from inside its modal loop
// and rejects it, and the results are checked once openFile has returned.
class QtTranslationsTest : public QObject {
  Q_OBJECT

  struct Seen {
    QString shortcut;
    QString yes;
    QString open;
  };
  // The box is built anew on every call, so its button texts come from the translation installed
  // at that moment. NativeText matters for the shortcut: the portable form stays "Ctrl+P" in every
  // language. The strings are returned by value and outlive the box.
  static Seen seen() {
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Open);
    return {QKeySequence(QStringLiteral("Ctrl+P")).toString(QKeySequence::NativeText),
            box.button(QDialogButtonBox::Yes)->text(), box.button(QDialogButtonBox::Open)->text()};
  }

 private slots:
  // The order of the cases counts. "ENU" after "DEU" shows that the German texts are replaced, and
  // "XYZ" after "deu" shows that a call answering false also takes the German texts away.
  void theProgramsLanguagePicksQtsTexts() {
    struct Case {
      const char* language;
      bool loaded;
      QString shortcut;
      QString yes;
      // In the values below, the two UTF-8 bytes of the capital O umlaut stand in a literal of
      // their own: a hex escape takes in all hex digits that follow, and the "ff" of "ffnen" would
      // be read as part of it.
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

  void fileDialogsListDatesAndSizesInTheProgramsLanguage() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("Qor.qvs"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 1536 bytes are 1.5 times 1024, so the size shows two decimals and with them the language's
    // decimal sign.
    file.write(QByteArray(1536, 'x'));
    // The bytes must be on disk before the time is set; written later, at close, they would give
    // the file a new modification time.
    QVERIFY(file.flush());
    // Day 13 cannot be a month, so the order of day and month shows in the text.
    QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 13), QTime(23, 40)), QFileDevice::FileModificationTime));
    file.close();
    struct Case {
      const char* language;
      QString date;
      QString size;
    } cases[] = {
        {"DEU", "13.12.26 23:40", "1,50 KiB"},
        {"ENU", "12/13/26", "1.50 KiB"},
    };
    for (const auto& c : cases) {
      qorforms::installQtTranslations(c.language);
      // The row of the file in the dialog's detail list, as the user reads it.
      QString date, size;
      QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // A failed check leaves only this callback; date and size then stay empty and the
        // comparisons after openFile fail as well.
        QVERIFY(dialog);
        // However the checks end, the dialog closes.
        const std::unique_ptr<QFileDialog, void (*)(QFileDialog*)> closing(dialog, [](QFileDialog* d) { d->reject(); });
        auto* view = dialog->findChild<QTreeView*>("treeView");
        QVERIFY(view);
        QVERIFY(view->isVisible());
        // A delegate can draw other text than the model holds, so where the program's delegate
        // serves the cell its own text function is asked, with the view's locale; otherwise the
        // model's text counts.
        const auto shown = [view](const QModelIndex& index) {
          if (qobject_cast<qorforms::FileDialogDelegate*>(view->itemDelegateForIndex(index)))
            return qorforms::FileDialogDelegate::text(index, view->locale());
          return index.data().toString();
        };
        QModelIndex name;
        // Qt reads the folder in the background, so the row may come late; the search is repeated
        // while events are processed.
        QTRY_VERIFY([&] {
          const QModelIndexList found = view->model()->match(view->model()->index(0, 0, view->rootIndex()),
                                                             Qt::DisplayRole, "Qor.qvs", 1, Qt::MatchExactly);
          if (!found.isEmpty()) name = found.front();
          return name.isValid();
        }());
        // In Qt's file model column 1 is the size and column 3 the modification date.
        size = shown(name.siblingAtColumn(1));
        date = shown(name.siblingAtColumn(3));
      });
      qoredit::FileDialogRequest request;
      request.title = "Datei laden";
      request.initialDir = qorforms::toAnsi(dir.path());
      qorforms::RoadDialogs dialogs;
      AnsiString chosen;
      QVERIFY(!dialogs.openFile(request, chosen));
      // Only the start is compared, so for "ENU" the time after "12/13/26" is left open.
      QVERIFY2(date.startsWith(c.date), qPrintable(QString(c.language) + ": " + date));
      QCOMPARE(size, c.size);
    }
  }

  // Each column of the detail list shows its texts whole in the program's language, a folder's type ("Verzeichnis")
  // among them, and the columns fit the list; the filter names what the files are.
  void fileDialogColumnsShowTheirTextsWhole() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("Vorlagen"));
    QFile file(dir.filePath("Taste.q53"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    for (const char* language : {"DEU", "ENU"}) {
      qorforms::installQtTranslations(language);
      // Qt puts back the columns a dialog had last; a user's first dialog has Qt's own.
      QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog/treeViewHeader"));
      // Set as the callback's last step, because a check that fails in there returns from the
      // callback alone.
      bool checked = false;
      QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        const std::unique_ptr<QFileDialog, void (*)(QFileDialog*)> closing(dialog, [](QFileDialog* d) { d->reject(); });
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Qor-Vorlagen Typ 5153 (*.q53)"));
        auto* view = dialog->findChild<QTreeView*>("treeView");
        QVERIFY(view);
        // Both entries, the folder and the file, must be listed before widths are judged, since
        // the width a column needs depends on its rows.
        QOR_TRY_COMPARE(view->model()->rowCount(view->rootIndex()), 2);
        // QTreeView makes sizeHintForColumn protected; through the base class it is public.
        const QAbstractItemView* items = view;
        const auto fits = [&] {
          for (int c = 0; c < 4; ++c) {
            if (view->columnWidth(c) < items->sizeHintForColumn(c)) return false;
          }
          // The header's length is the sum of its columns; no more than the viewport's width means
          // nothing has to be scrolled sideways.
          return view->header()->length() <= view->viewport()->width();
        };
        QOR_TRY_VERIFY2(fits(), qPrintable(QStringLiteral("%1: %2 %3 %4 %5 in %6")
                                               .arg(language)
                                               .arg(view->columnWidth(0))
                                               .arg(view->columnWidth(1))
                                               .arg(view->columnWidth(2))
                                               .arg(view->columnWidth(3))
                                               .arg(view->viewport()->width())));
        checked = true;
      });
      qoredit::FileDialogRequest request;
      request.title = "Import";
      request.initialDir = qorforms::toAnsi(dir.path());
      request.filter = qoredit::deviceDataFilter("5153");
      qorforms::RoadDialogs dialogs;
      AnsiString chosen;
      QVERIFY(!dialogs.openFile(request, chosen));
      QVERIFY2(checked, language);
    }
  }

  void missingTranslationsLeaveQtEnglishAndTheProgramGoesOn() {
    // German goes in first, so the English texts below prove that the failed call removed it.
    QVERIFY(qorforms::installQtTranslations("DEU"));
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    QVERIFY(!qorforms::installQtTranslations("DEU", empty.path()));
    QCOMPARE(seen().shortcut, QStringLiteral("Ctrl+P"));
    QCOMPARE(seen().yes, QStringLiteral("&Yes"));
  }
};

QOR_TEST_MAIN(QtTranslationsTest)
#include "QtTranslationsTest.moc"
