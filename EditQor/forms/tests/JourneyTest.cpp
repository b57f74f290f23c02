// Journeys through the assembled program: the program as main.cpp puts it
// together (ProgramAssembly: its Qt boxes, main window, configuration windows
// and dialogs) under the ETS2 stand-in in this process. ETS2 creates the demo
// device and edits it; each row then takes one road as a user does (a menu
// entry or a popup entry found by its German text, the buttons of the boxes
// and dialogs that come up) and checks what the user sees afterwards: the
// program still there, the dialogs that showed, the tree's rows, ETS2's answer.
//
// A further road is one more function and one more row of the table.
#include <QtTest/qtestspontaneevent.h>
#include <signal.h>
#include <unistd.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDrag>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AboutDialog.h"
#include "AtomicFile.h"
#include "ChildListModel.h"
#include "CommandDriver.h"
#include "ConfigWindow.h"
#include "DemoProject.h"
#include "DeviceDataFile.h"
#include "DlgGaCheck.h"
#include "DlgGlobalParameterForm.h"
#include "DlgGlobalParameterStatusForm.h"
#include "DlgGrpAddrChange.h"
#include "DlgImport.h"
#include "DlgLinkToGroupAddr.h"
#include "DlgOptionenForm.h"
#include "DlgSelGrpAddr.h"
#include "DlgSelectDeviceForm.h"
#include "Ets2Codes.h"
#include "Ets2StandIn.h"
#include "Ets2TestSupport.h"
#include "HostMessages.h"
#include "LanguageDialog.h"
#include "MainWindow.h"
#include "ModelTreeModel.h"
#include "OpenDevices.h"
#include "PageSetupDialog.h"
#include "ParameterGridModel.h"
#include "ParameterGridView.h"
#include "PreviewWindow.h"
#include "ProgramAssembly.h"
#include "QorEditProgram.h"
#include "QtText.h"
#include "RecordTypes.h"
#include "Spredit.h"
#include "StandInFixture.h"
#include "TCell.h"
#include "TDM.h"
#include "TDataBasis.h"
#include "TDeviceInstanz.h"
#include "TDrawGridSE.h"
#include "TEtsObjekt.h"
#include "TFormMain.h"
#include "TMyRegistry.h"
#include "TTreeNodes.h"
#include "TestWaits.h"
#include "Window.h"

using qorforms::ConfigWindow;
using qorforms::MainWindow;

namespace {

using ets2sim::CommandOutcome;
using etsbridge::test::kPatienceMs;

// The key's function in its grid.
constexpr int kTastenfunktionTag = 1;

// The time of a row: many times the slowest row on a loaded machine (a row of ETS2's reconstructions reads the
// device out over the bus in each round, some 90 s in the sanitizer build on a busy machine), and inside QtTest's
// watchdog of 300 s a row, which would end the whole program.
constexpr int kRowMs = 8 * qorforms::test::kWaitMs;

// A menu or popup text as the user reads it: without the accelerator's "&".
QString shown(QString text) { return text.remove(QLatin1Char('&')); }

// Calls onStep with the caption of each of the program's progress dialogs each
// time it advances a step: inside the work that advances it.
class ProgressSteps : public QObject {
 public:
  ProgressSteps() { qApp->installEventFilter(this); }
  ~ProgressSteps() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QProgressDialog*>(watched);
    if (dialog != nullptr && event->type() == QEvent::Show && !dialog->property("qorStepsWatched").toBool()) {
      dialog->setProperty("qorStepsWatched", true);
      if (auto* bar = dialog->findChild<QProgressBar*>()) {
        QObject::connect(bar, &QProgressBar::valueChanged, this, [this, dialog] {
          if (onStep) onStep(dialog->windowTitle());
        });
      }
    }
    return false;
  }
  std::function<void(const QString& caption)> onStep;
};

// The program with its windows under the stand-in, and what a road needs to
// drive it as a user does.
class Journey {
 public:
  // beforeStart: what the journey's folder holds before the program starts.
  explicit Journey(const std::function<void(const std::string& folder)>& beforeStart = nullptr)
      : Journey(std::string(), beforeStart) {}
  // The program in that folder (the journey's own when empty), ETS2's folders beside it: a journey that starts
  // the program again where an earlier one ran.
  Journey(const std::string& folder, const std::function<void(const std::string& folder)>& beforeStart)
      : folder_(folder.empty() ? dir_.path() : folder) {
    ets2sim::StandInOptions options;
    options.baseDir = folder_;
    standIn_ = std::make_unique<ets2sim::Ets2StandIn>(ets2sim::demoProject(), options);
    if (beforeStart) beforeStart(folder_);
    // The boxes of the program's start are answered too.
    QObject::connect(&answering_, &QTimer::timeout, [this] { answer(); });
    answering_.start(10);
    progressSteps_.onStep = [this](const QString& caption) { stepTaken(caption); };
    // A termination request (SIGTERM) reaches the program as in main.cpp.
    assembly_->start("244_ID", 1, folder_ + "/qoredit", standIn_->linkOptions()).CloseOnTerminateSignal();
  }
  ~Journey() {
    // The program goes first: the commands still waiting (an edit left open by a failed check among them) are
    // answered (the program ended without answering), and the stand-in goes once none of them needs it any more.
    progressSteps_.onStep = nullptr;
    testers_.clear();
    answering_.stop();
    assembly_.reset();
    for (const auto& c : commands_) c.wait();
    standIn_.reset();
  }
  Journey(const Journey&) = delete;
  Journey& operator=(const Journey&) = delete;

  // Lets Qt's loop (and with it the program's) run until done holds; false when the patience ran out, and at
  // once when a check of the test has failed (what it waits for may never come then).
  static bool until(const std::function<bool()>& done) {
    return QTest::qWaitFor([&] { return done() || QTest::currentTestFailed(); }, static_cast<int>(kPatienceMs)) &&
           done();
  }

  // ETS2 found the program and the frame is built.
  bool started() {
    return until([&] { return assembly_->frame() != nullptr; }) && standIn_->waitForProgram(kPatienceMs);
  }
  // An ETS2 command in the driver's words, answered while Qt runs (NotDelivered when no answer came).
  CommandOutcome command(const std::vector<std::string>& words) {
    const std::shared_future<CommandOutcome> answer = send(words);
    if (!until([&] { return ready(answer); })) return {};
    return answer.get();
  }
  // ETS2 creates the device and edits it, as "create 1" and "params 1": true once the editor shows.
  bool edit(std::int32_t deviceId = ets2sim::kDemoDeviceId) {
    return started() && command({"create", std::to_string(deviceId)}).result == 1 && editAgain(deviceId);
  }
  // ETS2 edits the device it has already, as "params 1": true once the editor shows.
  bool editAgain(std::int32_t deviceId = ets2sim::kDemoDeviceId) {
    startEdit(deviceId);
    return until([&] { return frame().isVisible() && !windows().empty() && windows().front()->isVisible(); });
  }
  // ETS2's command in the driver's words, sent while Qt runs on; its answer comes with the future.
  std::shared_future<CommandOutcome> sendCommand(const std::vector<std::string>& words) { return send(words); }
  // ETS2 sends "params" for the device; its answer comes with editAnswer().
  void startEdit(std::int32_t deviceId = ets2sim::kDemoDeviceId) {
    edit_ = send({"params", std::to_string(deviceId)}, kEditWaitMs);
  }
  // ETS2 edits the device again while the end of the edit now open runs, as
  // a quick ETS2 whose user opens the device again at once: its command comes
  // at the end's first step, and the end goes on once the program has it
  // (the loop runs inside the step until then), so that a command served
  // inside the end is served there every time. The answer of the edit now
  // open comes with the future; the next edit's with editAnswer().
  std::shared_future<CommandOutcome> editAgainDuringTheEnd(std::int32_t deviceId = ets2sim::kDemoDeviceId) {
    nextEdit_ = {"params", std::to_string(deviceId)};
    opensBefore_ = requests(FKT_ClBlobRead);
    nextEditArmed_ = true;
    return edit_;
  }
  // The program has read the device's data from ETS2 for an edit since editAgainDuringTheEnd.
  bool nextEditOpened() const { return requests(FKT_ClBlobRead) > opensBefore_; }
  // How many requests of that function ETS2 has answered.
  std::size_t requests(std::uint16_t code) const {
    const auto codes = standIn_->requestCodes();
    return static_cast<std::size_t>(std::count(codes.begin(), codes.end(), code));
  }
  // Calls what once, at the next step of the program's progress dialog of that caption.
  void atNextStep(const AnsiString& caption, std::function<void()> what) {
    stepCaption_ = qorforms::toQString(caption);
    atStep_ = std::move(what);
  }
  // A termination request (SIGTERM) to the program.
  static void terminate() { ::kill(::getpid(), SIGTERM); }
  // ETS2 waits for the answer to its edit.
  bool editOpen() const { return edit_.valid() && !ready(edit_); }
  // ETS2's answer to the edit, once the editor has ended (none while it is open).
  std::optional<CommandOutcome> editAnswer(bool wait = true) {
    if (!edit_.valid()) return std::nullopt;
    if (wait) until([&] { return ready(edit_); });
    if (!ready(edit_)) return std::nullopt;
    return edit_.get();
  }
  static bool ready(const std::shared_future<CommandOutcome>& answer) {
    return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }

