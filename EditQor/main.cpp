// qoredit: the configuration tool, started by ETS2 with its module name as
// the only argument (without it, it asks for the name). It connects to ETS2
// through the socket named in QOR_ETS2_SOCKET and serves ETS2's commands
// until ETS2 stops it, it has been idle long enough or a termination request
// comes with no edit open. Started without ETS2 (by hand, --help, a wrong
// option, no socket or one where ETS2 does not listen) it says what it is and
// who starts it, and ends. QOR_TIME_FACTOR (a whole number) runs its timers
// that many times faster.
//
// Built with the windows (QOR_GUI), Qt's event loop runs the program and its
// main window shows while a device is edited; without a display Qt draws
// offscreen, and the boxes, which nobody could answer, answer by themselves;
// there a start without the module name, which a box would ask for, is a
// wrong call. ETS2 that takes the connection and never finds the program is
// said when the start's wait has run out (status 1).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Cp1252.h"
#include "FileNames.h"
#include "ProgramDialogs.h"
#include "Prompt.h"
#include "QorEditProgram.h"
#include "StartCheck.h"
#include "TerminationWatch.h"
#include "UserFolders.h"

#ifdef QOR_GUI
#include <QApplication>

#include "ProgramAssembly.h"
#include "QtNotes.h"
#include "QtThreadsEnd.h"
#include "QtTranslations.h"
#include "TFormMain.h"
#endif

namespace {

// How many times faster the timers run; a value that is no whole number from 1 is said, and they run at their own
// speed.
int timeFactor() {
  constexpr long kFastest = 1000000;
  const char* text = std::getenv("QOR_TIME_FACTOR");
  if (!text || !*text) return 1;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno == 0 && *end == '\0' && v >= 1 && v <= kFastest && text[0] >= '0' && text[0] <= '9')
    return static_cast<int>(v);
  std::fprintf(stderr,
               "qoredit: QOR_TIME_FACTOR \xE2\x80\x9E%s\xE2\x80\x9C ist keine ganze Zahl von 1 bis %ld: die Zeitgeber "
               "laufen in ihrer eigenen Geschwindigkeit.\n",
               text, kFastest);
  return 1;
}

AnsiString moduleName(int argc, char** argv) { return argc > 1 ? platform::utf8ToCp1252(argv[1]) : AnsiString(); }

std::optional<std::string> ets2Socket() {
  const char* path = std::getenv(etsbridge::kEts2SocketVariable);
  return path ? std::optional<std::string>(path) : std::nullopt;
}

// What the help names: the stand-in beside the program as the terminal finds it, and the settings.
qoredit::HelpPlaces helpPlaces() {
  std::error_code error;
  const auto me = std::filesystem::read_symlink("/proc/self/exe", error);
  const char* path = std::getenv("PATH");
  return error ? qoredit::HelpPlaces()
               : qoredit::findHelpPlaces(me, path ? std::optional<std::string>(path) : std::nullopt);
}

// The program's end when the link did not reach ETS2: nothing to serve.
int withoutEts2() {
  std::fputs(qoredit::ets2NotReachedText(ets2Socket().value_or(""), helpPlaces()).c_str(), stderr);
  return 1;
}

// The program's end after its run: ETS2 that took the connection and never answered is said.
int ended(const QorEditProgram& program, int code) {
  if (!program.Ets2Silent()) return code;
  std::fputs(qoredit::ets2SilentText(ets2Socket().value_or(""), helpPlaces()).c_str(), stderr);
  return 1;
}

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Whether a person sees the program's boxes: a display without an offscreen platform.
bool somebodyLooks() {
#ifdef QOR_GUI
  const char* platformName = std::getenv("QT_QPA_PLATFORM");
  const std::string qpa = platformName ? platformName : "";
  return (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) && qpa.rfind("offscreen", 0) != 0 &&
         qpa.rfind("minimal", 0) != 0;
#else
  return false;
#endif
}

#ifdef QOR_GUI
bool hasDisplay() { return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM"); }

int runWithWindows(int argc, char** argv, int factor, TerminationWatch& terminations) {
  if (!hasDisplay()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qorforms::quietQtEmptyNotes();
  qorforms::waitForQtThreadsAtExit();
  QApplication app(argc, argv);
  const QString platformName = QGuiApplication::platformName();
  const bool somebodyLooks = platformName != QLatin1String("offscreen") && platformName != QLatin1String("minimal");

  qorforms::ProgramAssembly assembly(somebodyLooks);
  try {
    QorEditProgram& program = assembly.start(moduleName(argc, argv), factor);
    if (!program.Ets2Reached()) return withoutEts2();
    program.TakeTerminationRequests(terminations);
    // Qt's own dialogs, buttons and key names speak the program's language;
    // without Qt's translations they stay English.
    qorforms::installQtTranslations(program.MainWindow().GetLocaleLanguage());
    return ended(program, assembly.exec());
  } catch (const platform::NameNotInCp1252& e) {
    platform::showRefusedName(e, "qoredit", platform::Icon::Error);
  } catch (const std::exception& e) {
    platform::messageBox(e.what(), "qoredit", platform::Buttons::Ok, platform::Icon::Error);
  }
  return 1;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  // Root's run under a user's HOME (su without "-") works in root's home: nothing it makes, nor Qt's files, lands
  // in the user's, where the user could no longer change it.
  platform::takeOwnHome();
  const qoredit::StartVerdict verdict =
      qoredit::checkStart(std::vector<std::string>(argv + 1, argv + argc), ets2Socket(), helpPlaces(), somebodyLooks());
  if (!verdict.run) {
    std::fputs(verdict.out.c_str(), stdout);
    std::fputs(verdict.err.c_str(), stderr);
    return verdict.exitCode;
  }
  const int factor = timeFactor();
  // From here on a termination request ends the program, also while it is being built.
  TerminationWatch terminations;
#ifdef QOR_GUI
  return runWithWindows(argc, argv, factor, terminations);
#else
  try {
    QorEditProgram program(moduleName(argc, argv), factor);
    if (!program.Ets2Reached()) return withoutEts2();
    program.TakeTerminationRequests(terminations);
    qoredit::ProgramDialogs dialogs(program.MainWindow(), program.DataModule(), program.Devices());
    return ended(program, program.Run());
  } catch (const platform::NameNotInCp1252& e) {
    platform::showRefusedName(e, "qoredit", platform::Icon::Error);
    return 1;
  } catch (const std::exception& e) {
    platform::messageBox(e.what(), "qoredit", platform::Buttons::Ok, platform::Icon::Error);
    return 1;
  }
#endif
}
