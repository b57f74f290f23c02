// The windows on a desktop with a window manager, where the manager draws the
// frames and places the windows as a user's desktop does: the test starts a
// virtual display (Xvfb) with a small screen and a window manager (openbox) of
// its own and ends them when it ends. Without those programs it says so and
// skips.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QDrag>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyleOptionTitleBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <QtTest>
#include <deque>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AboutDialog.h"
#include "ButtonsInView.h"
#include "Clock.h"
#include "CommandDriver.h"
#include "ConfigWindow.h"
#include "DemoDevice.h"
#include "DemoProject.h"
#include "DialogKit.h"
#include "DlgGlobalParameterForm.h"
#include "DlgGlobalParameterStatusForm.h"
#include "DlgImport.h"
#include "DlgOptionenForm.h"
#include "DlgSelectDeviceForm.h"
#include "Ets2StandIn.h"
#include "Ets2TestSupport.h"
#include "GlobalParameterProject.h"
#include "GroupAddressDialogs.h"
#include "HelpWindow.h"
#include "HostMessages.h"
#include "LanguageDialog.h"
#include "MainActions.h"
#include "MainDialogs.h"
#include "MainProgram.h"
#include "MainWindow.h"
#include "ModelTree.h"
#include "ModelTreeModel.h"
#include "OpenDevices.h"
#include "ParameterGridModel.h"
#include "ParameterGridView.h"
#include "ProfileFile.h"
#include "ProgramAssembly.h"
#include "ProgramDialogs.h"
#include "ProgramStandIn.h"
#include "ProjectGroupAddresses.h"
#include "Prompt.h"
#include "QorEditProgram.h"
#include "QtPlatform.h"
#include "QtText.h"
#include "RecordingFormVerw.h"
#include "ShownFrame.h"
#include "StandInFixture.h"
#include "TCell.h"
#include "TDM.h"
#include "TDataBasis.h"
#include "TFDlgImport.h"
#include "TFormMain.h"
#include "TFormVerw.h"
#include "TMyRegistry.h"
#include "TTimer.h"
#include "TTreeNodes.h"
#include "TestDisplays.h"
#include "TestWaits.h"

namespace {

// How long the display and the window manager may take to come up on a loaded machine.
constexpr int kStartMs = 60000;
// The screen: as small as a small notebook's; the frame at the first start's size does not fit on it.
const QSize kScreen(640, 480);
// The corner the frame is asked for; the title of a window the desktop places itself, and how much higher.
const QPoint kCorner(120, 80);
constexpr const char* kPlacedByDesktop = "Qor Platz des Desktops";
// The title of a window whose client area the desktop puts at the corner the window asks for.
constexpr const char* kClientAtCorner = "Qor Fenster am Platz";
constexpr int kTitleBar = 20;
// The record type of a key.
constexpr int kKey = 6171;

// qoredit's whole program in this process under the stand-in at the demo's project, with the device pictures
// beside it as the build puts them beside qoredit; a box nobody expects gets Enter. At its end the program goes
// first, then ETS2's commands still waiting, then the stand-in.
class WholeProgram {
 public:
  WholeProgram() {
    ets2sim::StandInOptions options;
    options.baseDir = dir_.path();
    standIn_ = std::make_unique<ets2sim::Ets2StandIn>(ets2sim::demoProject(), options);
    const QDir built(QCoreApplication::applicationDirPath());
    for (const QString& picture : built.entryList({"*.bmp"}, QDir::Files))
      QFile::copy(built.filePath(picture), QString::fromStdString(dir_.path()) + "/" + picture);
    QObject::connect(&answering_, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
        if (QAbstractButton* enter = box->defaultButton()) enter->click();
    });
    answering_.start(20);
    assembly_ = std::make_unique<qorforms::ProgramAssembly>(true);
  }
  WholeProgram(const WholeProgram&) = delete;
  WholeProgram& operator=(const WholeProgram&) = delete;
  ~WholeProgram() {
    answering_.stop();
    assembly_.reset();
    for (const auto& c : commands_) c.wait();
    standIn_.reset();
  }

  // Starts the program; true once its main window is there and ETS2 has it.
  bool start() {
    assembly_->start("244_ID", 1, dir_.path() + "/qoredit", standIn_->linkOptions()).CloseOnTerminateSignal();
    return qorforms::test::waitUntil([&] { return assembly_->frame() != nullptr; }) &&
           standIn_->waitForProgram(etsbridge::test::kPatienceMs);
  }
  // ETS2's command, sent from a thread of its own.
  std::shared_future<ets2sim::CommandOutcome> send(const std::vector<std::string>& words) {
    const auto c = ets2sim::parseDriverCommand(words, standIn_->server().snapshot());
    ets2sim::Ets2StandIn* ets = standIn_.get();
    commands_.push_back(std::async(std::launch::async, [ets, c] {
                          return ets->runCommand(c.code, c.block, etsbridge::test::kPatienceMs);
                        }).share());
    return commands_.back();
  }
  static bool ready(const std::shared_future<ets2sim::CommandOutcome>& c) {
    return c.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }
  ets2sim::Ets2StandIn& standIn() { return *standIn_; }
  qorforms::ProgramAssembly& assembly() { return *assembly_; }
  qorforms::MainWindow& frame() { return *assembly_->frame(); }

 private:
  ets2sim::test::TempDir dir_;
  std::unique_ptr<ets2sim::Ets2StandIn> standIn_;
  QTimer answering_;
  std::unique_ptr<qorforms::ProgramAssembly> assembly_;
  std::vector<std::shared_future<ets2sim::CommandOutcome>> commands_;
};

// One program of the desktop, ended when it goes.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { stop(); }

  // Starts the program found on PATH; it inherits the descriptors open without close-on-exec, and ends with the
  // test however the test ends (also when it aborts).
  bool start(const std::vector<std::string>& args) {
    const std::string path = QStandardPaths::findExecutable(QString::fromStdString(args.front())).toStdString();
    if (path.empty()) return false;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) ::_exit(127);
      // Quiet: what it prints is no part of the test's report.
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, 1);
      ::dup2(quiet, 2);
      ::execv(path.c_str(), argv.data());
      ::_exit(127);
    }
    return pid_ > 0;
  }

  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// Waits until the descriptor has something to read, at most kStartMs; the line read, empty when none came.
std::string readLine(int fd) {
  std::string line;
  pollfd p{fd, POLLIN, 0};
  while (line.find('\n') == std::string::npos) {
    if (::poll(&p, 1, kStartMs) <= 0) return {};
    char buffer[64];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return {};
    line.append(buffer, static_cast<std::size_t>(n));
  }
  return line.substr(0, line.find('\n'));
}