  // The program runs on, its frame up.
  bool alive() const { return assembly_->program() && !assembly_->program()->Ended() && assembly_->frame(); }
  MainWindow& frame() const { return *assembly_->frame(); }
  TFormMain& main() const { return assembly_->program()->MainWindow(); }
  TDeviceInstanz* device() const { return assembly_->program()->Devices().AktDevInst; }
  TDM& dm() const { return assembly_->program()->DataModule(); }
  const std::string& folder() const { return folder_; }
  // The program's marks of edits not ended ("Options", "NotClosed").
  AnsiString marks() const {
    AnsiString text;
    TMyRegistry().ReadString(assembly_->program()->DataModule().IniFile, "Options", "NotClosed", "", text);
    return text;
  }
  void setMarks(const AnsiString& text) const {
    TMyRegistry().WriteString(assembly_->program()->DataModule().IniFile, "Options", "NotClosed", text);
  }
  // The demo device's auto-save copy.
  std::string copyFile() const { return folder_ + "/Qor/AutoSave/1_1_Demo-Projekt.qvs"; }
  // The copy holds work ETS2 does not have, as an edit that died leaves it (the first key's new name): a copy
  // without a change has nothing to offer. False when there is no such copy.
  bool giveTheCopyAChange() const {
    QFile file(QString::fromStdString(copyFile()));
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray copy = file.readAll();
    file.close();
    const qsizetype at = copy.indexOf("Taste 1");
    if (at < 0 || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(copy.replace(at, 7, "Taste X")) == copy.size();
  }
  // A setting of the program's window section as the settings file holds it now.
  QString windowSetting(const char* key) const {
    AnsiString value;
    TMyRegistry().ReadString(assembly_->program()->DataModule().IniFile, "Window", key, "", value);
    return qorforms::toQString(value);
  }
  // The desktop asks the frame's window to close (its title bar's X, Alt+F4,
  // the session's end), through the window system's queue.
  void closeByDesktop() const {
    QWindow* window = frame().windowHandle();
    if (window == nullptr) return;
    auto* close = new QCloseEvent;
    QSpontaneKeyEvent::setSpontaneous(close);
    QCoreApplication::postEvent(window, close);
  }
  ets2sim::Ets2StandIn& standIn() { return *standIn_; }

  // The configuration windows in the order they were made; their item models are watched from now on.
  std::vector<ConfigWindow*> windows() {
    std::vector<ConfigWindow*> all = frame().configWindows();
    for (ConfigWindow* w : all) watch(w);
    return all;
  }

  // The frame's action the user reads under that text (menus and toolbars), null when none.
  QAction* action(const QString& text) const {
    for (QAction* a : frame().findChildren<QAction*>()) {
      if (!a->menu() && shown(a->text()) == text) return a;
    }
    return nullptr;
  }
  // The user chooses the menu entry; false when there is none or it is disabled.
  bool choose(const QString& text) {
    QAction* a = action(text);
    if (!a || !a->isEnabled()) return false;
    a->trigger();
    return true;
  }

  // The node of the window's tree whose object satisfies the test, first in the tree's order.
  static TTreeNode* node(ConfigWindow& w, const std::function<bool(TDataBasis&)>& test) {
    for (TTreeNode* n : w.core().Tree().Items.InOrder()) {
      auto* data = static_cast<TDataBasis*>(n->Data);
      if (data && test(*data)) return n;
    }
    return nullptr;
  }
  // The user clicks the node in the window's tree: the core selects it.
  bool select(ConfigWindow& w, TTreeNode* node) {
    const QModelIndex index = w.treeModel()->indexOf(node);
    if (!index.isValid()) return false;
    w.treeView()->scrollTo(index);
    w.treeView()->setCurrentIndex(index);
    return until([&] { return w.core().Tree().Selected == node; });
  }
  // The user right-clicks the node and chooses the popup's entry of that text.
  bool popup(ConfigWindow& w, TTreeNode* node, const QString& text) {
    if (!select(w, node)) return false;
    QTreeView* tree = w.treeView();
    const QPoint at = tree->visualRect(w.treeModel()->indexOf(node)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(tree->viewport(), &click);
    QMenu* menu = nullptr;
    if (!until([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }))
      return false;
    for (QAction* a : menu->actions()) {
      if (shown(a->text()) == text && a->isEnabled()) {
        menu->close();
        a->trigger();
        return true;
      }
    }
    menu->close();
    return false;
  }
  // Lets Qt and the program do the work already queued (no waiting for more).
  static void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // What the window's tree shows on its first row (the device).
  static QString rootText(ConfigWindow& w) { return w.treeModel()->index(0, 0).data().toString(); }
  // A template file of the device's type in the journey's folder.
  QString templatePath(const QString& name) {
    const AnsiString type = device()->GetDeviceEtsInfo().TypenNummerText;
    return QString::fromStdString(folder()) + "/" + name + "." +
           qorforms::toQString(qoredit::deviceDataExtension(type));
  }
  // The first communication object of the window's tree.
  static TTreeNode* commObject(ConfigWindow& w) {
    return node(w, [](TDataBasis& o) { return o.GetTyp() == recordtype::kEtsObjekt; });
  }
  // The user links the object of the node through the popup's entry to the
  // new group address the dialog proposes; true once ETS2 has the link.
  bool link(ConfigWindow& w, TTreeNode* object) {
    const auto links = [&] {
      return standIn_->server().withProject([](ets2sim::ProjectDatabase& db) { return db.links.size(); });
    };
    const std::size_t before = links();
    expect(dialog<qorforms::DlgLinkToGroupAddr>([](qorforms::DlgLinkToGroupAddr* d) { d->okButton()->click(); }));
    if (!popup(w, object, QStringLiteral("Mit Gruppenadresse verbinden...")) || !until([&] { return stepsDone(); }))
      return false;
    return links() > before;
  }
  // The user links the object of the node through the popup's entry to the address typed in the dialog.
  bool link(ConfigWindow& w, TTreeNode* object, const QString& address) {
    expect(dialog<qorforms::DlgLinkToGroupAddr>([address](qorforms::DlgLinkToGroupAddr* d) {
      d->addressEdit()->setText(address);
      d->okButton()->click();
    }));
    return popup(w, object, QStringLiteral("Mit Gruppenadresse verbinden...")) && until([&] { return stepsDone(); });
  }
  // The user exports the device's template through the menu into the file.
  bool exportTemplate(const QString& path) {
    expect(file(path));
    expect(box(QMessageBox::Ok));
    return choose(QStringLiteral("Vorlage-Exportieren")) && until([&] { return stepsDone(); }) &&
           QFileInfo::exists(path);
  }

  // The rows the window's tree shows under the index, all levels.
  static int rows(ConfigWindow& w, const QModelIndex& parent = {}) {
    int n = 0;
    for (int r = 0; r < w.treeModel()->rowCount(parent); ++r) n += 1 + rows(w, w.treeModel()->index(r, 0, parent));
    return n;
  }

  // --- what the user does in the modal windows to come ---------------------------

  // One step: the modal window it waits for, and what the user does there.
  struct Step {
    QString what;
    std::function<bool(QWidget*)> is;
    std::function<void(QWidget*)> act;
  };
  // The steps run in order, each once its window is the active modal one;
  // a modal window that is not the next step's is left to the road.
  void expect(Step step) { steps_.push_back(std::move(step)); }
  // Every step expected so far has been taken.
  bool stepsDone() const { return steps_.empty(); }
  // The step still waiting, for a failure's message.
  QString nextStep() const { return steps_.empty() ? QString() : steps_.front().what; }
  // The texts of the message boxes met so far.
  const QStringList& boxTexts() const { return boxTexts_; }

  // A message box: the button pressed.
  static Step box(QMessageBox::StandardButton button) {
    return {QStringLiteral("message box"), [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
            [button](QWidget* w) {
              auto* b = static_cast<QMessageBox*>(w);
              if (QAbstractButton* pressed = b->button(button)) {
                pressed->click();
              } else {
                b->reject();
              }
            }};
  }
  // A dialog of that class: what the user does in it.
  template <class Dialog>
  static Step dialog(std::function<void(Dialog*)> act) {
    return {QString::fromLatin1(Dialog::staticMetaObject.className()),
            [](QWidget* w) { return qobject_cast<Dialog*>(w) != nullptr; },
            [act](QWidget* w) { act(static_cast<Dialog*>(w)); }};
  }
  // The file dialog: the file chosen.
  static Step file(const QString& path) {
    return dialog<QFileDialog>([path](QFileDialog* d) { qorforms::test::chooseFile(d, path); });
  }

 private:
  // ETS2 waits for an edit's answer as long as the user edits: in a journey as long as the row may run, whose
  // own limit ends a row whose edit never answers. A wait of its own from the edit's start would end a long row
  // on a loaded machine with no answer, whatever the program does.
  static constexpr std::int64_t kEditWaitMs = kRowMs;
  // ETS2's command on a thread of its own, as ETS2 sends it, waiting waitMs for its answer, which comes with the
  // future. The journey keeps the command until its end, so that a road that ends early waits for no answer.
  std::shared_future<CommandOutcome> send(const std::vector<std::string>& words, std::int64_t waitMs = kPatienceMs) {
    const auto c = ets2sim::parseDriverCommand(words, standIn_->server().snapshot());
    commands_.push_back(std::async(std::launch::async, [this, c, waitMs] {
                          return standIn_->runCommand(c.code, c.block, waitMs);
                        }).share());
    return commands_.back();
  }
  void stepTaken(const QString& caption) {
    if (atStep_ && caption == stepCaption_) std::exchange(atStep_, nullptr)();
    if (!nextEditArmed_ || caption != qorforms::toQString(Spredit::Text(Spredit::AnwendungSchliessen))) return;
    // The end has begun: ETS2's next command comes now. The loop runs as the step's own does (objects deleted
    // later stay until the step is done) until the program has the command (or has answered it already, which the
    // road then reports).
    nextEditArmed_ = false;
    edit_ = send(nextEdit_, kEditWaitMs);
    const QDeadlineTimer deadline(kPatienceMs);
    while (main().CommandsWaiting() == 0 && !nextEditOpened() && !ready(edit_) && !deadline.hasExpired() &&
           !QTest::currentTestFailed()) {
      QCoreApplication::processEvents();
      std::this_thread::yield();
    }
  }
  void watch(ConfigWindow* w) {
    if (testers_.count(w)) return;
    using Tester = QAbstractItemModelTester;
    auto& t = testers_[w];
    t.push_back(std::make_unique<Tester>(w->treeModel(), Tester::FailureReportingMode::QtTest));
    t.push_back(std::make_unique<Tester>(w->listModel(), Tester::FailureReportingMode::QtTest));
    QObject::connect(w, &QObject::destroyed, [this, w] { testers_.erase(w); });
  }
  // Looks at the active modal window now and then while Qt runs (modal loops included).
  void answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == answered_) return;
    if (auto* b = qobject_cast<QMessageBox*>(modal)) boxTexts_.append(b->text());
    answered_ = modal;
    if (steps_.empty() || !steps_.front().is(modal)) {
      // A box the road did not expect gets Enter: its default button.
      if (auto* b = qobject_cast<QMessageBox*>(modal)) {
        if (QAbstractButton* enter = b->defaultButton()) enter->click();
      }
      return;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step.act(modal);
  }

  ets2sim::test::TempDir dir_;
  std::string folder_;
  std::unique_ptr<ets2sim::Ets2StandIn> standIn_;
  // Somebody looks: the boxes and dialogs show and wait for the road's answer.
  std::unique_ptr<qorforms::ProgramAssembly> assembly_ = std::make_unique<qorforms::ProgramAssembly>(true);
  // Every command sent, so that none outlives the journey; the edit's answer among them.
  std::vector<std::shared_future<CommandOutcome>> commands_;
  std::shared_future<CommandOutcome> edit_;
  std::vector<std::string> nextEdit_;
  std::map<QObject*, std::vector<std::unique_ptr<QAbstractItemModelTester>>> testers_;
  std::deque<Step> steps_;
  QStringList boxTexts_;
  // The modal window seen last (null once it is gone: a box made at the same place is a new one).
  QPointer<QWidget> answered_;
  QTimer answering_;
  ProgressSteps progressSteps_;
  std::atomic<bool> nextEditArmed_{false};
  std::size_t opensBefore_ = 0;
  QString stepCaption_;
  std::function<void()> atStep_;
};

using Road = std::function<void(Journey&)>;

// --- the roads ---------------------------------------------------------------------

// The editor opens on the device and "Zurück zur Ets" ends it with ETS2's answer.
void editAndBackToEts(Journey& j) {
  ConfigWindow& w = *j.windows().front();
  QVERIFY(Journey::rows(w) > 1);
  QVERIFY(j.choose("Zurück zur Ets"));
  const auto answer = j.editAnswer();
  QVERIFY(answer.has_value());
  QCOMPARE(int(answer->status), int(CommandOutcome::Status::Returned));
  QVERIFY(!j.frame().isVisible());
}

// With a second window open, a communication object linked through its popup,
// the template import (without group addresses) replaces the model: both
// windows show the new one, and no notice about the linked object reaches
// a window after its object was freed.
void templateImportAfterALinkWithTwoWindows(Journey& j) {
  const QString vorlage = j.templatePath("Vorlage");
  QVERIFY(j.exportTemplate(vorlage));
  QVERIFY(j.choose("Neues Projektierungsfenster"));
  QVERIFY(Journey::until([&] { return j.windows().size() == 2; }));
  ConfigWindow& second = *j.windows().back();
  QVERIFY(j.link(second, Journey::commObject(second)));
  j.expect(Journey::box(QMessageBox::Yes));
  j.expect(Journey::file(vorlage));
  j.expect(Journey::dialog<qorforms::DlgImport>([](qorforms::DlgImport* d) {
    d->withoutButton()->click();
    d->okButton()->click();
  }));
  j.expect(Journey::box(QMessageBox::Ok));
  QVERIFY(j.choose("Vorlage-Importieren"));
  QVERIFY2(Journey::until([&] { return j.stepsDone(); }), qPrintable(j.nextStep()));
  Journey::settle();
  QCOMPARE(j.boxTexts().last(), qorforms::toQString(Spredit::Text(9132)));
  for (ConfigWindow* w : j.windows()) {
    QVERIFY(Journey::rows(*w) > 1);
    QVERIFY(Journey::commObject(*w) != nullptr);
  }
}

// The template of the device whose object is linked to a group address, exported into the file; the address
// then leaves ETS2's project, and ETS2 edits the device again: true once the editor shows.
bool exportWithAnAddressThatGoes(Journey& j, const QString& vorlage) {
  ConfigWindow& w = *j.windows().front();
  if (!j.link(w, Journey::commObject(w))) return false;
  const std::int32_t address =
      j.standIn().server().withProject([](ets2sim::ProjectDatabase& db) { return db.links.back().subGroupId; });
  if (!j.exportTemplate(vorlage)) return false;
  // The editor reads ETS2's group addresses when it opens: the address goes while it is closed.
  if (!j.choose("Zurück zur Ets") || !j.editAnswer().has_value()) return false;
  j.standIn().server().withProject([address](ets2sim::ProjectDatabase& db) {
    std::erase_if(db.links, [address](const ets2sim::GroupLink& l) { return l.subGroupId == address; });
    std::erase_if(db.subGroups, [address](const ets2sim::SubGroup& g) { return g.id == address; });
  });
  return j.editAgain();
}

// A template whose object is linked to a group address the project no longer
// has, imported with ETS2's group addresses: "Gruppenadressen prüfen" shows the
// missing address, Ok imports without it, and the window shows the new model.
void templateImportWithAMissingGroupAddress(Journey& j) {
  const QString vorlage = j.templatePath("Vorlage");
  QVERIFY(exportWithAnAddressThatGoes(j, vorlage));
  ConfigWindow& window = *j.windows().front();
  QVERIFY(j.select(window, Journey::commObject(window)));
  int checkRows = 0;
  // While the check waits, the import has cleared the tree: the view holds none of its former nodes.
  bool holdsAClearedNode = true;
  j.expect(Journey::box(QMessageBox::Yes));
  j.expect(Journey::file(vorlage));
  j.expect(Journey::dialog<qorforms::DlgImport>([](qorforms::DlgImport* d) {
    d->withButton()->click();
    d->okButton()->click();
  }));
  j.expect(Journey::dialog<qorforms::DlgGaCheck>([&](qorforms::DlgGaCheck* d) {
    checkRows = d->list()->topLevelItemCount();
    const std::vector<TTreeNode*> nodes = window.core().Tree().Items.InOrder();
    TTreeNode* current = window.treeModel()->nodeOf(window.treeView()->currentIndex());
    holdsAClearedNode = current != nullptr && std::find(nodes.begin(), nodes.end(), current) == nodes.end();
    d->okButton()->click();
  }));
  j.expect(Journey::box(QMessageBox::Ok));
  QVERIFY(j.choose("Vorlage-Importieren"));
  QVERIFY2(Journey::until([&] { return j.stepsDone(); }), qPrintable(j.nextStep()));
  Journey::settle();
  QCOMPARE(checkRows, 1);
  QVERIFY(!holdsAClearedNode);
  QCOMPARE(j.boxTexts().last(), qorforms::toQString(Spredit::Text(9132)));
  QVERIFY(j.alive());
  QVERIFY(Journey::rows(window) > 1);
  QVERIFY(Journey::commObject(window) != nullptr);
}

// "Einstellungen zurücksetzen", Yes: the device starts anew and keeps its
// name and physical address.
void resetKeepsTheDevicesNameAndAddress(Journey& j) {
  ConfigWindow& w = *j.windows().front();
  const QString root = Journey::rootText(w);
  QVERIFY2(root.endsWith(QLatin1Char(']')) && !root.endsWith(QStringLiteral("[]")), qPrintable(root));
  j.expect(Journey::box(QMessageBox::Yes));
  QVERIFY(j.choose("Einstellungen zurücksetzen"));
  QVERIFY2(Journey::until([&] { return j.stepsDone(); }), qPrintable(j.nextStep()));
  Journey::settle();
  QCOMPARE(Journey::rootText(w), root);
  QVERIFY(Journey::rows(w) > 1);
}

// "Parameter global anpassen..." on a key: "Weiter", then "Zurück" and, the
// second time, "Abbrechen" in "Geräte auswählen" go back to "Globale
// Parameter"; its "Abbrechen" ends it. The window's grid keeps its two
// columns, and afterwards the tree takes the mouse again.
void globalParameterBackAndCancel(Journey& j) {
  ConfigWindow& w = *j.windows().front();
  TTreeNode* key = Journey::node(w, [](TDataBasis& o) { return o.GetTyp() == 6171; });
  QVERIFY(key != nullptr);
  int gridColumns = 0;
  auto markAndGoOn = [&](qorforms::DlgGlobalParameterForm* d, bool markAll) {
    gridColumns = std::max(gridColumns, w.gridModel()->columnCount());
    if (markAll) d->allButton()->click();
    // "Weiter" once the grid is rebuilt after the marks (queued before this).
    QTimer::singleShot(0, d, [d] { d->nextButton()->click(); });
  };
  j.expect(Journey::dialog<qorforms::DlgGlobalParameterForm>(
      [&](qorforms::DlgGlobalParameterForm* d) { markAndGoOn(d, true); }));
  j.expect(Journey::dialog<qorforms::DlgSelectDeviceForm>(
      [](qorforms::DlgSelectDeviceForm* d) { d->backButton()->click(); }));
  j.expect(Journey::dialog<qorforms::DlgGlobalParameterForm>(
      [&](qorforms::DlgGlobalParameterForm* d) { markAndGoOn(d, false); }));
  j.expect(Journey::dialog<qorforms::DlgSelectDeviceForm>(
      [](qorforms::DlgSelectDeviceForm* d) { d->cancelButton()->click(); }));
  j.expect(Journey::dialog<qorforms::DlgGlobalParameterForm>([&](qorforms::DlgGlobalParameterForm* d) {
    gridColumns = std::max(gridColumns, w.gridModel()->columnCount());
    d->cancelButton()->click();
  }));
  QVERIFY(j.popup(w, key, QString::fromUtf8("Parameter global anpassen...")));
  QVERIFY2(Journey::until([&] { return j.stepsDone(); }), qPrintable(j.nextStep()));
  QVERIFY(Journey::until([] { return QApplication::activeModalWidget() == nullptr; }));
  QCOMPARE(gridColumns, 2);
  QCOMPARE(w.gridModel()->columnCount(), 2);
  // A click of the mouse on the root row, through the window system as a person's.
  TTreeNode* root = w.core().Tree().Items.Top(0);
  QTreeView* tree = w.treeView();
  const QPoint at = tree->visualRect(w.treeModel()->indexOf(root)).center();
  QWindow* window = tree->window()->windowHandle();
  QVERIFY(window != nullptr);
  QTest::mouseClick(window, Qt::LeftButton, {}, tree->viewport()->mapTo(tree->window(), at));
  QVERIFY(Journey::until([&] { return w.core().Tree().Selected == root; }));
}

// "Mit Gruppenadresse verbinden..." with an address the project has (0/0/1,
// no type yet): the object is linked to it, no address is made.
void linkToAnExistingAddress(Journey& j) {
  ConfigWindow& w = *j.windows().front();
  TTreeNode* object = Journey::commObject(w);
  QVERIFY(object != nullptr);
  auto* ets = dynamic_cast<TEtsObjekt*>(static_cast<TDataBasis*>(object->Data));
  QVERIFY(ets != nullptr);
  const auto groups =
      j.standIn().server().withProject([](ets2sim::ProjectDatabase& db) { return db.subGroups.size(); });
  QVERIFY(j.link(w, object, QStringLiteral("0/0/1")));
  QVERIFY(Journey::until([&] { return ets->ExistSubGroupId(1003); }));
  QCOMPARE(j.standIn().server().withProject([](ets2sim::ProjectDatabase& db) { return db.subGroups.size(); }), groups);
  // No box about the link or the address came up.
  for (const QString& text : j.boxTexts()) {
    QVERIFY2(!text.contains(QStringLiteral("Verbindung")) && !text.contains(QStringLiteral("Gruppenadresse")),
             qPrintable(text));
  }
}

// A new address in "[1] Heizung > [0] Büro" from the link dialog while the
// folder was never opened: the folder shows the group with all its addresses,
// and the other main group has its level to open.
void newAddressShowsItsWholeGroup(Journey& j) {
  ConfigWindow& w = *j.windows().front();
  TTreeNode* object = Journey::commObject(w);
  QVERIFY(object != nullptr);
  QVERIFY(j.link(w, object, QStringLiteral("1/0/3")));
  qorforms::ModelTreeModel* model = w.treeModel();
  TTreeNode* folder = nullptr;
  QVERIFY(Journey::until([&] {
    folder = Journey::node(w, [](TDataBasis& o) { return o.GetTyp() == 203; });
    return folder != nullptr && folder->Count() == 2 && folder->Item(1)->Count() == 1 &&
           folder->Item(1)->Item(0)->Count() == 3;
  }));
  const QModelIndex heating = model->indexOf(folder->Item(1));
  QVERIFY(w.treeView()->isExpanded(heating));
  QCOMPARE(model->rowCount(model->index(0, 0, heating)), 3);
  const QModelIndex light = model->indexOf(folder->Item(0));
  QCOMPARE(model->rowCount(light), 1);
  QVERIFY(model->hasChildren(light));
}

// The recovery question's text, without the line of when the copy was written.
QString recoveryQuestion() { return qorforms::toQString(Spredit::Text(9024)); }
bool asksRecovery(const QStringList& texts) {
  return std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.startsWith(recoveryQuestion()); });
}

// The ETS2 edit ends as "Zurück zur Ets" does, with ETS2's answer 1.
void editEnded(Journey& j) {
  const auto answer = j.editAnswer();
  QVERIFY2(answer.has_value(), "ETS2's edit is answered");
  QCOMPARE(int(answer->status), int(CommandOutcome::Status::Returned));
  QCOMPARE(int(answer->result), 1);
  QVERIFY(Journey::until([&] { return !j.frame().isVisible(); }));
}

// The desktop's close request (title bar's X, Alt+F4) ends the edit as
// "Zurück zur Ets" does: ETS2 answered, the copy written, the mark gone; the
// next edit opens without the recovery question.
void desktopCloseEndsTheEdit(Journey& j) {
  QCOMPARE(j.marks(), AnsiString("1_1_Demo-Projekt"));
  QFile::remove(QString::fromStdString(j.copyFile()));
  j.closeByDesktop();
  editEnded(j);
  if (QTest::currentTestFailed()) return;
  QVERIFY(QFileInfo::exists(QString::fromStdString(j.copyFile())));
  QCOMPARE(j.marks(), AnsiString());
  QVERIFY(j.alive());
  QVERIFY(j.editAgain());
  QVERIFY(!asksRecovery(j.boxTexts()));
}

// An edit that did not end leaves its mark; whatever the answers to the
// recovery question and the boxes after it, the next edit in the same program
// shows the editor on the device, and its end answers ETS2.
void recoveryAnswered(Journey& j, const std::vector<QMessageBox::StandardButton>& answers) {
  QVERIFY(j.choose("Zurück zur Ets"));
  editEnded(j);
  if (QTest::currentTestFailed()) return;
  QVERIFY(j.giveTheCopyAChange());
  j.setMarks("1_1_Demo-Projekt");
  for (const auto answer : answers) j.expect(Journey::box(answer));
  QVERIFY2(j.editAgain(), "the editor shows after the recovery question");
  QVERIFY2(Journey::until([&] { return j.stepsDone(); }), qPrintable(j.nextStep()));
  QVERIFY(asksRecovery(j.boxTexts()));
  Journey::settle();
  QVERIFY(j.frame().isVisible());
  QVERIFY(!j.windows().empty() && j.windows().front()->isVisible());
  QVERIFY(Journey::rows(*j.windows().front()) > 1);
}
void recoveryDeclined(Journey& j) { recoveryAnswered(j, {QMessageBox::No}); }
void recoveryRestored(Journey& j) { recoveryAnswered(j, {QMessageBox::Yes, QMessageBox::Yes}); }
void recoveryRestoreDeclined(Journey& j) { recoveryAnswered(j, {QMessageBox::Yes, QMessageBox::No}); }

// A mark whose copy is gone (the program died before its first auto-save):
// nothing to restore, so nothing is asked.
void markWithoutACopyAsksNothing(Journey& j) {
  QVERIFY(j.choose("Zurück zur Ets"));
  editEnded(j);
  if (QTest::currentTestFailed()) return;
  QVERIFY(QFile::remove(QString::fromStdString(j.copyFile())));
  j.setMarks("1_1_Demo-Projekt");
  QVERIFY(j.editAgain());
  Journey::settle();
  QVERIFY(!asksRecovery(j.boxTexts()));
  QCOMPARE(j.marks(), AnsiString("1_1_Demo-Projekt"));
}

// --- ends of an edit, each followed at once by ETS2's next edit --------------------------

// How many edits each way of ending ends in a row.
constexpr int kEndsInARow = 8;

// The user selects the first key and starts the editor of its grid row that passes the test (column 0's cell
// of the row is given); the editor widget of that kind, once it shows.
template <class Editor>
Editor* openKeyEditor(Journey& j, const std::function<bool(const TDrawGridSE&, int row)>& isRow) {
  ConfigWindow& w = *j.windows().front();
  TTreeNode* key = Journey::node(w, [](TDataBasis& o) { return o.GetTyp() == ncQorTaste; });
  if (key == nullptr || !j.select(w, key)) return nullptr;
  int row = -1;
  for (int r = 0; r < w.core().Grid().GetRowCount() && row < 0; ++r)
    if (isRow(w.core().Grid(), r)) row = r;
  if (row < 0) return nullptr;
  const QModelIndex cell = w.gridModel()->index(row, 1);
  w.gridView()->setFocus();
  w.gridView()->setCurrentIndex(cell);
  w.gridView()->edit(cell);
  Editor* editor = nullptr;
  Journey::until([&] {
    for (Editor* e : w.gridView()->viewport()->findChildren<Editor*>())
      if (e->isVisible()) editor = e;
    return editor != nullptr;
  });
  return editor;
}

// The program's windows the desktop shows, by their titles.
QStringList shownWindows() {
  QStringList shown;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible()) shown << w->windowTitle();
  }
  return shown;
}

