#pragma once
// What the program's command line and environment make of a start, decided
// before anything is built. ETS2 starts qoredit with its module name as the
// only argument and names its socket in QOR_ETS2_SOCKET; started any other
// way (by hand, with --help, with an option it does not know, without the
// socket) the program says what it is and who starts it, and ends.
#include <optional>
#include <string>
#include <vector>

#include "HelpPlaces.h"

namespace qoredit {

struct StartVerdict {
  bool run = true;   // the program starts; else it ends with exitCode
  int exitCode = 0;  // 0 for the help asked for, 2 for a wrong option, 1 without ETS2
  std::string out;   // for standard output (UTF-8)
  std::string err;   // for standard error (UTF-8)
};

// arguments: those after the program's name; socket: QOR_ETS2_SOCKET's value,
// none when unset; places: what the help names (the command that starts the
// ETS2 stand-in, for its example, and the settings); somebodyLooks: the
// program's boxes show on a display, so that a person can give a missing
// module name (without one, a start without it is a wrong call).
StartVerdict checkStart(const std::vector<std::string>& arguments, const std::optional<std::string>& socket,
                        const HelpPlaces& places, bool somebodyLooks);
// For standard error when the socket named did not lead to ETS2.
std::string ets2NotReachedText(const std::string& socket, const HelpPlaces& places);
// For standard error when ETS2 took the connection but never found the
// program (its find message) before the start's wait ran out.
std::string ets2SilentText(const std::string& socket, const HelpPlaces& places);

}  // namespace qoredit
