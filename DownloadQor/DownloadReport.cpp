/*
 * Composes the download's error texts and shows its boxes. The box helpers first ask whether the
 * program's end was requested and then stay silent, but the two report functions throw in either
 * case, so control never returns to their caller.
 */
#include "DownloadReport.h"

#include "E_ErrorStr.h"
#include "MessageQueue.h"
#include "Prompt.h"
#include "Sprqorload.h"

namespace qorload {

AnsiString reportText(const AnsiString& firstLine, const char* unit, int line) {
  return firstLine + "\n" + "File: " + unit + "\n" + "Line: " + IntToStr(line) + "\n";
}

void errorReport(const AnsiString& caption, const AnsiString& firstLine, const char* unit, int line) {
  const AnsiString text = reportText(firstLine, unit, line);
  if (!endAsked()) platform::messageBox(text, caption + "-Error", platform::Buttons::Ok, platform::Icon::Error);
  throw E_ErrorStr(text);
}

void quietReport(const AnsiString& caption, const AnsiString& firstLine, const char* unit, int line) {
  // With no box to carry the caption, it becomes the text's first line.
  throw E_ErrorStr(caption + "\n" + reportText(firstLine, unit, line));
}

void infoBox(const AnsiString& text) {
  if (!endAsked())
    platform::messageBox(text, Sprqorload::Text(21004), platform::Buttons::Ok, platform::Icon::Information);
}

void failureBox(const AnsiString& text, const AnsiString& caption) {
  if (!endAsked()) platform::messageBox(text, caption, platform::Buttons::Ok, platform::Icon::Error);
}

bool endAsked() { return platform::MessageQueue::current().endAsked() != platform::EndAsked::None; }

}  // namespace qorload