// Nobody answers the box or dialog: should it stay up, it is closed (as its Escape does) to report that.
void closeShouldItStay(QWidget* window, const std::shared_ptr<bool>& stayedUp) {
  QTimer::singleShot(qorforms::test::kWaitMs, window, [window, stayedUp] {
    *stayedUp = true;
    if (auto* dialog = qobject_cast<QDialog*>(window);
        dialog != nullptr && qobject_cast<QMessageBox*>(window) == nullptr)
      dialog->reject();
    else
      window->close();
  });
}

// Should a dialog stay, shown or hidden, its loop ends when the test has failed, so that the program can go.
struct EndStepsLeft {
  EndStepsLeft() = default;
  EndStepsLeft(const EndStepsLeft&) = delete;
  EndStepsLeft& operator=(const EndStepsLeft&) = delete;
  ~EndStepsLeft() {
    for (int round = 0; round < 5 && QTest::currentTestFailed(); ++round) {
      for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->done(QDialog::Rejected);
      Journey::settle();
    }
  }
};

// The ways a user or the desktop ends an edit.
void endByMenu(Journey& j) { QVERIFY(j.choose("Zurück zur Ets")); }
// The title bar's X and Alt+F4 both come as the desktop's close request.
void endByDesktopClose(Journey& j) { j.closeByDesktop(); }
// The user types a key's new name and closes the window without confirming it.
void endWithAnUnconfirmedName(Journey& j) {
  auto* edit = openKeyEditor<QLineEdit>(j, [](const TDrawGridSE& grid, int row) {
    const TCell* c = grid.GetCell(1, row);
    return c != nullptr && c->Kind == TCell::ctEdit;
  });
  QVERIFY2(edit != nullptr, "the name's editor");
  edit->setText(QStringLiteral("Flurlicht"));
  j.closeByDesktop();
}
// The user opens a key's list of functions and closes the window while the list is open.
void endWithAnOpenList(Journey& j) {
  auto* combo = openKeyEditor<QComboBox>(j, [](const TDrawGridSE& grid, int row) {
    const TCell* c = grid.GetCell(0, row);
    return c != nullptr && c->Kind != TCell::ctGroupTitle && c->Tag == kTastenfunktionTag;
  });
  QVERIFY2(combo != nullptr, "the function's list");
  combo->showPopup();
  QVERIFY2(Journey::until([] { return QApplication::activePopupWidget() != nullptr; }), "the list opens");
  j.closeByDesktop();
}
void endByTermination(Journey&) { Journey::terminate(); }
// A termination request while the options dialog waits for the user: the dialog closes as its Escape does.
void endByTerminationWithADialogOpen(Journey& j) {
  const auto stayedUp = std::make_shared<bool>(false);
  j.expect(Journey::dialog<qorforms::DlgOptionenForm>([stayedUp](qorforms::DlgOptionenForm* d) {
    Journey::terminate();
    closeShouldItStay(d, stayedUp);
  }));
  QVERIFY(j.choose(shown(qorforms::toQString(Spredit::Text(9157)))));
  QVERIFY2(Journey::until([&] { return j.stepsDone(); }), qPrintable(j.nextStep()));
  QVERIFY2(!*stayedUp, "the dialog closed when the termination request came");
}

// A termination request (ETS2's close) while a step of the global parameters waits for the user: the step
// whose window shows closes, the steps hidden under it end with it, and the edit ends within the patience,
// ETS2 answered 1. lastStep: 0 the parameters, 1 "Geräte auswählen", 2 the report "Status".
void endByTerminationUnderGlobalParameters(Journey& j, int lastStep) {
  // A further device of the type in ETS2's project, made by the program, for the choice to list.
  const std::int32_t other = j.standIn().server().withProject(
      [](ets2sim::ProjectDatabase& db) { return db.duplicateDevice(ets2sim::kDemoDeviceId); });
  QCOMPARE(int(j.command({"create", std::to_string(other)}).result), 1);
  ConfigWindow& w = *j.windows().front();
  TTreeNode* key = Journey::node(w, [](TDataBasis& o) { return o.GetTyp() == 6171; });
  QVERIFY(key != nullptr);
  const auto stayedUp = std::make_shared<bool>(false);
  const auto endHere = [stayedUp](QWidget* d) {
    Journey::terminate();
    closeShouldItStay(d, stayedUp);
  };
  j.expect(Journey::dialog<qorforms::DlgGlobalParameterForm>([=](qorforms::DlgGlobalParameterForm* d) {
    if (lastStep == 0) return endHere(d);
    d->allButton()->click();
    // "Weiter" once the grid is rebuilt after the marks (queued before this).
    QTimer::singleShot(0, d, [d] { d->nextButton()->click(); });
  }));
  if (lastStep >= 1) {
    j.expect(Journey::dialog<qorforms::DlgSelectDeviceForm>([=](qorforms::DlgSelectDeviceForm* d) {
      if (lastStep == 1) return endHere(d);
      d->allButton()->click();
      // "Weiter" once the list shows the marks (queued before this).
      QTimer::singleShot(0, d, [d] { d->nextButton()->click(); });
    }));
  }
  if (lastStep >= 2) {
    j.expect(Journey::dialog<qorforms::DlgGlobalParameterStatusForm>(
        [=](qorforms::DlgGlobalParameterStatusForm* d) { endHere(d); }));
  }
  const EndStepsLeft endStepsLeft;
  QVERIFY(j.popup(w, key, QString::fromUtf8("Parameter global anpassen...")));
  QVERIFY2(Journey::until([&] { return j.stepsDone(); }), qPrintable(j.nextStep()));
  const auto answer = j.editAnswer();
  QVERIFY2(answer.has_value(), "ETS2's edit is answered");
  QCOMPARE(int(answer->status), int(CommandOutcome::Status::Returned));
  QCOMPARE(int(answer->result), 1);
  QVERIFY2(!*stayedUp, "the window closed when the termination request came");
  QVERIFY(Journey::until([] { return QApplication::activeModalWidget() == nullptr; }));
  QVERIFY(j.alive());
}
void endByTerminationUnderTheGlobalParameters(Journey& j) { endByTerminationUnderGlobalParameters(j, 0); }
void endByTerminationUnderTheDeviceChoice(Journey& j) { endByTerminationUnderGlobalParameters(j, 1); }
void endByTerminationUnderTheStatusReport(Journey& j) { endByTerminationUnderGlobalParameters(j, 2); }

// A window the program shows over the edit: the frame's entry that opens it (or the user's own way there), the
// windows passed on the way (what the user does in each), and the window a termination request then comes under.
struct Opening {
  QString entry;
  std::vector<Journey::Step> onTheWay;
  // A modal window: is it the one.
  std::function<bool(QWidget*)> is;
  // A window that does not wait for the user (is unset): it shows.
  std::function<bool(Journey&)> shows;
  // What the user did before (true once done).
  std::function<bool(Journey&)> before;
  // Instead of the entry: true once the way is taken.
  std::function<bool(Journey&)> open;
};
template <class Window>
bool isA(QWidget* w) {
  return qobject_cast<Window*>(w) != nullptr;
}
// The modal window the entry opens, past the windows on the way.
Opening over(const QString& entry, std::function<bool(QWidget*)> is, std::vector<Journey::Step> onTheWay = {}) {
  Opening o;
  o.entry = entry;
  o.is = std::move(is);
  o.onTheWay = std::move(onTheWay);
  return o;
}

// A termination request (ETS2's close) while the opened window shows: the window closes (a modal one as its Escape
// does, with any hidden under it), the edit ends within the patience with ETS2 answered 1, nothing of the program
// stays on the desktop, and the program serves ETS2's next edit.
void endByTerminationOver(Journey& j, const Opening& o) {
  const auto stayedUp = std::make_shared<bool>(false);
  QVERIFY2(!o.before || o.before(j), "what the user did before");
  for (const Journey::Step& step : o.onTheWay) j.expect(step);
  if (o.is) {
    j.expect({QStringLiteral("the window"), o.is, [stayedUp](QWidget* w) {
                Journey::terminate();
                closeShouldItStay(w, stayedUp);
              }});
  }
  const EndStepsLeft endStepsLeft;
  QVERIFY2(o.open ? o.open(j) : j.choose(o.entry), "the way to the window");
  QVERIFY2(Journey::until([&] { return j.stepsDone(); }), qPrintable(j.nextStep()));
  if (!o.is) {
    QVERIFY2(Journey::until([&] { return o.shows(j); }), "the window shows");
    Journey::terminate();
  }
  const auto answer = j.editAnswer();
  QVERIFY2(answer.has_value(), "ETS2's edit is answered");
  QCOMPARE(int(answer->status), int(CommandOutcome::Status::Returned));
  QCOMPARE(int(answer->result), 1);
  QVERIFY2(!*stayedUp, "the window closed when the termination request came");
  QVERIFY(Journey::until([] { return QApplication::activeModalWidget() == nullptr; }));
  Journey::settle();
  QVERIFY2(shownWindows().isEmpty(), qPrintable("shown after the end: " + shownWindows().join(QStringLiteral(", "))));
  QVERIFY(j.alive());
  QVERIFY2(j.editAgain(), "the next edit shows");
}

// The windows the user can open over the edit, each with a termination request under it.
std::vector<std::pair<const char*, Opening>> openings() {
  const auto fileDialog = isA<QFileDialog>;
  const auto question = isA<QMessageBox>;
  Opening pageSetup = over(QStringLiteral("Seitenansicht"), isA<qorforms::PageSetupDialog>,
                           {Journey::dialog<QPrintPreviewDialog>([](QPrintPreviewDialog* d) {
                             const QString text = QCoreApplication::translate("QPrintPreviewDialog", "Page setup");
                             for (QAction* a : d->findChildren<QAction*>()) {
                               // Once the preview's own loop runs.
                               if (a->text() == text) QTimer::singleShot(0, a, [a] { a->trigger(); });
                             }
                           })});
  // The template the user exported before.
  const auto vorlage = std::make_shared<QString>();
  Opening importChoice =
      over(QStringLiteral("Vorlage-Importieren"), isA<qorforms::DlgImport>,
           {Journey::box(QMessageBox::Yes),
            Journey::dialog<QFileDialog>([vorlage](QFileDialog* d) { qorforms::test::chooseFile(d, *vorlage); })});
  importChoice.before = [vorlage](Journey& j) {
    *vorlage = j.templatePath("Vorlage");
    return j.exportTemplate(*vorlage);
  };
  // The import of a template whose group address ETS2's project no longer has, with the group addresses.
  const auto missing = std::make_shared<QString>();
  const auto exportMissing = [missing](Journey& j) {
    *missing = j.templatePath("Vorlage");
    return exportWithAnAddressThatGoes(j, *missing);
  };
  const std::vector<Journey::Step> toTheCheck = {
      Journey::box(QMessageBox::Yes),
      Journey::dialog<QFileDialog>([missing](QFileDialog* d) { qorforms::test::chooseFile(d, *missing); }),
      Journey::dialog<qorforms::DlgImport>([](qorforms::DlgImport* d) {
        d->withButton()->click();
        d->okButton()->click();
      })};
  Opening check = over(QStringLiteral("Vorlage-Importieren"), isA<qorforms::DlgGaCheck>, toTheCheck);
  check.before = exportMissing;
  std::vector<Journey::Step> toTheChange = toTheCheck;
  toTheChange.push_back(Journey::dialog<qorforms::DlgGaCheck>([](qorforms::DlgGaCheck* d) {
    d->list()->setCurrentItem(d->list()->topLevelItem(0));
    // Once the check's own loop runs.
    QTimer::singleShot(0, d, [d] { d->changeButton()->click(); });
  }));
  Opening change = over(QStringLiteral("Vorlage-Importieren"), isA<qorforms::DlgGrpAddrChange>, toTheChange);
  change.before = exportMissing;
  Opening link = over({}, isA<qorforms::DlgLinkToGroupAddr>);
  link.open = [](Journey& j) {
    ConfigWindow& w = *j.windows().front();
    return j.popup(w, Journey::commObject(w), QStringLiteral("Mit Gruppenadresse verbinden..."));
  };
  Opening help;
  help.entry = QStringLiteral("Hilfe");
  help.shows = [](Journey&) { return shownWindows().contains(QStringLiteral("Hilfe")); };
  // The device's picture, a child window of the frame.
  Opening picture;
  picture.before = [](Journey& j) {
    // The pictures beside the program, as the build puts them beside qoredit.
    const QDir built(QCoreApplication::applicationDirPath());
    for (const QString& name : built.entryList({QStringLiteral("*.bmp")}, QDir::Files))
      QFile::copy(built.filePath(name), QString::fromStdString(j.folder()) + "/" + name);
    return true;
  };
  picture.open = [](Journey& j) {
    QAction* a = j.frame().action(QStringLiteral("AVorschau"));
    if (a == nullptr || !a->isEnabled()) return false;
    a->trigger();
    return true;
  };
  picture.shows = [](Journey& j) {
    const QList<qorforms::PreviewWindow*> shown = j.frame().findChildren<qorforms::PreviewWindow*>();
    return std::any_of(shown.begin(), shown.end(), [](QWidget* w) { return w->isVisible(); });
  };
  return {
      {"Info", over(QStringLiteral("Info"), isA<qorforms::AboutDialog>)},
      {"Sprache", over(QStringLiteral("Sprache"), isA<qorforms::LanguageDialog>)},
      {"Seitenansicht", over(QStringLiteral("Seitenansicht"), isA<QPrintPreviewDialog>)},
      {"Seitenansicht, its page setup", pageSetup},
      {"Drucken...", over(QStringLiteral("Drucken..."), isA<QPrintDialog>)},
      {"Vorlage-Exportieren", over(QStringLiteral("Vorlage-Exportieren"), fileDialog)},
      {"Vorlage-Importieren, its question", over(QStringLiteral("Vorlage-Importieren"), question)},
      {"Vorlage-Importieren, its file",
       over(QStringLiteral("Vorlage-Importieren"), fileDialog, {Journey::box(QMessageBox::Yes)})},
      {"Vorlage-Importieren, with or without group addresses", importChoice},
      {"Geräte-Image auslesen...", over(QStringLiteral("Geräte-Image auslesen..."), fileDialog)},
      {"Geräte-Image rekonstruieren...", over(QStringLiteral("Geräte-Image rekonstruieren..."), fileDialog)},
      {"Daten der Baumstruktur in Datei speichern...",
       over(QStringLiteral("Daten der Baumstruktur in Datei speichern..."), fileDialog)},
      {"Einstellungen zurücksetzen, its question", over(QStringLiteral("Einstellungen zurücksetzen"), question)},
      {"Mit Gruppenadresse verbinden...", link},
      {"Vorlage-Importieren, the check of its group addresses", check},
      {"Vorlage-Importieren, a group address's change in the check", change},
      {"Hilfe", help},
      {"the device's picture", picture},
  };
}

// Each end answers ETS2 with 1, and ETS2's next edit, sent while the end
// runs, waits until the end is done, then shows its window and stays the
// program's current edit: no step of the end hides it again or arms the idle
// close over it.
void endsInARow(Journey& j, const std::function<void(Journey&)>& end) {
  for (int n = 1; n <= kEndsInARow; ++n) {
    const QString at = QStringLiteral("end %1 of %2: ").arg(n).arg(kEndsInARow);
    const std::shared_future<CommandOutcome> ended = j.editAgainDuringTheEnd();
    end(j);
    if (QTest::currentTestFailed()) return;
    // The next edit waits for the end, then opens: answered already, it will open no more.
    QVERIFY2(Journey::until([&] { return Journey::ready(ended) && (j.nextEditOpened() || !j.editOpen()); }),
             qPrintable(at + "ETS2's answer"));
    QVERIFY2(j.nextEditOpened(), qPrintable(at + "the next edit opens after the end, not answered inside it"));
    const CommandOutcome answer = ended.get();
    QVERIFY2(answer.status == CommandOutcome::Status::Returned && answer.result == 1, qPrintable(at + "answered 1"));
    Journey::settle();
    QVERIFY2(j.main().Visible() && j.frame().isVisible(), qPrintable(at + "the next edit shows its window"));
    QVERIFY2(!j.windows().empty() && j.windows().front()->isVisible(), qPrintable(at + "and its configuration window"));
    QVERIFY2(!j.main().TimerTimeoutClose().Enabled(), qPrintable(at + "no idle close is armed over the next edit"));
    QVERIFY2(j.editOpen(), qPrintable(at + "ETS2 waits for the next edit's end"));
  }
}
void endsByMenuInARow(Journey& j) { endsInARow(j, endByMenu); }
void endsByDesktopCloseInARow(Journey& j) { endsInARow(j, endByDesktopClose); }
void endsWithAnUnconfirmedNameInARow(Journey& j) { endsInARow(j, endWithAnUnconfirmedName); }
void endsWithAnOpenListInARow(Journey& j) { endsInARow(j, endWithAnOpenList); }
void endsByTerminationInARow(Journey& j) { endsInARow(j, endByTermination); }
void endsByTerminationWithADialogOpenInARow(Journey& j) { endsInARow(j, endByTerminationWithADialogOpen); }

// A termination request that comes while the editor opens (here at the open's
// first step, as the signal's watcher posts it) ends the edit once it is open,
// as an ordinary end: ETS2 answered 1, the copy written, the mark gone, the
// frame hidden; the open does not come back over the end.
void terminationWhileTheEditorOpens(Journey& j) {
  QVERIFY(j.choose("Zurück zur Ets"));
  editEnded(j);
  if (QTest::currentTestFailed()) return;
  QVERIFY(QFile::remove(QString::fromStdString(j.copyFile())));
  j.atNextStep(Spredit::Text(Spredit::PlugInStarten),
               [&] { QVERIFY(platform::postMessage(j.main().handle(), hostmsg::WM_CLOSE, 0, 0)); });
  j.startEdit();
  QVERIFY2(Journey::until([&] { return !j.editOpen(); }), "ETS2's edit is answered");
  const auto answer = j.editAnswer();
  QVERIFY(answer.has_value());
  QCOMPARE(int(answer->status), int(CommandOutcome::Status::Returned));
  QCOMPARE(int(answer->result), 1);
  Journey::settle();
  QVERIFY2(!j.frame().isVisible() && !j.main().Visible(), "the frame is hidden");
  QCOMPARE(j.marks(), AnsiString());
  QVERIFY(QFileInfo::exists(QString::fromStdString(j.copyFile())));
  QVERIFY(j.alive());
  QVERIFY2(j.editAgain(), "the next edit shows");
}

