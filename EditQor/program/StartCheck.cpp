#include "StartCheck.h"

namespace qoredit {
namespace {

std::string helpText(const std::string& standIn) {
  return "Aufruf: qoredit MODULNAME\n"
         "qoredit ist das Konfigurationsprogramm des Qor-Raumcontrollers. ETS2 startet es mit seinem\n"
         "Modulnamen (etwa 244_ID) als einzigem Argument und nennt ihm in QOR_ETS2_SOCKET den Socket, über\n"
         "den es ETS2s Befehle bedient; von Hand gestartet hat es keine Arbeit. Ohne ETS2 startet es der\n"
         "ETS2-Ersatz und schickt ihm ETS2s Befehle, zum Beispiel das Bearbeiten des Demo-Geräts:\n"
         "  printf 'create 1\\nparams 1\\n' > /tmp/edit.txt\n"
         "  " +
         standIn +
         " --demo --base /tmp/qor --timeout 600 --script /tmp/edit.txt\n"
         "(" +
         standIn + " --help nennt alle Befehle.)\n";
}

StartVerdict refused(int exitCode, const std::string& why, const std::string& standIn) {
  StartVerdict v;
  v.run = false;
  v.exitCode = exitCode;
  v.err = "qoredit: " + why + "\n" + helpText(standIn);
  return v;
}

}  // namespace

StartVerdict checkStart(const std::vector<std::string>& arguments, const std::optional<std::string>& socket,
                        const std::string& standIn, bool somebodyLooks) {
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      StartVerdict v;
      v.run = false;
      v.out = helpText(standIn);
      return v;
    }
  }
  // A module name never starts with a dash.
  for (const std::string& argument : arguments) {
    if (!argument.empty() && argument[0] == '-') return refused(2, "unbekannte Option „" + argument + "“", standIn);
  }
  if (!socket || socket->empty())
    return refused(1, "ETS2 ist nicht erreichbar: QOR_ETS2_SOCKET ist nicht gesetzt.", standIn);
  // The program would ask for the name in a box that nobody sees.
  if (arguments.empty() && !somebodyLooks)
    return refused(2, "der Modulname fehlt: ETS2 gibt ihn (etwa 244_ID) als einziges Argument.", standIn);
  return {};
}

std::string ets2NotReachedText(const std::string& socket, const std::string& standIn) {
  return refused(1,
                 "ETS2 ist nicht erreichbar: unter „" + socket + "“ (QOR_ETS2_SOCKET) nimmt niemand die Verbindung an.",
                 standIn)
      .err;
}

std::string ets2SilentText(const std::string& socket, const std::string& standIn) {
  return refused(1,
                 "ETS2 antwortet nicht: unter „" + socket +
                     "“ (QOR_ETS2_SOCKET) wurde die Verbindung angenommen, aber ETS2 hat sich nicht gemeldet.",
                 standIn)
      .err;
}

}  // namespace qoredit
