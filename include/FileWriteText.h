#pragma once
// What a user reads of a file that could not be written: the file and the
// system's reason in the program's words, the same for every file it writes.
#include <cerrno>

#include "AnsiString.h"
#include "Cp1252.h"

namespace qortext {

// The reason after "konnte nicht geschrieben werden: ".
inline AnsiString writeFailureReason(int code) {
  const char* reason = nullptr;
  switch (code) {
    case ENOSPC:
      reason = "auf dem Datenträger ist kein Platz mehr frei";
      break;
    case EDQUOT:
      reason = "der Speicherplatz, der Ihnen auf dem Datenträger zusteht, ist aufgebraucht";
      break;
    case EROFS:
      reason = "der Datenträger ist schreibgeschützt";
      break;
    case EACCES:
    case EPERM:
      reason = "die Berechtigung zum Schreiben in das Verzeichnis fehlt";
      break;
    case EISDIR:
      reason = "an ihrer Stelle steht ein Verzeichnis";
      break;
    case ENOTDIR:
      reason = "ein Teil ihres Pfads ist kein Verzeichnis";
      break;
    case ENOENT:
      reason = "ihr Verzeichnis existiert nicht";
      break;
    case ENAMETOOLONG:
      reason = "ihr Name ist zu lang";
      break;
    case EFBIG:
      reason = "sie wäre größer, als das System einer Datei erlaubt";
      break;
    case EMFILE:
    case ENFILE:
      reason = "es sind zu viele Dateien geöffnet";
      break;
    case EIO:
      reason = "der Datenträger meldet einen Ein-/Ausgabefehler";
      break;
    default:
      return platform::utf8ToCp1252("Systemfehler Nr. ") + IntToStr(code);
  }
  return platform::utf8ToCp1252(reason);
}

// "Die Datei "…" konnte nicht geschrieben werden: " and the reason, with a full stop.
inline AnsiString fileNotWritten(const AnsiString& path, int code) {
  return "Die Datei \"" + path + "\" konnte nicht geschrieben werden: " + writeFailureReason(code) + ".";
}

}  // namespace qortext