// A termination request while the recovery question waits for the user: the
// question closes unanswered, the edit ends as an ordinary end and ETS2 is
// answered 1, the mark and the copy the question was about stay for the next
// open to offer, and the program serves ETS2's next edit.
void terminationWhileTheRecoveryQuestionIsUp(Journey& j) {
  QVERIFY(j.choose("Zurück zur Ets"));
  editEnded(j);
  if (QTest::currentTestFailed()) return;
  QVERIFY(j.giveTheCopyAChange());
  QFile copy(QString::fromStdString(j.copyFile()));
  QVERIFY(copy.open(QIODevice::ReadOnly));
  const QByteArray offered = copy.readAll();
  copy.close();
  j.setMarks("1_1_Demo-Projekt");
  bool asked = false;
  const auto stayedUp = std::make_shared<bool>(false);
  j.expect({QStringLiteral("the recovery question"),
            [](QWidget* w) {
              auto* box = qobject_cast<QMessageBox*>(w);
              return box != nullptr && box->text().startsWith(recoveryQuestion());
            },
            [&asked, stayedUp](QWidget* box) {
              asked = true;
              Journey::terminate();
              closeShouldItStay(box, stayedUp);
            }});
  j.startEdit();
  QVERIFY2(Journey::until([&] { return !j.editOpen(); }), "ETS2's edit is answered");
  QVERIFY(asked);
  QVERIFY2(!*stayedUp, "the question closed when the termination request came");
  const auto answer = j.editAnswer();
  QVERIFY(answer.has_value());
  QCOMPARE(int(answer->status), int(CommandOutcome::Status::Returned));
  QCOMPARE(int(answer->result), 1);
  Journey::settle();
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  QVERIFY2(!j.frame().isVisible() && !j.main().Visible(), "the frame is hidden");
  QCOMPARE(j.marks(), AnsiString("1_1_Demo-Projekt"));
  QVERIFY2(copy.open(QIODevice::ReadOnly) && copy.readAll() == offered, "the copy stays as it was");
  QVERIFY(j.alive());
  QVERIFY2(j.editAgain(), "the next edit shows");
}

// A termination request while the check's last box is up after the user restored the copy ("Ja", "Ja", OK
// "Import beendet"): the offer was answered, so the edit ends as any other: ETS2 answered 1, the mark and the
// copy's lock file gone. The windows never showed: the settings keep the picture and the tree's width of the
// windows shown last, and the next edit asks nothing.
void terminationUnderTheCheckAfterARestore(Journey& j) {
  // The device's picture beside the program, as the build puts it: the edit's picture window shows.
  const QDir built(QCoreApplication::applicationDirPath());
  for (const QString& name : built.entryList({QStringLiteral("*.bmp")}, QDir::Files))
    QFile::copy(built.filePath(name), QString::fromStdString(j.folder()) + "/" + name);
  QAction* showPicture = j.frame().action(QStringLiteral("AVorschau"));
  QVERIFY(showPicture != nullptr && showPicture->isEnabled());
  showPicture->trigger();
  QVERIFY2(Journey::until([&] {
             const QList<qorforms::PreviewWindow*> shown = j.frame().findChildren<qorforms::PreviewWindow*>();
             return std::any_of(shown.begin(), shown.end(), [](QWidget* w) { return w->isVisible(); });
           }),
           "the picture window shows");
  QVERIFY(j.choose("Zurück zur Ets"));
  editEnded(j);
  if (QTest::currentTestFailed()) return;
  const QString picture = j.windowSetting("ShowPreview"), treeWidth = j.windowSetting("TreeWidth");
  QCOMPARE(picture, QStringLiteral("1"));
  QVERIFY(!treeWidth.isEmpty());
  QVERIFY(j.giveTheCopyAChange());
  j.setMarks("1_1_Demo-Projekt");
  const QString lockFile =
      QString::fromStdString(j.copyFile()).replace(QStringLiteral(".qvs"), QStringLiteral(".lock"));
  QFile(lockFile).open(QIODevice::WriteOnly);
  const auto stayedUp = std::make_shared<bool>(false);
  j.expect(Journey::box(QMessageBox::Yes));
  j.expect(Journey::box(QMessageBox::Yes));
  j.expect(Journey::box(QMessageBox::Ok));
  const QStringList checkEnds = {qorforms::toQString(Spredit::Text(Spredit::UeberpruefungBeendet)),
                                 qorforms::toQString(Spredit::Text(Spredit::UeberpruefungKorrigiert))};
  j.expect({QStringLiteral("the check's last box"),
            [checkEnds](QWidget* w) {
              auto* box = qobject_cast<QMessageBox*>(w);
              return box != nullptr && checkEnds.contains(box->text());
            },
            [stayedUp](QWidget* box) {
              Journey::terminate();
              closeShouldItStay(box, stayedUp);
            }});
  const EndStepsLeft endStepsLeft;
  j.startEdit();
  QVERIFY2(Journey::until([&] { return j.stepsDone(); }), qPrintable(j.nextStep()));
  QVERIFY2(Journey::until([&] { return !j.editOpen(); }), "ETS2's edit is answered");
  QVERIFY2(!*stayedUp, "the box closed when the termination request came");
  const auto answer = j.editAnswer();
  QVERIFY(answer.has_value());
  QCOMPARE(int(answer->result), 1);
  Journey::settle();
  QCOMPARE(j.marks(), AnsiString());
  QVERIFY2(!QFileInfo::exists(lockFile), "the copy's lock file goes");
  QCOMPARE(j.windowSetting("ShowPreview"), picture);
  QCOMPARE(j.windowSetting("TreeWidth"), treeWidth);
  QVERIFY(j.alive());
  const qsizetype before = j.boxTexts().size();
  QVERIFY2(j.editAgain(), "the next edit shows");
  QVERIFY(!asksRecovery(j.boxTexts().mid(before)));
}

// "Hilfe" shows the help window; the edit's end takes it from the desktop with the frame, and the next edit shows
// the frame without it.
void theHelpWindowGoesWithTheEdit(Journey& j) {
  QVERIFY(j.choose(QStringLiteral("Hilfe")));
  QVERIFY2(Journey::until([] { return shownWindows().contains(QStringLiteral("Hilfe")); }), "the help window shows");
  QVERIFY(j.choose("Zurück zur Ets"));
  editEnded(j);
  if (QTest::currentTestFailed()) return;
  Journey::settle();
  QVERIFY2(shownWindows().isEmpty(), qPrintable("shown after the end: " + shownWindows().join(QStringLiteral(", "))));
  QVERIFY(j.editAgain());
  Journey::settle();
  QVERIFY2(!shownWindows().contains(QStringLiteral("Hilfe")), "the help window shows behind the next edit");
}

// The objects whose nodes the window's tree shows opened.
std::set<const TDataBasis*> openedObjects(ConfigWindow& w) {
  std::set<const TDataBasis*> opened;
  for (TTreeNode* n : w.core().Tree().Items.InOrder()) {
    if (n->Data != nullptr && w.treeView()->isExpanded(w.treeModel()->indexOf(n)))
      opened.insert(static_cast<const TDataBasis*>(n->Data));
  }
  return opened;
}

// The user opens every node below the device that has children, and the group-address folder; a link made
// through the tree's popup and a key's new name typed in the grid keep them all open.
void openedNodesStayOpenThroughALinkAndARename(Journey& j) {
  ConfigWindow& w = *j.windows().front();
  QTreeView* tree = w.treeView();
  // Level by level, as the user opens them: each opened node shows the next level to open.
  std::vector<const TDataBasis*> toOpen;
  for (bool more = true; more;) {
    more = false;
    for (TTreeNode* n : w.core().Tree().Items.InOrder()) {
      const auto* object = static_cast<const TDataBasis*>(n->Data);
      if (!n->HasChildren() || n->Expanded || !n->IsVisible() || object == nullptr) continue;
      if (std::find(toOpen.begin(), toOpen.end(), object) != toOpen.end()) continue;
      toOpen.push_back(object);
      tree->expand(w.treeModel()->indexOf(n));
      QVERIFY(Journey::until([&] {
        TTreeNode* now = Journey::node(w, [object](TDataBasis& o) { return &o == object; });
        return now != nullptr && now->Expanded;
      }));
      more = true;
      break;
    }
  }
  QVERIFY(toOpen.size() >= 3);
  Journey::settle();
  const std::set<const TDataBasis*> opened = openedObjects(w);
  for (const TDataBasis* object : toOpen) QVERIFY(opened.count(object) == 1);
  const auto stillOpen = [&](const char* after) {
    const std::set<const TDataBasis*> now = openedObjects(w);
    for (const TDataBasis* object : opened) {
      if (now.count(object) == 0) {
        return QString::fromLatin1("closed after %1: ").append(QString::fromUtf8(after)) +
               qorforms::toQString(const_cast<TDataBasis*>(object)->GetName(true));
      }
    }
    return QString();
  };

  QVERIFY(j.link(w, Journey::commObject(w)));
  Journey::settle();
  QVERIFY2(stillOpen("the link").isEmpty(), qPrintable(stillOpen("the link")));

  TTreeNode* key = Journey::node(w, [](TDataBasis& o) { return o.GetTyp() == 6171; });
  QVERIFY(j.select(w, key));
  auto* object = static_cast<TDataBasis*>(key->Data);
  int nameRow = -1;
  for (int row = 0; row < w.core().Grid().GetRowCount() && nameRow < 0; ++row) {
    const TCell* c = w.core().Grid().GetCell(1, row);
    if (c != nullptr && c->Kind == TCell::ctEdit) nameRow = row;
  }
  QVERIFY(nameRow >= 0);
  w.gridView()->setCurrentIndex(w.gridModel()->index(nameRow, 1));
  w.gridView()->edit(w.gridModel()->index(nameRow, 1));
  QLineEdit* edit = nullptr;
  QVERIFY(Journey::until([&] {
    for (QLineEdit* e : w.gridView()->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) edit = e;
    return edit != nullptr;
  }));
  edit->setText(QStringLiteral("Zimmerlicht"));
  QTest::keyClick(edit, Qt::Key_Return);
  QVERIFY(Journey::until([&] { return object->GetName(false).find("Zimmerlicht") != std::string::npos; }));
  Journey::settle();
  QVERIFY2(stillOpen("the new name").isEmpty(), qPrintable(stillOpen("the new name")));
}

// Two windows. In the second the user opens the group-address folder and a group in it, and a key inside the
// device's node, which he then closes; in the first he gives another key a new function, which builds that
// window's tree anew. The second window shows everything as its user left it.
void openedNodesStayOpenInAFurtherWindowThroughAnotherWindowsRebuild(Journey& j) {
  ConfigWindow& first = *j.windows().front();
  QVERIFY(j.choose("Neues Projektierungsfenster"));
  QVERIFY(Journey::until([&] { return j.windows().size() == 2; }));
  ConfigWindow& second = *j.windows().back();
  QTreeView* tree = second.treeView();
  const auto open = [&](TTreeNode* n) {
    const auto* object = static_cast<const TDataBasis*>(n->Data);
    tree->expand(second.treeModel()->indexOf(n));
    return Journey::until([&] {
      TTreeNode* now = Journey::node(second, [object](TDataBasis& o) { return &o == object; });
      return now != nullptr && now->Expanded && tree->isExpanded(second.treeModel()->indexOf(now));
    });
  };
  TTreeNode* folder = second.core().Tree().Items.Top(1);
  QVERIFY(folder != nullptr && open(folder));
  TTreeNode* group = nullptr;
  for (int i = 0; i < folder->Count() && group == nullptr; ++i)
    if (folder->Item(i)->HasChildren()) group = folder->Item(i);
  QVERIFY(group != nullptr && open(group));
  TTreeNode* key = Journey::node(second, [](TDataBasis& o) { return o.GetTyp() == ncQorTaste && o.GetPosId() == 1; });
  QVERIFY(key != nullptr && open(key));
  TTreeNode* device = second.core().Tree().Items.Top(0);
  tree->collapse(second.treeModel()->indexOf(device));
  QVERIFY(Journey::until([&] { return !device->Expanded; }));
  Journey::settle();
  const std::set<const TDataBasis*> opened = openedObjects(second);
  for (TTreeNode* n : {folder, group, key}) QVERIFY(opened.count(static_cast<const TDataBasis*>(n->Data)) == 1);

  // The other key's new function, chosen in the first window's grid.
  auto* frame = qobject_cast<QMdiSubWindow*>(first.parentWidget());
  QVERIFY(frame != nullptr);
  frame->mdiArea()->setActiveSubWindow(frame);
  TTreeNode* other = Journey::node(first, [](TDataBasis& o) { return o.GetTyp() == ncQorTaste && o.GetPosId() == 2; });
  QVERIFY(j.select(first, other));
  auto* object = static_cast<TDataBasis*>(other->Data);
  const AnsiString name = object->GetName(true);
  int row = -1;
  for (int r = 0; r < first.core().Grid().GetRowCount() && row < 0; ++r) {
    const TCell* c = first.core().Grid().GetCell(0, r);
    if (c != nullptr && c->Kind != TCell::ctGroupTitle && c->Tag == kTastenfunktionTag) row = r;
  }
  QVERIFY(row >= 0);
  const QModelIndex cell = first.gridModel()->index(row, 1);
  first.gridView()->setFocus();
  first.gridView()->setCurrentIndex(cell);
  first.gridView()->edit(cell);
  QComboBox* combo = nullptr;
  QVERIFY(Journey::until([&] {
    for (QComboBox* c : first.gridView()->viewport()->findChildren<QComboBox*>())
      if (c->isVisible()) combo = c;
    return combo != nullptr;
  }));
  const int entry = combo->currentIndex() == 1 ? 2 : 1;
  combo->setCurrentIndex(entry);
  emit combo->activated(entry);
  QVERIFY(Journey::until([&] {
    TTreeNode* shown = Journey::node(second, [object](TDataBasis& o) { return &o == object; });
    return shown != nullptr && shown->Text != name;
  }));
  Journey::settle();
  const std::set<const TDataBasis*> now = openedObjects(second);
  for (const TDataBasis* o : opened) {
    QVERIFY2(now.count(o) == 1,
             qPrintable(QStringLiteral("closed: ") + qorforms::toQString(const_cast<TDataBasis*>(o)->GetName(true))));
  }
  QVERIFY(!tree->isExpanded(second.treeModel()->indexOf(second.core().Tree().Items.Top(0))));
}

// With the quick help on, a second window opened and closed: the first window's pane shows the help of each cell
// the user enters, and nothing while the group-address folder (a list, no cell) is selected.
void quickHelpFollowsTheCellAfterASecondWindow(Journey& j) {
  ConfigWindow& first = *j.windows().front();
  TTreeNode* controller = Journey::node(first, [](TDataBasis& o) { return o.GetTyp() == ncQorRegler; });
  QVERIFY(j.select(first, controller));
  TDrawGridSE& grid = first.core().Grid();
  std::vector<int> rows;
  std::string rtf = "{\\rtf1\\ansi ";
  for (int row = 0; row < grid.GetRowCount(); ++row) {
    const TCell* c = grid.GetCell(1, row);
    if (c == nullptr || c->QuickHelpIndex <= 0) continue;
    if (rows.empty() || grid.GetCell(1, rows.back())->QuickHelpIndex != c->QuickHelpIndex) rows.push_back(row);
    rtf += "#id" + std::to_string(c->QuickHelpIndex) + "\\par Hilfe " + std::to_string(c->QuickHelpIndex) + "\\par ";
  }
  rtf += "}";
  QVERIFY(rows.size() >= 2);
  std::filesystem::create_directories(std::filesystem::path(j.dm().QuickHelpFile).parent_path());
  std::ofstream(j.dm().QuickHelpFile) << rtf;
  QVERIFY(j.choose(QStringLiteral("Direkthilfe")));
  QVERIFY(first.helpPane() != nullptr);

  QVERIFY(j.choose(QStringLiteral("Neues Projektierungsfenster")));
  QVERIFY(Journey::until([&] { return j.windows().size() == 2; }));
  ConfigWindow& second = *j.windows().back();
  QVERIFY(j.select(second, Journey::node(second, [](TDataBasis& o) { return o.GetTyp() == ncQorRegler; })));
  second.gridView()->setCurrentIndex(second.gridModel()->index(rows[0], 1));
  Journey::settle();
  qobject_cast<QMdiSubWindow*>(second.parentWidget())->close();
  QVERIFY(Journey::until([&] { return j.windows().size() == 1; }));
  Journey::settle();

  QVERIFY(j.select(first, Journey::node(first, [](TDataBasis& o) { return o.GetTyp() == ncQorRegler; })));
  const auto shows = [&](int row) {
    const QString wanted = QStringLiteral("Hilfe %1").arg(first.core().Grid().GetCell(1, row)->QuickHelpIndex);
    return Journey::until([&] { return first.helpPane()->toPlainText().trimmed() == wanted; });
  };
  for (const int row : {rows[1], rows[0]}) {
    first.gridView()->setCurrentIndex(first.gridModel()->index(row, 1));
    QVERIFY2(shows(row), qPrintable(first.helpPane()->toPlainText()));
  }
  QVERIFY(j.select(first, first.core().Tree().Items.Top(1)));
  QVERIFY2(Journey::until([&] { return first.helpPane()->toPlainText().trimmed().isEmpty(); }),
           qPrintable(first.helpPane()->toPlainText()));
}

// --- the program installed where its user cannot write ---------------------------------

// The settings an installation brings beside the program.
const std::string kInstalledSettings = "[Options]\nToolAccess=1\n[Tools]\nToolName0=KNX-Seite\n";

// The program in a folder that takes no file of the user's (a write-failure scope stands for the folder of
// root's that an installation under /opt is; its settings beside it), the user's folders the desktop's
// ($XDG_DATA_HOME and $XDG_CONFIG_HOME of the test). Each journey starts the program there anew.
class Installation {
 public:
  Installation() {
    platform::writeFileAtomically(program_.path() + "/qoredit.ini", kInstalledSettings);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("XDG_DATA_HOME", (home_.path() + "/daten").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home_.path() + "/konf").c_str(), 1);
  }
  ~Installation() {
    for (const auto& [name, value] : saved_) value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  }
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  std::unique_ptr<Journey> start() {
    return std::make_unique<Journey>(program_.path(),
                                     [this](const std::string& folder) { shut_.emplace(folder, EACCES); });
  }
  // The user's data folder of the program, with its trailing '/'.
  QString data() const { return QString::fromStdString(home_.path() + "/daten/qoredit/Qor/"); }
  std::string userSettings() const { return home_.path() + "/konf/qoredit/qoredit.ini"; }
  // Beside the program lies what the installation brought, and ETS2's folders of the journeys.
  void expectNothingBesideTheProgram() const {
    QStringList beside;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(program_.path())) {
      const std::string name = std::filesystem::relative(entry.path(), program_.path()).string();
      if (name.rfind("ets", 0) != 0 && name.rfind("lib", 0) != 0) beside.append(QString::fromStdString(name));
    }
    QCOMPARE(beside, QStringList{QStringLiteral("qoredit.ini")});
    std::string settings;
    QVERIFY(platform::tryReadWholeFile(program_.path() + "/qoredit.ini", settings));
    QCOMPARE(settings, kInstalledSettings);
  }

 private:
  ets2sim::test::TempDir program_;
  ets2sim::test::TempDir home_;
  std::optional<platform::WriteFailureScope> shut_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