// A virtual display with a window manager, for the whole test program.
class Desktop {
 public:
  Desktop() {
    for (const char* program : {"Xvfb", "openbox"}) {
      if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
        missing_ += QString::fromLatin1(program) + ' ';
    }
    if (!missing_.isEmpty()) return;
    // Xvfb names its display on the pipe once it takes connections; one whose number is held names none and ends.
    const ets2sim::test::TestDisplayNumbers tries = ets2sim::test::testDisplayNumbers();
    if (!tries.fault.empty()) {
      failure_ = tries.fault;
      return;
    }
    const std::string screen = std::to_string(kScreen.width()) + "x" + std::to_string(kScreen.height()) + "x24";
    std::string number;
    for (const std::optional<int>& tried : tries.numbers) {
      int ready[2];
      if (::pipe(ready) != 0) return;
      const bool started = xvfb_.start(ets2sim::test::xvfbWords(
          tried, {"-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}));
      ::close(ready[1]);
      number = started ? readLine(ready[0]) : std::string();
      ::close(ready[0]);
      if (!number.empty()) break;
      xvfb_.stop();
    }
    if (number.empty()) {
      failure_ = "Xvfb named no display";
      return;
    }
    display_ = ":" + number;
    ::setenv("DISPLAY", display_.c_str(), 1);
    // The desktop has no session bus; asked for one, Qt finds none, and nothing starts one for the new display.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder_.path().toStdString() + "/no-session-bus").c_str(), 1);
    // openbox runs its start command once it manages the screen: it says so through a named pipe.
    if (::mkfifo(fifo().c_str(), 0600) != 0) {
      failure_ = "no pipe for the window manager";
      return;
    }
    if (!startWindowManager({})) failure_ = "openbox did not start on " + display_;
  }

  // Why the desktop is missing: its programs are not installed (skip), or it failed (fail).
  const QString& missing() const { return missing_; }
  const std::string& failure() const { return failure_; }
  bool ready() const { return missing_.isEmpty() && failure_.empty(); }

  // The window manager ends and starts again, now putting the frame of a window of that title with its corner at
  // the place given; the windows shown go to the new one. False when it did not come up.
  bool restartWindowManager(const char* title, const QPoint& frameCorner) {
    openbox_.stop();
    return startWindowManager(placedAt(title, frameCorner));
  }

 private:
  std::string fifo() const { return folder_.path().toStdString() + "/wm-ready"; }
  static std::string placedAt(const char* title, const QPoint& frameCorner) {
    return "<application title=\"" + std::string(title) + "\" type=\"normal\"><position force=\"yes\"><x>" +
           std::to_string(frameCorner.x()) + "</x><y>" + std::to_string(frameCorner.y()) +
           "</y></position></application>\n";
  }
  // Like some desktops it places a window where it likes at its first showing, whatever place the window asked
  // for: the window titled kPlacedByDesktop goes one title bar above the corner the test asks for; the further
  // rules follow.
  bool startWindowManager(const std::string& rules) {
    const std::string config = folder_.path().toStdString() + "/rc.xml";
    {
      std::ofstream out(config);
      out << "<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n<applications>\n"
          << placedAt(kPlacedByDesktop, {kCorner.x(), kCorner.y() - kTitleBar}) << rules
          << "</applications>\n</openbox_config>\n";
    }
    const int wmReady = ::open(fifo().c_str(), O_RDONLY | O_NONBLOCK);
    const bool up = openbox_.start({"openbox", "--sm-disable", "--config-file", config, "--startup",
                                    "sh -c 'echo ready > " + fifo() + "'"}) &&
                    readLine(wmReady) == "ready";
    ::close(wmReady);
    return up;
  }

  QTemporaryDir folder_;
  Child xvfb_;
  Child openbox_;
  std::string display_;
  QString missing_;
  std::string failure_;
};

Desktop* desktop = nullptr;

// The program's core against the stand-in (the demo device and two copies of it, the targets of the global
// parameters), its frame with the frame's dialogs, and the dialog kit's windows over the frame.
struct FrameWithDialogs : ProgramStandIn {
  FrameWithDialogs() {
    ets2sim::ProjectDatabase project = ets2sim::demoProject();
    qoredit::test::addDemoDeviceCopies(project, 2);
    started = start(std::move(project)) && devices->SetDevice(ets2sim::kDemoDeviceId, false);
    programDialogs = std::make_unique<qoredit::ProgramDialogs>(*main, dm, *devices);
    window = std::make_unique<qorforms::MainWindow>(dm, *main);
    dialogs = std::make_unique<qorforms::MainDialogs>(window.get(), devices->Roads(), *programDialogs);
    kit.setParent(window.get());
  }
  ~FrameWithDialogs() {
    dialogs.reset();
    window.reset();
    programDialogs.reset();
  }
  // The configuration window made and active in the frame, then the frame shown (at its place, where one is given)
  // and exposed.
  bool showWith(qoredit::test::RecordingFormVerw& config, std::optional<QRect> place = std::nullopt) {
    for (platform::MessageId m : {hostmsg::WM_USER_FORMVERW_CREATED, hostmsg::WM_USER_FORMVERW_ACTIVATED})
      platform::sendMessage(main->handle(), m, 0, reinterpret_cast<platform::LParam>(&config));
    if (place) {
      main->MainTop = place->top();
      main->MainLeft = place->left();
      main->MainWidth = place->width();
      main->MainHeight = place->height();
    }
    main->ShowMain();
    return QTest::qWaitForWindowExposed(window.get(), qorforms::test::kWaitMs);
  }
  bool started = false;
  qorforms::QtDialogKit kit;
  platform::DialogKitScope kitScope{kit};
  std::unique_ptr<qoredit::ProgramDialogs> programDialogs;
  std::unique_ptr<qorforms::MainWindow> window;
  std::unique_ptr<qorforms::MainDialogs> dialogs;
};

// One window on the way of a menu entry: how it is known, and what the user does in it once it has been seen whole
// (the next window's button, or its close).
struct WindowStep {
  QString name;
  std::function<bool(QWidget*)> is;
  std::function<void(QWidget*)> then;
};

template <class Window>
WindowStep step(std::function<void(Window*)> then) {
  return {QString::fromLatin1(Window::staticMetaObject.className()),
          [](QWidget* w) { return qobject_cast<Window*>(w) != nullptr; },
          [then](QWidget* w) { then(static_cast<Window*>(w)); }};
}

// A dialog closed as Escape closes it, a window as its close button does.
void closeWindow(QWidget* w) {
  if (auto* d = qobject_cast<QDialog*>(w))
    d->reject();
  else
    w->close();
}

template <class Window>
WindowStep closed() {
  return step<Window>([](Window* w) { closeWindow(w); });
}

// Qt's printer properties, opened from its print dialog's "Eigenschaften", closed as Escape closes it.
WindowStep printerProperties() {
  return {QStringLiteral("the printer properties"),
          [](QWidget* w) {
            if (qobject_cast<QDialog*>(w) == nullptr || qobject_cast<QPrintDialog*>(w) != nullptr) return false;
            for (QWidget* owner = w->parentWidget(); owner != nullptr; owner = owner->parentWidget())
              if (qobject_cast<QPrintDialog*>(owner) != nullptr) return true;
            return false;
          },
          closeWindow};
}

// A button clicked once the current event is done, as the user's next click comes.
void clickLater(QAbstractButton* button) {
  QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

// What of the window the display shows outside the work area (its frame, a button), or which of its buttons the
// window itself does not show; empty when it lies whole inside with its buttons in view; none while the display
// does not show its frame yet.
std::optional<QString> outsideOf(QWidget& window, const QRect& area) {
  const std::optional<qorforms::ShownFrame> shown = qorforms::shownFrame(window);
  if (!shown || shown->frame == shown->client) return std::nullopt;
  const auto text = [](const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
  };
  if (!area.contains(shown->frame))
    return QStringLiteral("the frame at ") + text(shown->frame) + " outside the work area";
  for (const qorforms::test::FixedButton& b : qorforms::test::fixedButtons(window)) {
    const QRect r = b.place.translated(shown->client.topLeft());
    if (!area.contains(r))
      return QStringLiteral("the button \"%1\" at %2 outside the work area").arg(b.button->text(), text(r));
  }
  return qorforms::test::buttonNotInView(window);
}

}  // namespace

#define QOR_NEEDS_DESKTOP()                                                                               \
  do {                                                                                                    \
    if (!desktop->missing().isEmpty())                                                                    \
      QSKIP(qPrintable(QStringLiteral("no desktop to run on: %1not installed").arg(desktop->missing()))); \
    QVERIFY2(desktop->ready(), desktop->failure().c_str());                                               \
  } while (false)

using qorforms::MainWindow;

class DesktopTest : public QObject {
  Q_OBJECT

  using Program = qorforms::test::MainProgram;

  QTemporaryDir dir_;
  platform::ScriptedPrompt prompt_;
  std::unique_ptr<platform::PromptScope> promptScope_;
  std::unique_ptr<Program> p_;

 private slots:
  void init() {
    promptScope_ = std::make_unique<platform::PromptScope>(prompt_);
    p_ = std::make_unique<Program>(dir_.path());
  }
  void cleanup() {
    p_.reset();
    promptScope_.reset();
  }

  // The desktop draws the frame after the program asked for its corner and may put it elsewhere (a title bar
  // higher): the frame goes back to the saved corner once it is drawn, and stays there however often the edit ends
  // and starts again; a desktop that keeps the asked corner gets it too.
  void theFrameStandsWhereItsSavedCornerSays_data() {
    QTest::addColumn<bool>("placedByDesktop");
    QTest::newRow("desktop places the frame itself") << true;
    QTest::newRow("desktop keeps the corner") << false;
  }
  void theFrameStandsWhereItsSavedCornerSays() {
    QOR_NEEDS_DESKTOP();
    QFETCH(bool, placedByDesktop);
    p_->main.MainTop = kCorner.y();
    p_->main.MainLeft = kCorner.x();
    p_->main.MainWidth = 400;
    p_->main.MainHeight = 300;
    MainWindow& window = p_->window;
    window.setWindowTitle(placedByDesktop ? QString::fromLatin1(kPlacedByDesktop) : QStringLiteral("Qor"));
    for (int run = 0; run < 3; ++run) {
      p_->main.ShowMain();
      // The desktop shows the frame once it has placed it: what Qt knows from then on is the desktop's placement.
      QVERIFY(QTest::qWaitForWindowExposed(&window, qorforms::test::kWaitMs));
      QOR_TRY_VERIFY2(window.frameGeometry() != window.geometry(), "the window manager draws a frame");
      QOR_TRY_COMPARE(window.frameGeometry().topLeft(), kCorner);
      QCOMPARE(window.size(), QSize(400, 300));
      p_->main.SetRegData();
      const platform::ProfileFile ini(p_->dm.IniFile);
      QCOMPARE(ini.readInt("Window", "MainTop", 0), kCorner.y());
      QCOMPARE(ini.readInt("Window", "MainLeft", 0), kCorner.x());
      p_->main.HideMain();
      // Gone from the desktop too: the next showing is a new one.
      QOR_TRY_VERIFY(!window.isVisible() && !window.windowHandle()->isExposed());
    }
  }

  // A desktop that puts the client area at the corner the window asks for (its frame a title bar higher) and does not
  // make the window active (it prevents focus stealing): neither a move nor an activation tells the window that the
  // desktop has placed it, only its showing, the exposure. The frame goes to its corner then.
  void aFrameShownWithItsClientAreaAtTheCornerAndNotActiveGoesToTheCorner() {
    QOR_NEEDS_DESKTOP();
    // How the desktop draws a frame: its corner for a client area at kCorner.
    // Asked of the display: Qt learns a frame's margins from the desktop's notices, which a busy desktop may send
    // before the frame is drawn.
    QWidget probe;
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe, qorforms::test::kWaitMs));
    std::optional<qorforms::ShownFrame> probed;
    QOR_TRY_VERIFY2((probed = qorforms::shownFrame(probe)) && probed->frame != probed->client,
                    "the window manager draws a frame");
    const QPoint frameCorner = kCorner - (probed->client.topLeft() - probed->frame.topLeft());
    probe.hide();
    QVERIFY2(desktop->restartWindowManager(kClientAtCorner, frameCorner), "openbox did not start again");

    // A window shown for the first time. The desktop keeps it where it asked to be and refuses its request to be
    // active: neither a move nor an activation reaches it (the filter goes with the function).
    MainWindow& window = p_->window;
    struct NoMoveNorActivation : QObject {
      bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::WindowActivate || event->type() == QEvent::Move;
      }
    } quietly;
    window.installEventFilter(&quietly);
    p_->main.MainTop = kCorner.y();
    p_->main.MainLeft = kCorner.x();
    p_->main.MainWidth = 400;
    p_->main.MainHeight = 300;
    window.setWindowTitle(QString::fromLatin1(kClientAtCorner));
    p_->main.ShowMain();
    QVERIFY(QTest::qWaitForWindowExposed(&window, qorforms::test::kWaitMs));
    // Where the display shows the frame.
    const auto frameCornerShown = [&] {
      const std::optional<qorforms::ShownFrame> shown = qorforms::shownFrame(window);
      return shown ? shown->frame.topLeft() : QPoint(-1, -1);
    };
    QOR_TRY_COMPARE(frameCornerShown(), kCorner);
    QCOMPARE(window.size(), QSize(400, 300));
  }

