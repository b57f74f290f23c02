// The Qt main window over the real core: hidden until a device is edited, the
// data module's 31 actions with their captions and shortcuts, shortcuts that
// run in every window but never take a focused cell editor's keys, the
// status bar, tiling, the device picture window and the picture list.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>
#include <cstring>
#include <memory>

#include "Clock.h"
#include "ConfigWindow.h"
#include "Ets2TestSupport.h"
#include "EtsRecordConventions.h"
#include "MainActions.h"
#include "MainProgram.h"
#include "MainWindow.h"
#include "MessageQueue.h"
#include "OpenDevices.h"
#include "PreviewWindow.h"
#include "ProfileFile.h"
#include "Prompt.h"
#include "QorIcons.h"
#include "QtText.h"
#include "TDM.h"
#include "TFormMain.h"
#include "TTimer.h"
#include "TestWaits.h"

using qorforms::MainWindow;

// Each slot drives the frame from one of two sides: it calls the core (main, dm) and reads the
// frame's widgets, or it triggers the frame's actions and keys and reads what the core did. init
// builds a fresh program for every slot and cleanup takes it down, so windows, counters and core
// state do not carry over. The settings folder does carry over, because it belongs to the test
// object. Slots that need another folder replace the program themselves.
class MainWindowTest : public QObject {
  Q_OBJECT

  using Program = qorforms::test::MainProgram;

  // Made once for the whole class, so settings and pictures written by one slot are still there
  // for the next. Declared before p_, so it is removed after the program that uses it.
  QTemporaryDir dir_;
  // One script for all slots, and nothing in this class resets it between them.
  platform::ScriptedPrompt prompt_;
  std::unique_ptr<platform::PromptScope> promptScope_;
  std::unique_ptr<Program> p_;

  // A QVERIFY that fails in here returns from this helper only: the slot is marked as failed, but
  // its remaining lines still run.
  void showAndActivate() {
    p_->main.ShowMain();
    p_->window.activateWindow();
    // The window system activates a window in its own time. Key clicks and the active child window
    // depend on it, so the wait comes before either.
    QVERIFY(QTest::qWaitForWindowActive(&p_->window, etsbridge::test::kPatienceMs));
  }

 private slots:
  void init() {
    // The scope opens before the program is built and closes after it is gone, so a question asked
    // while the core starts or ends meets the script too.
    promptScope_ = std::make_unique<platform::PromptScope>(prompt_);
    p_ = std::make_unique<Program>(dir_.path());
  }
  void cleanup() {
    p_.reset();
    promptScope_.reset();
  }

  void staysHiddenUntilADeviceIsEdited() {
    QVERIFY(!p_->window.isVisible());
    // The program's timers read a clock that is moved by hand. Advancing it and firing what is due
    // shows that no start timer brings the frame up.
    p_->clock.advance(10);
    p_->timers.FireDue();
    QVERIFY(!p_->window.isVisible());
    p_->main.ShowMain();
    QVERIFY(p_->window.isVisible());
    // The size with nothing stored: Qt Test runs the slots in the order of their declaration, so
    // the folder is still empty here.
    QCOMPARE(p_->window.size(), QSize(640, 480));
    p_->main.HideMain();
    QVERIFY(!p_->window.isVisible());
  }

