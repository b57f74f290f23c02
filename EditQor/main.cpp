// qoredit: the configuration tool, started by ETS2 with its module name as
// the only argument (without it, it asks for the name). It connects to ETS2
// through the socket named in QOR_ETS2_SOCKET and serves ETS2's commands
// until ETS2 stops it or it has been idle long enough. QOR_TIME_FACTOR (a
// whole number) runs its timers that many times faster.
//
// Built with the windows (QOR_GUI), Qt's event loop runs the program and its
// main window shows while a device is edited; without a display Qt draws
// offscreen, and the boxes, which nobody could answer, answer by themselves.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "Cp1252.h"
#include "ProgramDialogs.h"
#include "Prompt.h"
#include "QorEditProgram.h"

#ifdef QOR_GUI
#include <QApplication>

#include "BusyCursor.h"
#include "Clipboard.h"
#include "DialogHost.h"
#include "GuiThread.h"
#include "MainDialogs.h"
#include "MainWindow.h"
#include "OpenDevices.h"
#include "QtClipboard.h"
#include "QtDialogHost.h"
#include "QtPlatform.h"
#include "QtProgramLoop.h"
#include "QtTranslations.h"
#include "TFormMain.h"
#endif

namespace {

int timeFactor() {
  const char* text = std::getenv("QOR_TIME_FACTOR");
  if (!text || !*text) return 1;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  return (*end == '\0' && v >= 1 && v <= 1000000) ? static_cast<int>(v) : 1;
}

AnsiString moduleName(int argc, char** argv) { return argc > 1 ? platform::utf8ToCp1252(argv[1]) : AnsiString(); }

#ifdef QOR_GUI
bool hasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

int runWithWindows(int argc, char** argv) {
  if (!hasDisplay()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const QString platformName = QGuiApplication::platformName();
  const bool somebodyLooks = platformName != QLatin1String("offscreen") && platformName != QLatin1String("minimal");

  // Command threads show boxes too: the wrappers hand them to this thread.
  platform::GuiThread gui;
  qorforms::QtPrompt prompt;
  qorforms::QtErrorBox errorBox;
  qorforms::QtDialogKit dialogKit;
  qorforms::QtBusyIndicator busy;
  qorforms::QtClipboard clipboard;
  qorforms::QtDocumentOpener documents;
  platform::GuiThreadPrompt guiPrompt(gui, prompt);
  platform::GuiThreadErrorBox guiErrorBox(gui, errorBox);
  platform::GuiThreadDialogKit guiDialogKit(gui, dialogKit);
  std::optional<platform::PromptScope> promptScope;
  std::optional<platform::ErrorBoxScope> errorBoxScope;
  std::optional<platform::DialogKitScope> dialogKitScope;
  if (somebodyLooks) {
    promptScope.emplace(guiPrompt);
    errorBoxScope.emplace(guiErrorBox);
    dialogKitScope.emplace(guiDialogKit);
    platform::setBusyIndicator(&busy);
  }
  platform::ClipboardScope clipboardScope(clipboard);
  platform::DocumentOpenerScope documentScope(documents);

  int code = 0;
  try {
    QorEditProgram program(moduleName(argc, argv), timeFactor());
    program.CloseOnTerminateSignal();
    // Qt's own dialogs, buttons and key names speak the program's language;
    // without Qt's translations they stay English.
    qorforms::installQtTranslations(program.MainWindow().GetLocaleLanguage());
    qoredit::ProgramDialogs dialogs(program.MainWindow(), program.DataModule(), program.Devices());
    qorforms::QtProgramLoop loop(program);
    // The frame is built once ETS2 has found the program (or the program
    // shows itself before): ETS2 waits for the connection, not for the windows.
    std::unique_ptr<qorforms::MainWindow> window;
    // The group-address dialogs show over the frame while somebody looks.
    std::optional<qorforms::QtDialogHost> dialogHost;
    std::optional<qoredit::DialogHostScope> dialogHostScope;
    // So do the printer, the roads' file dialogs, the options and the global-parameter dialogs.
    std::optional<qorforms::MainDialogs> mainDialogs;
    loop.afterTurn = [&] {
      TFormMain& main = program.MainWindow();
      if (main.Cdi()->GethWndServer() == 0 && !main.Visible()) return false;
      window = std::make_unique<qorforms::MainWindow>(program.DataModule(), main);
      prompt.setParent(window.get());
      errorBox.setParent(window.get());
      dialogKit.setParent(window.get());
      if (somebodyLooks) {
        dialogHost.emplace(window.get());
        dialogHostScope.emplace(*dialogHost);
        mainDialogs.emplace(window.get(), program.Devices().Roads(), dialogs);
      }
      return true;
    };
    code = loop.exec();
    mainDialogs.reset();
    dialogHostScope.reset();
    window.reset();
  } catch (const std::exception& e) {
    platform::messageBox(e.what(), "qoredit", platform::Buttons::Ok, platform::Icon::Error);
  }
  if (somebodyLooks) platform::setBusyIndicator(nullptr);
  return code;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef QOR_GUI
  return runWithWindows(argc, argv);
#else
  try {
    QorEditProgram program(moduleName(argc, argv), timeFactor());
    program.CloseOnTerminateSignal();
    qoredit::ProgramDialogs dialogs(program.MainWindow(), program.DataModule(), program.Devices());
    return program.Run();
  } catch (const std::exception& e) {
    platform::messageBox(e.what(), "qoredit", platform::Buttons::Ok, platform::Icon::Error);
    return 0;
  }
#endif
}
