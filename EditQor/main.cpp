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

#include "ProgramAssembly.h"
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

  qorforms::ProgramAssembly assembly(somebodyLooks);
  try {
    QorEditProgram& program = assembly.start(moduleName(argc, argv), timeFactor());
    program.CloseOnTerminateSignal();
    // Qt's own dialogs, buttons and key names speak the program's language;
    // without Qt's translations they stay English.
    qorforms::installQtTranslations(program.MainWindow().GetLocaleLanguage());
    return assembly.exec();
  } catch (const std::exception& e) {
    platform::messageBox(e.what(), "qoredit", platform::Buttons::Ok, platform::Icon::Error);
  }
  return 1;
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
    return 1;
  }
#endif
}
