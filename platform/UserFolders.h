#pragma once
// The one rule for every file of the user's, by the desktop's conventions:
// the settings below $XDG_CONFIG_HOME (~/.config), the data below
// $XDG_DATA_HOME (~/.local/share). A variable that is empty or names no
// absolute path counts as unset; a home that the environment does not name
// is the one the user's account gives.
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The base folder of the convention (a file system's name, without a
// trailing '/'): the variable where it names an absolute path, else the
// folder belowHome (".config", ".local/share") of the home; none without either.
std::optional<std::string> userBaseFolder(const std::optional<std::string>& variable,
                                          const std::optional<std::string>& home, const char* belowHome);

// $HOME where it is set and not empty, else the home of the user's account;
// none where neither names one.
std::optional<std::string> userHome();

// The running user's base folders from the environment as it is now.
std::optional<std::string> userConfigHome();
std::optional<std::string> userDataHome();

// Makes the folder with the parents it lacks, each new one of mode 0700 as
// the desktop's conventions make them. Answers the system's error number of
// the first folder that could not be made (0: the folder is there).
int makePrivateFolders(const std::filesystem::path& folder);

}  // namespace platform