using InstalledRoad = std::function<void(Installation&)>;

// The edit ends as the user ends it, and ETS2 has its answer.
void backToEts(Journey& j) {
  QVERIFY(j.choose("Zurück zur Ets"));
  const auto answer = j.editAnswer();
  QVERIFY(answer.has_value());
  QCOMPARE(int(answer->status), int(CommandOutcome::Status::Returned));
}

// "Gerät rekonstruieren..." reads the downloaded device out into the user's reconstruction folder and takes its
// configuration back from there.
void menuReadOutAndReconstruction(Installation& in) {
  const std::unique_ptr<Journey> j = in.start();
  QVERIFY(j->started());
  QCOMPARE(int(j->command({"create", "1"}).result), 1);
  QCOMPARE(int(j->command({"download", "1"}).result), 1);
  QVERIFY(j->editAgain());
  j->expect(Journey::box(QMessageBox::Yes));
  const QString done = QString::fromUtf8("Das Gerät wurde erfolgreich rekonstruiert.");
  QVERIFY(j->choose(QString::fromUtf8("Gerät rekonstruieren...")));
  QVERIFY2(Journey::until([&] { return j->stepsDone() && j->boxTexts().contains(done); }),
           qPrintable(j->boxTexts().join(QStringLiteral(" | "))));
  QVERIFY(QFileInfo::exists(in.data() + "Reconstruction/1_1_Demo-Projekt.x19"));
  QVERIFY(QFileInfo::exists(in.data() + "Reconstruction/1_1_Demo-Projekt.qvr"));
  backToEts(*j);
}

// "Drucken..." offers the print into a file in the user's data folder, and the report goes there.
void printIntoAFileOfTheUsers(Installation& in) {
  const std::unique_ptr<Journey> j = in.start();
  QVERIFY(j->edit());
  QString offered;
  j->expect(Journey::dialog<QPrintDialog>([&offered](QPrintDialog* d) {
    auto* printers = d->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* file = d->findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* buttons = d->findChild<QDialogButtonBox*>();
    if (!printers || !file || !buttons) return d->reject();
    offered = file->text();
    // The printer that prints into the file, as the user picks it.
    printers->setCurrentIndex(printers->count() - 1);
    file->setText(offered);
    for (QAbstractButton* b : buttons->buttons())
      if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) return b->click();
    d->reject();
  }));
  QVERIFY(j->choose(QString::fromUtf8("Drucken...")));
  QVERIFY2(Journey::until([&] { return j->stepsDone(); }), qPrintable(j->nextStep()));
  QVERIFY2(offered.startsWith(in.data()) && offered.endsWith(QStringLiteral(".pdf")), qPrintable(offered));
  QVERIFY2(Journey::until([&] { return QFileInfo(offered).size() > 0; }), qPrintable(offered));
  backToEts(*j);
}

// A change in "Optionen..." is kept in the user's settings, and the next start of the program has it.
void optionsKeptToTheNextStart(Installation& in) {
  int lines = -1;
  {
    const std::unique_ptr<Journey> j = in.start();
    QVERIFY(j->edit());
    lines = j->dm().Gitternetzlinien;
    j->expect(Journey::dialog<qorforms::DlgOptionenForm>([](qorforms::DlgOptionenForm* d) {
      d->gridLineBox()->click();
      d->okButton()->click();
    }));
    QVERIFY(j->choose(QString::fromUtf8("Optionen...")));
    QVERIFY2(Journey::until([&] { return j->stepsDone(); }), qPrintable(j->nextStep()));
    QVERIFY(j->dm().Gitternetzlinien != lines);
    backToEts(*j);
  }
  std::string settings;
  QVERIFY(platform::tryReadWholeFile(in.userSettings(), settings));
  QVERIFY2(settings.find("Gitternetzlinien=" + std::to_string(lines > 0 ? 0 : 1)) != std::string::npos,
           settings.c_str());
  const std::unique_ptr<Journey> next = in.start();
  QVERIFY(next->edit());
  QVERIFY(next->dm().Gitternetzlinien != lines);
  QVERIFY2(next->dm().IniFile == in.userSettings(), next->dm().IniFile.c_str());
  backToEts(*next);
}

}  // namespace

Q_DECLARE_METATYPE(Road)
Q_DECLARE_METATYPE(InstalledRoad)

// Counts Qt's requests to end its application loop before the road is done.
class QuitWatch : public QObject {
 public:
  QuitWatch() { qApp->installEventFilter(this); }
  ~QuitWatch() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == qApp && event->type() == QEvent::Quit && !done) ++early;
    return false;
  }
  bool done = false;
  int early = 0;
};

// --- ETS2's commands while a device is being edited ----------------------------------

// One command of ETS2 as it comes while the editor is open, once for another
// device of the project and once for the device being edited.
struct CommandUnderAnEdit {
  // The command's words for the device (the other device: the source of a copy stays the edited one).
  std::function<std::vector<std::string>(Journey&, std::int32_t device, std::int32_t other)> words;
  // What ETS2 does first, for the command to have something to work on (an export to import, an image to
  // reconstruct).
  std::function<bool(Journey&, std::int32_t device)> prepare;
  // The program answers it (the device checks, its LED and the print it leaves to ETS2).
  bool answered = true;
  // The command deletes the device, or makes it anew.
  bool deletes = false;
  // The edited device keeps the user's changes (the command reads its data anew, or leaves them): only a command
  // that replaces the model (a new device, a copy, a reconstruction) takes them.
  bool keepsTheEdit = true;
};

std::vector<std::string> words(std::initializer_list<std::string> parts) { return parts; }
std::string number(std::int32_t n) { return std::to_string(n); }

// The read-out's image of the device (downloaded first), in the journey's folder.
std::string readOutImage(Journey& j, std::int32_t device) { return j.folder() + "/" + number(device) + "/image.x19"; }
bool readOut(Journey& j, std::int32_t device) {
  if (j.command(words({"download", number(device)})).result != 1) return false;
  std::filesystem::create_directories(j.folder() + "/" + number(device));
  if (j.command(words({"reconstruct", number(device), "0", readOutImage(j, device)})).result != 1) return false;
  return true;
}
// The image ETS2's read-out writes, named by the device's address.
std::string readOutFile(Journey& j, std::int32_t device) {
  for (const auto& entry : std::filesystem::directory_iterator(j.folder() + "/" + number(device)))
    if (entry.path().extension() == ".x19") return entry.path().string();
  return {};
}
// The first object ETS2's project shows of the device, and a group address of the project.
std::pair<std::int16_t, std::int32_t> objectAndAddress(Journey& j, std::int32_t device) {
  return j.standIn().server().withProject([device](ets2sim::ProjectDatabase& db) {
    std::int16_t object = 0;
    if (const ets2sim::Device* d = db.device(device)) {
      for (const auto& o : d->objects)
        if (db.inUse(*d, o)) {
          object = o.number;
          break;
        }
    }
    return std::make_pair(object, db.subGroups.empty() ? 0 : db.subGroups.front().id);
  });
}

std::map<QString, CommandUnderAnEdit> commandsUnderAnEdit() {
  using W = std::vector<std::string>;
  const auto plain = [](const char* name) {
    return [name](Journey&, std::int32_t d, std::int32_t) { return W{name, number(d)}; };
  };
  std::map<QString, CommandUnderAnEdit> rows;
  rows["create"] = {plain("create"), nullptr, true, true, false};
  rows["delete"] = {plain("delete"), nullptr, true, true, false};
  rows["export"] = {plain("export"), nullptr};
  // ETS2 keeps the export's file for the import.
  rows["import"] = {plain("import"),
                    [](Journey& j, std::int32_t d) {
                      return j.command(words({"export", number(d)})).status == CommandOutcome::Status::Exported;
                    },
                    true, false, false};
  const auto link = [](const char* name) {
    return [name](Journey& j, std::int32_t d, std::int32_t) {
      const auto [object, address] = objectAndAddress(j, d);
      return W{name, number(d), number(object), number(address)};
    };
  };
  rows["link"] = {link("link"), nullptr};
  rows["unlink"] = {link("unlink"), [](Journey& j, std::int32_t d) {
                      const auto [object, address] = objectAndAddress(j, d);
                      return j.command(words({"link", number(d), number(object), number(address)})).status ==
                             CommandOutcome::Status::Returned;
                    }};
  // Delivered, and owed nothing: the windows go on as they were.
  for (const char* name : {"edit", "check", "tables", "unload", "reset", "info", "memory", "led", "print"})
    rows[name] = {plain(name), nullptr, false};
  rows["download"] = {plain("download"), nullptr};
  rows["copy onto the device"] = {[](Journey&, std::int32_t d, std::int32_t o) {
                                    return W{"copy", number(d), number(d == o ? ets2sim::kDemoDeviceId : o)};
                                  },
                                  nullptr, true, false, false};
  rows["reconstruct, mode 0"] = {[](Journey& j, std::int32_t d, std::int32_t) {
                                   return W{"reconstruct", number(d), "0", readOutImage(j, d)};
                                 },
                                 [](Journey& j, std::int32_t d) {
                                   std::filesystem::create_directories(j.folder() + "/" + number(d));
                                   return j.command(words({"download", number(d)})).result == 1;
                                 }};
  rows["reconstruct, mode 2"] = {[](Journey& j, std::int32_t d, std::int32_t) {
                                   return W{"reconstruct", number(d), "2", readOutFile(j, d)};
                                 },
                                 readOut, true, false, false};
  return rows;
}

// The user goes on in the window after ETS2's command: the tree, a key's name typed into its cell editor and
// confirmed, a communication object's "..." (its group-address choice, cancelled), the page preview. The name
// is in the model afterwards.
void userGoesOn(Journey& j, const QString& name) {
  QVERIFY(!j.windows().empty());
  ConfigWindow& w = *j.windows().front();
  QVERIFY2(Journey::until([&] { return Journey::rows(w) > 1; }),
           qPrintable("the window shows the device again, before " + name));
  auto* edit = openKeyEditor<QLineEdit>(j, [](const TDrawGridSE& grid, int row) {
    const TCell* c = grid.GetCell(1, row);
    return c != nullptr && c->Kind == TCell::ctEdit;
  });
  QVERIFY2(edit != nullptr, "the key's name editor");
  auto* key = static_cast<TDataBasis*>(w.core().Tree().Selected->Data);
  edit->setText(name);
  QTest::keyClick(edit, Qt::Key_Return);
  const std::string typed = qorforms::toAnsi(name);
  QVERIFY(Journey::until([&] { return key->GetName(false).find(typed) != std::string::npos; }));
  QVERIFY(j.select(w, Journey::commObject(w)));
  int ellipsis = -1;
  for (int r = 0; r < w.core().Grid().GetRowCount() && ellipsis < 0; ++r) {
    const TCell* c = w.core().Grid().GetCell(1, r);
    if (c != nullptr && c->Kind == TCell::ctEllipse) ellipsis = r;
  }
  QVERIFY2(ellipsis >= 0, "the object's group addresses row");
  j.expect(Journey::dialog<qorforms::DlgSelGrpAddr>([](qorforms::DlgSelGrpAddr* d) { d->reject(); }));
  w.gridView()->onEllipsis(ellipsis);
  QVERIFY2(Journey::until([&] { return j.stepsDone(); }), qPrintable(j.nextStep()));
  j.expect(Journey::dialog<QPrintPreviewDialog>([](QPrintPreviewDialog* d) { d->reject(); }));
  QVERIFY(j.choose("Seitenansicht"));
  QVERIFY2(Journey::until([&] { return j.stepsDone(); }), qPrintable(j.nextStep()));
  QVERIFY(Journey::until([] { return QApplication::activeModalWidget() == nullptr; }));
}

// What the user has typed into a cell editor, not confirmed, when ETS2's command comes.
constexpr const char* kHalfTyped = "halb getippt";

// The visible editor of the window's grid, null when none is open.
template <typename Editor>
Editor* gridEditor(ConfigWindow& w) {
  for (Editor* e : w.gridView()->viewport()->findChildren<Editor*>())
    if (e->isVisible()) return e;
  return nullptr;
}

// ETS2's command for the other device, then for the edited one, each while a cell editor is open with a name
// half-typed in the frame that has the keys, and once more for the edited one while a dialog on one of its objects
// is up (it closes as its Escape does, and the command runs after it). The command's progress takes the keys. A
// command that leaves the edited device's model in place leaves the editor as the user left it, open with the
// half-typed name, which the user's Escape takes back; one that replaces or deletes the model takes the editor with
// it. Either way no model takes the half-typed name. After each the user goes on in the window (after the edited
// device's delete, once ETS2 has made it anew); ETS2's end then saves the model ETS2 holds with the user's last
// change.
void commandUnderAnOpenEdit(Journey& j, const CommandUnderAnEdit& row) {
  const std::int32_t edited = ets2sim::kDemoDeviceId;
  // The other device answers on the bus as the simulated one at the edited device's address.
  const std::int32_t other = j.standIn().server().withProject([](ets2sim::ProjectDatabase& db) {
    const std::int32_t id = db.duplicateDevice(ets2sim::kDemoDeviceId);
    db.device(id)->number = db.device(ets2sim::kDemoDeviceId)->number;
    return id;
  });
  QCOMPARE(j.command(words({"create", number(other)})).result, 1);
  Journey::settle();
  int nameRow = -1;
  const auto editorOpen = [&] {
    auto* edit = openKeyEditor<QLineEdit>(j, [](const TDrawGridSE& grid, int r) {
      const TCell* c = grid.GetCell(1, r);
      return c != nullptr && c->Kind == TCell::ctEdit;
    });
    if (edit == nullptr) return false;
    edit->setText(QString::fromLatin1(kHalfTyped));
    nameRow = j.windows().front()->gridView()->currentIndex().row();
    // The frame has the keys, and in it the editor: the command's progress is a window of its own that takes them.
    j.frame().activateWindow();
    if (!QTest::qWaitForWindowActive(&j.frame())) return false;
    edit->setFocus();
    return Journey::until([edit] { return QApplication::focusWidget() == edit; });
  };
  const auto ellipsisRow = [](ConfigWindow& w) {
    for (int r = 0; r < w.core().Grid().GetRowCount(); ++r) {
      const TCell* c = w.core().Grid().GetCell(1, r);
      if (c != nullptr && c->Kind == TCell::ctEllipse) return r;
    }
    return -1;
  };
  int round = 0;
  for (const std::int32_t device : {other, edited, edited}) {
    ++round;
    const bool underADialog = round == 3;
    if (underADialog && row.deletes) break;
    ConfigWindow& w = *j.windows().front();
    if (row.prepare) QVERIFY2(row.prepare(j, device), "the command's preparation");
    std::shared_future<CommandOutcome> answer;
    if (!underADialog) {
      QVERIFY2(editorOpen(), "the key's name editor, which has the keys");
      answer = j.sendCommand(row.words(j, device, other));
    } else {
      QVERIFY(j.select(w, Journey::commObject(w)));
      const int ellipsis = ellipsisRow(w);
      QVERIFY2(ellipsis >= 0, "the object's group addresses row");
      // A command that leaves the device's model as it is runs under the dialog, which stays: the user closes
      // it once the command is answered (or, unanswered, has had its turn).
      QTimer userCloses;
      const QDeadlineTimer patience(kPatienceMs);
      j.expect(Journey::dialog<qorforms::DlgSelGrpAddr>([&](qorforms::DlgSelGrpAddr* d) {
        answer = j.sendCommand(row.words(j, device, other));
        QObject::connect(&userCloses, &QTimer::timeout, d, [&, d] {
          if ((row.answered && !Journey::ready(answer)) && !patience.hasExpired()) return;
          userCloses.stop();
          d->reject();
        });
        userCloses.start(20);
      }));
      w.gridView()->onEllipsis(ellipsis);
      QVERIFY2(Journey::until([&] { return j.stepsDone() && QApplication::activeModalWidget() == nullptr; }),
               "the dialog on the object closes");
    }
    if (row.answered) {
      QVERIFY2(Journey::until([&] { return Journey::ready(answer); }), "the command's answer");
      const CommandOutcome::Status status = answer.get().status;
      QVERIFY(status == CommandOutcome::Status::Returned || status == CommandOutcome::Status::Exported);
    }
    Journey::settle();
    const auto nobodys = [&] {
      return Journey::node(w, [&](TDataBasis& o) { return o.GetName(false).find(kHalfTyped) != std::string::npos; }) ==
             nullptr;
    };
    QVERIFY2(nobodys(), "the half-typed name is nobody's");
    if (!underADialog && (device == other || row.keepsTheEdit)) {
      auto* edit = gridEditor<QLineEdit>(w);
      QVERIFY2(edit != nullptr && edit->text() == QString::fromLatin1(kHalfTyped),
               "the editor is open as the user left it");
      QCOMPARE(w.gridView()->currentIndex().row(), nameRow);
      // The user takes it back.
      QTest::keyClick(edit, Qt::Key_Escape);
      QVERIFY2(Journey::until([&] { return gridEditor<QLineEdit>(w) == nullptr; }), "Escape ends the editor");
      Journey::settle();
      QVERIFY2(nobodys(), "the half-typed name is nobody's after the Escape");
    } else if (!underADialog) {
      QVERIFY2(gridEditor<QLineEdit>(w) == nullptr, "no editor is left on the model that went");
    }
    if (device == edited && row.words(j, device, other).front() == "delete") {
      // The device is gone from the project: the window shows nothing of it.
      QCOMPARE(Journey::rows(w), 0);
      // ETS2 makes it anew with its id: the edit's windows show it, and the user goes on with it.
      QCOMPARE(j.command(words({"create", number(edited)})).result, 1);
      Journey::settle();
    }
    if (device == edited && row.keepsTheEdit) {
      // The user's name of the round before is still the key's.
      TTreeNode* key = Journey::node(w, [](TDataBasis& o) { return o.GetTyp() == ncQorTaste; });
      QVERIFY(key != nullptr);
      const std::string kept = qorforms::toAnsi(QStringLiteral("Taste %1").arg(round - 1));
      QVERIFY2(static_cast<TDataBasis*>(key->Data)->GetName(false).find(kept) != std::string::npos,
               "the edit's change is kept");
    }
    userGoesOn(j, QStringLiteral("Taste %1").arg(round));
    if (QTest::currentTestFailed()) return;
  }
  // ETS2's end saves the model with the user's last name.
  QVERIFY(j.choose("Zurück zur Ets"));
  const auto answer = j.editAnswer();
  QVERIFY(answer.has_value());
  QCOMPARE(int(answer->status), int(CommandOutcome::Status::Returned));
  QCOMPARE(int(answer->result), 1);
  const std::string blob = j.standIn().server().withProject([](ets2sim::ProjectDatabase& db) {
    const ets2sim::Device* d = db.device(edited);
    return d ? d->blob : std::string();
  });
  const std::string last = row.deletes ? "Taste 2" : "Taste 3";
  QVERIFY2(blob.find(last) != std::string::npos, "ETS2 holds the user's last change");
  QVERIFY2(blob.find(kHalfTyped) == std::string::npos, "ETS2 holds nothing half-typed");
}

