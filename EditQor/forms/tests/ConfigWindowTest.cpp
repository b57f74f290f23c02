// The configuration window on screen (offscreen) over the stand-in's demo
// device: the tree and grid it shows, an edit in each kind of cell editor
// reaching the model's record with the model's notices in order, drag and
// drop by the model's rules, the group-address folder level by level, the
// quick help of the entered cell, one row per wheel event, item models
// that keep Qt's rules, and the grid driven by keys at the window's first size.
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QWheelEvent>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "ChildListModel.h"
#include "Clock.h"
#include "ConfigWindow.h"
#include "DemoDevice.h"
#include "DemoProject.h"
#include "Ets2Codes.h"
#include "Ets2TestSupport.h"
#include "EtsRecordConventions.h"
#include "FormVerwHost.h"
#include "HelpWindow.h"
#include "MainWindow.h"
#include "ModelTreeModel.h"
#include "ParameterGridModel.h"
#include "ParameterGridView.h"
#include "Prompt.h"
#include "QtText.h"
#include "RecordTypes.h"
#include "RegKeys.h"
#include "StandInFixture.h"
#include "TDM.h"
#include "TDeviceInstanzQor.h"
#include "TEtsObjekt.h"
#include "TFormMain.h"
#include "TMivoGrpAdrBasis.h"
#include "TMyRegistry.h"
#include "TQorRegler.h"
#include "TTimer.h"
#include "TestWaits.h"

using namespace qorforms;
using etsbridge::test::kPatienceMs;
// How long a new check waits for what a user's step brings: a failure reports well within the watchdog.
constexpr int kQuickMs = 20000;

namespace {

TDataBasis* dataOf(const TTreeNode* node) { return node ? static_cast<TDataBasis*>(node->Data) : nullptr; }

using qorforms::test::DemoDevice;

// The main window beside the configuration window: it watches every key of the program for its shortcuts.
struct MainFrame {
  explicit MainFrame(const std::string& folder)
      : dm(timers, folder + "/frame"),
        main(dm, timers, "244_ID", etsbridge::Ets2CdiOptions::withoutEts2()),
        window(dm, main) {}
  platform::ManualClock clock;
  TTimerList timers{clock};
  TDM dm;
  TFormMain main;
  MainWindow window;
};

}  // namespace

class ConfigWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<DemoDevice> demo;
  std::unique_ptr<ConfigWindow> window;

  TFormVerw& core() { return window->core(); }

  QModelIndex nodeIndex(std::function<bool(TTreeNode*)> match) {
    for (TTreeNode* n : core().Tree().Items.InOrder()) {
      if (match(n)) return window->treeModel()->indexOf(n);
    }
    return {};
  }
  QModelIndex nodeOfTyp(int typ) {
    return nodeIndex([typ](TTreeNode* n) { return dataOf(n) != nullptr && dataOf(n)->GetTyp() == typ; });
  }
  // Selects the node as the user does and waits until the right side shows it.
  void select(const QModelIndex& index) {
    QVERIFY(index.isValid());
    window->treeView()->setCurrentIndex(index);
    TTreeNode* node = window->treeModel()->nodeOf(index);
    QOR_TRY_COMPARE(core().Tree().Selected, node);
  }
  // The grid row whose caption cell has that tag.
  int rowOfTag(int tag) {
    for (int row = 0; row < core().Grid().GetRowCount(); ++row) {
      const TCell* c = core().Grid().GetCell(0, row);
      if (c != nullptr && c->Kind != TCell::ctGroupTitle && c->Tag == tag) return row;
    }
    return -1;
  }
  // The first grid row whose editor cell is of that kind.
  int rowOfKind(TCell::TEnumCellType kind) {
    for (int row = 0; row < core().Grid().GetRowCount(); ++row) {
      const TCell* c = core().Grid().GetCell(1, row);
      if (c != nullptr && c->Kind == kind && c->Enabled) return row;
    }
    return -1;
  }
  // The cell editor that is up (those of cells left before wait hidden for their deletion).
  template <class Editor>
  Editor* shownEditor(const QString& name = QString()) {
    for (Editor* e : window->gridView()->viewport()->findChildren<Editor*>(name)) {
      if (e->isVisible()) return e;
    }
    return nullptr;
  }
  template <class Editor>
  Editor* openEditor(int row) {
    const QModelIndex index = window->gridModel()->index(row, 1);
    if (window->gridView()->currentIndex() != index) window->gridView()->setCurrentIndex(index);
    if (shownEditor<Editor>() == nullptr) window->gridView()->edit(index);
    return shownEditor<Editor>();
  }
  // Selects the first node whose grid has an enabled cell of that kind.
  bool selectNodeWithCell(TCell::TEnumCellType kind) {
    for (TTreeNode* n : core().Tree().Items.InOrder()) {
      if (dataOf(n) == nullptr || dataOf(n)->ListStyle() != 1 || dataOf(n)->GetTyp() >= 5000) continue;
      window->treeView()->setCurrentIndex(window->treeModel()->indexOf(n));
      if (!QTest::qWaitFor([&] { return core().Tree().Selected == n; }, kPatienceMs)) return false;
      if (rowOfKind(kind) >= 0) return true;
    }
    return false;
  }
  AnsiString recordOf(TDataBasis* object) { return demo->device->GetDatenSatz(object)->GetDatensatz(); }

 private slots:
  void init() {
    // No case hands the grid an editor it has let go of.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("does not belong to this view")));
    demo = std::make_unique<DemoDevice>();
    QVERIFY(demo->device != nullptr);
    window = std::make_unique<ConfigWindow>(demo->device.get(), *demo->dm, *demo->host);
    window->resize(900, 560);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), kPatienceMs));
  }

  void cleanup() {
    window.reset();
    demo.reset();
  }

  void openingShowsTheTreeAndTheRootsGrid() {
    QVERIFY(window->windowTitle().startsWith(QStringLiteral("Projektierung:")));
    ModelTreeModel* tree = window->treeModel();
    QCOMPARE(tree->rowCount(), 2);
    const QModelIndex root = tree->index(0, 0);
    QCOMPARE(root.data().toString(), qorforms::toQString(demo->device->GetDevice()->GetName(true)));
    QVERIFY(window->treeView()->isExpanded(root));
    QVERIFY(tree->rowCount(root) > 3);
    QCOMPARE(window->treeView()->currentIndex(), root);
    QVERIFY(!root.data(Qt::DecorationRole).value<QIcon>().isNull());
    const QModelIndex folder = tree->index(1, 0);
    QVERIFY(tree->hasChildren(folder));
    QCOMPARE(tree->rowCount(folder), 2);
    QVERIFY(window->gridView()->isVisible());
    QVERIFY(!window->listView()->isVisible());
    QCOMPARE(window->gridModel()->rowCount(), core().Grid().GetRowCount());
    QCOMPARE(window->gridModel()->index(0, 0).data().toString(),
             qorforms::toQString(core().Grid().GetCell(0, 0)->Text));
    // Column sizes: the captions fit, the values take the rest.
    const QString widest = window->gridModel()->index(0, 0).data().toString();
    QVERIFY(window->gridView()->columnWidth(0) > window->gridView()->fontMetrics().horizontalAdvance(widest));
    QVERIFY(window->gridView()->columnWidth(1) > 100);
  }

  void itemModelsKeepQtsRules() {
    QAbstractItemModelTester treeTester(window->treeModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester listTester(window->listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester gridTester(window->gridModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QModelIndex folder = window->treeModel()->index(1, 0);
    window->treeView()->expand(folder);
    QOR_TRY_VERIFY(window->treeModel()->rowCount(window->treeModel()->index(0, 0, window->treeModel()->index(1, 0))) >
                   0);
    select(window->treeModel()->index(1, 0));
    QOR_TRY_VERIFY(window->listView()->isVisible());
    QCOMPARE(window->listModel()->rowCount(), 2);
    select(window->treeModel()->index(0, 0));
    QOR_TRY_VERIFY(window->gridView()->isVisible());
  }

  void editingEachKindOfCellChangesTheRecordAndPostsTheNotices() {
    // Edit: the name of a key.
    select(nodeOfTyp(6171));
    auto* key = dataOf(core().Tree().Selected);
    const int nameRow = rowOfKind(TCell::ctEdit);
    QVERIFY(nameRow >= 0);
    demo->host->notices.clear();
    auto* edit = openEditor<QLineEdit>(nameRow);
    QVERIFY(edit != nullptr);
    edit->setText(QStringLiteral("Flurlicht"));
    QTest::keyClick(edit, Qt::Key_Return);
    QOR_TRY_VERIFY(recordOf(key).find("Flurlicht") != std::string::npos);
    QCOMPARE(demo->host->noticeNames(), (std::vector<std::string>{"DataChanged", "RefreshOtherViews", "UpdateViews"}));
    QOR_TRY_COMPARE(window->treeModel()->indexOf(core().Tree().Selected).data().toString(),
                    qorforms::toQString(key->GetName(true)));

    // Combo: the controller's mode, heating.
    select(nodeOfTyp(ncQorRegler));
    TDataBasis* controller = dataOf(core().Tree().Selected);
    const int comboRow = rowOfTag(TQorRegler::kTagBetriebsart);
    QVERIFY(comboRow >= 0);
    const AnsiString before = recordOf(controller);
    demo->host->notices.clear();
    auto* combo = openEditor<QComboBox>(comboRow);
    QVERIFY(combo != nullptr);
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    QOR_TRY_VERIFY(recordOf(controller) != before);
    QOR_TRY_VERIFY(!demo->host->notices.empty());
    // The records first, then the windows: the tree again, the view, the cell.
    const auto names = demo->host->noticeNames();
    const auto abgleich = std::find(names.begin(), names.end(), "AbgleichFormVerw");
    QVERIFY(abgleich != names.end());
    QCOMPARE(names.front(), std::string("DataChanged"));
    QVERIFY(std::find(abgleich, names.end(), "RefreshViews") != names.end());
    QCOMPARE(names.back(), std::string("SetActiveCell"));
    // The controller's parts came into the tree.
    QVERIFY(nodeOfTyp(ncQorReglerRaumTempMessung).isValid());

    // Spin: a two-point heating shows its hysteresis as a spin cell with one decimal.
    auto* kind = openEditor<QComboBox>(rowOfTag(TQorRegler::kTagRegelArtHeizen));
    QVERIFY(kind != nullptr);
    kind->setCurrentIndex(2);
    emit kind->activated(2);
    QOR_TRY_VERIFY(rowOfKind(TCell::ctSpinEdit) >= 0);
    const int spinRow = rowOfKind(TCell::ctSpinEdit);
    const AnsiString spinBefore = recordOf(controller);
    demo->host->notices.clear();
    auto* spin = openEditor<QDoubleSpinBox>(spinRow);
    QVERIFY(spin != nullptr);
    QCOMPARE(spin->decimals(), 1);
    spin->setValue(2.5);
    QTest::keyClick(spin, Qt::Key_Return);
    QOR_TRY_VERIFY(recordOf(controller) != spinBefore);
    QCOMPARE(demo->host->noticeNames(), (std::vector<std::string>{"DataChanged", "RefreshOtherViews"}));
    QCOMPARE(core().Grid().GetCell(1, spinRow)->FloatValue, 2.5);

    // Ellipsis: the group addresses of a communication object through the selection dialog.
    select(nodeIndex([](TTreeNode* n) { return dynamic_cast<TEtsObjekt*>(dataOf(n)) != nullptr; }));
    auto* object = dynamic_cast<TEtsObjekt*>(dataOf(core().Tree().Selected));
    demo->host->onSelect = [](TDataBasis*, std::vector<std::pair<int, int>>& links) {
      links.emplace_back(1003, 0x0101);
      return true;
    };
    const int dotsRow = rowOfKind(TCell::ctEllipse);
    QVERIFY(dotsRow >= 0);
    demo->host->notices.clear();
    openEditor<QWidget>(dotsRow);
    auto* button = shownEditor<QToolButton>(QStringLiteral("ellipsisButton"));
    QVERIFY(button != nullptr);
    button->click();
    QOR_TRY_VERIFY(object->ExistSubGroupId(1003));
    QOR_TRY_COMPARE(demo->host->noticeNames(),
                    (std::vector<std::string>{"DataChanged", "UpdateTreeNodes", "SetStatusBar", "UpdateViews",
                                              "DataChanged", "RefreshViews", "SetActiveCell"}));

    // Group title: a click closes the group and the grid loses its rows.
    const int rows = core().Grid().GetRowCount();
    int titleRow = -1;
    for (int row = 0; row < rows; ++row) {
      const TCell* c = core().Grid().GetCell(0, row);
      if (c != nullptr && c->Kind == TCell::ctGroupTitle && TCell::IsOpen(c->GroupTitleState)) titleRow = row;
    }
    QVERIFY(titleRow >= 0);
    // A title alone on its row reads across the row.
    QCOMPARE(window->gridView()->columnSpan(titleRow, 0), window->gridModel()->columnCount());
    QCOMPARE(window->gridView()->columnSpan(rowOfKind(TCell::ctEllipse), 0), 1);
    demo->host->notices.clear();
    const QRect cell = window->gridView()->visualRect(window->gridModel()->index(titleRow, 0));
    QTest::mouseClick(window->gridView()->viewport(), Qt::LeftButton, {}, cell.center());
    QOR_TRY_VERIFY(core().Grid().GetRowCount() < rows);
    QCOMPARE(demo->host->noticeNames(), (std::vector<std::string>{"RefreshViews", "SetActiveCell"}));
    QCOMPARE(demo->host->notices[0].second, titleRow);
    QCOMPARE(window->gridModel()->rowCount(), core().Grid().GetRowCount());
  }

  // A name half-typed into its cell stays in the editor, taken by nobody, when another window takes the keys (the
  // progress of ETS2's command, a box) and when the model is read anew under the window; it goes, still untaken,
  // with a model replaced.
  void aHalfTypedCellStaysInItsEditorUntilTheUserTakesIt() {
    // A child window of the frame's area, as the program shows it, and the only window there is.
    window = std::make_unique<ConfigWindow>(demo->device.get(), *demo->dm, *demo->host);
    QMdiArea area;
    area.resize(800, 600);
    QMdiSubWindow* frame = area.addSubWindow(window.get());
    frame->setGeometry(0, 0, 640, 400);
    area.show();
    QVERIFY(QTest::qWaitForWindowActive(&area, kPatienceMs));
    // However the checks end, the window leaves the area before the area goes.
    const std::unique_ptr<QMdiSubWindow, void (*)(QMdiSubWindow*)> release(frame, [](QMdiSubWindow* f) {
      if (f != nullptr) f->setWidget(nullptr);
    });
    select(nodeOfTyp(6171));
    auto* key = dataOf(core().Tree().Selected);
    const AnsiString record = recordOf(key);
    const int nameRow = rowOfKind(TCell::ctEdit);
    QVERIFY(nameRow >= 0);
    auto* edit = openEditor<QLineEdit>(nameRow);
    QVERIFY(edit != nullptr);
    edit->setText(QStringLiteral("halb getippt"));
    edit->setFocus();
    QOR_TRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
    const auto asTheUserLeftIt = [&] {
      auto* shown = shownEditor<QLineEdit>();
      return shown != nullptr && shown->text() == QStringLiteral("halb getippt") &&
             window->gridView()->currentIndex().row() == nameRow;
    };

    QDialog other;
    other.setWindowTitle(QStringLiteral("Bitte warten"));
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    window->finishUserEvents();
    QVERIFY2(asTheUserLeftIt(), "another window's keys leave the editor as it was");
    QCOMPARE(recordOf(key), record);
    other.close();

    core().LetGoOfModel(qoredit::ModelGoing::ReadAnew);
    core().ShowModelAgain();
    window->finishUserEvents();
    QVERIFY2(asTheUserLeftIt(), "the model read anew brings the editor back with what was typed");
    QCOMPARE(recordOf(key), record);

    core().LetGoOfModel(qoredit::ModelGoing::Replaced);
    core().ShowModelAgain();
    window->finishUserEvents();
    QCOMPARE(shownEditor<QLineEdit>(), static_cast<QLineEdit*>(nullptr));
    QCOMPARE(recordOf(key), record);
    QVERIFY(key->GetName(false).find("halb getippt") == std::string::npos);

    // An editor the user ended with Escape stays ended through a model read anew.
    // The user goes to the name's caption and back: the core has the name's cell active, with its editor.
    window->gridView()->setCurrentIndex(window->gridModel()->index(nameRow, 0));
    window->gridView()->setCurrentIndex(window->gridModel()->index(nameRow, 1));
    const auto editorUpInTheCore = [&] {
      int col = -1, row = -1;
      return core().Grid().GetActiveCell(col, row) && col == 1 && row == nameRow;
    };
    QOR_TRY_VERIFY(editorUpInTheCore());
    edit = openEditor<QLineEdit>(nameRow);
    QVERIFY(edit != nullptr);
    edit->setText(QStringLiteral("halb getippt"));
    QTest::keyClick(edit, Qt::Key_Escape);
    QOR_TRY_COMPARE(shownEditor<QLineEdit>(), static_cast<QLineEdit*>(nullptr));
    core().LetGoOfModel(qoredit::ModelGoing::ReadAnew);
    core().ShowModelAgain();
    window->finishUserEvents();
    QCOMPARE(shownEditor<QLineEdit>(), static_cast<QLineEdit*>(nullptr));
    QCOMPARE(window->gridView()->currentIndex().row(), nameRow);
    QCOMPARE(recordOf(key), record);
  }

  void dragAndDropFollowsTheModelsRules() {
    window->treeView()->expand(window->treeModel()->index(1, 0));
    QOR_TRY_VERIFY(window->treeModel()->rowCount(window->treeModel()->index(0, 0, window->treeModel()->index(1, 0))) >
                   0);
    const QModelIndex light = window->treeModel()->index(0, 0, window->treeModel()->index(1, 0));
    window->treeView()->expand(light);
    QOR_TRY_VERIFY(window->treeModel()->rowCount(window->treeModel()->index(0, 0, light)) > 0);
    const QModelIndex address = window->treeModel()->index(0, 0, window->treeModel()->index(0, 0, light));
    const QModelIndex object = nodeIndex([](TTreeNode* n) { return dynamic_cast<TEtsObjekt*>(dataOf(n)) != nullptr; });
    const QModelIndex key = nodeOfTyp(6171);

    select(key);
    std::unique_ptr<QMimeData> mime(window->treeModel()->mimeData({key}));
    QVERIFY(!window->treeModel()->canDropMimeData(mime.get(), Qt::LinkAction, -1, -1, address));

    select(address);
    mime.reset(window->treeModel()->mimeData({address}));
    QVERIFY(window->treeModel()->canDropMimeData(mime.get(), Qt::LinkAction, -1, -1, object));
    QVERIFY(!window->treeModel()->canDropMimeData(mime.get(), Qt::LinkAction, 0, 0, object.parent()));
    QVERIFY(!window->treeModel()->canDropMimeData(mime.get(), Qt::LinkAction, -1, -1, QModelIndex()));
    QMimeData stranger;
    stranger.setData(QString::fromLatin1(kDragMimeType), QByteArray("12345"));
    QVERIFY(!window->treeModel()->canDropMimeData(&stranger, Qt::LinkAction, -1, -1, object));

    auto* target = dynamic_cast<TEtsObjekt*>(dataOf(window->treeModel()->nodeOf(object)));
    const int subGroup = dynamic_cast<TMivoGrpAdrBasis*>(dataOf(window->treeModel()->nodeOf(address)))->GetEtsId();
    demo->host->notices.clear();
    window->treeModel()->dropMimeData(mime.get(), Qt::LinkAction, -1, -1, object);
    QOR_TRY_VERIFY(target->ExistSubGroupId(subGroup));
    QOR_TRY_VERIFY(!demo->host->notices.empty());
  }

  void groupAddressFolderExpandsLevelByLevel() {
    ModelTreeModel* tree = window->treeModel();
    const QModelIndex folder = tree->index(1, 0);
    const QModelIndex light = tree->index(0, 0, folder);
    QCOMPARE(tree->rowCount(light), 0);
    window->treeView()->expand(folder);
    QOR_TRY_COMPARE(tree->rowCount(tree->index(0, 0, tree->index(1, 0))), 1);
    QCOMPARE(demo->host->groupAddressRequests, 1);
    const QModelIndex office = tree->index(0, 0, tree->index(0, 0, tree->index(1, 0)));
    QCOMPARE(office.data().toString(), QStringLiteral("[0] Büro"));
    QCOMPARE(tree->rowCount(office), 0);
    window->treeView()->expand(tree->index(0, 0, tree->index(1, 0)));
    QOR_TRY_COMPARE(tree->rowCount(tree->index(0, 0, tree->index(0, 0, tree->index(1, 0)))), 2);
    // Expanding again adds nothing twice.
    window->treeView()->collapse(tree->index(0, 0, tree->index(1, 0)));
    window->treeView()->expand(tree->index(0, 0, tree->index(1, 0)));
    // The expansion's work waits in the event queue: once that has run, nothing was added.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(tree->rowCount(tree->index(0, 0, tree->index(0, 0, tree->index(1, 0)))), 2);
    QVERIFY(window->treeView()->isExpanded(tree->index(1, 0)));
  }

  // A group address shows the project's objects linked to it as a report: one
  // row each, in nine columns under their captions, each wide enough for its
  // caption and for a longer text.
  void aGroupAddressListsItsLinkedObjectsInColumns() {
    const std::int32_t linked = demo->standIn->server().withProject([](ets2sim::ProjectDatabase& db) {
      for (const auto& d : db.devices) {
        for (const auto& o : d.objects) {
          db.links.push_back({db.nextLinkId(), 1003, o.id, 1});
          return o.id;
        }
      }
      return std::int32_t{0};
    });
    QVERIFY(linked != 0);
    ModelTreeModel* tree = window->treeModel();
    window->treeView()->expand(tree->index(1, 0));
    QOR_TRY_COMPARE(tree->rowCount(tree->index(0, 0, tree->index(1, 0))), 1);
    window->treeView()->expand(tree->index(0, 0, tree->index(1, 0)));
    const auto office = [tree] { return tree->index(0, 0, tree->index(0, 0, tree->index(1, 0))); };
    QOR_TRY_COMPARE(tree->rowCount(office()), 2);
    select(tree->index(0, 0, office()));

    QTreeView* report = window->reportView();
    QOR_TRY_VERIFY(report->isVisible());
    QVERIFY(!window->listView()->isVisible());
    QAbstractItemModel* model = report->model();
    const QStringList captions{"Phys.Adr.", "Produkt",         "Nummer",    "Funktion",     "Objektname",
                               "Objekttyp", "Gruppenadressen", "Schreiben", "Aktualisieren"};
    QCOMPARE(model->columnCount(), captions.size());
    for (int c = 0; c < captions.size(); ++c) QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), captions[c]);
    QCOMPARE(model->rowCount(), 1);
    const QString flags = model->index(0, 7).data().toString();
    QCOMPARE(flags.size(), 4);
    QVERIFY(flags == flags.toUpper());
    const QString update = model->index(0, 8).data().toString();
    QVERIFY(update == "Ein" || update == "Aus");
    const QFontMetrics metrics = report->fontMetrics();
    for (int c = 0; c < captions.size(); ++c) {
      QVERIFY2(report->columnWidth(c) >= metrics.horizontalAdvance(captions[c]), qPrintable(captions[c]));
      const QString text = model->index(0, c).data().toString();
      if (text.size() > captions[c].size())
        QVERIFY2(report->columnWidth(c) >= metrics.horizontalAdvance(text), qPrintable(text));
    }
  }

  void aRefusedLoadLeavesTheFolderClosed() {
    demo->host->allowGroupAddresses = false;
    const QModelIndex folder = window->treeModel()->index(1, 0);
    window->treeView()->expand(folder);
    QOR_TRY_COMPARE(demo->host->groupAddressRequests, 1);
    QOR_TRY_VERIFY(!window->treeView()->isExpanded(window->treeModel()->index(1, 0)));
  }

  void quickHelpFollowsTheEnteredCell() {
    const std::string folder = demo->dir.path() + "/qor/Help";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/Qor_deu.txt";
    {
      std::ofstream out(path);
      for (int row = 0; row < core().Grid().GetRowCount(); ++row) {
        if (const TCell* c = core().Grid().GetCell(1, row))
          out << "#id" << c->QuickHelpIndex << "\r\nHilfe " << row << "\r\n";
      }
    }
    demo->dm->QuickHelpFile = path;
    core().CreateMeldeFenster();
    QVERIFY(window->helpPane()->isVisible());
    int first = -1, second = -1;
    for (int row = 0; row < core().Grid().GetRowCount(); ++row) {
      const TCell* c = core().Grid().GetCell(1, row);
      if (c == nullptr || c->QuickHelpIndex <= 0) continue;
      if (first < 0) {
        first = row;
      } else if (c->QuickHelpIndex != core().Grid().GetCell(1, first)->QuickHelpIndex) {
        second = row;
        break;
      }
    }
    QVERIFY(first >= 0 && second >= 0);
    window->gridView()->setCurrentIndex(window->gridModel()->index(first, 1));
    QOR_TRY_COMPARE(window->helpPane()->toPlainText(), QStringLiteral("Hilfe %1").arg(first));
    window->gridView()->setCurrentIndex(window->gridModel()->index(second, 1));
    QOR_TRY_COMPARE(window->helpPane()->toPlainText(), QStringLiteral("Hilfe %1").arg(second));
    QVERIFY(window->helpPane()->isReadOnly());
  }

  void richTextHelpShowsTheSectionOfItsOwnKey() {
    const std::string folder = demo->dir.path() + "/qor/Help";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/Qor_deu.rtf";
    // The section of index 12 comes first: its heading begins with the key of index 1.
    std::ofstream(path) << "{\\rtf1\\ansi #id12\\par {\\b Zw\\'f6lf}\\par #id1\\par Eins\\par #id2\\par Zwei}";
    demo->dm->QuickHelpFile = path;
    core().CreateMeldeFenster();
    core().ShowOnlineHilfe(1);
    QCOMPARE(window->helpPane()->toPlainText().trimmed(), QStringLiteral("Eins"));
    core().ShowOnlineHilfe(12);
    QCOMPARE(window->helpPane()->toPlainText().trimmed(), QStringLiteral("Zwölf"));
    QVERIFY(window->helpPane()->toHtml().contains(QStringLiteral("font-weight")));
    core().ShowOnlineHilfe(7);
    QCOMPARE(window->helpPane()->toPlainText().trimmed(), QString());
    // With the index shown, the section begins with the key.
    TMyRegistry reg;
    reg.WriteBool(demo->dm->IniFile, RegKeys::Options, RegKeys::ShowQuickHelpIndex, true);
    ConfigWindow second(demo->device.get(), *demo->dm, *demo->host);
    second.core().CreateMeldeFenster();
    second.core().ShowOnlineHilfe(2);
    QCOMPARE(second.helpPane()->toPlainText().trimmed(), QStringLiteral("Index: #id2\nZwei"));
    QVERIFY(second.helpPane()->isReadOnly());
  }

  void tabGoesToTheGridAndF1ToTheHelpFile() {
    QVERIFY(window->gridView()->isVisible());
    window->treeView()->setFocus();
    const QModelIndex before = window->gridView()->currentIndex();
    QVERIFY(before.isValid());
    QTest::keyClick(window->treeView(), Qt::Key_Tab);
    QOR_TRY_VERIFY(window->gridView()->currentIndex() != before);
    int col = -1, row = -1;
    QOR_TRY_VERIFY(core().Grid().GetActiveCell(col, row) && row == window->gridView()->currentIndex().row());
    QVERIFY(window->treeView()->hasFocus());

    // F1 reaches the program's help window; there is no help folder, so the window names it and no box shows.
    HelpWindow help;
    demo->dm->HelpView = &help;
    const std::size_t boxes = demo->prompt.count();
    QTest::keyClick(window->treeView(), Qt::Key_F1);
    demo->dm->HelpView = nullptr;
    QCOMPARE(demo->prompt.count(), boxes);
    QVERIFY(help.isVisible());
    QCOMPARE(help.browser()->toPlainText(),
             QString::fromStdString("Der Hilfeordner wurde nicht gefunden:\n" + demo->dm->HelpFolder()));
  }

  void theHelpPaneFloatsAndComesBackDockedAfterItsHostClosed() {
    QVERIFY(window->helpPane() == nullptr);
    QTest::keyClick(window->treeView(), Qt::Key_F1, Qt::ControlModifier);
    QVERIFY(window->helpPane() != nullptr);
    QDockWidget* host = window->helpHost();
    QVERIFY(host->isVisible());
    QVERIFY(!host->isFloating());
    QCOMPARE(host->windowTitle(), QStringLiteral("Parameter Hilfe"));
    QOR_TRY_VERIFY(host->height() >= 60 && host->height() <= 140);

    host->setFloating(true);
    QVERIFY(host->isFloating());
    QVERIFY(window->helpPane() != nullptr);
    core().SetRegData();
    bool shown = false;
    TMyRegistry reg;
    reg.ReadBool(demo->dm->IniFile, RegKeys::Options, RegKeys::ShowQuickHelp, false, shown);
    QVERIFY(shown);

    host->close();
    QVERIFY(window->helpPane() == nullptr);
    core().SetRegData();
    reg.ReadBool(demo->dm->IniFile, RegKeys::Options, RegKeys::ShowQuickHelp, true, shown);
    QVERIFY(!shown);
    // Showing help without a pane does nothing.
    core().ShowOnlineHilfe(3);

    QTest::keyClick(window->treeView(), Qt::Key_F1, Qt::ControlModifier);
    QVERIFY(window->helpPane() != nullptr);
    QVERIFY(!host->isFloating());
    QOR_TRY_VERIFY(window->helpPane()->isVisible());
  }

  // Alt+Down opens the list, Down highlights the next entry, and each of these keys takes it and closes the list,
  // also while the main window watches every key for its shortcuts.
  void aDropDownListTakesTheHighlightedEntryFromTheKeyboard_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Alt+Up") << int(Qt::Key_Up) << int(Qt::AltModifier);
  }
  void aDropDownListTakesTheHighlightedEntryFromTheKeyboard() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    MainFrame frame(demo->dir.path());
    select(nodeOfTyp(6171));
    const int row = rowOfKind(TCell::ctComboBox);
    QVERIFY(row >= 0);
    const int before = core().Grid().GetCell(1, row)->ItemIndex;
    QVERIFY(before + 1 < core().Grid().GetCell(1, row)->ItemCount());
    window->activateWindow();
    window->gridView()->setFocus();
    auto* combo = openEditor<QComboBox>(row);
    QVERIFY(combo != nullptr);
    QOR_TRY_VERIFY(combo->hasFocus());
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QOR_TRY_VERIFY(combo->view()->isVisible());
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QCOMPARE(combo->view()->currentIndex().row(), before + 1);
    QTest::keyClick(combo->view(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QOR_TRY_COMPARE(core().Grid().GetCell(1, row)->ItemIndex, before + 1);
    QOR_TRY_VERIFY(QApplication::activePopupWidget() == nullptr);
  }

  // Near its window's top a drop-down cell whose current entry lies deep in its list opens the list inside the
  // window's client area, not over its title bar; alone and as a child window. The current entry stays in sight.
  void aDropDownListOpensInsideItsWindow_data() {
    QTest::addColumn<bool>("childWindow");
    QTest::newRow("own window") << false;
    QTest::newRow("child window") << true;
  }
  void aDropDownListOpensInsideItsWindow() {
    QFETCH(bool, childWindow);
    QMdiArea area;
    QMdiSubWindow* frame = nullptr;
    if (childWindow) {
      area.resize(800, 600);
      area.show();
      frame = area.addSubWindow(window.get());
      frame->setGeometry(0, 0, 640, 300);
      frame->show();
      QVERIFY(QTest::qWaitForWindowExposed(&area, kPatienceMs));
    } else {
      window->setGeometry(qoredit::WindowGeometry{40, 40, 640, 300, 0, 200});
    }
    // However the checks end, the window leaves the area before the area goes.
    const std::unique_ptr<QMdiSubWindow, void (*)(QMdiSubWindow*)> release(frame, [](QMdiSubWindow* f) {
      if (f != nullptr) f->setWidget(nullptr);
    });
    select(nodeIndex([](TTreeNode* n) { return n->Text.rfind("[1] Taste 1", 0) == 0; }));
    const auto functionRow = [this] {
      for (int row = 0; row < core().Grid().GetRowCount(); ++row) {
        const TCell* c = core().Grid().GetCell(0, row);
        if (c != nullptr && c->Text == "Tastenfunktion") return row;
      }
      return -1;
    };
    QVERIFY(functionRow() >= 0);
    auto* combo = openEditor<QComboBox>(functionRow());
    QVERIFY(combo != nullptr);
    const int dimmen = combo->findText(QStringLiteral("Dimmen"));
    QVERIFY(dimmen >= 2);
    combo->setCurrentIndex(dimmen);
    emit combo->activated(dimmen);
    QOR_TRY_COMPARE(core().Grid().GetCell(1, functionRow())->ItemIndex, dimmen);

    window->activateWindow();
    window->gridView()->setFocus();
    combo = openEditor<QComboBox>(functionRow());
    QVERIFY(combo != nullptr);
    QCOMPARE(combo->currentIndex(), dimmen);
    combo->showPopup();
    QOR_TRY_VERIFY(combo->view()->isVisible());
    const QRect client(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QRect list = combo->view()->window()->geometry();
    QVERIFY2(client.contains(list), qPrintable(QStringLiteral("list %1,%2 %3x%4 outside %5,%6 %7x%8")
                                                   .arg(list.x())
                                                   .arg(list.y())
                                                   .arg(list.width())
                                                   .arg(list.height())
                                                   .arg(client.x())
                                                   .arg(client.y())
                                                   .arg(client.width())
                                                   .arg(client.height())));
    const QRect current = combo->view()->visualRect(combo->model()->index(dimmen, 0));
    QVERIFY(current.top() >= 0 && current.bottom() <= combo->view()->viewport()->rect().bottom());
    combo->hidePopup();
    QOR_TRY_VERIFY(QApplication::activePopupWidget() == nullptr);
  }

  // Each key that opens an editor opens the group-address selection of a "..." cell, with or without its editor up.
  void theEditorKeysOfAnEllipsisCellOpenItsDialog_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("editorUp");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
    QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier) << true;
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier) << true;
    QTest::newRow("F2 without editor") << int(Qt::Key_F2) << int(Qt::NoModifier) << false;
    QTest::newRow("Enter without editor") << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
  }
  void theEditorKeysOfAnEllipsisCellOpenItsDialog() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, editorUp);
    select(nodeIndex([](TTreeNode* n) { return dynamic_cast<TEtsObjekt*>(dataOf(n)) != nullptr; }));
    int asked = 0;
    demo->host->onSelect = [&asked](TDataBasis*, std::vector<std::pair<int, int>>&) {
      ++asked;
      return false;
    };
    const int row = rowOfKind(TCell::ctEllipse);
    QVERIFY(row >= 0);
    window->activateWindow();
    window->gridView()->setFocus();
    openEditor<QWidget>(row);
    QWidget* target = window->gridView();
    if (editorUp) {
      QOR_TRY_VERIFY(shownEditor<QToolButton>(QStringLiteral("ellipsisButton")) != nullptr);
      target = shownEditor<QToolButton>(QStringLiteral("ellipsisButton"))->parentWidget();
    } else {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      QOR_TRY_VERIFY(shownEditor<QToolButton>(QStringLiteral("ellipsisButton")) == nullptr);
      QCOMPARE(window->gridView()->currentIndex(), window->gridModel()->index(row, 1));
    }
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QOR_TRY_COMPARE(asked, 1);
  }

  // At the window's first size the grid opens at its left edge, names and values both readable; the tree
  // scrolls sideways to a long name.
  void theGridAndTheTreeAreReadableAtTheFirstSize() {
    window->setGeometry(qoredit::WindowGeometry{10, 10, 620, 300, 0, 200});
    ParameterGridView* grid = window->gridView();
    const auto readable = [&] {
      const int room = grid->viewport()->width();
      const QAbstractItemView* view = grid;
      const int names = view->sizeHintForColumn(0), values = view->sizeHintForColumn(1);
      return grid->horizontalScrollBar()->value() == 0 && grid->columnWidth(0) + grid->columnWidth(1) <= room &&
             grid->columnWidth(0) >= std::min(names, room / 2) && grid->columnWidth(1) >= std::min(values, room / 2);
    };
    select(nodeOfTyp(6171));
    QOR_TRY_VERIFY(readable());
    select(nodeOfTyp(ncQorRegler));
    QOR_TRY_VERIFY(readable());

    QTreeView* tree = window->treeView();
    window->setGeometry(qoredit::WindowGeometry{10, 10, 620, 300, 0, 90});
    QOR_TRY_VERIFY(tree->horizontalScrollBar()->maximum() > 0);
    QVERIFY(tree->columnWidth(0) >= static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0));
  }

  // In a key's table Tab goes from value cell to value cell, the editor up or not, and Shift+Tab back; each stop is
  // the current cell once the grid has taken the edit, and the names stay in sight. A value typed and taken with
  // Enter leaves Down to go on to the next row.
  void tabWalksTheValueCellsAndDownFollowsAnEdit() {
    select(nodeOfTyp(6171));
    QVERIFY(window->treeModel()
                ->indexOf(core().Tree().Selected)
                .data()
                .toString()
                .startsWith(QStringLiteral("[1] Taste 1")));
    ParameterGridView* grid = window->gridView();
    QAbstractItemModel* model = window->gridModel();
    std::vector<int> stops;
    for (int row = 0; row < model->rowCount(); ++row) {
      if (!grid->isRowHidden(row) && (model->flags(model->index(row, 1)) & Qt::ItemIsEditable)) stops.push_back(row);
    }
    QVERIFY2(stops.size() >= 3, qPrintable(QString::number(stops.size())));
    window->activateWindow();
    grid->setFocus();
    QVERIFY(openEditor<QWidget>(stops[0]) != nullptr);
    const auto editorUp = [&] {
      QWidget* focus = QApplication::focusWidget();
      return focus != nullptr && focus != grid && grid->isAncestorOf(focus);
    };
    // Settled on the row: the view's current cell and the core's active one agree, the names in sight.
    const auto settledOn = [&](int row, bool withEditor) {
      int col = -1, active = -1;
      core().Grid().GetActiveCell(col, active);
      return grid->currentIndex() == model->index(row, 1) && col == 1 && active == row &&
             grid->horizontalScrollBar()->value() == 0 && editorUp() == withEditor;
    };
    QOR_TRY_VERIFY(settledOn(stops[0], true));
    const std::size_t walk = std::min<std::size_t>(stops.size(), 5);
    for (std::size_t i = 1; i < walk; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QOR_TRY_VERIFY2(settledOn(stops[i], true), qPrintable(QStringLiteral("Tab %1").arg(i)));
    }
    for (std::size_t i = walk - 1; i-- > 0;) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      QOR_TRY_VERIFY2(settledOn(stops[i], true), qPrintable(QStringLiteral("Shift+Tab %1").arg(i)));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QOR_TRY_VERIFY(!editorUp());
    for (std::size_t i = 1; i < walk; ++i) {
      QTest::keyClick(grid, Qt::Key_Tab);
      QOR_TRY_VERIFY2(grid->currentIndex() == model->index(stops[i], 1) && editorUp(),
                      qPrintable(QStringLiteral("Tab without editor %1").arg(i)));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      QOR_TRY_VERIFY(!editorUp());
    }

    const int nameRow = rowOfKind(TCell::ctEdit);
    QVERIFY(nameRow >= 0 && nameRow + 1 < model->rowCount());
    auto* edit = openEditor<QLineEdit>(nameRow);
    QVERIFY(edit != nullptr);
    QOR_TRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Flur"));
    // A rebuild of the table that was on its way already (a notice of another window) comes before anything the
    // key sets off: the value typed is taken all the same, and the grid is handed no editor it has let go of.
    QMetaObject::invokeMethod(
        window.get(),
        [this] {
          int col = -1, active = -1;
          core().Grid().GetActiveCell(col, active);
          core().AktualisiereAnsicht(col, active);
        },
        Qt::QueuedConnection);
    QTest::keyClick(edit, Qt::Key_Return);
    TDataBasis* key = dataOf(core().Tree().Selected);
    QOR_TRY_VERIFY(recordOf(key).find("Flur") != std::string::npos);
    QOR_TRY_VERIFY(settledOn(nameRow, editorUp()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QOR_TRY_VERIFY(grid->currentIndex() == model->index(nameRow + 1, 1));
  }

  // Enter in a number cell takes the value and ends the spin editor, as in a text cell: the next Down goes on
  // to the next row and leaves the value as it was taken.
  void enterInANumberCellEndsItsEditorAndDownGoesOn() {
    select(nodeOfTyp(ncQorRegler));
    auto* mode = openEditor<QComboBox>(rowOfTag(TQorRegler::kTagBetriebsart));
    QVERIFY(mode != nullptr);
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    QTRY_VERIFY_WITH_TIMEOUT(rowOfTag(TQorRegler::kTagRegelArtHeizen) >= 0, kQuickMs);
    auto* kind = openEditor<QComboBox>(rowOfTag(TQorRegler::kTagRegelArtHeizen));
    QVERIFY(kind != nullptr);
    kind->setCurrentIndex(2);
    emit kind->activated(2);
    QTRY_VERIFY_WITH_TIMEOUT(rowOfKind(TCell::ctSpinEdit) >= 0, kQuickMs);
    const int spinRow = rowOfKind(TCell::ctSpinEdit);
    ParameterGridView* grid = window->gridView();
    int next = spinRow + 1;
    while (next < window->gridModel()->rowCount() && grid->isRowHidden(next)) ++next;
    QVERIFY(next < window->gridModel()->rowCount());
    window->activateWindow();
    grid->setFocus();
    auto* spin = openEditor<QDoubleSpinBox>(spinRow);
    QVERIFY(spin != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(spin->hasFocus(), kQuickMs);
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("2,5"));
    QTest::keyClick(spin, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(core().Grid().GetCell(1, spinRow)->FloatValue, 2.5, kQuickMs);
    QTRY_VERIFY_WITH_TIMEOUT(shownEditor<QDoubleSpinBox>() == nullptr, kQuickMs);
    QCOMPARE(grid->currentIndex(), window->gridModel()->index(spinRow, 1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTRY_COMPARE_WITH_TIMEOUT(grid->currentIndex().row(), next, kQuickMs);
    QCOMPARE(core().Grid().GetCell(1, spinRow)->FloatValue, 2.5);
  }

  // Enter on a value left as it was still ends the editor in the core too: the cell stays current without an editor,
  // and Down goes on to the next row without opening one there. A text and a number cell.
  void enterOnAnUnchangedValueEndsTheEditorAndDownGoesOn_data() {
    QTest::addColumn<bool>("number");
    QTest::newRow("text") << false;
    QTest::newRow("number") << true;
  }
  void enterOnAnUnchangedValueEndsTheEditorAndDownGoesOn() {
    QFETCH(bool, number);
    int row = -1;
    if (number) {
      select(nodeOfTyp(ncQorRegler));
      for (const auto& choice : {std::pair{TQorRegler::kTagBetriebsart, 1}, {TQorRegler::kTagRegelArtHeizen, 2}}) {
        const auto tag = choice.first;
        const int entry = choice.second;
        auto* combo = openEditor<QComboBox>(rowOfTag(tag));
        QVERIFY(combo != nullptr);
        combo->setCurrentIndex(entry);
        emit combo->activated(entry);
        QOR_TRY_VERIFY(rowOfTag(tag) >= 0 && core().Grid().GetCell(1, rowOfTag(tag))->ItemIndex == entry);
      }
      QOR_TRY_VERIFY(rowOfKind(TCell::ctSpinEdit) >= 0);
      row = rowOfKind(TCell::ctSpinEdit);
    } else {
      select(nodeOfTyp(6171));
      row = rowOfKind(TCell::ctEdit);
    }
    QVERIFY(row >= 0);
    ParameterGridView* grid = window->gridView();
    int next = row + 1;
    while (next < window->gridModel()->rowCount() && grid->isRowHidden(next)) ++next;
    QVERIFY(next < window->gridModel()->rowCount());
    TDataBasis* object = dataOf(core().Tree().Selected);
    const AnsiString record = recordOf(object);
    const auto editorUp = [&] {
      QWidget* focus = QApplication::focusWidget();
      return focus != nullptr && focus != grid && grid->isAncestorOf(focus);
    };
    const auto coreEditorUp = [this] {
      int col = -1, active = -1;
      return core().Grid().GetActiveCell(col, active);
    };
    window->activateWindow();
    grid->setFocus();
    QWidget* editor = number ? static_cast<QWidget*>(openEditor<QDoubleSpinBox>(row))
                             : static_cast<QWidget*>(openEditor<QLineEdit>(row));
    QVERIFY(editor != nullptr);
    QOR_TRY_VERIFY(editor->hasFocus());
    QOR_TRY_VERIFY(coreEditorUp());
    QTest::keyClick(editor, Qt::Key_Return);
    QOR_TRY_VERIFY2(!coreEditorUp() && !editorUp(), "Enter ends the editor in the grid and in the core");
    QCOMPARE(grid->currentIndex(), window->gridModel()->index(row, 1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QOR_TRY_COMPARE(grid->currentIndex().row(), next);
    QCOMPARE(recordOf(object), record);
  }

  // Choices in drop-down lists that rebuild the table, made with the mouse and with the keyboard: each editor
  // ends before its table is rebuilt, and nothing hands the grid an editor it no longer has.
  void dropDownChoicesThatRebuildTheTableEndTheirEditorsCleanly() {
    select(nodeOfTyp(ncQorRegler));
    window->activateWindow();
    window->gridView()->setFocus();
    const struct {
      int tag;
      int entry;
      bool mouse;
    } choices[] = {{TQorRegler::kTagBetriebsart, 1, true},
                   {TQorRegler::kTagRegelArtHeizen, 2, true},
                   {TQorRegler::kTagRegelArtHeizen, 1, false},
                   {TQorRegler::kTagBetriebsart, 0, false}};
    for (const auto& c : choices) {
      const int row = rowOfTag(c.tag);
      QVERIFY(row >= 0);
      window->gridView()->setFocus();
      auto* combo = openEditor<QComboBox>(row);
      QVERIFY(combo != nullptr);
      combo->showPopup();
      QTRY_VERIFY_WITH_TIMEOUT(combo->view()->isVisible(), kQuickMs);
      if (c.mouse) {
        const QRect entry = combo->view()->visualRect(combo->model()->index(c.entry, 0));
        QTest::mouseClick(combo->view()->viewport(), Qt::LeftButton, {}, entry.center());
      } else {
        combo->view()->setCurrentIndex(combo->model()->index(c.entry, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
      }
      QTRY_VERIFY_WITH_TIMEOUT(rowOfTag(c.tag) >= 0 && core().Grid().GetCell(1, rowOfTag(c.tag))->ItemIndex == c.entry,
                               kQuickMs);
      QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() == nullptr, kQuickMs);
      QCoreApplication::processEvents();
    }
  }

  // A click on the current cell without its editor opens the editor once no double-click has followed. Where the
  // rows change before that moment (a node without a grid chosen in the tree), no editor opens and none is asked
  // of a cell that is not there.
  void aClickOnTheCurrentCellOpensItsEditorIfTheCellIsStillThere_data() {
    QTest::addColumn<bool>("otherNode");
    QTest::newRow("the cell stays") << false;
    QTest::newRow("a node without a grid chosen meanwhile") << true;
  }
  void aClickOnTheCurrentCellOpensItsEditorIfTheCellIsStillThere() {
    QFETCH(bool, otherNode);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^edit: ")));
    select(nodeOfTyp(ncQorRegler));
    window->activateWindow();
    ParameterGridView* grid = window->gridView();
    grid->setFocus();
    const int row = rowOfTag(TQorRegler::kTagBetriebsart);
    QVERIFY(row >= 0);
    const QModelIndex cell = window->gridModel()->index(row, 1);
    grid->setCurrentWithoutEditor(cell);
    QVERIFY(shownEditor<QWidget>() == nullptr);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    if (!otherNode) {
      QOR_TRY_VERIFY(grid->indexWidget(cell) != nullptr && grid->indexWidget(cell)->isVisible());
      return;
    }
    select(window->treeModel()->index(1, 0));
    // The moment the editor would have opened.
    QTimer passed;
    passed.setTimerType(Qt::PreciseTimer);
    passed.setSingleShot(true);
    passed.start(2 * QApplication::doubleClickInterval());
    QOR_TRY_VERIFY(!passed.isActive());
    QVERIFY(shownEditor<QWidget>() == nullptr);
  }

  void eachWheelEventScrollsOneRow() {
    window->resize(900, 160);
    QCoreApplication::processEvents();
    QVERIFY(core().Grid().GetRowCount() > 6);
    ParameterGridView* grid = window->gridView();
    const QPoint at = grid->viewport()->rect().center();
    for (int i = 0; i < 2; ++i) {
      QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -360), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(grid->viewport(), &wheel);
    }
    QCOMPARE(core().Grid().TopRow(), 2);
    QCOMPARE(grid->rowAt(0), 2);
  }
};

QOR_TEST_MAIN(ConfigWindowTest)
#include "ConfigWindowTest.moc"
