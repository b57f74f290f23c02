/*
 * Draws a series of the program's windows one after another and saves a picture of each, all
 * within one Qt application that lives as long as the step. The modal question blocks its caller,
 * so a timer set up beforehand grabs and closes it; the other windows are shown without blocking,
 * grabbed and hidden. The about box is filled from a record that the program's own command
 * produces. Without the GUI build the step only prints a note and succeeds.
 */
#include "WindowsStep.h"

#include <cstdio>

#ifdef QOR_DEMO_GUI
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "AboutBox.h"
#include "AboutDialog.h"
#include "Clock.h"
#include "DialogKit.h"
#include "MainActions.h"
#include "MainWindow.h"
#include "OpenDevices.h"
#include "ProgramStart.h"
#include "Prompt.h"
#include "QtPlatform.h"
#include "QtText.h"
#include "QtTranslations.h"
#include "Spredit.h"
#include "StepApplication.h"
#include "TDM.h"
#include "TFormMain.h"
#include "TTimer.h"
#endif

namespace qordemo {

#ifdef QOR_DEMO_GUI
namespace {

// Lets the windows settle (their layouts and paints run from the loop).
void settle() {
  // Handling one event can post others, such as a paint after a layout, so several passes are
  // made.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

bool save(QWidget& window, const std::string& path) {
  settle();
  // grab() renders the widget itself rather than the screen, so it also works offscreen.
  if (window.grab().save(QString::fromStdString(path), "PNG")) return true;
  std::fprintf(stderr, "qordemo: %s was not written\n", path.c_str());
  return false;
}

// Grabs the next modal dialog once it shows, then closes it.
void whenTheBoxShows(const std::string& path, bool& saved) {
  // Call this before the modal dialog opens: the timer fires inside that dialog's own event loop.
  // `saved` is held by reference and must outlive the poll.
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, path, &saved] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    // The timer has to stop first, because save() processes events and could otherwise enter this
    // handler again.
    poll->stop();
    poll->deleteLater();
    saved = save(*modal, path);
    // A message box is answered with No, so it needs such a button; another kind of dialog is just
    // closed. Either way the blocked caller goes on.
    if (auto* box = qobject_cast<QMessageBox*>(modal))
      box->button(QMessageBox::No)->click();
    else
      modal->close();
  });
  poll->start(10);
}

}  // namespace

bool windowsStep(const std::string& outDir) {
  // Must come before the first widget, since Qt needs its application object by then; declared
  // first, it is also destroyed last.
  StepApplication app;
  const bool german = qorforms::installQtTranslations("DEU");

  // The question of the reset, as the program asks it.
  const std::string question = outDir + "/Question.png";
  bool saved = false;
  whenTheBoxShows(question, saved);
  qorforms::QtPrompt prompt;
  prompt.ask({Spredit::Text(9028), Spredit::Text(9025), platform::Buttons::YesNo, platform::Icon::Question});
  if (!saved) return false;

  QFileDialog files;
  // Qt's own dialog is made of widgets that grab() can draw; a native one is not.
  files.setOption(QFileDialog::DontUseNativeDialog);
  files.setAcceptMode(QFileDialog::AcceptOpen);
  files.setNameFilter(QStringLiteral("Qor (*.qvs)"));
  files.setDirectory(QString::fromStdString(outDir));
  files.resize(720, 420);
  files.show();
  const std::string fileDialog = outDir + "/FileDialog.png";
  if (!save(files, fileDialog)) return false;
  files.hide();

  // The about box as the program's Info command fills it, its picture and
  // its modules those of the built program.
  platform::SteadyClock clock;
  TTimerList timers{clock};
  TDM dm(timers, ets2sim::qorEditBesideMe());
  dm.InfoEx = "Qor Raum-Controller\nKonfiguration, Download und Rekonstruktion\n";
  platform::RecordingDialogKit kit;
  {
    // While this scope holds, the command's about request is recorded by the kit, and its record
    // can be taken from the last event.
    platform::DialogKitScope scope(kit);
    dm.AAboutExecute();
  }
  if (kit.events().empty()) return false;
  const RecDlgInfoEx record = kit.events().back().info;
  std::vector<platform::ProgramModule> modules;
  platform::ProgramModule program;
  if (platform::moduleOfFile(ets2sim::qorEditBesideMe(), record.VersionPlaces, program)) modules.push_back(program);
  const auto loaded = platform::programModules(record.VersionPlaces);
  // The first loaded module is left out, and the program's file, if found, stands in its place:
  // with four loaded modules the list is the program plus three. The check for empty keeps begin()
  // + 1 valid.
  if (!loaded.empty()) modules.insert(modules.end(), loaded.begin() + 1, loaded.end());
  qorforms::AboutDialog about(record, modules);
  about.show();
  const std::string aboutShot = outDir + "/About.png";
  if (!save(about, aboutShot)) return false;
  about.hide();

  // Three child windows of the main window, cascaded.
  TDM frameData(timers, outDir + "/qoredit");
  TFormMain main(frameData, timers, "244_ID", etsbridge::Ets2CdiOptions::withoutEts2());
  OpenDevices devices(main, frameData);
  qoredit::MainActions actions(main, frameData, devices);
  qorforms::MainWindow window(frameData, main);
  main.MainWidth = 1000;
  main.MainHeight = 640;
  main.ShowMain();
  for (int i = 1; i <= 3; ++i) {
    auto* child = new QLabel(QStringLiteral("Projektierungsfenster %1").arg(i));
    child->setAlignment(Qt::AlignCenter);
    QMdiSubWindow* frame = window.addChildWindow(child);
    frame->setWindowTitle(child->text());
    frame->show();
  }
  // Triggered only after the three frames are shown, as it arranges the windows that exist by
  // then.
  window.action(QStringLiteral("AUeberlappend"))->trigger();
  const std::string cascade = outDir + "/Cascade.png";
  if (!save(window, cascade)) return false;
  // The list is in creation order, so this is the size of the first child, read while the main
  // window is still shown.
  const QSize child = window.mdiArea()->subWindowList().front()->size();
  main.HideMain();

  std::printf(
      "Windows: Qt's texts %s; the reset's question %s; a file dialog %s; the about box with %zu modules %s; three "
      "windows cascaded at %dx%d %s\n",
      german ? "in German" : "in English (no translations installed)", question.c_str(), fileDialog.c_str(),
      modules.size(), aboutShot.c_str(), child.width(), child.height(), cascade.c_str());
  return true;
}
#else
// Returns true so that a demo built without Qt views goes on to its next steps.
bool windowsStep(const std::string&) {
  std::printf("Windows: not built (Qt views are off)\n");
  return true;
}
#endif

}  // namespace qordemo
