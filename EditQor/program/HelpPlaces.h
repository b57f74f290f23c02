#pragma once
// What qoredit's help names of where things lie: the command that starts the
// ETS2 stand-in as a terminal finds it, ready to be pasted into a shell, and
// the settings file that holds every user's defaults.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qoredit {

struct HelpPlaces {
  // The stand-in's command as a shell word: "ets2sim" where the terminal's
  // PATH finds the one beside the program, else its path.
  std::string standIn = "ets2sim";
  // The settings file the help names as a shell word (UTF-8): the
  // installation's defaults, or the program's own file beside it; empty where
  // the program's folder cannot be named.
  std::string settings;
  // Whether the program's folder is an installation.
  bool installed = false;
};

// The places for the program at exe (the file system's path of the program
// itself, its links followed) under the terminal's PATH (none: unset). The
// stand-in is the ets2sim beside the program; an installation's is reached
// through the link in <prefix>/bin that the install makes.
HelpPlaces findHelpPlaces(const std::filesystem::path& exe, const std::optional<std::string>& pathVariable);

// The text as one word of a POSIX shell: as it is where it needs no quotes,
// else in single quotes (a quote in it written '\'').
std::string shellWord(std::string_view text);

}  // namespace qoredit
