/*
 * Joins a message with its source position and raises it as the platform exception; errorBox first
 * shows the identical text in a box, so it is displayed before a caller's handler runs.
 */
#include "AsmError.h"

#include "Exception.h"
#include "Prompt.h"

namespace asmlink {

AnsiString errorText(const AnsiString& message, const char* file, int line) {
  return message + "\nFile: " + file + "\nLine: " + IntToStr(line) + "\n";
}

void throwErrorText(const AnsiString& message, const char* file, int line) {
  throw Exception(errorText(message, file, line));
}

void errorBox(const AnsiString& operation, const AnsiString& message, const char* file, int line) {
  const AnsiString text = errorText(message, file, line);
  platform::messageBox(text, operation + "-Error", platform::Buttons::Ok, platform::Icon::Error);
  throw Exception(text);
}

}  // namespace asmlink
