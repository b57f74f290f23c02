#include "DownloadReport.h"

#include "E_ErrorStr.h"
#include "Prompt.h"
#include "Sprqorload.h"

namespace qorload {

AnsiString reportText(const AnsiString& firstLine, const char* unit, int line) {
  return firstLine + "\n" + "File: " + unit + "\n" + "Line: " + IntToStr(line) + "\n";
}

void errorReport(const AnsiString& caption, const AnsiString& firstLine, const char* unit, int line) {
  const AnsiString text = reportText(firstLine, unit, line);
  platform::messageBox(text, caption + "-Error", platform::Buttons::Ok, platform::Icon::Error);
  throw E_ErrorStr(text);
}

void quietReport(const AnsiString& caption, const AnsiString& firstLine, const char* unit, int line) {
  throw E_ErrorStr(caption + "\n" + reportText(firstLine, unit, line));
}

void infoBox(const AnsiString& text) {
  platform::messageBox(text, Sprqorload::Text(21004), platform::Buttons::Ok, platform::Icon::Information);
}

}  // namespace qorload
