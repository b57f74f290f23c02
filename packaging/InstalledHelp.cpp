// Says qoredit's help as the program installed by the package (below /usr) says it, for its manual page: the
// build's own qoredit names the build's folder and its own settings file beside it, which no installation has.
//   qoredit_installed_help --help
#include <iostream>
#include <string>

#include "FileNames.h"
#include "ProgramPlaces.h"
#include "StartCheck.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) != "--help") {
    std::cerr << "usage: qoredit_installed_help --help\n"
                 "Says qoredit's help as the program installed below /usr says it.\n";
    return 2;
  }
  qoredit::HelpPlaces places;
  places.installed = true;
  places.settings =
      qoredit::shellWord(platform::systemName(qoredit::prefixSettingsFile("/usr/" QOR_INSTALL_PROGRAM_DIR "/qoredit")));
  const qoredit::StartVerdict verdict = qoredit::checkStart({"--help"}, std::nullopt, places, false);
  std::cout << verdict.out;
  return verdict.exitCode;
}
