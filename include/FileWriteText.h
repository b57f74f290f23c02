#pragma once
// What a user reads of a file that could not be written or read: the file and
// the system's reason in the program's words, the same for every file.
#include <cerrno>
#include <string>

#include "AnsiString.h"
#include "AtomicFile.h"
#include "Cp1252.h"
#include "SystemErrorText.h"

namespace qortext {

// "Die Datei "…" konnte nicht geschrieben werden." and, on a line of its own,
// the reason; the file as the file system names it (UTF-8), and so the text,
// for a box that shows a name beyond Windows-1252 as it is.
inline std::string fileNotWrittenShown(const std::string& systemPath, int code) {
  return "Die Datei \"" + systemPath + "\" konnte nicht geschrieben werden.\n" +
         platform::cp1252ToUtf8(platform::reasonLine(code));
}

// The same text with the file as the program holds it, in Windows-1252.
inline AnsiString fileNotWritten(const AnsiString& path, int code) {
  return platform::utf8ToCp1252(fileNotWrittenShown(platform::cp1252ToUtf8(path), code));
}

// The line that says why a file could not be read: a file not there is the
// file's own absence, whichever part of its path is missing.
inline AnsiString readReasonLine(int code) {
  return code == ENOENT ? AnsiString("Grund: Die Datei ist nicht vorhanden.") : platform::reasonLine(code);
}

// The same line for a refused read: a file beyond the bound of its kind with its size and the bound.
inline AnsiString readReasonLine(const platform::FileError& error) {
  if (!error.beyondLimit()) return readReasonLine(error.Code);
  return platform::utf8ToCp1252("Grund: Die Datei ist zu groß: " + std::to_string(error.Size) + " Bytes, höchstens " +
                                std::to_string(error.Limit) + " Bytes.");
}

// "Die Datei "…" kann nicht gelesen werden." and, on a line of its own, the reason.
inline AnsiString fileNotRead(const AnsiString& path, int code) {
  return "Die Datei \"" + path + "\" kann nicht gelesen werden.\n" + readReasonLine(code);
}
inline AnsiString fileNotRead(const AnsiString& path, const platform::FileError& error) {
  return "Die Datei \"" + path + "\" kann nicht gelesen werden.\n" + readReasonLine(error);
}

}  // namespace qortext
