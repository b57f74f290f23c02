/*
 * Decides from the arguments, the socket setting and the places whether the program may start, and
 * words the German messages for when it may not. The function refused puts the reason in front of
 * the full help text, and the other messages are built on it. Nothing is printed here: the caller
 * gets texts and an exit code. Wrong or missing arguments give code 2, an unreachable ETS2 gives
 * 1.
 */
#include "StartCheck.h"

namespace qoredit {
namespace {

std::string settingsText(const HelpPlaces& places) {
  // With no settings place known, the help simply ends without this paragraph.
  if (places.settings.empty()) return "";
  if (places.installed)
    return "Die Voreinstellungen aller Benutzer setzt der Verwalter in dieser Datei (das Programm schreibt\n"
           "sie nie):\n  " +
           places.settings +
           "\nDie eigenen Einstellungen jedes Benutzers liegen in ~/.config/qoredit/qoredit.ini\n"
           "($XDG_CONFIG_HOME/qoredit/qoredit.ini, wo die Variable gesetzt ist).\n";
  return "Seine Einstellungen liegen neben ihm; wo sein Benutzer dort nicht schreiben darf, sind sie die\n"
         "Voreinstellungen zu dessen eigenen in ~/.config/qoredit/qoredit.ini:\n  " +
         places.settings + "\n";
}

std::string helpText(const HelpPlaces& places) {
  return "Aufruf: qoredit MODULNAME\n"
         "qoredit ist das Konfigurationsprogramm des Qor-Raumcontrollers. ETS2 startet es mit seinem\n"
         "Modulnamen (etwa 244_ID) als einzigem Argument und nennt ihm in QOR_ETS2_SOCKET den Socket, über\n"
         "den es ETS2s Befehle bedient; von Hand gestartet hat es keine Arbeit. Ohne ETS2 startet es der\n"
         "ETS2-Ersatz und schickt ihm ETS2s Befehle, zum Beispiel das Bearbeiten des Demo-Geräts:\n"
         "  printf 'create 1\\nparams 1\\n' > /tmp/edit.txt\n"
         "  " +
         places.standIn +
         " --demo --base /tmp/qor --timeout 600 --script /tmp/edit.txt\n"
         "(" +
         places.standIn + " --help nennt alle Befehle.)\n" + settingsText(places);
}

// The text goes to err, while help that was asked for goes to out in checkStart.
StartVerdict refused(int exitCode, const std::string& why, const HelpPlaces& places) {
  StartVerdict v;
  v.run = false;
  v.exitCode = exitCode;
  v.err = "qoredit: " + why + "\n" + helpText(places);
  return v;
}

}  // namespace

StartVerdict checkStart(const std::vector<std::string>& arguments, const std::optional<std::string>& socket,
                        const HelpPlaces& places, bool somebodyLooks) {
  // Help is looked for among all arguments before anything is refused, so "-x --help" still shows
  // it, even without a socket.
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      StartVerdict v;
      v.run = false;
      v.out = helpText(places);
      return v;
    }
  }
  // A module name never starts with a dash.
  for (const std::string& argument : arguments) {
    // Tested before the socket, so "-x" without a socket gives code 2, not 1. An empty argument is
    // passed over, as it has no first character to look at.
    if (!argument.empty() && argument[0] == '-') return refused(2, "unbekannte Option „" + argument + "“", places);
  }
  if (!socket || socket->empty())
    return refused(1, "ETS2 ist nicht erreichbar: QOR_ETS2_SOCKET ist nicht gesetzt.", places);
  // The program would ask for the name in a box that nobody sees.
  if (arguments.empty() && !somebodyLooks)
    return refused(2, "der Modulname fehlt: ETS2 gibt ihn (etwa 244_ID) als einziges Argument.", places);
  // The untouched verdict is the go-ahead. It is also reached without a module name when somebody
  // can answer the box.
  return {};
}

std::string ets2NotReachedText(const std::string& socket, const HelpPlaces& places) {
  // Only the text of the refusal is used; its exit code is dropped, so the caller has to choose
  // its own.
  return refused(1,
                 "ETS2 ist nicht erreichbar: unter „" + socket + "“ (QOR_ETS2_SOCKET) nimmt niemand die Verbindung an.",
                 places)
      .err;
}

std::string ets2SilentText(const std::string& socket, const HelpPlaces& places) {
  // Differs from ets2NotReachedText in that the connection was accepted here but no word came from
  // ETS2.
  return refused(1,
                 "ETS2 antwortet nicht: unter „" + socket +
                     "“ (QOR_ETS2_SOCKET) wurde die Verbindung angenommen, aber ETS2 hat sich nicht gemeldet.",
                 places)
      .err;
}

}  // namespace qoredit
