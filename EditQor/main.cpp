// qoredit: the configuration tool, started by ETS2 with its module name as
// the only argument (without it, it asks for the name). It connects to ETS2
// through the socket named in QOR_ETS2_SOCKET and serves ETS2's commands
// until ETS2 stops it or it has been idle long enough. QOR_TIME_FACTOR (a
// whole number) runs its timers that many times faster.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "Cp1252.h"
#include "Prompt.h"
#include "QorEditProgram.h"

namespace {

int timeFactor() {
  const char* text = std::getenv("QOR_TIME_FACTOR");
  if (!text || !*text) return 1;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  return (*end == '\0' && v >= 1 && v <= 1000000) ? static_cast<int>(v) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    QorEditProgram program(argc > 1 ? platform::utf8ToCp1252(argv[1]) : AnsiString(), timeFactor());
    program.CloseOnTerminateSignal();
    return program.Run();
  } catch (const std::exception& e) {
    platform::messageBox(e.what(), "qoredit", platform::Buttons::Ok, platform::Icon::Error);
    return 0;
  }
}