// --- keys, caption and lists under ETS2's commands ---------------------------------------

// The underlined letter of a menu's text ("&Einstellung": E), as its key with Alt opens it.
std::optional<Qt::Key> menuKey(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    const QChar letter = text[i + 1].toUpper();
    if (letter == QLatin1Char('&')) {
      ++i;
      continue;
    }
    if (letter >= QLatin1Char('A') && letter <= QLatin1Char('Z'))
      return static_cast<Qt::Key>(Qt::Key_A + (letter.unicode() - 'A'));
    if (letter >= QLatin1Char('0') && letter <= QLatin1Char('9'))
      return static_cast<Qt::Key>(Qt::Key_0 + (letter.unicode() - '0'));
  }
  return std::nullopt;
}

// With a cell of each kind current in the grid, its editor open as the move to it opens it (a name, a list, a
// number, a "..." cell), the menu key of every main menu (Alt and the menu's underlined letter) opens that menu:
// nothing is typed into the cell, no editor takes the key, and the cell's value stays.
void menuKeysWithEachKindOfCellCurrent(Journey& j) {
  ConfigWindow& w = *j.windows().front();
  j.frame().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&j.frame()));
  std::vector<std::pair<QMenu*, Qt::Key>> menus;
  for (QAction* a : j.frame().menuBar()->actions()) {
    if (a->menu() == nullptr || !a->isVisible()) continue;
    const std::optional<Qt::Key> key = menuKey(a->text());
    QVERIFY2(key.has_value(), qPrintable("the menu key of " + a->text()));
    menus.emplace_back(a->menu(), *key);
  }
  QVERIFY2(menus.size() >= 5, "the main menus");
  struct Kind {
    const char* what;
    std::vector<int> kinds;
    bool editorOpened;  // the user has opened the cell's editor (a text cell has none of its own)
  };
  const Kind kinds[] = {{"a text cell", {TCell::ctEdit}, false},
                        {"a text cell with its editor open", {TCell::ctEdit}, true},
                        {"a list cell", {TCell::ctComboBox, TCell::ctComboBoxImage}, false},
                        {"a number cell", {TCell::ctSpinEdit}, true},
                        {"a \"...\" cell", {TCell::ctEllipse}, false}};
  // The demo's keys have no number among their settings: the first key takes the first function that has one.
  TTreeNode* key = Journey::node(w, [](TDataBasis& o) { return o.GetTyp() == ncQorTaste; });
  QVERIFY(key != nullptr && j.select(w, key));
  const auto cellOf = [&](const std::function<bool(const TCell&)>& test) {
    for (int r = 0; r < w.core().Grid().GetRowCount(); ++r) {
      const TCell* c = w.core().Grid().GetCell(1, r);
      if (c != nullptr && test(*c)) return r;
    }
    return -1;
  };
  const auto functionRow = [&] {
    for (int r = 0; r < w.core().Grid().GetRowCount(); ++r) {
      const TCell* c = w.core().Grid().GetCell(0, r);
      if (c != nullptr && c->Kind != TCell::ctGroupTitle && c->Tag == kTastenfunktionTag) return r;
    }
    return -1;
  };
  const int functions =
      functionRow() >= 0 ? static_cast<int>(w.core().Grid().GetCell(1, functionRow())->Items.size()) : 0;
  for (int f = 0; f < functions && cellOf([](const TCell& c) { return c.Kind == TCell::ctSpinEdit; }) < 0; ++f) {
    w.core().GridChoose(functionRow(), f);
    Journey::settle();
  }
  // The objects whose grids have those cells: a key (name, function), a communication object ("..."), the
  // controller and the rest of the tree for a number.
  std::vector<TTreeNode*> nodes;
  for (const auto& test :
       std::vector<std::function<bool(TDataBasis&)>>{[](TDataBasis& o) { return o.GetTyp() == ncQorTaste; },
                                                     [](TDataBasis& o) { return o.GetTyp() == recordtype::kEtsObjekt; },
                                                     [](TDataBasis& o) { return o.GetTyp() == ncQorRegler; }}) {
    if (TTreeNode* n = Journey::node(w, test)) nodes.push_back(n);
  }
  for (TTreeNode* n : w.core().Tree().Items.InOrder()) nodes.push_back(n);
  for (const Kind& kind : kinds) {
    const auto rowOf = [&] {
      for (int r = 0; r < w.core().Grid().GetRowCount(); ++r) {
        const TCell* c = w.core().Grid().GetCell(1, r);
        if (c != nullptr && std::find(kind.kinds.begin(), kind.kinds.end(), c->Kind) != kind.kinds.end() &&
            !w.gridView()->isRowHidden(r) && (w.gridModel()->flags(w.gridModel()->index(r, 1)) & Qt::ItemIsEditable))
          return r;
      }
      return -1;
    };
    int row = -1;
    for (TTreeNode* n : nodes) {
      if (!j.select(w, n)) continue;
      if ((row = rowOf()) >= 0) break;
    }
    QVERIFY2(row >= 0, qPrintable(QStringLiteral("the tree has an object with %1").arg(kind.what)));
    const QModelIndex cell = w.gridModel()->index(row, 1);
    w.gridView()->setFocus();
    w.gridView()->setCurrentIndex(cell);
    if (kind.editorOpened) {
      w.gridView()->edit(cell);
      QVERIFY2(Journey::until([&] {
                 QWidget* editor = w.gridView()->indexWidget(cell);
                 return editor != nullptr &&
                        (editor->isAncestorOf(QApplication::focusWidget()) || editor == QApplication::focusWidget());
               }),
               qPrintable(QStringLiteral("%1: the editor has the keys").arg(kind.what)));
    }
    QVERIFY2(Journey::until([&] {
               QWidget* focus = QApplication::focusWidget();
               int col = -1, at = -1;
               return focus != nullptr && (focus == w.gridView() || w.gridView()->isAncestorOf(focus)) &&
                      w.core().Grid().GetActiveCell(col, at) && at == row;
             }),
             qPrintable(QStringLiteral("%1 is current, its editor open").arg(kind.what)));
    const TCell before = *w.core().Grid().GetCell(1, row);
    for (const auto& entry : menus) {
      QMenu* const menu = entry.first;
      const Qt::Key key = entry.second;
      const QString what =
          QStringLiteral("%1, Alt+%2 (%3)").arg(kind.what, QKeySequence(key).toString(), shown(menu->title()));
      QWidget* focus = QApplication::focusWidget();
      QVERIFY2(focus != nullptr, qPrintable(what));
      const QPointer<QLineEdit> line = qobject_cast<QLineEdit*>(focus);
      const QString text = line != nullptr ? line->text() : QString();
      // Through the window system, as the desktop hands the keys on.
      QTest::keyClick(j.frame().windowHandle(), key, Qt::AltModifier);
      QVERIFY2(Journey::until([&] { return QApplication::activePopupWidget() == menu; }),
               qPrintable(what + ": the menu opens"));
      // An editor the menu leaves open holds what it held.
      if (line != nullptr) QCOMPARE(line->text(), text);
      menu->close();
      QVERIFY2(Journey::until([] { return QApplication::activePopupWidget() == nullptr; }),
               qPrintable(what + ": the menu closes"));
      Journey::settle();
      const TCell* after = w.core().Grid().GetCell(1, row);
      QVERIFY2(after != nullptr, qPrintable(what));
      QVERIFY2(after->Text == before.Text && after->ItemIndex == before.ItemIndex && after->Value == before.Value,
               qPrintable(what + ": the cell's value stays"));
      // The keys are back in the cell, as the menu's close leaves them.
      j.frame().activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&j.frame()));
      w.gridView()->setFocus();
      if (QWidget* editor = w.gridView()->indexWidget(cell)) editor->setFocus();
      QVERIFY2(Journey::until([&] {
                 QWidget* f = QApplication::focusWidget();
                 return f != nullptr && (f == w.gridView() || w.gridView()->isAncestorOf(f));
               }),
               qPrintable(what + ": the keys back in the cell"));
    }
    int col = -1, at = -1;
    QVERIFY(w.core().Grid().GetActiveCell(col, at));
    QCOMPARE(at, row);
  }
}

// The main menus with the key that opens each (Alt and the menu's underlined letter).
std::vector<std::pair<QMenu*, Qt::Key>> mainMenuKeys(Journey& j) {
  std::vector<std::pair<QMenu*, Qt::Key>> menus;
  for (QAction* a : j.frame().menuBar()->actions()) {
    if (a->menu() == nullptr || !a->isVisible()) continue;
    if (const std::optional<Qt::Key> key = menuKey(a->text())) menus.emplace_back(a->menu(), *key);
  }
  return menus;
}

// The letters and digits that no menu and no action has with Alt.
std::vector<Qt::Key> nobodysKeys(Journey& j, const std::vector<std::pair<QMenu*, Qt::Key>>& menus) {
  std::vector<Qt::Key> nobodys;
  const QList<QAction*> actions = j.frame().findChildren<QAction*>();
  for (int k = Qt::Key_0; k <= Qt::Key_Z; ++k) {
    if (k > Qt::Key_9 && k < Qt::Key_A) continue;
    const auto key = static_cast<Qt::Key>(k);
    const QKeySequence withAlt(QKeyCombination(Qt::AltModifier, key));
    const bool menu = std::any_of(menus.begin(), menus.end(), [&](const auto& m) { return m.second == key; });
    const bool action =
        std::any_of(actions.begin(), actions.end(), [&](QAction* a) { return a->shortcuts().contains(withAlt); });
    if (!menu && !action) nobodys.push_back(key);
  }
  return nobodys;
}

// A key through the window system, as the desktop hands it to the program's active window.
void press(Journey& j, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QWindow* window = QApplication::activePopupWidget() != nullptr ? QApplication::activePopupWidget()->windowHandle()
                                                                 : j.frame().windowHandle();
  if (text.isEmpty()) {
    QTest::keyClick(window, key, modifiers);
  } else {
    QTest::sendKeyEvent(QTest::Press, window, key, text, modifiers);
    QTest::sendKeyEvent(QTest::Release, window, key, text, modifiers);
  }
}

// A value half typed into a text cell's editor (a key's name) and into a number cell's: each main menu's key opens
// its menu over the cell, the editor keeps its text and nothing takes it; Escape closes the menu and the keys are
// back in the editor, where the user goes on typing. A character with Alt that no menu has types nothing, AltGr
// types its character, and Escape in the editor takes the half-typed value back. "Zurück zur Ets" chosen from its
// menu with the keys ends the edit, which takes the value typed, as every end of the edit does.
void menuKeysOverAHalfTypedValue(Journey& j) {
  ConfigWindow& w = *j.windows().front();
  j.frame().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&j.frame()));
  const std::vector<std::pair<QMenu*, Qt::Key>> menus = mainMenuKeys(j);
  QVERIFY2(menus.size() >= 5, "the main menus");
  const std::vector<Qt::Key> nobodys = nobodysKeys(j, menus);
  QVERIFY2(std::count_if(nobodys.begin(), nobodys.end(), [](Qt::Key k) { return k >= Qt::Key_A; }) >= 3 &&
               std::count_if(nobodys.begin(), nobodys.end(), [](Qt::Key k) { return k <= Qt::Key_9; }) >= 2,
           "letters and digits of nobody's");
  // The editor has the keys: the frame's window and in it the editor.
  const auto keysIn = [&](QWidget* editor) {
    return Journey::until([&] { return editor != nullptr && QApplication::focusWidget() == editor; });
  };
  // What the user sees in the editor (a number cell's inside its line).
  const auto shownIn = [](QWidget* editor) {
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) return spin->findChild<QLineEdit*>()->text();
    auto* line = qobject_cast<QLineEdit*>(editor);
    return line != nullptr ? line->text() : QString();
  };
  // Each menu's key with the editor holding a half-typed value: the menu opens and closes with Escape, the editor
  // keeps its text and the keys, and the cell its value.
  const auto menusOver = [&](QWidget* editor, int row, const QString& what) {
    const QPointer<QWidget> alive(editor);
    const TCell before = *w.core().Grid().GetCell(1, row);
    const QString typed = shownIn(editor);
    for (const auto& entry : menus) {
      QMenu* menu = entry.first;
      const Qt::Key key = entry.second;
      const QString step =
          QStringLiteral("%1, Alt+%2 (%3)").arg(what, QKeySequence(key).toString(), shown(menu->title()));
      QVERIFY2(keysIn(editor), qPrintable(step + ": the editor has the keys"));
      press(j, key, Qt::AltModifier);
      QVERIFY2(Journey::until([&] { return QApplication::activePopupWidget() == menu; }),
               qPrintable(step + ": the menu opens"));
      Journey::settle();
      QVERIFY2(alive != nullptr && alive->isVisible(), qPrintable(step + ": the editor stays open under the menu"));
      QCOMPARE(shownIn(editor), typed);
      press(j, Qt::Key_Escape);
      QVERIFY2(Journey::until([] { return QApplication::activePopupWidget() == nullptr; }),
               qPrintable(step + ": Escape closes the menu"));
      QVERIFY2(keysIn(editor), qPrintable(step + ": the keys are back in the editor"));
      Journey::settle();
      QVERIFY2(alive != nullptr && alive->isVisible(), qPrintable(step + ": the editor stays open"));
      QCOMPARE(shownIn(editor), typed);
      const TCell* after = w.core().Grid().GetCell(1, row);
      QVERIFY2(after != nullptr && after->Text == before.Text && after->Value == before.Value &&
                   after->FloatValue == before.FloatValue,
               qPrintable(step + ": nothing is taken"));
    }
    // Alt with a key of nobody's types nothing.
    for (const Qt::Key key : nobodys) {
      press(j, key, Qt::AltModifier);
      const QString step = QStringLiteral("%1, Alt+%2").arg(what, QKeySequence(key).toString());
      QVERIFY2(QApplication::activePopupWidget() == nullptr, qPrintable(step + ": no menu opens"));
      QVERIFY2(shownIn(editor) == typed, qPrintable(step + ": nothing is typed"));
    }
    Journey::settle();
    QVERIFY2(keysIn(editor), qPrintable(what + ": the keys stay in the editor"));
  };

  // A key's name: "Taste 1" typed down to "Tas".
  auto* edit = openKeyEditor<QLineEdit>(j, [](const TDrawGridSE& grid, int row) {
    const TCell* c = grid.GetCell(1, row);
    return c != nullptr && c->Kind == TCell::ctEdit;
  });
  QVERIFY2(edit != nullptr, "the key's name editor");
  auto* key = static_cast<TDataBasis*>(w.core().Tree().Selected->Data);
  const std::string name = key->GetName(false);
  const int nameRow = w.gridView()->currentIndex().row();
  const AnsiString nameShown = w.core().Grid().GetCell(1, nameRow)->Text;
  QVERIFY2(keysIn(edit), "the name's editor has the keys");
  press(j, Qt::Key_End);
  for (int n = 0; n < 64 && edit->text().size() > 3; ++n) press(j, Qt::Key_Backspace);
  QCOMPARE(edit->text(), QStringLiteral("Tas"));
  menusOver(edit, nameRow, QStringLiteral("the half-typed name"));
  if (QTest::currentTestFailed()) return;
  // The user goes on typing; AltGr (Ctrl and Alt, or the keyboard's third level) types its character.
  press(j, Qt::Key_T);
  press(j, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("@"));
  press(j, Qt::Key_At, Qt::GroupSwitchModifier, QStringLiteral("@"));
  QCOMPARE(edit->text(), QStringLiteral("Tast@@"));
  // Escape takes it back.
  press(j, Qt::Key_Escape);
  QVERIFY2(Journey::until([&] { return gridEditor<QLineEdit>(w) == nullptr; }), "Escape ends the editor");
  Journey::settle();
  QVERIFY(key->GetName(false) == name);
  QVERIFY(w.core().Grid().GetCell(1, nameRow)->Text == nameShown);

  // A number: the first function of the key that has one, its value typed over.
  const auto functionRow = [&] {
    for (int r = 0; r < w.core().Grid().GetRowCount(); ++r) {
      const TCell* c = w.core().Grid().GetCell(0, r);
      if (c != nullptr && c->Kind != TCell::ctGroupTitle && c->Tag == kTastenfunktionTag) return r;
    }
    return -1;
  };
  const auto spinRow = [&] {
    for (int r = 0; r < w.core().Grid().GetRowCount(); ++r) {
      const TCell* c = w.core().Grid().GetCell(1, r);
      if (c != nullptr && c->Kind == TCell::ctSpinEdit && !w.gridView()->isRowHidden(r)) return r;
    }
    return -1;
  };
  QVERIFY(functionRow() >= 0);
  const int functions = static_cast<int>(w.core().Grid().GetCell(1, functionRow())->Items.size());
  for (int f = 0; f < functions && spinRow() < 0; ++f) {
    w.core().GridChoose(functionRow(), f);
    Journey::settle();
  }
  const int numberRow = spinRow();
  QVERIFY2(numberRow >= 0, "a function with a number");
  const TCell number = *w.core().Grid().GetCell(1, numberRow);
  const QModelIndex numberCell = w.gridModel()->index(numberRow, 1);
  w.gridView()->setFocus();
  w.gridView()->setCurrentIndex(numberCell);
  w.gridView()->edit(numberCell);
  QVERIFY2(Journey::until([&] { return gridEditor<QDoubleSpinBox>(w) != nullptr; }), "the number's editor");
  auto* spin = gridEditor<QDoubleSpinBox>(w);
  QVERIFY2(keysIn(spin), "the number's editor has the keys");
  // Another value of its range, typed over the one it shows.
  const int other = number.Value != number.MinValue ? number.MinValue : number.MinValue + 1;
  QVERIFY(other <= number.MaxValue);
  spin->findChild<QLineEdit*>()->selectAll();
  QTest::keyClicks(spin, QString::number(other));
  QCOMPARE(shownIn(spin), QString::number(other));
  menusOver(spin, numberRow, QStringLiteral("the number typed over"));
  if (QTest::currentTestFailed()) return;
  press(j, Qt::Key_Escape);
  QVERIFY2(Journey::until([&] { return gridEditor<QDoubleSpinBox>(w) == nullptr; }), "Escape ends the editor");
  Journey::settle();
  QCOMPARE(w.core().Grid().GetCell(1, numberRow)->Value, number.Value);

  // A list: a letter with Alt picks none of its entries, not even one that begins with it.
  const int listRow = functionRow();
  const int function = w.core().Grid().GetCell(1, listRow)->ItemIndex;
  std::vector<Qt::Key> initials;
  for (const auto& item : w.core().Grid().GetCell(1, listRow)->Items) {
    const QString text = qorforms::toQString(item.Text);
    for (const Qt::Key key : nobodys)
      if (!text.isEmpty() && QKeySequence(key).toString() == text.left(1).toUpper()) initials.push_back(key);
  }
  QVERIFY2(!initials.empty(), "an entry of the list that begins with a letter of nobody's");
  w.gridView()->setFocus();
  w.gridView()->setCurrentIndex(w.gridModel()->index(listRow, 1));
  QVERIFY2(Journey::until([&] { return gridEditor<QComboBox>(w) != nullptr; }), "the list's editor");
  QVERIFY2(keysIn(gridEditor<QComboBox>(w)), "the list has the keys");
  for (const Qt::Key key : initials) {
    press(j, key, Qt::AltModifier);
    Journey::settle();
    QVERIFY2(gridEditor<QComboBox>(w) != nullptr && gridEditor<QComboBox>(w)->currentIndex() == function &&
                 w.core().Grid().GetCell(1, listRow)->ItemIndex == function,
             qPrintable("the list, Alt+" + QKeySequence(key).toString() + ": no entry is picked"));
  }

  // "Zurück zur Ets" from its menu, the keys alone, over a name half typed: the end of the edit takes it.
  QAction* back = j.action(QStringLiteral("Zurück zur Ets"));
  QVERIFY(back != nullptr);
  QMenu* backMenu = nullptr;
  for (const auto& [menu, menuKeyOf] : menus)
    if (menu->actions().contains(back)) backMenu = menu;
  QVERIFY2(backMenu != nullptr, "the menu of \"Zurück zur Ets\"");
  const std::optional<Qt::Key> backKey = menuKey(back->text());
  QVERIFY(backKey.has_value());
  edit = openKeyEditor<QLineEdit>(j, [](const TDrawGridSE& grid, int row) {
    const TCell* c = grid.GetCell(1, row);
    return c != nullptr && c->Kind == TCell::ctEdit;
  });
  QVERIFY2(edit != nullptr && keysIn(edit), "the key's name editor again");
  press(j, Qt::Key_End);
  for (int n = 0; n < 64 && edit->text().size() > 3; ++n) press(j, Qt::Key_Backspace);
  QTest::keyClicks(edit, QStringLiteral("chenlampe"));
  QCOMPARE(edit->text(), QStringLiteral("Taschenlampe"));
  for (const auto& [menu, menuKeyOf] : menus)
    if (menu == backMenu) press(j, menuKeyOf, Qt::AltModifier);
  QVERIFY2(Journey::until([&] { return QApplication::activePopupWidget() == backMenu; }), "the menu opens");
  press(j, *backKey);
  const auto answer = j.editAnswer();
  QVERIFY2(answer.has_value() && answer->status == CommandOutcome::Status::Returned && answer->result == 1,
           "the edit ends, answered 1");
  const std::string blob = j.standIn().server().withProject([](ets2sim::ProjectDatabase& db) {
    const ets2sim::Device* d = db.device(ets2sim::kDemoDeviceId);
    return d ? d->blob : std::string();
  });
  QVERIFY2(blob.find("Taschenlampe") != std::string::npos, "ETS2 holds the name the end of the edit took");
}

