/*
 * Picks a fixed German reason for an errno value in one switch and converts it from UTF-8 on
 * return. Numbers with a common cause share a sentence, and reasonLine puts the result between its
 * prefix and a full stop.
 */
#include "SystemErrorText.h"

#include <cerrno>
#include <string>

#include "Cp1252.h"

namespace platform {

AnsiString systemErrorText(int code) {
  const char* reason = nullptr;
  switch (code) {
    case EACCES:
    case EPERM:
      reason = "Zugriff verweigert";
      break;
    case EROFS:
      reason = "Das Laufwerk ist schreibgeschützt";
      break;
    case ENOSPC:
      reason = "Auf dem Laufwerk ist kein Platz mehr frei";
      break;
    case EDQUOT:
      reason = "Der Speicherplatz des Benutzers ist erschöpft";
      break;
    // Worded for making a folder whose name a file already has.
    case EEXIST:
      reason = "An der Stelle des Ordners steht eine Datei";
      break;
    case ENOTDIR:
      reason = "Ein Teil des Pfades ist eine Datei, kein Ordner";
      break;
    case EISDIR:
      reason = "An der Stelle der Datei steht ein Ordner";
      break;
    // Opening a socket by its path gives this number, for instance.
    case ENXIO:
      reason = "An der Stelle der Datei steht keine gewöhnliche Datei";
      break;
    case ENOENT:
      reason = "Der Ordner ist nicht vorhanden";
      break;
    case ENAMETOOLONG:
      reason = "Der Name ist zu lang";
      break;
    case ELOOP:
      reason = "Der Pfad hat zu viele Verknüpfungen";
      break;
    case EIO:
      reason = "Ein- oder Ausgabefehler des Laufwerks";
      break;
    // The first is the limit of the process, the second that of the whole system.
    case EMFILE:
    case ENFILE:
      reason = "Zu viele Dateien sind geöffnet";
      break;
    case EFBIG:
      reason = "Die Datei ist zu groß";
      break;
    case EILSEQ:
      reason = "Der Inhalt ist kein Text";
      break;
    case EBUSY:
    case ETXTBSY:
      reason = "Die Datei ist in Gebrauch";
      break;
    // Zero lands here too and gives "Systemfehler 0".
    default:
      return utf8ToCp1252("Systemfehler ") + std::to_string(code);
  }
  // The default case has returned, so reason is set here; a new case must set it as well.
  return utf8ToCp1252(reason);
}

}  // namespace platform