  // The whole frame, title bar and borders included, stands on the small screen: at the first start's size, larger
  // than the screen, it fills the screen; at a saved corner where it would reach beyond the screen's right and bottom
  // edges, it is pulled in by its own size and keeps its size. So it comes whether the desktop keeps the place the
  // frame asks for before it has one or places the frame itself.
  void theWholeFrameStandsOnTheSmallScreen_data() {
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("placedByDesktop");
    QTest::addColumn<bool>("fillsTheScreen");
    for (const bool placedByDesktop : {false, true}) {
      const char* desktop = placedByDesktop ? "desktop places the frame itself" : "desktop keeps the corner";
      QTest::addRow("first start, %s", desktop) << QPoint(0, 0) << QSize(640, 480) << placedByDesktop << true;
      QTest::addRow("near the bottom right corner, %s", desktop)
          << QPoint(300, 200) << QSize(500, 400) << placedByDesktop << false;
    }
  }
  void theWholeFrameStandsOnTheSmallScreen() {
    QOR_NEEDS_DESKTOP();
    QFETCH(QPoint, corner);
    QFETCH(QSize, size);
    QFETCH(bool, placedByDesktop);
    QFETCH(bool, fillsTheScreen);
    p_->main.MainTop = corner.y();
    p_->main.MainLeft = corner.x();
    p_->main.MainWidth = size.width();
    p_->main.MainHeight = size.height();
    MainWindow& window = p_->window;
    window.setWindowTitle(placedByDesktop ? QString::fromLatin1(kPlacedByDesktop) : QStringLiteral("Qor"));
    p_->main.ShowMain();
    QVERIFY(QTest::qWaitForWindowExposed(&window, qorforms::test::kWaitMs));
    const QRect area = window.screen()->availableGeometry();
    QCOMPARE(area.size(), kScreen);
    QOR_TRY_VERIFY2(window.frameGeometry() != window.geometry(), "the window manager draws a frame");
    if (fillsTheScreen) {
      QOR_TRY_COMPARE(window.frameGeometry(), area);
    } else {
      QOR_TRY_COMPARE(window.frameGeometry().bottomRight(), area.bottomRight());
      QCOMPARE(window.size(), size);
    }
    QVERIFY(area.contains(window.statusBar()->geometry().translated(window.geometry().topLeft())));
  }