// A key's function list, its editor open and the list dropped down as the user does it (F2, Alt+Down), another entry
// than the cell's highlighted; null when it does not open.
QComboBox* openFunctionList(Journey& j) {
  ConfigWindow& w = *j.windows().front();
  auto* combo = gridEditor<QComboBox>(w);
  if (combo == nullptr) {
    combo = openKeyEditor<QComboBox>(j, [](const TDrawGridSE& grid, int r) {
      const TCell* c = grid.GetCell(0, r);
      return c != nullptr && c->Kind != TCell::ctGroupTitle && c->Tag == kTastenfunktionTag;
    });
  }
  if (combo == nullptr || combo->count() < 2 || !Journey::until([&] { return QApplication::focusWidget() == combo; }))
    return nullptr;
  press(j, Qt::Key_F2);
  press(j, Qt::Key_Down, Qt::AltModifier);
  if (!Journey::until([&] { return QApplication::activePopupWidget() == combo->view()->window(); })) return nullptr;
  press(j, combo->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
  if (combo->view()->currentIndex().row() == combo->currentIndex()) return nullptr;
  return combo;
}

// A key's function list dropped down, another entry highlighted: each main menu's key closes the list, taking none
// of its entries, and opens its menu, as it does with the list closed; Escape closes the menu with the keys back in
// the cell's editor, which stays open. A key with Alt that no menu has closes the list and opens nothing; the
// list's own Alt+Up still takes the highlighted entry.
void menuKeysOverAnOpenList(Journey& j) {
  ConfigWindow& w = *j.windows().front();
  j.frame().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&j.frame()));
  const std::vector<std::pair<QMenu*, Qt::Key>> menus = mainMenuKeys(j);
  QVERIFY2(menus.size() >= 5, "the main menus");
  QComboBox* combo = openFunctionList(j);
  QVERIFY2(combo != nullptr, "the function's list, open");
  const QPointer<QComboBox> alive(combo);
  const int row = w.gridView()->currentIndex().row();
  const int function = w.core().Grid().GetCell(1, row)->ItemIndex;
  QCOMPARE(combo->currentIndex(), function);
  const auto nothingTaken = [&](const QString& step) {
    QVERIFY2(alive != nullptr && alive->isVisible(), qPrintable(step + ": the editor stays open"));
    QVERIFY2(combo->currentIndex() == function && w.core().Grid().GetCell(1, row)->ItemIndex == function,
             qPrintable(step + ": no entry is taken"));
  };
  for (const auto& entry : menus) {
    QMenu* const menu = entry.first;
    const Qt::Key key = entry.second;
    const QString step = QStringLiteral("Alt+%1 (%2)").arg(QKeySequence(key).toString(), shown(menu->title()));
    if (combo->view()->window()->isHidden()) QVERIFY2(openFunctionList(j) == combo, qPrintable(step));
    press(j, key, Qt::AltModifier);
    QVERIFY2(Journey::until([&] { return QApplication::activePopupWidget() == menu; }),
             qPrintable(step + ": the menu opens"));
    QVERIFY2(combo->view()->window()->isHidden(), qPrintable(step + ": the list is closed"));
    Journey::settle();
    nothingTaken(step);
    press(j, Qt::Key_Escape);
    QVERIFY2(Journey::until([] { return QApplication::activePopupWidget() == nullptr; }),
             qPrintable(step + ": Escape closes the menu"));
    QVERIFY2(Journey::until([&] { return QApplication::focusWidget() == combo; }),
             qPrintable(step + ": the keys are back in the list's cell"));
    Journey::settle();
    nothingTaken(step);
  }
  // A letter with Alt that no menu and no action has.
  const std::vector<Qt::Key> nobodys = nobodysKeys(j, menus);
  const auto letter =
      std::find_if(nobodys.begin(), nobodys.end(), [](Qt::Key k) { return k >= Qt::Key_A && k <= Qt::Key_Z; });
  QVERIFY2(letter != nobodys.end(), "a letter of nobody's");
  QVERIFY(openFunctionList(j) == combo);
  press(j, *letter, Qt::AltModifier);
  QVERIFY2(Journey::until([&] { return combo->view()->window()->isHidden(); }), "a key of nobody's: the list closes");
  Journey::settle();
  QVERIFY2(QApplication::activePopupWidget() == nullptr, "a key of nobody's: no menu opens");
  QVERIFY2(QApplication::focusWidget() == combo, "a key of nobody's: the keys stay in the list's cell");
  nothingTaken(QStringLiteral("a key of nobody's"));
  // Alt+Up, the list's own, takes the highlighted entry.
  QVERIFY(openFunctionList(j) == combo);
  const int highlighted = combo->view()->currentIndex().row();
  press(j, Qt::Key_Up, Qt::AltModifier);
  QVERIFY2(Journey::until([&] { return w.core().Grid().GetCell(1, row)->ItemIndex == highlighted; }),
           "Alt+Up takes the highlighted entry");
}

// F10 and Shift+F10 over each kind of cell editor, as the user leaves it: a name half typed, a number typed over, a
// list closed and a list open with another entry highlighted. F10 gives the keys to the menu bar, its first menu
// highlighted and none open, as Alt alone does, and F10 again or Escape gives them back; F10 and Enter open the first
// menu, which one Escape closes with the keys back in the editor. Shift+F10 opens the editor's context menu (a list has
// none), which Escape closes with the keys back. An open list closes first, taking none of its entries; every editor
// keeps its text and stays open, and the cell its value. Shift+F10 in the tree opens the node's popup menu at the node.
void menuBarAndContextMenuKeysOverAnOpenEditor(Journey& j) {
  ConfigWindow& w = *j.windows().front();
  j.frame().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&j.frame()));
  QMenuBar* bar = j.frame().menuBar();
  QAction* firstMenu = nullptr;
  for (QAction* a : bar->actions())
    if (firstMenu == nullptr && a->menu() != nullptr && a->isVisible()) firstMenu = a;
  QVERIFY2(firstMenu != nullptr, "the first main menu");
  // The first menu's title as the menu bar draws it: in the highlight's colour or not.
  const auto drawnHighlighted = [&] {
    const QImage title = bar->grab(bar->actionGeometry(firstMenu)).toImage();
    const QRgb highlight = bar->palette().color(QPalette::Highlight).rgb();
    for (int y = 0; y < title.height(); ++y)
      for (int x = 0; x < title.width(); ++x)
        if (title.pixel(x, y) == highlight) return true;
    return false;
  };
  const QList<QAction*> barActions = bar->actions();
  const auto mainMenu = [&](QWidget* popup) {
    return std::any_of(barActions.begin(), barActions.end(),
                       [&](QAction* a) { return a->menu() != nullptr && a->menu() == popup; });
  };
  // A number among the key's settings: the first function that has one.
  const auto cellRow = [&](const std::function<bool(const TCell&, const TCell&)>& test) {
    for (int r = 0; r < w.core().Grid().GetRowCount(); ++r) {
      const TCell* title = w.core().Grid().GetCell(0, r);
      const TCell* value = w.core().Grid().GetCell(1, r);
      if (title != nullptr && value != nullptr && !w.gridView()->isRowHidden(r) && test(*title, *value)) return r;
    }
    return -1;
  };
  const auto isFunction = [](const TCell& title, const TCell&) {
    return title.Kind != TCell::ctGroupTitle && title.Tag == kTastenfunktionTag;
  };
  const auto isNumber = [](const TCell&, const TCell& value) { return value.Kind == TCell::ctSpinEdit; };
  TTreeNode* key = Journey::node(w, [](TDataBasis& o) { return o.GetTyp() == ncQorTaste; });
  QVERIFY(key != nullptr && j.select(w, key));
  QVERIFY(cellRow(isFunction) >= 0);
  const int functions = static_cast<int>(w.core().Grid().GetCell(1, cellRow(isFunction))->Items.size());
  for (int f = 0; f < functions && cellRow(isNumber) < 0; ++f) {
    w.core().GridChoose(cellRow(isFunction), f);
    Journey::settle();
  }
  QVERIFY2(cellRow(isNumber) >= 0, "a function with a number");

  // What the user sees in the editor.
  const auto shownIn = [](QWidget* editor) {
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) return spin->findChild<QLineEdit*>()->text();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) return combo->currentText();
    auto* line = qobject_cast<QLineEdit*>(editor);
    return line != nullptr ? line->text() : QString();
  };
  // Opens the editor as the user leaves it before the key; null when it does not open.
  const auto openEditorAt = [&](int row) -> QWidget* {
    const QModelIndex cell = w.gridModel()->index(row, 1);
    w.gridView()->setFocus();
    w.gridView()->setCurrentIndex(cell);
    w.gridView()->edit(cell);
    QWidget* editor = nullptr;
    Journey::until([&] {
      editor = w.gridView()->indexWidget(cell);
      return editor != nullptr && editor->isVisible() && QApplication::focusWidget() == editor;
    });
    return editor != nullptr && QApplication::focusWidget() == editor ? editor : nullptr;
  };
  struct Editor {
    QString what;
    std::function<QWidget*()> open;
    bool listOpen;
  };
  const std::vector<Editor> editors = {
      {QStringLiteral("a name half typed"),
       [&]() -> QWidget* {
         auto* edit = qobject_cast<QLineEdit*>(
             openEditorAt(cellRow([](const TCell&, const TCell& value) { return value.Kind == TCell::ctEdit; })));
         if (edit == nullptr) return nullptr;
         press(j, Qt::Key_End);
         for (int n = 0; n < 64 && edit->text().size() > 3; ++n) press(j, Qt::Key_Backspace);
         return edit->text().size() == 3 ? edit : nullptr;
       },
       false},
      {QStringLiteral("a number typed over"),
       [&]() -> QWidget* {
         const int row = cellRow(isNumber);
         auto* spin = qobject_cast<QDoubleSpinBox*>(openEditorAt(row));
         if (spin == nullptr) return nullptr;
         const TCell& number = *w.core().Grid().GetCell(1, row);
         const int other = number.Value != number.MinValue ? number.MinValue : number.MinValue + 1;
         spin->findChild<QLineEdit*>()->selectAll();
         QTest::keyClicks(spin, QString::number(other));
         return spin;
       },
       false},
      {QStringLiteral("a list"), [&] { return openEditorAt(cellRow(isFunction)); }, false},
      {QStringLiteral("a list dropped down"), [&]() -> QWidget* { return openFunctionList(j); }, true}};

  for (const Editor& editor : editors) {
    // F10, then F10 again or Escape; F10 and Enter, then Escape; Shift+F10, then Escape; Alt alone, as F10, then
    // Escape (the open list's Alt may still become its Alt+Up or Alt+Down).
    enum class Way { F10Twice, F10Escape, F10EnterEscape, ShiftF10Escape, AltAloneEscape };
    for (const Way way :
         {Way::F10Twice, Way::F10Escape, Way::F10EnterEscape, Way::ShiftF10Escape, Way::AltAloneEscape}) {
      if (way == Way::AltAloneEscape && editor.listOpen) continue;
      const QString step = editor.what + QStringLiteral(", ") +
                           (way == Way::F10Twice         ? QStringLiteral("F10, F10")
                            : way == Way::F10Escape      ? QStringLiteral("F10, Escape")
                            : way == Way::F10EnterEscape ? QStringLiteral("F10, Enter, Escape")
                            : way == Way::ShiftF10Escape ? QStringLiteral("Shift+F10, Escape")
                                                         : QStringLiteral("Alt alone, Escape"));
      QWidget* opened = editor.open();
      QVERIFY2(opened != nullptr, qPrintable(step + ": the editor"));
      const QPointer<QWidget> alive(opened);
      const int row = w.gridView()->currentIndex().row();
      const TCell before = *w.core().Grid().GetCell(1, row);
      const QString typed = shownIn(opened);
      auto* combo = qobject_cast<QComboBox*>(opened);
      const auto asLeft = [&](const QString& when) {
        QVERIFY2(alive != nullptr && alive->isVisible(), qPrintable(step + when + ": the editor stays open"));
        QVERIFY2(shownIn(opened) == typed, qPrintable(step + when + ": the editor keeps its text"));
        if (combo != nullptr)
          QVERIFY2(combo->view()->window()->isHidden(), qPrintable(step + when + ": the list is closed"));
        const TCell* after = w.core().Grid().GetCell(1, row);
        QVERIFY2(after != nullptr && after->Text == before.Text && after->Value == before.Value &&
                     after->ItemIndex == before.ItemIndex && after->FloatValue == before.FloatValue,
                 qPrintable(step + when + ": the cell keeps its value"));
      };
      const auto keysBack = [&] {
        QVERIFY2(Journey::until([&] { return QApplication::activePopupWidget() == nullptr; }),
                 qPrintable(step + ": no menu stays open"));
        QVERIFY2(Journey::until([&] { return QApplication::focusWidget() == opened; }),
                 qPrintable(step + ": the keys are back in the editor"));
        QVERIFY2(bar->activeAction() == nullptr && !drawnHighlighted(), qPrintable(step + ": no menu is highlighted"));
        Journey::settle();
        asLeft(QString());
      };
      if (way == Way::ShiftF10Escape) {
        // The context menu a spin box opens holds the keys in a loop of its own: it is seen and closed from there,
        // with Escape once it has the keys.
        auto seen = std::make_shared<std::optional<bool>>();
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&, seen] {
          QWidget* popup = QApplication::activePopupWidget();
          if (popup == nullptr) return;
          if (!seen->has_value())
            *seen = qobject_cast<QMenu*>(popup) != nullptr && !mainMenu(popup) && popup != combo && alive != nullptr &&
                    alive->isVisible() && shownIn(opened) == typed;
          if (QGuiApplication::focusWindow() == popup->windowHandle()) press(j, Qt::Key_Escape);
        });
        watch.start();
        press(j, Qt::Key_F10, Qt::ShiftModifier);
        if (combo != nullptr) {
          // A list has no context menu: the key closes an open one and opens nothing.
          QVERIFY2(Journey::until([&] { return combo->view()->window()->isHidden(); }),
                   qPrintable(step + ": the list closes"));
          Journey::settle();
          QVERIFY2(!seen->has_value(), qPrintable(step + ": no menu opens"));
        } else {
          QVERIFY2(Journey::until([&] { return seen->has_value(); }), qPrintable(step + ": a context menu opens"));
          QVERIFY2(**seen, qPrintable(step + ": the editor's context menu, over the editor as the user left it"));
        }
        watch.stop();
        keysBack();
      } else {
        press(j, way == Way::AltAloneEscape ? Qt::Key_Alt : Qt::Key_F10);
        QVERIFY2(Journey::until([&] { return QApplication::focusWidget() == bar; }),
                 qPrintable(step + ": the menu bar has the keys"));
        QVERIFY2(bar->activeAction() == firstMenu && drawnHighlighted() && QApplication::activePopupWidget() == nullptr,
                 qPrintable(step + ": the first menu is highlighted, none open"));
        asLeft(QStringLiteral(", the menu bar with the keys"));
        if (way == Way::F10Escape) {
          // F10 held down: its repeats leave the keys where its press gave them.
          for (int n = 0; n < 3; ++n)
            QTest::simulateEvent(j.frame().windowHandle(), true, Qt::Key_F10, Qt::NoModifier, QString(), true);
          QTest::simulateEvent(j.frame().windowHandle(), false, Qt::Key_F10, Qt::NoModifier, QString(), false);
          Journey::settle();
          QVERIFY2(QApplication::focusWidget() == bar && bar->activeAction() == firstMenu,
                   qPrintable(step + ": F10 held down, the menu bar keeps the keys"));
        }
        if (way == Way::F10Twice) press(j, Qt::Key_F10);
        if (way == Way::F10EnterEscape) {
          press(j, Qt::Key_Return);
          QVERIFY2(Journey::until([&] { return QApplication::activePopupWidget() == firstMenu->menu(); }),
                   qPrintable(step + ": Enter opens the first menu"));
          Journey::settle();
          asLeft(QStringLiteral(", the first menu open"));
        }
        if (way != Way::F10Twice) press(j, Qt::Key_Escape);
        keysBack();
      }
      if (QTest::currentTestFailed()) return;
      // The user takes the edit back.
      press(j, Qt::Key_Escape);
      Journey::settle();
    }
  }

  // The tree: Shift+F10 opens the current node's popup menu at the node.
  key = Journey::node(w, [](TDataBasis& o) { return o.GetTyp() == ncQorTaste; });
  QVERIFY(key != nullptr && j.select(w, key));
  w.treeView()->setFocus();
  QVERIFY(Journey::until([&] { return QApplication::focusWidget() == w.treeView(); }));
  const QRect node = w.treeView()->visualRect(w.treeView()->currentIndex());
  press(j, Qt::Key_F10, Qt::ShiftModifier);
  QMenu* popup = nullptr;
  QVERIFY2(Journey::until([&] { return (popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }),
           "the tree: the popup menu opens");
  QVERIFY2(popup->findChild<QAction*>(QStringLiteral("ACopy")) != nullptr, "the tree: the node's popup menu");
  const QRect at(w.treeView()->viewport()->mapToGlobal(node.topLeft()), node.size());
  QVERIFY2(at.contains(popup->pos()), "the tree: the menu opens at the node");
  Journey::settle();
  press(j, Qt::Key_Escape);
  QVERIFY2(Journey::until([] { return QApplication::activePopupWidget() == nullptr; }), "the tree: Escape closes it");
  QVERIFY2(Journey::until([&] { return QApplication::focusWidget() == w.treeView(); }),
           "the tree: the keys are back in the tree");
}

