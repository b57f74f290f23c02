#pragma once
// How the download tells the user what went wrong. An error report is a box
// with the error icon, captioned "<Class>::<Method>()-Error", whose text is
// what failed, the source unit and the line; then E_ErrorStr carries the
// same text to the step's handler, which turns it into false. A quiet report
// is the same E_ErrorStr without the box. Once the program's end was asked
// the download is given up as the user's cancel gives it up, and says nothing:
// no report or information box shows.
#include "AnsiString.h"

namespace qorload {

AnsiString reportText(const AnsiString& firstLine, const char* unit, int line);
// caption is "<Class>::<Method>()".
[[noreturn]] void errorReport(const AnsiString& caption, const AnsiString& firstLine, const char* unit, int line);
// The method's name, then the report text; no box.
[[noreturn]] void quietReport(const AnsiString& caption, const AnsiString& firstLine, const char* unit, int line);
// An information box captioned "Download".
void infoBox(const AnsiString& text);
// The error box of a step that failed, as its handler shows it; none once the program's end was asked.
void failureBox(const AnsiString& text, const AnsiString& caption);
// Whether the program's end was asked of this thread's work (MessageQueue::endAsked()).
bool endAsked();
// The user's cancel in ETS2's meter, and the failed command lists of the user memory.
inline constexpr const char* kAbbruch = "Abbruch";
inline constexpr const char* kFehler = "Fehler";
// ETS2's result for a bus request the user broke off in its meter: the user's cancel, no failure to report.
inline constexpr int kEibUserBreak = 10;

}  // namespace qorload
