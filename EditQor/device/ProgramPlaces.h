#pragma once
// Where the program's files lie, decided once at its start, and asked by
// every road that reads or writes one. Beside the program lies what comes
// with it: the pictures, the initial-data templates ("Init/"), the help pages
// and firmware of its folder "Qor", and the settings file <program>.ini.
// Where its user may make files there, the program writes there too: its
// settings into that file and everything else below that "Qor" (auto-save
// copies, reconstruction files, printed files, global-parameter backups).
// Installed where its user cannot (as under /opt or /usr/local), or in an
// installation (the install puts the mark <program>.installed beside it,
// which root's run obeys too), it writes into the user's own folders by the
// desktop's conventions (platform/UserFolders.h): its data below
// $XDG_DATA_HOME/<program>/ (~/.local/share/<program>/), in a folder "Qor"
// laid out as beside the program, and its settings into
// $XDG_CONFIG_HOME/<program>/<program>.ini (~/.config/...). Their defaults
// are then the installation's, in the system's configuration folder
// (installationSettingsFile: /etc/<program>/<program>.ini for the package),
// or, in a folder that is no installation, the settings file beside the
// program.
#include <cstdint>
#include <optional>
#include <string>

#include "AnsiString.h"

namespace qoredit {

struct ProgramPlaces {
  // The program's folder, with its trailing '/'.
  AnsiString programFolder;
  // The folder that takes the program's files, with its trailing '/': the
  // program's folder, or the user's data folder of the program.
  AnsiString ownFolder;
  // The settings file the program reads and writes.
  AnsiString settingsFile;
  // The defaults read where settingsFile lacks a key: the installation's, or
  // the settings beside the program; empty where settingsFile is that file.
  AnsiString defaultSettingsFile;

  // The data folder "Qor" below ownFolder, as it exists in whatever case,
  // with its trailing '/'.
  AnsiString dataFolder() const;
  // The "Qor" beside the program (its help pages and firmware), likewise.
  AnsiString installedDataFolder() const;
  // Whether the program writes into the user's own folders.
  bool inUserFolders() const { return ownFolder != programFolder; }
};

// What the choice reads of the environment: the file system's names.
struct PlacesEnvironment {
  std::optional<std::string> dataHome;    // XDG_DATA_HOME
  std::optional<std::string> configHome;  // XDG_CONFIG_HOME
  std::optional<std::string> home;        // HOME, else the user account's home
  // The running user's base folders by the rule of platform/UserFolders.h (the home then none of its own).
  static PlacesEnvironment current();
};

// The places of the program at exeName (its path as the program holds it),
// whose folder takes no new file for the system's reason programFolderFailure
// (0: it takes one), or that is an installation. A folder that is not there
// at all keeps them beside the program, as does an environment that names no
// home, except in an installation, which then throws Exception. A
// relative XDG_DATA_HOME or XDG_CONFIG_HOME counts as unset. Throws
// platform::NameNotInCp1252 for a user's folder that Windows-1252 cannot name.
// An installation's defaults come from defaultsOf (installationSettingsFile, which reads its mark).
ProgramPlaces choosePlaces(const AnsiString& exeName, const PlacesEnvironment& environment, int programFolderFailure,
                           bool installed, AnsiString (*defaultsOf)(const AnsiString& exeName) = nullptr);

// The installation's defaults for every user of the program at exeName: the
// file its mark names (markedSettingsFile), where the install put them, so
// that an installation moved whole keeps them. Without that line (a mark of
// an older install, one that cannot be read) <program>/<program>.ini in the
// configuration folder of the installation's prefix (the program's folder is
// <prefix>/lib/qoredit), as the install puts it there: /etc for the prefixes
// / and /usr, /etc/opt/<prefix> for a prefix below /opt, else <prefix>/etc.
AnsiString installationSettingsFile(const AnsiString& exeName);
// The rule of the prefix alone, without a look at the mark.
AnsiString prefixSettingsFile(const AnsiString& exeName);
// The line of the mark that names the installation's defaults: "defaults=" and
// the file, an absolute path where it lies outside the installation (/etc,
// /etc/opt/<prefix>), else a path relative to the program's folder, which
// moves with the installation ("../../etc/qoredit/qoredit.ini"). A mark larger
// than kMarkLimit is read as one without the line.
inline constexpr const char* kMarkedDefaults = "defaults=";
inline constexpr std::uintmax_t kMarkLimit = 64 * 1024;
// The file that line names; none without it.
std::optional<AnsiString> markedSettingsFile(const AnsiString& exeName);
// That prefix, without a trailing '/' but for "/".
AnsiString installationPrefix(const AnsiString& exeName);

// The mark of an installation beside the program at exeName:
// <folder>/<program>.installed.
AnsiString installationMark(const AnsiString& exeName);
// Whether the program's folder is an installation: its mark is there, or
// cannot be looked at.
bool isInstallation(const AnsiString& exeName);

// The places of the running program: its mark looked for, else its folder tried with a new file, the
// environment read, and the user's folders made (each new one private to the
// user) when the program writes into them. One that cannot be made is left to
// the roads that write there, which say why. A base folder in which the
// program's folder (or the data folder "Qor" in it) is there but not the
// user's alone (platform::ownWayBelow) counts as unset.
ProgramPlaces decidePlaces(const AnsiString& exeName);

}  // namespace qoredit