// With the configuration window maximised, the main window's caption names the device and the window; every
// command of ETS2, for the edited device or another, leaves it as the open showed it.
void theCaptionStaysThroughEveryCommand(Journey& j) {
  ConfigWindow& w = *j.windows().front();
  auto* frame = qobject_cast<QMdiSubWindow*>(w.parentWidget());
  QVERIFY(frame != nullptr);
  frame->showMaximized();
  const QString expected = qorforms::toQString(j.main().Caption) + " - [" + w.windowTitle() + "]";
  QVERIFY2(Journey::until([&] { return j.frame().windowTitle() == expected; }),
           qPrintable("the caption with the window's: " + j.frame().windowTitle()));
  // The next edit opens the window maximised, as the user left it.
  QVERIFY(j.choose("Zurück zur Ets"));
  QVERIFY(j.editAnswer().has_value());
  QVERIFY(j.editAgain());
  QVERIFY(!j.windows().empty());
  QVERIFY2(Journey::until([&] { return j.frame().windowTitle() == expected; }),
           qPrintable("the caption the open shows: " + j.frame().windowTitle()));
  frame = qobject_cast<QMdiSubWindow*>(j.windows().front()->parentWidget());
  QVERIFY(frame != nullptr && frame->isMaximized());
  const std::int32_t edited = ets2sim::kDemoDeviceId;
  const std::int32_t other = j.standIn().server().withProject([](ets2sim::ProjectDatabase& db) {
    const std::int32_t id = db.duplicateDevice(ets2sim::kDemoDeviceId);
    db.device(id)->number = db.device(ets2sim::kDemoDeviceId)->number;
    db.device(id)->description = "Flur";
    return id;
  });
  const std::map<QString, CommandUnderAnEdit> rows = commandsUnderAnEdit();
  const std::vector<std::pair<const char*, std::int32_t>> runs{
      {"create", other},  {"export", other},   {"import", other},  {"link", other},
      {"unlink", other},  {"download", other}, {"export", edited}, {"link", edited},
      {"unlink", edited}, {"import", edited},  {"create", edited}, {"delete", other}};
  for (const auto& [name, device] : runs) {
    const CommandUnderAnEdit& row = rows.at(QString::fromLatin1(name));
    const QString what = QStringLiteral("%1 for device %2").arg(QString::fromLatin1(name)).arg(device);
    if (row.prepare) QVERIFY2(row.prepare(j, device), qPrintable(what + ": its preparation"));
    // The command's progress or box is a window of its own: it takes the keys while it shows.
    QWidget progress;
    progress.setWindowTitle(what);
    progress.show();
    progress.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&progress));
    const CommandOutcome outcome = j.command(row.words(j, device, other));
    QVERIFY2(outcome.status != CommandOutcome::Status::NotDelivered, qPrintable(what));
    Journey::settle();
    QCOMPARE(j.frame().windowTitle(), expected);
    progress.close();
    j.frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&j.frame()));
    Journey::settle();
    QCOMPARE(j.frame().windowTitle(), expected);
  }
  // Shown normal again, the window's part goes.
  frame->showNormal();
  QVERIFY(Journey::until([&] { return j.frame().windowTitle() == qorforms::toQString(j.main().Caption); }));
  QVERIFY(!j.frame().windowTitle().contains(QLatin1String(" - [")));
}

// The edited device renamed in ETS2 while its window is maximised: ETS2's command that has the program read the device
// anew (an import of its export) shows the new name with the window's part; the window restored, the caption is the
// new one alone, and no part of the old one comes back.
void aRenameUnderAMaximisedWindowLeavesTheNewCaptionAlone(Journey& j) {
  ConfigWindow& w = *j.windows().front();
  auto* frame = qobject_cast<QMdiSubWindow*>(w.parentWidget());
  QVERIFY(frame != nullptr);
  frame->showMaximized();
  const QString before = qorforms::toQString(j.main().Caption);
  QVERIFY2(Journey::until([&] { return j.frame().windowTitle() == before + " - [" + w.windowTitle() + "]"; }),
           qPrintable("the caption with the window's: " + j.frame().windowTitle()));
  const std::int32_t edited = ets2sim::kDemoDeviceId;
  j.standIn().server().withProject([](ets2sim::ProjectDatabase& db) {
    db.device(ets2sim::kDemoDeviceId)->description = "Flur";
    return 0;
  });
  const CommandUnderAnEdit import = commandsUnderAnEdit().at(QStringLiteral("import"));
  QVERIFY2(import.prepare(j, edited), "the export to import");
  const CommandOutcome outcome = j.command(import.words(j, edited, edited));
  QVERIFY2(outcome.status != CommandOutcome::Status::NotDelivered, "the import");
  Journey::settle();
  const QString renamed = qorforms::toQString(j.main().Caption);
  QVERIFY2(renamed != before && renamed.endsWith(QStringLiteral("[Flur]")), qPrintable("the new caption: " + renamed));
  ConfigWindow& shown = *j.windows().front();
  QVERIFY2(Journey::until([&] { return j.frame().windowTitle() == renamed + " - [" + shown.windowTitle() + "]"; }),
           qPrintable("the new caption with the window's: " + j.frame().windowTitle()));
  frame = qobject_cast<QMdiSubWindow*>(shown.parentWidget());
  QVERIFY(frame != nullptr);
  frame->showNormal();
  QVERIFY2(Journey::until([&] { return j.frame().windowTitle() == renamed; }),
           qPrintable("the new caption alone: " + j.frame().windowTitle()));
  Journey::settle();
  QCOMPARE(j.frame().windowTitle(), renamed);
}

// A key's list of functions open in the edited device's window, an entry other than the key's highlighted: each
// command of ETS2 for another device closes the list as one for the edited device does and runs at once; the
// highlighted entry is not taken, the key keeps its function.
void anOpenListHoldsNoCommandForAnotherDevice(Journey& j) {
  const std::int32_t other = j.standIn().server().withProject([](ets2sim::ProjectDatabase& db) {
    const std::int32_t id = db.duplicateDevice(ets2sim::kDemoDeviceId);
    db.device(id)->number = db.device(ets2sim::kDemoDeviceId)->number;
    return id;
  });
  const std::map<QString, CommandUnderAnEdit> rows = commandsUnderAnEdit();
  for (const char* name :
       {"create", "export", "import", "link", "unlink", "download", "copy onto the device", "delete"}) {
    const CommandUnderAnEdit& row = rows.at(QString::fromLatin1(name));
    const QString what = QString::fromLatin1(name);
    if (row.prepare) QVERIFY2(row.prepare(j, other), qPrintable(what + ": its preparation"));
    auto* combo = openKeyEditor<QComboBox>(j, [](const TDrawGridSE& grid, int r) {
      const TCell* c = grid.GetCell(0, r);
      return c != nullptr && c->Kind != TCell::ctGroupTitle && c->Tag == kTastenfunktionTag;
    });
    QVERIFY2(combo != nullptr, qPrintable(what + ": the function's list"));
    ConfigWindow& w = *j.windows().front();
    const int functionRow = w.gridView()->currentIndex().row();
    const int function = w.core().Grid().GetCell(1, functionRow)->ItemIndex;
    QVERIFY(combo->count() > 1);
    combo->showPopup();
    QVERIFY2(Journey::until([] { return QApplication::activePopupWidget() != nullptr; }), "the list opens");
    const int highlighted = function == 0 ? 1 : 0;
    combo->view()->setCurrentIndex(combo->model()->index(highlighted, 0));
    const auto answer = j.sendCommand(row.words(j, other, other));
    QVERIFY2(Journey::until([&] { return Journey::ready(answer); }), qPrintable(what + ": the command runs"));
    QVERIFY2(answer.get().status != CommandOutcome::Status::NotDelivered, qPrintable(what));
    QVERIFY2(QApplication::activePopupWidget() == nullptr, qPrintable(what + ": the list closed"));
    Journey::settle();
    QVERIFY2(Journey::until([&] { return QApplication::activeModalWidget() == nullptr; }), qPrintable(what));
    const TCell* cell = w.core().Grid().GetCell(1, functionRow);
    QVERIFY2(cell != nullptr && cell->ItemIndex == function, qPrintable(what + ": the key keeps its function"));
  }
}

class JourneyTest : public QObject {
  Q_OBJECT

 private slots:
  void road_data() {
    QTest::addColumn<Road>("road");
    QTest::newRow("edit, then back to ETS") << Road(editAndBackToEts);
    QTest::newRow("template import after a link, two windows") << Road(templateImportAfterALinkWithTwoWindows);
    QTest::newRow("template import with a missing group address") << Road(templateImportWithAMissingGroupAddress);
    QTest::newRow("reset keeps name and address") << Road(resetKeepsTheDevicesNameAndAddress);
    QTest::newRow("global parameters: back and cancel from the device choice") << Road(globalParameterBackAndCancel);
    QTest::newRow("link to an existing group address") << Road(linkToAnExistingAddress);
    QTest::newRow("a new group address shows its whole group") << Road(newAddressShowsItsWholeGroup);
    QTest::newRow("the desktop's close ends the edit") << Road(desktopCloseEndsTheEdit);
    QTest::newRow("recovery question: no") << Road(recoveryDeclined);
    QTest::newRow("recovery question: yes, yes") << Road(recoveryRestored);
    QTest::newRow("recovery question: yes, no") << Road(recoveryRestoreDeclined);
    QTest::newRow("a mark without a copy asks nothing") << Road(markWithoutACopyAsksNothing);
    QTest::newRow("ends in a row: Zurück zur Ets, ETS2 at once") << Road(endsByMenuInARow);
    QTest::newRow("ends in a row: the desktop's close, ETS2 at once") << Road(endsByDesktopCloseInARow);
    QTest::newRow("ends in a row: a close with an unconfirmed name, ETS2 at once")
        << Road(endsWithAnUnconfirmedNameInARow);
    QTest::newRow("ends in a row: a close with an open list, ETS2 at once") << Road(endsWithAnOpenListInARow);
    QTest::newRow("ends in a row: a termination request, ETS2 at once") << Road(endsByTerminationInARow);
    QTest::newRow("ends in a row: a termination request with a dialog open, ETS2 at once")
        << Road(endsByTerminationWithADialogOpenInARow);
    QTest::newRow("a termination request under the global parameters")
        << Road(endByTerminationUnderTheGlobalParameters);
    QTest::newRow("a termination request under the device choice of the global parameters")
        << Road(endByTerminationUnderTheDeviceChoice);
    QTest::newRow("a termination request under the global parameters' report")
        << Road(endByTerminationUnderTheStatusReport);
    QTest::newRow("a termination request while the editor opens") << Road(terminationWhileTheEditorOpens);
    QTest::newRow("a termination request while the recovery question is up")
        << Road(terminationWhileTheRecoveryQuestionIsUp);
    for (const auto& entry : openings()) {
      const Opening opening = entry.second;
      QTest::addRow("a termination request over the window: %s", entry.first)
          << Road([opening](Journey& j) { endByTerminationOver(j, opening); });
    }
    QTest::newRow("opened nodes stay open through a link and a rename")
        << Road(openedNodesStayOpenThroughALinkAndARename);
    QTest::newRow("opened nodes stay open in a further window through another window's rebuild")
        << Road(openedNodesStayOpenInAFurtherWindowThroughAnotherWindowsRebuild);
    QTest::newRow("quick help follows the cell after a second window")
        << Road(quickHelpFollowsTheCellAfterASecondWindow);
    QTest::newRow("the help window goes with the edit") << Road(theHelpWindowGoesWithTheEdit);
    QTest::newRow("a termination request under the check after a restore")
        << Road(terminationUnderTheCheckAfterARestore);
    QTest::newRow("the menu keys with each kind of cell current") << Road(menuKeysWithEachKindOfCellCurrent);
    QTest::newRow("the menu keys over a half-typed value") << Road(menuKeysOverAHalfTypedValue);
    QTest::newRow("the menu keys over an open list") << Road(menuKeysOverAnOpenList);
    QTest::newRow("F10 and Shift+F10 over an open editor") << Road(menuBarAndContextMenuKeysOverAnOpenEditor);
    QTest::newRow("the caption stays through every command") << Road(theCaptionStaysThroughEveryCommand);
    QTest::newRow("a rename under a maximised window leaves the new caption alone")
        << Road(aRenameUnderAMaximisedWindowLeavesTheNewCaptionAlone);
    QTest::newRow("an open list holds no command for another device") << Road(anOpenListHoldsNoCommandForAnotherDevice);
    for (const auto& entry : commandsUnderAnEdit()) {
      const CommandUnderAnEdit row = entry.second;
      QTest::addRow("ETS2's %s under an open edit", qPrintable(entry.first))
          << Road([row](Journey& j) { commandUnderAnOpenEdit(j, row); });
    }
  }

  void road() {
    QFETCH(Road, road);
    inApplicationLoop([&] { travel(road); });
  }

  // Installed where its user cannot write, the program keeps its files in the user's folders on every road, and
  // writes nothing beside itself.
  void installedRoad_data() {
    QTest::addColumn<InstalledRoad>("road");
    QTest::newRow("Gerät rekonstruieren...") << InstalledRoad(menuReadOutAndReconstruction);
    QTest::newRow("Drucken... into a file") << InstalledRoad(printIntoAFileOfTheUsers);
    QTest::newRow("Optionen..., kept to the next start") << InstalledRoad(optionsKeptToTheNextStart);
  }

  void installedRoad() {
    QFETCH(InstalledRoad, road);
    inApplicationLoop([&] {
      Installation installation;
      road(installation);
      if (QTest::currentTestFailed()) return;
      installation.expectNothingBesideTheProgram();
    });
  }

  // A box of the program that closes while nothing else of it shows (here the
  // start's, over settings it cannot read, before ETS2 has found it and before
  // its frame is there) leaves Qt's loop running: the program ends when its
  // core closes the main window, never because its last window went.
  void aBoxWhileNothingShowsLeavesTheLoopRunning() {
    inApplicationLoop([] {
      Journey j([](const std::string& folder) { std::filesystem::create_directory(folder + "/qoredit.ini"); });
      QVERIFY2(Journey::until([&] { return !j.boxTexts().isEmpty(); }), "the start's box");
      QVERIFY(j.boxTexts().front().startsWith(QStringLiteral("Die Einstellungen k")));
      QVERIFY(j.edit());
      QVERIFY(j.choose("Zurück zur Ets"));
      const auto answer = j.editAnswer();
      QVERIFY(answer.has_value());
      QCOMPARE(int(answer->result), 1);
      QVERIFY(j.alive());
    });
  }

 private:
  // The test runs inside Qt's application loop, as main.cpp runs the program:
  // whatever would end that loop fails it. A row that has not ended within its
  // time (a loop of the program that never returns) fails with that message,
  // and everything still waiting ends, so that the row returns and the next runs.
  static void inApplicationLoop(const std::function<void()>& test) {
    QuitWatch quits;
    QTimer rowTime;
    rowTime.setSingleShot(true);
    QObject::connect(&rowTime, &QTimer::timeout, [] {
      QTest::qFail(qPrintable(QStringLiteral("the row did not end within %1 s").arg(kRowMs / 1000)), __FILE__,
                   __LINE__);
      endEverythingWaiting();
    });
    rowTime.start(kRowMs);
    QTimer::singleShot(0, qApp, [&] {
      test();
      quits.done = true;
      rowTime.stop();
      QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    QVERIFY2(quits.done, "the test ran to its end");
    QVERIFY2(quits.early == 0, "Qt ended its loop on the way");
  }

  // Every list, drag and dialog, shown or hidden, ends as its Escape ends it; the loops still running after that
  // (and those the way back opens) return at once.
  static void endEverythingWaiting() {
    while (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
      if (QApplication::activePopupWidget() == popup) break;
    }
    const QWidgetList widgets = QApplication::allWidgets();
    if (std::any_of(widgets.begin(), widgets.end(),
                    [](QWidget* w) { return !w->findChildren<QDrag*>(Qt::FindDirectChildrenOnly).isEmpty(); }))
      QDrag::cancel();
    QList<QPointer<QDialog>> dialogs;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w)) dialogs.append(d);
    for (const QPointer<QDialog>& d : dialogs)
      if (d) d->done(QDialog::Rejected);
    QCoreApplication::exit(1);
  }

  static void travel(const Road& road) {
    Journey j;
    QVERIFY(j.edit());
    road(j);
    if (QTest::currentTestFailed()) return;
    // Whatever the road, the program is still there, and the end of the edit answers ETS2.
    QVERIFY(j.alive());
    if (!j.frame().isVisible()) return;
    QVERIFY(j.choose("Zurück zur Ets"));
    const auto answer = j.editAnswer();
    QVERIFY(answer.has_value());
    QCOMPARE(int(answer->status), int(CommandOutcome::Status::Returned));
    QVERIFY(j.alive());
  }
};

QOR_TEST_MAIN(JourneyTest)
#include "JourneyTest.moc"