  // Every window and dialog the frame's menu entries open stands whole inside the small screen's work area, title
  // bar, borders and buttons included, whatever its own size, and shows its buttons (content that does not fit
  // scrolls above them): each window on an entry's way is looked at once the desktop shows it, and the global
  // parameters once more after "Alle" has filled their table anew.
  void everyWindowStandsWholeInTheWorkArea() {
    QOR_NEEDS_DESKTOP();
    p_.reset();
    FrameWithDialogs f;
    QVERIFY(f.started);
    // The device pictures beside the program, as the build puts them beside qoredit: the about box shows one.
    const QDir built(QCoreApplication::applicationDirPath());
    for (const QString& picture : built.entryList({"*.bmp"}, QDir::Files))
      QFile::copy(built.filePath(picture), QString::fromStdString(f.dir.path()) + "/" + picture);
    QDir().mkpath(QString::fromStdString(f.dm.HelpFolder()));
    QFile page(QString::fromStdString(f.dm.HelpFolder() + "index.html"));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body><h1>Qor Raum-Controller</h1></body></html>");
    page.close();
    // The configuration window's selection: the first key, which has global parameters.
    qoredit::test::RecordingFormVerw config;
    qoredit::buildModelTree(f.devices->AktDevInst->Objects(), config.nodes);
    for (TTreeNode* n : config.nodes.InOrder()) {
      if (config.selected == nullptr && static_cast<TDataBasis*>(n->Data)->GetTyp() == kKey) config.selected = n;
    }
    QVERIFY(config.selected != nullptr);
    QVERIFY(f.showWith(config));
    const QRect area = f.window->screen()->availableGeometry();
    QCOMPARE(area.size(), kScreen);

    using qorforms::DlgGlobalParameterForm;
    using qorforms::DlgSelectDeviceForm;
    struct Opening {
      const char* entry;
      const char* action;
      std::vector<WindowStep> steps;
    };
    const Opening openings[] = {
        {"Optionen...", "AOption", {closed<qorforms::DlgOptionenForm>()}},
        {"Info", "AAbout", {closed<qorforms::AboutDialog>()}},
        {"Sprache", "ASprache", {closed<qorforms::LanguageDialog>()}},
        {"Hilfe", "ADeviceHelp", {closed<qorforms::HelpWindow>()}},
        {"Parameter global anpassen...",
         "AGlobalParameter",
         {step<DlgGlobalParameterForm>([](DlgGlobalParameterForm* d) { clickLater(d->allButton()); }),
          step<DlgGlobalParameterForm>([](DlgGlobalParameterForm* d) { clickLater(d->nextButton()); }),
          step<DlgSelectDeviceForm>([](DlgSelectDeviceForm* d) {
            d->allButton()->click();
            clickLater(d->nextButton());
          }),
          step<qorforms::DlgGlobalParameterStatusForm>(
              [](qorforms::DlgGlobalParameterStatusForm* d) { clickLater(d->okButton()); })}},
        {"Seitenansicht", "APrintPreview", {closed<QPrintPreviewDialog>()}},
        {"Drucken...", "APrint", {closed<QPrintDialog>()}},
        {"Drucken..., Eigenschaften",
         "APrint",
         {step<QPrintDialog>([](QPrintDialog* d) {
            if (auto* properties = d->findChild<QPushButton*>(QStringLiteral("properties"))) clickLater(properties);
          }),
          printerProperties(), closed<QPrintDialog>()}},
        {"Vorlage-Exportieren", "AExport", {closed<QFileDialog>()}},
        {"Geräte-Image auslesen...", "AReadDeviceImage", {closed<QFileDialog>()}},
        {"Geräte-Image rekonstruieren...", "AReconstructDeviceImage", {closed<QFileDialog>()}},
        {"Daten der Baumstruktur in Datei speichern...", "ARecoDataPrintToFile", {closed<QFileDialog>()}},
    };
    // A window that does not stand whole does not hide the others'.
    QStringList failures;
    for (const Opening& o : openings) {
      std::deque<WindowStep> steps(o.steps.begin(), o.steps.end());
      QString failure;
      QDeadlineTimer deadline(qorforms::test::kWaitMs);
      // After a failure every window of the entry closes, also one that shows again as the one over it goes.
      const auto closeAll = [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (w != f.window.get() && w->isVisible()) closeWindow(w);
        }
      };
      const auto giveUp = [&](const QString& why) {
        failure = QString::fromUtf8(o.entry) + ": " + steps.front().name + ": " + why;
        steps.clear();
        closeAll();
      };
      QTimer look;
      QObject::connect(&look, &QTimer::timeout, [&] {
        if (!failure.isEmpty()) closeAll();
        if (steps.empty()) return;
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (w != f.window.get() && w->isVisible() && steps.front().is(w)) window = w;
        }
        const std::optional<QString> outside = window != nullptr ? outsideOf(*window, area) : std::nullopt;
        if (outside && outside->isEmpty()) {
          const WindowStep taken = steps.front();
          steps.pop_front();
          deadline = QDeadlineTimer(qorforms::test::kWaitMs);
          taken.then(window);
        } else if (deadline.hasExpired()) {
          giveUp(window == nullptr ? QStringLiteral("it did not open")
                 : outside         ? *outside
                                   : QStringLiteral("the desktop did not show its frame"));
        }
      });
      look.start(20);
      QAction* action = f.window->action(QString::fromLatin1(o.action));
      QVERIFY2(action != nullptr && action->isEnabled(), o.entry);
      action->trigger();
      QOR_TRY_VERIFY2(steps.empty(), o.entry);
      QOR_TRY_VERIFY2(QApplication::activeModalWidget() == nullptr, o.entry);
      look.stop();
      if (!failure.isEmpty()) failures << failure;
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
  }

  // Every dialog and box opens where its form belongs, each inside the work area: centred on the window it belongs
  // to (the main window, or the dialog it opens from: a box a dialog raises is centred on that dialog, wherever the
  // user has moved it), and "Optionen...", the import's choice and the group-address dialogs but "Mit Gruppenadresse
  // verbinden" centred on the screen. The main window stands away from the screen's corner and its middle; each
  // dialog is looked at once the desktop shows its frame. Where the centred place would reach beyond the work area,
  // the dialog stands against that edge, and stays centred the other way.
  void everyDialogOpensCentredOnItsOwner() {
    QOR_NEEDS_DESKTOP();
    p_.reset();
    FrameWithDialogs f;
    QVERIFY(f.started);
    qoredit::test::RecordingFormVerw config;
    qoredit::buildModelTree(f.devices->AktDevInst->Objects(), config.nodes);
    for (TTreeNode* n : config.nodes.InOrder()) {
      if (config.selected == nullptr && static_cast<TDataBasis*>(n->Data)->GetTyp() == kKey) config.selected = n;
    }
    QVERIFY(config.selected != nullptr);
    QVERIFY(f.showWith(config, QRect(200, 150, 400, 300)));
    std::optional<qorforms::ShownFrame> main;
    QOR_TRY_VERIFY2((main = qorforms::shownFrame(*f.window)) && main->frame != main->client &&
                        main->frame.topLeft() == QPoint(200, 150),
                    "the main window stands away from the corner");
    const QRect area = f.window->screen()->availableGeometry();

    // The place the rule gives a frame of that size centred on the point, along one axis.
    const auto axisOk = [](int start, int length, int centre, int low, int high) {
      const int ideal = centre - length / 2;
      if (length >= high - low) return start == low;
      if (ideal < low) return start == low;
      if (ideal + length > high) return start + length == high;
      return std::abs(start - ideal) <= 2;
    };
    // The boxes of the program and its dialogs as the program shows them, over the frame.
    qorforms::QtPrompt prompt(f.window.get());
    platform::PromptScope boxes(prompt);
    qorforms::QtDialogHost host(f.window.get());
    qoredit::DialogHostScope hostScope(host);
    // What the group-address dialogs work on: the open device's project, and for the check three objects linked.
    qoredit::DeviceGroupAddresses project(*f.devices->AktDevInst);
    std::vector<std::pair<int, int>> links;
    TDlgSelGrpAddr selection(project, links, 1, 0, 3);
    TRecGroupAddrInfo info;
    info.IstAdr = 0x0105;
    info.ObjTyp = 1;
    info.ObjTypText = "1 Bit";
    info.StatusText = "fehlt";
    std::list<RecNewGroupAddr> planned;
    int changed = -1;
    TFDlgGrpAddrChange change(&info, project, true, &planned, &changed);
    TFDlgGaCheck::TUsedMap used;
    TFDlgGaCheck check(&planned, &used, true, project);
    TDatenManager<TDatenStruktur> records;
    for (int handle = 1; handle <= 3; ++handle) {
      TDatenStruktur r;
      r.Handle = handle;
      r.Typ = 806;
      r.Name = "Taste " + IntToStr(handle);
      r.Param4 = handle;
      r.Param8 = 1;
      r.Param15 = 0x0A00 + handle;
      records.Records().emplace(handle, r);
    }
    short mainGroup = 0, middleGroup = 0, subGroup = 0;
    AnsiString linkedName;
    TDlgLinkToGrpAddr link(3, &mainGroup, &middleGroup, &subGroup, &linkedName, "1/2/4");
    TFDlgImport import;
    AnsiString typed;
    enum class Centre { Main, Screen, Raiser };
    struct Opening {
      const char* what;
      std::function<void()> open;
      std::function<bool(QWidget*)> is;
      Centre centre;
      // A box a dialog raises: the dialog, and what the user does in it (once it stands in the work area's corner,
      // where the user has moved it).
      std::function<bool(QWidget*)> raiser = nullptr;
      std::function<void(QWidget*)> raise = nullptr;
    };
    const auto entry = [&](const char* action) {
      return [&f, action] { f.window->action(QString::fromLatin1(action))->trigger(); };
    };
    // Opened as the program's core opens it, once the test has come back to Qt's loop.
    const auto later = [](std::function<void()> open) { return [open] { QTimer::singleShot(0, open); }; };
    const auto of = [](const QMetaObject& type) {
      return [&type](QWidget* w) { return w->metaObject()->inherits(&type); };
    };
    // Types an address into the dialog's field and asks for it, as the user does.
    const auto ask = [](QLineEdit* field, QAbstractButton* button, const char* address) {
      field->setText(QString::fromLatin1(address));
      if (button != nullptr)
        clickLater(button);
      else
        QTimer::singleShot(0, field, [field] { QTest::keyClick(field, Qt::Key_Return); });
    };
    const Opening openings[] = {
        {"Info", entry("AAbout"), of(qorforms::AboutDialog::staticMetaObject), Centre::Main},
        {"Sprache", entry("ASprache"), of(qorforms::LanguageDialog::staticMetaObject), Centre::Main},
        {"Optionen...", entry("AOption"), of(qorforms::DlgOptionenForm::staticMetaObject), Centre::Screen},
        {"Parameter global anpassen...", entry("AGlobalParameter"),
         of(qorforms::DlgGlobalParameterForm::staticMetaObject), Centre::Main},
        {"Drucken...", entry("APrint"), of(QPrintDialog::staticMetaObject), Centre::Main},
        {"Vorlage-Exportieren", entry("AExport"), of(QFileDialog::staticMetaObject), Centre::Main},
        {"a message box", later([&prompt] {
           prompt.ask({"Dieser Vorgang wird Assoziationen l\xF6schen.\nFortfahren?", "Qor", platform::Buttons::YesNo,
                       platform::Icon::Question});
         }),
         of(QMessageBox::staticMetaObject), Centre::Main},
        {"the import's choice", later([&] { host.showImport(import); }), of(qorforms::DlgImport::staticMetaObject),
         Centre::Screen},
        {"Gruppenadressen", later([&] { host.showSelGrpAddr(selection); }),
         of(qorforms::DlgSelGrpAddr::staticMetaObject), Centre::Screen},
        {"Gruppenadresse wechseln", later([&] { host.showGrpAddrChange(change); }),
         of(qorforms::DlgGrpAddrChange::staticMetaObject), Centre::Screen},
        {"Gruppenadressen pr\xFC"
         "fen",
         later([&] { check.CheckGaConsistence(&records); }), of(qorforms::DlgGaCheck::staticMetaObject),
         Centre::Screen},
        {"the name of a new group address", later([&] { host.showPrompt("Gruppenadresse anlegen", "Name:", typed); }),
         of(qorforms::DlgPromptText::staticMetaObject), Centre::Screen},
        {"Mit Gruppenadresse verbinden", later([&] { host.showLinkToGrpAddr(link); }),
         of(qorforms::DlgLinkToGroupAddr::staticMetaObject), Centre::Main},
        {"Optionen...: the database check's box", entry("AOption"), of(QMessageBox::staticMetaObject), Centre::Raiser,
         of(qorforms::DlgOptionenForm::staticMetaObject),
         [](QWidget* w) { clickLater(w->findChild<QPushButton*>(QStringLiteral("ButtonDBCheck"))); }},
        {"Gruppenadressen: \"Hinweis\"", later([&] { host.showSelGrpAddr(selection); }),
         of(QMessageBox::staticMetaObject), Centre::Raiser, of(qorforms::DlgSelGrpAddr::staticMetaObject),
         [&ask](QWidget* w) {
           auto* d = static_cast<qorforms::DlgSelGrpAddr*>(w);
           ask(d->edit(), d->searchButton(), "15/7/200");
         }},
        {"Gruppenadresse wechseln: \"Hinweis\"", later([&] { host.showGrpAddrChange(change); }),
         of(QMessageBox::staticMetaObject), Centre::Raiser, of(qorforms::DlgGrpAddrChange::staticMetaObject),
         [&ask](QWidget* w) {
           auto* d = static_cast<qorforms::DlgGrpAddrChange*>(w);
           ask(d->edit(), d->searchButton(), "15/7/200");
         }},
        {"Mit Gruppenadresse verbinden: \"Fehler\"", later([&] { host.showLinkToGrpAddr(link); }),
         of(QMessageBox::staticMetaObject), Centre::Raiser, of(qorforms::DlgLinkToGroupAddr::staticMetaObject),
         [&ask](QWidget* w) { ask(static_cast<qorforms::DlgLinkToGroupAddr*>(w)->addressEdit(), nullptr, "1/2/256"); }},
    };
    QStringList failures;
    for (const Opening& o : openings) {
      QPointer<QWidget> window;
      QPointer<QWidget> raiser;
      // When the dialog was last moved to the corner: the window manager may place it anew as it maps it, after the
      // move, so a dialog not there is moved again.
      QElapsedTimer movedAt;
      bool raised = false;
      // A window that does not come does not hold the others: its row fails once this has passed.
      const QDeadlineTimer deadline(qorforms::test::kWaitMs * 2 / 3);
      bool gaveUp = false;
      std::optional<qorforms::ShownFrame> shown;
      std::optional<QRect> raiserFrame;
      const auto find = [&](const std::function<bool(QWidget*)>& is) -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (w != f.window.get() && w->isVisible() && is(w)) return w;
        }
        return nullptr;
      };
      const auto frameOf = [](QWidget* w) -> std::optional<QRect> {
        if (w == nullptr) return std::nullopt;
        const auto s = qorforms::shownFrame(*w);
        if (!s || s->frame == s->client) return std::nullopt;
        return s->frame;
      };
      QTimer look;
      QObject::connect(&look, &QTimer::timeout, [&] {
        // Once looked at, or given up, the windows close as Escape closes them, the innermost first.
        if (shown || gaveUp) {
          if (QWidget* modal = QApplication::activeModalWidget()) closeWindow(modal);
          return;
        }
        if (deadline.hasExpired()) {
          gaveUp = true;
          return;
        }
        if (o.raiser && !raised) {
          if (raiser == nullptr) raiser = find(o.raiser);
          const std::optional<QRect> at = frameOf(raiser);
          if (!at) return;
          if (at->topLeft() != area.topLeft()) {
            if (!movedAt.isValid() || movedAt.hasExpired(500)) {
              movedAt.start();
              raiser->move(area.topLeft());
            }
          } else {
            raised = true;
            o.raise(raiser);
          }
          return;
        }
        window = find(o.is);
        if (const std::optional<QRect> at = frameOf(window)) {
          raiserFrame = frameOf(raiser);
          shown = qorforms::shownFrame(*window);
        }
      });
      look.start(20);
      o.open();
      QOR_TRY_VERIFY2(shown.has_value() || gaveUp, o.what);
      QOR_TRY_VERIFY2(QApplication::activeModalWidget() == nullptr, o.what);
      look.stop();
      if (!shown) {
        failures << QString::fromLatin1(o.what) +
                        (raised || !o.raiser ? ": it did not open" : ": its dialog did not open");
        continue;
      }
      const QRect frame = shown->frame;
      const QPoint centre = o.centre == Centre::Screen   ? area.center()
                            : o.centre == Centre::Raiser ? raiserFrame.value_or(QRect()).center()
                                                         : main->frame.center();
      const bool placed = area.contains(frame) &&
                          axisOk(frame.left(), frame.width(), centre.x(), area.left(), area.right() + 1) &&
                          axisOk(frame.top(), frame.height(), centre.y(), area.top(), area.bottom() + 1);
      if (!placed)
        failures << QStringLiteral("%1 at %2,%3 %4x%5, centred on %6,%7")
                        .arg(QString::fromLatin1(o.what))
                        .arg(frame.left())
                        .arg(frame.top())
                        .arg(frame.width())
                        .arg(frame.height())
                        .arg(centre.x())
                        .arg(centre.y());
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
  }

  // On the small screen, with the main window in its bottom right corner, "Einstellungen >>" in "Drucken..." makes
  // the print dialog grow while it shows: it stays whole inside the work area, title bar, borders and buttons
  // included.
  void aDialogThatGrowsStaysInTheWorkArea() {
    QOR_NEEDS_DESKTOP();
    p_.reset();
    FrameWithDialogs f;
    QVERIFY(f.started);
    qoredit::test::RecordingFormVerw config;
    qoredit::buildModelTree(f.devices->AktDevInst->Objects(), config.nodes);
    config.selected = config.nodes.InOrder().front();
    QVERIFY(f.showWith(config, QRect(240, 200, 400, 280)));
    const QRect area = f.window->screen()->availableGeometry();
    std::optional<qorforms::ShownFrame> main;
    QOR_TRY_VERIFY2((main = qorforms::shownFrame(*f.window)) && main->frame != main->client &&
                        main->frame.bottomRight() == area.bottomRight(),
                    "the main window in the screen's bottom right corner");
    const QString more = QCoreApplication::translate("QPrintDialog", "&Options >>");
    QPointer<QPrintDialog> dialog;
    std::optional<QRect> before;
    QString outside = QStringLiteral("it did not open");
    bool done = false;
    // A dialog that does not come, or stays outside, does not hold the test: it fails once this has passed.
    const QDeadlineTimer deadline(qorforms::test::kWaitMs * 2 / 3);
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (!done && deadline.hasExpired()) done = true;
      if (done) {
        if (QWidget* modal = QApplication::activeModalWidget()) closeWindow(modal);
        return;
      }
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QPrintDialog*>(w); d != nullptr && d->isVisible()) dialog = d;
      }
      if (dialog == nullptr) return;
      const std::optional<qorforms::ShownFrame> shown = qorforms::shownFrame(*dialog);
      if (!shown || shown->frame == shown->client) return;
      if (!before) {
        before = shown->frame;
        QPushButton* expand = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
          if (b->text() == more) expand = b;
        if (expand == nullptr) {
          outside = QStringLiteral("it has no button \"%1\"").arg(more);
          done = true;
          return;
        }
        clickLater(expand);
        return;
      }
      if (shown->frame.height() <= before->height()) {
        outside = QStringLiteral("it did not grow");
        return;
      }
      const std::optional<QString> out = outsideOf(*dialog, area);
      outside = out.value_or(QStringLiteral("the desktop did not show its frame"));
      done = out && out->isEmpty();
    });
    look.start(20);
    f.window->action(QStringLiteral("APrint"))->trigger();
    QOR_TRY_VERIFY2(done, qPrintable(outside));
    QOR_TRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    look.stop();
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
  }

  // At the first start, the main window at its first size filling the small screen, the picture window "Vorschau"
  // stands beside the configuration window: it covers none of its grid, nor of the window.
  void thePictureWindowLeavesTheGridFreeAtTheFirstStart() {
    QOR_NEEDS_DESKTOP();
    p_.reset();
    QVERIFY2(!QDir(QCoreApplication::applicationDirPath()).entryList({"*.bmp"}, QDir::Files).isEmpty(),
             "the device pictures are built");
    WholeProgram whole;
    QVERIFY2(whole.start(), "the program starts and ETS2 has it");
    const auto created = whole.send({"create", "1"});
    QOR_TRY_VERIFY(WholeProgram::ready(created));
    QCOMPARE(created.get().result, 1);
    whole.send({"params", "1"});
    MainWindow& frame = whole.frame();
    QOR_TRY_VERIFY(frame.isVisible() && !frame.configWindows().empty());
    QVERIFY(QTest::qWaitForWindowExposed(&frame, qorforms::test::kWaitMs));
    QOR_TRY_VERIFY2(frame.frameGeometry() == frame.screen()->availableGeometry(), "the frame fills the screen");
    QMdiSubWindow* picture = nullptr;
    QOR_TRY_VERIFY2((picture = frame.findChild<QMdiSubWindow*>(QStringLiteral("FDlgVorschauFrame"))) != nullptr &&
                        picture->isVisible(),
                    "the picture window opens at the first start");
    auto* config = qobject_cast<QMdiSubWindow*>(frame.configWindows().front()->parentWidget());
    QVERIFY(config != nullptr);
    const QRect inside = frame.mdiArea()->viewport()->rect();
    const auto text = [](const QRect& r) {
      return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QVERIFY2(!picture->geometry().intersects(config->geometry()),
             qPrintable(QStringLiteral("the picture at %1 over the window at %2")
                            .arg(text(picture->geometry()), text(config->geometry()))));
    QVERIFY2(inside.contains(picture->geometry()) && inside.contains(config->geometry()),
             qPrintable(QStringLiteral("the picture at %1 and the window at %2 inside %3")
                            .arg(text(picture->geometry()), text(config->geometry()), text(inside))));
  }

  // With a key's function list open near the top of its child window, a click on the window's close button lands
  // on the close button, not on an entry of the list over it: the window closes and the key keeps its function
  // and settings.
  void aClickOnTheCloseButtonWithAListOpenChoosesNothing() {
    QOR_NEEDS_DESKTOP();
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
      QSKIP("no pointer of the desktop to click with: xdotool not installed");
    qorforms::test::DemoDevice demo;
    QVERIFY(demo.device != nullptr);
    p_->main.MainWidth = 640;
    p_->main.MainHeight = 480;
    p_->main.ShowMain();
    QVERIFY(QTest::qWaitForWindowExposed(&p_->window, qorforms::test::kWaitMs));
    auto* config = new qorforms::ConfigWindow(demo.device.get(), *demo.dm, *demo.host);
    QPointer<QMdiSubWindow> frame = p_->window.addChildWindow(config);
    // The window works on the demo device's host: it goes before the device, however the test ends.
    const auto windowGoesFirst = qScopeGuard([&frame] { delete frame.data(); });
    frame->setGeometry(10, 10, 600, 300);
    frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(config, qorforms::test::kWaitMs));

    TFormVerw& core = config->core();
    TTreeNode* key = nullptr;
    for (TTreeNode* n : core.Tree().Items.InOrder()) {
      if (n->Text.rfind("[1] Taste 1", 0) == 0) key = n;
    }
    QVERIFY(key != nullptr);
    // The key's object stays; its node goes with each rebuild of the tree.
    auto* object = static_cast<TDataBasis*>(key->Data);
    config->treeView()->setCurrentIndex(config->treeModel()->indexOf(key));
    QOR_TRY_VERIFY(core.Tree().Selected == key);
    const auto functionRow = [&] {
      for (int row = 0; row < core.Grid().GetRowCount(); ++row) {
        const TCell* c = core.Grid().GetCell(0, row);
        if (c != nullptr && c->Text == "Tastenfunktion") return row;
      }
      return -1;
    };
    // The editor of the function's cell, up.
    const auto functionList = [&]() -> QComboBox* {
      const QModelIndex cell = config->gridModel()->index(functionRow(), 1);
      if (config->gridView()->currentIndex() != cell) config->gridView()->setCurrentIndex(cell);
      for (QComboBox* c : config->gridView()->viewport()->findChildren<QComboBox*>()) {
        if (c->isVisible()) return c;
      }
      config->gridView()->edit(cell);
      for (QComboBox* c : config->gridView()->viewport()->findChildren<QComboBox*>()) {
        if (c->isVisible()) return c;
      }
      return nullptr;
    };
    QVERIFY(functionRow() >= 0);
    QComboBox* combo = functionList();
    QVERIFY(combo != nullptr);
    const int dimmen = combo->findText(QStringLiteral("Dimmen"));
    QVERIFY(dimmen >= 2);
    combo->setCurrentIndex(dimmen);
    emit combo->activated(dimmen);
    QOR_TRY_VERIFY(functionRow() >= 0 && core.Grid().GetCell(1, functionRow())->ItemIndex == dimmen);
    // The key's name tells its function: "[1] Taste 1 [Dimmen]".
    const AnsiString name = object->GetName(true);
    QVERIFY(name.find("Dimmen") != AnsiString::npos);

    QOR_TRY_VERIFY((combo = functionList()) != nullptr);
    combo->showPopup();
    QWidget* list = combo->view()->window();
    QVERIFY(QTest::qWaitForWindowExposed(list, qorforms::test::kWaitMs));
    QOR_TRY_VERIFY(QApplication::activePopupWidget() == list);

    // The close button as the child window's style lays out its title bar.
    QStyleOptionTitleBar bar;
    bar.initFrom(frame);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = frame->windowFlags();
    bar.titleBarState = frame->windowState();
    bar.rect = QRect(0, 0, frame->width(), frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, frame));
    const QRect close =
        frame->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, frame);
    QVERIFY(close.isValid());
    const QPoint at = frame->mapToGlobal(close.center());
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                QStringLiteral("click"), QStringLiteral("1")}),
             0);
    // Whichever the click did: the window closed, or an entry chosen.
    QOR_TRY_VERIFY(frame.isNull() || object->GetName(true) != name);
    QVERIFY2(object->GetName(true) == name, ("the click chose an entry of the list: " + object->GetName(true)).c_str());
    QVERIFY(QApplication::activePopupWidget() == nullptr);
  }

  // The user holds the left button on "[1] Taste 1" in the configuration window's tree and moves the mouse: Qt's
  // drag runs its own loop, its picture follows the pointer. ETS2 closes then (a termination request): the drag
  // ends as Escape ends it, and the edit ends with save as under every other state: ETS2 answered 1 within its
  // patience, the key's new function in ETS2's data, the mark gone.
  void aDragHeldInTheTreeEndsWithTheEditAtATerminationRequest() {
    QOR_NEEDS_DESKTOP();
    p_.reset();
    WholeProgram whole;
    QVERIFY2(whole.start(), "the program starts and ETS2 has it");
    const auto created = whole.send({"create", "1"});
    QOR_TRY_VERIFY(WholeProgram::ready(created));
    QCOMPARE(created.get().result, 1);
    const std::string before =
        whole.standIn().server().withProject([](ets2sim::ProjectDatabase& db) { return db.device(1)->blob; });
    const auto edit = whole.send({"params", "1"});
    MainWindow& frame = whole.frame();
    QOR_TRY_VERIFY(frame.isVisible() && !frame.configWindows().empty());
    qorforms::ConfigWindow* config = frame.configWindows().front();
    QVERIFY(QTest::qWaitForWindowExposed(&frame, qorforms::test::kWaitMs));
    QOR_TRY_VERIFY(config->isVisible());

    // The key's new function, chosen in its grid.
    TFormVerw& core = config->core();
    TTreeNode* key = nullptr;
    for (TTreeNode* n : core.Tree().Items.InOrder())
      if (key == nullptr && n->Text.rfind("[1] Taste 1", 0) == 0) key = n;
    QVERIFY(key != nullptr);
    auto* object = static_cast<TDataBasis*>(key->Data);
    config->treeView()->setCurrentIndex(config->treeModel()->indexOf(key));
    QOR_TRY_VERIFY(core.Tree().Selected == key);
    int functionRow = -1;
    for (int row = 0; row < core.Grid().GetRowCount() && functionRow < 0; ++row) {
      const TCell* c = core.Grid().GetCell(0, row);
      if (c != nullptr && c->Text == "Tastenfunktion") functionRow = row;
    }
    QVERIFY(functionRow >= 0);
    const QModelIndex cell = config->gridModel()->index(functionRow, 1);
    config->gridView()->setCurrentIndex(cell);
    const auto openList = [&]() -> QComboBox* {
      for (QComboBox* c : config->gridView()->viewport()->findChildren<QComboBox*>())
        if (c->isVisible()) return c;
      return nullptr;
    };
    // The cell's editor opens with the cell, or by the user's double click.
    if (openList() == nullptr) config->gridView()->edit(cell);
    QComboBox* combo = nullptr;
    QOR_TRY_VERIFY((combo = openList()) != nullptr);
    const int dimmen = combo->findText(QStringLiteral("Dimmen"));
    QVERIFY(dimmen >= 0 && dimmen != combo->currentIndex());
    combo->setCurrentIndex(dimmen);
    emit combo->activated(dimmen);
    QOR_TRY_VERIFY(object->GetName(true).find("Dimmen") != AnsiString::npos);

    // The drag, held; the termination request once its loop runs. Should the drag stay, the test ends it after
    // the patience, to report that.
    QTreeView* tree = config->treeView();
    key = nullptr;
    for (TTreeNode* n : core.Tree().Items.InOrder())
      if (key == nullptr && static_cast<TDataBasis*>(n->Data) == object) key = n;
    QVERIFY(key != nullptr);
    tree->scrollTo(config->treeModel()->indexOf(key));
    const QPoint at = tree->viewport()->mapTo(&frame, tree->visualRect(config->treeModel()->indexOf(key)).center());
    bool dragged = false, endedByTheTest = false;
    QDeadlineTimer patience;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (tree->findChildren<QDrag*>().isEmpty()) return;
      if (!dragged) {
        dragged = true;
        patience = QDeadlineTimer(qorforms::test::kWaitMs);
        ::kill(::getpid(), SIGTERM);
      } else if (patience.hasExpired() && !endedByTheTest) {
        endedByTheTest = true;
        QDrag::cancel();
      }
    });
    watch.start(20);
    QWindow* window = frame.windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    for (int step = 1; step <= 4 && !dragged; ++step)
      QTest::mouseMove(window, at + QPoint(0, step * QApplication::startDragDistance()));
    watch.stop();
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    QVERIFY2(dragged, "the drag started");
    QVERIFY2(!endedByTheTest, "the drag ended at the termination request");
    QOR_TRY_VERIFY(WholeProgram::ready(edit));
    QCOMPARE(int(edit.get().status), int(ets2sim::CommandOutcome::Status::Returned));
    QCOMPARE(edit.get().result, 1);
    const std::string after =
        whole.standIn().server().withProject([](ets2sim::ProjectDatabase& db) { return db.device(1)->blob; });
    QVERIFY2(after != before, "the key's new function saved into ETS2");
    AnsiString marks;
    TMyRegistry().ReadString(whole.assembly().program()->DataModule().IniFile, "Options", "NotClosed", "", marks);
    QCOMPARE(marks, AnsiString());
  }
};

int main(int argc, char** argv) {
  Desktop here;
  desktop = &here;
  // The windows go to the desktop started here, whatever display the caller has.
  if (here.ready()) qputenv("QT_QPA_PLATFORM", "xcb");
  qorforms::waitForQtThreadsAtExit();
  QApplication app(argc, argv);
  DesktopTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "DesktopTest.moc"