  // Eleven of the 31 actions, at least one with and one without a shortcut. An empty QKeySequence
  // is a check too: it demands that the action has none.
  void actionsCarryTheirCaptionsShortcutsAndCategories_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<QString>("category");
    QTest::newRow("APrint") << "APrint" << QString::fromUtf8("&Drucken...") << QKeySequence("Ctrl+P") << "Datei";
    QTest::newRow("ABeenden") << "ABeenden" << QString::fromUtf8("&Zurück zur Ets") << QKeySequence() << "Datei";
    QTest::newRow("ADeviceHelp") << "ADeviceHelp"
                                 << "&Hilfe" << QKeySequence("F1") << "Hilfe";
    QTest::newRow("AQuickHelp") << "AQuickHelp"
                                << "&Direkthilfe" << QKeySequence("Ctrl+F1") << "Hilfe";
    QTest::newRow("ACollapseAll") << "ACollapseAll"
                                  << "Alles &Einklappen" << QKeySequence("Ctrl+A") << "Projektierung";
    QTest::newRow("AExpandAll") << "AExpandAll"
                                << "Alles &Ausklappen" << QKeySequence("Ctrl+E") << "Projektierung";
    // Plus without a modifier is also ordinary text, which is why the cell editor test below types
    // this key.
    QTest::newRow("AExpand") << "AExpand"
                             << "&Ausklappen" << QKeySequence(Qt::Key_Plus) << "Projektierung";
    QTest::newRow("AProjektierungsfenster")
        << "AProjektierungsfenster"
        << "Neues &Projektierungsfenster" << QKeySequence("Ctrl+N") << "Projektierung";
    QTest::newRow("AUeberlappend") << "AUeberlappend" << QString::fromUtf8("Ü&berlappend") << QKeySequence()
                                   << "Fenster";
    QTest::newRow("AVorschau") << "AVorschau"
                               << "&Vorschau" << QKeySequence() << "Projektierung";
    QTest::newRow("ARecoDataPrintToFile")
        << "ARecoDataPrintToFile"
        << "Daten der Baumstruktur in Datei &speichern..." << QKeySequence() << "Rekonstruktion";
  }

  void actionsCarryTheirCaptionsShortcutsAndCategories() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(QString, category);
    QAction* a = p_->window.action(name);
    QVERIFY(a);
    QCOMPARE(a->objectName(), name);
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->shortcut(), shortcut);
    QCOMPARE(a->property("category").toString(), category);
  }

  void everyActionOfTheDataModuleIsThereAndHiddenOnesStayHidden() {
    // The search goes through all descendants by object name. The pattern leaves out actions whose
    // names do not begin with a capital A, such as unnamed menu entries.
    QCOMPARE(p_->window.findChildren<QAction*>(QRegularExpression("^A")).size(), 31);
    QVERIFY(!p_->window.action("AVerwerfen")->isVisible());
    QVERIFY(!p_->window.action("APrintFile")->isVisible());
    QStringList menus;
    for (QAction* m : p_->window.menuBar()->actions()) menus << m->text();
    QCOMPARE(menus, QStringList({QString::fromUtf8("&Gerät"), "&Projektierung", "&Einstellung", "&Rekonstruktion",
                                 "&Fenster", "&Hilfe"}));
    auto* file = p_->window.menuBar()->findChild<QMenu*>("MDatei");
    QVERIFY(file);
    QVERIFY(file->actions().contains(p_->window.action("APrint")));
    // A hidden action must be absent from the menu's list, not merely invisible in it.
    QVERIFY(!file->actions().contains(p_->window.action("AVerwerfen")));
  }

  void shortcutsRunTheirActionsButNotInACellEditor() {
    int expanded = 0, expandedOne = 0, help = 0;
    // The handlers are replaced by counters, so the slot tests only which keys reach which action;
    // the program's own work does not run.
    p_->dm.FindAction("AExpandAll")->OnExecute = [&] { ++expanded; };
    p_->dm.FindAction("AExpand")->OnExecute = [&] { ++expandedOne; };
    p_->dm.FindAction("ADeviceHelp")->OnExecute = [&] { ++help; };
    auto* child = new QLineEdit;
    child->setObjectName("plain");
    QStandardItemModel model(2, 2);
    auto* grid = new QTableView;
    grid->setModel(&model);
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->addWidget(child);
    layout->addWidget(grid);
    p_->window.addChildWindow(holder)->show();
    showAndActivate();

    child->setFocus();
    QTest::keyClick(child, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(expanded, 1);

    // Opening the editor through the view makes the delegate create a line edit inside the
    // viewport. That place is what sets it apart from the plain line edit, though both are
    // QLineEdit.
    grid->edit(model.index(0, 0));
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setFocus();
    QVERIFY(MainWindow::isCellEditor(editor));
    QVERIFY(!MainWindow::isCellEditor(child));
    QTest::keyClick(editor, Qt::Key_E, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Plus);
    QTest::keyClicks(editor, "12");
    // Still 1 from the plain line edit: Ctrl+E in the cell added nothing. The text "+12" then
    // proves that the plus arrived as a character and was not just swallowed.
    QCOMPARE(expanded, 1);
    QCOMPARE(expandedOne, 0);
    QCOMPARE(editor->text(), QStringLiteral("+12"));
    // F1 has no meaning for editing text, so it must still get through from the cell editor.
    QTest::keyClick(editor, Qt::Key_F1);
    QCOMPARE(help, 1);
  }

  void statusBarShowsTheCoreTexts() {
    // Only the used counts are passed in; the limits after the slash, 112 and 200, come from the
    // core.
    p_->main.SetStatusBar(12, 3);
    p_->main.UpdateObjektAnzahl(3, 10);
    QCOMPARE(p_->window.statusPanel(0)->text(), QStringLiteral("Gruppenadressen:12/112"));
    QCOMPARE(p_->window.statusPanel(1)->text(), QStringLiteral("Assoziationen:3/200"));
    QCOMPARE(p_->window.statusPanel(2)->text(), QStringLiteral("3/10"));
    QCOMPARE(p_->window.statusPanel(2)->minimumWidth(), 250);
  }

  void captionNamesTheEditedDevice() {
    QCOMPARE(p_->window.windowTitle(), QString());
    auto record = etsext::emptyRecord<DAL_DEVICE>();
    std::strcpy(record.szName, "Qor Raum-Controller");
    // The record holds single-byte ANSI text: \xFC is ü, and the escape ends at the r, which is no
    // hex digit. The caption has to stay on one line, so the CR LF pair becomes a single blank.
    std::strcpy(record.szDescription, "B\xFCro 1\r\nErdgeschoss");
    p_->main.SetDeviceTitle(record);
    QCOMPARE(p_->window.windowTitle(), QStringLiteral("Qor Raum-Controller [Büro 1 Erdgeschoss]"));
  }

  void tilingPutsChildWindowsSideBySideOrOneAboveTheOther() {
    showAndActivate();
    std::vector<QMdiSubWindow*> children;
    for (int i = 0; i < 3; ++i) {
      children.push_back(p_->window.addChildWindow(new QLabel(QString::number(i))));
      children.back()->show();
    }
    // Executed on the core's action rather than the frame's, so this also checks that the core's
    // command reaches the frame.
    p_->dm.FindAction("ANebeneinander")->Execute();
    const int width = p_->window.mdiArea()->viewport()->width();
    // Whole-number division: an area 640 wide puts the second window at 213.
    QCOMPARE(children[1]->x(), width / 3);
    QCOMPARE(children[0]->height(), p_->window.mdiArea()->viewport()->height());
    auto* windowMenu = p_->window.menuBar()->findChild<QMenu*>("MFenster");
    QVERIFY(windowMenu);
    // The window list is filled when the menu is about to show. The menu is never opened here, so
    // the signal is sent by hand.
    emit windowMenu->aboutToShow();
    // Eight entries, the last three being one per child window. The labels have no title, so the
    // text ends after the number and a blank.
    QCOMPARE(windowMenu->actions().size(), 4 + 1 + 3);
    QCOMPARE(windowMenu->actions().last()->text(), QStringLiteral("&3 "));
    p_->window.action("AUebereinander")->trigger();
    QCOMPARE(children[0]->width(), width);
    // Divide first, then multiply, as each window has a whole height: with 401 a third is 133 and
    // the last window starts at 266, not at 267.
    QCOMPARE(children[2]->y(), 2 * (p_->window.mdiArea()->viewport()->height() / 3));
  }

  void cascadedWindowsKeepAUsableSizeAndShowEveryTitle() {
    // Set before ShowMain, which gives the frame its size from these values.
    p_->main.MainWidth = 1270;
    p_->main.MainHeight = 820;
    showAndActivate();
    std::vector<QMdiSubWindow*> children;
    for (int i = 0; i < 3; ++i) {
      children.push_back(p_->window.addChildWindow(new QLabel(QString::number(i))));
      children.back()->show();
    }
    p_->window.action("AUeberlappend")->trigger();
    const QSize area = p_->window.mdiArea()->viewport()->size();
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(children[i]->pos(), QPoint(28 * i, 28 * i));
      // Each window steps 28 right and down, and all have one size. Two steps make 56, so the
      // third window ends exactly at the area's edge.
      QCOMPARE(children[i]->size(), QSize(area.width() - 56, area.height() - 56));
      QVERIFY2(children[i]->width() >= area.width() * 2 / 3, "not shrunk to a small box");
    }
  }

  void aMinimisedWindowChosenInTheWindowMenuComesBackActive() {
    showAndActivate();
    std::vector<QMdiSubWindow*> children;
    for (int i = 0; i < 2; ++i) {
      children.push_back(p_->window.addChildWindow(new QLabel(QString::number(i))));
      children.back()->show();
    }
    children[0]->showMinimized();
    // With the other window active, the menu entry has to do both things: restore the first window
    // and activate it.
    p_->window.mdiArea()->setActiveSubWindow(children[1]);
    QVERIFY(children[0]->isMinimized());
    auto* windowMenu = p_->window.menuBar()->findChild<QMenu*>("MFenster");
    QVERIFY(windowMenu);
    emit windowMenu->aboutToShow();
    // The window entries stand at the end of the menu, so with two windows the first one is second
    // from last.
    QAction* first = windowMenu->actions().at(windowMenu->actions().size() - 2);
    QCOMPARE(first->text(), QStringLiteral("&1 "));
    first->trigger();
    QVERIFY(!children[0]->isMinimized());
    QCOMPARE(p_->window.mdiArea()->activeSubWindow(), children[0]);
  }

  void theFrameStandsWhereItsSavedCornerSays() {
    p_->main.MainTop = 80;
    p_->main.MainLeft = 120;
    p_->main.MainWidth = 500;
    p_->main.MainHeight = 400;
    showAndActivate();
    // The saved corner is that of the outer frame with its title bar, while the saved size is that
    // of the inside. Mixing the two would shift the window.
    QCOMPARE(p_->window.frameGeometry().topLeft(), QPoint(120, 80));
    QCOMPARE(p_->window.size(), QSize(500, 400));
    // Ended and opened again: the same place, not one title bar higher.
    for (int run = 0; run < 3; ++run) {
      // Stored while the frame still stands on the screen, then hidden and shown. Three rounds let
      // a small shift add up, and the file is read anew each time.
      p_->main.SetRegData();
      p_->main.HideMain();
      p_->main.ShowMain();
      QCOMPARE(p_->window.frameGeometry().topLeft(), QPoint(120, 80));
      const platform::ProfileFile ini(p_->dm.IniFile);
      QCOMPARE(ini.readInt("Window", "MainTop", 0), 80);
      QCOMPARE(ini.readInt("Window", "MainLeft", 0), 120);
    }
  }

  void previewShowsThePictureAtItsSizeAndStoresItsPlaceWhenClosed() {
    QImage picture(200, 150, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    QVERIFY(picture.save(dir_.filePath("21.bmp"), "BMP"));
    // The device type number names the picture file: 21 leads to 21.bmp in the program's folder.
    p_->dm.CurrentDeviceTypeNumber = [] { return std::optional<int>(21); };
    showAndActivate();
    p_->window.action("AVorschau")->trigger();
    auto* preview = p_->window.findChild<qorforms::PreviewWindow*>();
    QVERIFY(preview);
    QCOMPARE(preview->size(), QSize(200, 150));
    QCOMPARE(preview->frame()->windowTitle(), QStringLiteral("Vorschau"));
    QCOMPARE(preview->frame()->pos(), QPoint(10, 10));
    preview->frame()->move(30, 40);
    // The closed frame is deleted later, from the event loop. The QPointer turns null at that
    // moment, so the wait can see it without touching a dead object.
    QPointer<QMdiSubWindow> frame = preview->frame();
    frame->close();
    QOR_TRY_VERIFY(frame.isNull());
    QCOMPARE(p_->main.FDlgVorschau(), nullptr);
    p_->window.action("AVorschau")->trigger();
    QOR_TRY_VERIFY(p_->window.findChild<qorforms::PreviewWindow*>());
    QCOMPARE(p_->window.findChild<qorforms::PreviewWindow*>()->frame()->pos(), QPoint(30, 40));
  }

  // A program installed in a folder a desktop names with umlauts, blanks and
  // the euro sign shows the device's picture beside it, without a box.
  void thePictureOfAProgramInAFolderWithUmlautsAndBlanksShows() {
    const QString folder = dir_.filePath(QString::fromUtf8("Prüfstand Ärger-€"));
    QVERIFY(QDir().mkpath(folder));
    // The new program is built before the assignment destroys the one from init, so both exist for
    // a moment, each with its own folder.
    p_ = std::make_unique<Program>(folder);
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    QVERIFY(picture.save(folder + "/21.bmp", "BMP"));
    p_->dm.CurrentDeviceTypeNumber = [] { return std::optional<int>(21); };
    showAndActivate();
    p_->window.action("AVorschau")->trigger();
    auto* preview = p_->window.findChild<qorforms::PreviewWindow*>();
    QVERIFY(preview);
    QCOMPARE(preview->size(), QSize(120, 90));
    QCOMPARE(prompt_.count(), std::size_t{0});
  }

  // At the first start the picture window lies inside the frame's area and leaves the configuration window's tree
  // in sight, at the frame's first size and at a larger one, where it stands beside the window.
  void thePictureWindowAtFirstLeavesTheTreeInSight_data() {
    QTest::addColumn<QSize>("frameSize");
    QTest::addColumn<bool>("roomBeside");
    QTest::newRow("first size") << QSize(640, 480) << false;
    QTest::newRow("large") << QSize(1000, 700) << true;
  }
  void thePictureWindowAtFirstLeavesTheTreeInSight() {
    QFETCH(QSize, frameSize);
    QFETCH(bool, roomBeside);
    // A program that has never stored the picture window's place.
    QTemporaryDir first;
    // The shared folder may already hold a place stored by the preview slot, hence a folder of its
    // own.
    p_ = std::make_unique<Program>(first.path());
    // The program keeps its settings in the folder: it goes before the folder, however the test ends.
    const auto programGoesFirst = qScopeGuard([this] { p_.reset(); });
    QImage picture(151, 275, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    QVERIFY(picture.save(first.filePath("21.bmp"), "BMP"));
    p_->dm.CurrentDeviceTypeNumber = [] { return std::optional<int>(21); };
    p_->main.MainWidth = frameSize.width();
    p_->main.MainHeight = frameSize.height();
    showAndActivate();
    p_->main.CreateFormVerw();
    QCOMPARE(p_->window.configWindows().size(), std::size_t{1});
    qorforms::ConfigWindow* config = p_->window.configWindows().front();
    QWidget* area = p_->window.mdiArea()->viewport();
    p_->window.action("AVorschau")->trigger();
    auto* preview = p_->window.findChild<qorforms::PreviewWindow*>();
    QVERIFY(preview);
    QOR_TRY_VERIFY(preview->frame()->isVisible());
    // The tree lies deep inside the configuration window, so its own geometry would be relative to
    // its parent. Mapped to the area, it can be compared with the picture's frame, whose geometry
    // is already in the area's coordinates.
    const auto inArea = [area](const QWidget* w) { return QRect(w->mapTo(area, QPoint(0, 0)), w->size()); };
    const auto at = [](const char* what, const QRect& r) {
      return QStringLiteral("%1 at %2,%3 %4x%5").arg(what).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    const QRect placed = preview->frame()->geometry();
    const QRect tree = inArea(config->treeView());
    QVERIFY2(!placed.intersects(tree), qPrintable(at("picture", placed) + " over the " + at("tree", tree)));
    const QRect window = config->parentWidget()->geometry();
    // At the first size the picture may cover other parts of the configuration window, as long as
    // the tree stays free.
    if (roomBeside)
      QVERIFY2(!placed.intersects(window), qPrintable(at("picture", placed) + " over the " + at("window", window)));
    QVERIFY(area->rect().contains(placed));
  }

  void closingTheFrameEndsTheEditingInsteadOfClosingTheProgram() {
    showAndActivate();
    p_->window.close();
    // The end runs from the program's loop, once the close's event is done.
    platform::processMessages();
    QVERIFY(!p_->window.isVisible());
    QVERIFY(!p_->main.Closed());
  }

  void endingTheEditStoresTheFramesSize() {
    showAndActivate();
    p_->window.resize(700, 500);
    // The size is taken from the live window: 700 by 500 was set by resizing only, not through the
    // core's fields.
    p_->main.SetRegData();
    const platform::ProfileFile ini(p_->dm.IniFile);
    QCOMPARE(ini.readInt("Window", "MainWidth", 0), 700);
    QCOMPARE(ini.readInt("Window", "MainHeight", 0), 500);
    // The default -1 tells a stored 0 from a missing key.
    QCOMPARE(ini.readInt("Window", "MainState", -1), 0);
  }

  void pictureListHoldsFortyOneSmallPictures() {
    for (int i = 0; i < qorforms::kIconCount; ++i) {
      const QPixmap pixmap = qorforms::iconPixmap(i);
      QCOMPARE(pixmap.size(), QSize(18, 18));
    }
    QVERIFY(qorforms::iconPixmap(-1).isNull());
    // Valid numbers run from 0 to 40. One below and one above must give a null pixmap.
    QVERIFY(qorforms::iconPixmap(41).isNull());
    // Neighbours must differ: a list that returned the same picture for each number would pass the
    // size check.
    QVERIFY(qorforms::iconPixmap(30).toImage() != qorforms::iconPixmap(29).toImage());
  }
};

QOR_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
