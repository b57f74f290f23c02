#pragma once
// The one rule for every file of the user's, by the desktop's conventions:
// the settings below $XDG_CONFIG_HOME (~/.config), the data below
// $XDG_DATA_HOME (~/.local/share). A variable (HOME included) that is empty
// or names no absolute path counts as unset; a home that the environment does
// not name is the one the user's account gives. So is a home, or a variable's
// folder, of another user's, one open to every user (as /tmp is) or to a
// group not the user's alone, or one the user may not look into (below
// another user's private folder): root's run under a user's HOME (su without
// "-") keeps its files in root's home and makes nothing the user could then
// not change, and nobody can make a user's folders first where he would then
// take them as his. Below the home, every folder there is on the way to the
// base folder (~/.config, ~/.local, ~/.local/share) is the user's own and no
// other user may change it, else the home serves neither.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The folder and a name below it, with one '/' between them also where the
// folder is "/".
std::string joinFolder(const std::string& folder, const std::string& below);

// The base folder of the convention (a file system's name, without a
// trailing '/' but for "/"): the variable where it names an absolute path,
// else the folder belowHome (".config", ".local/share") of an absolute home;
// none without either.
std::optional<std::string> userBaseFolder(const std::optional<std::string>& variable,
                                          const std::optional<std::string>& home, const char* belowHome);

// Whether the folder, or where it is not there the nearest folder above it
// that is, belongs to a user other than user and root (root's folders, as
// /home, are nobody's home), or is open to others (every user may write into
// it, as into /tmp, or a group not user's alone), or is one the running user
// may not look into (a folder on its way that he may not search: EACCES). A
// relative name is never the user's folder.
bool anotherUsersFolder(const std::string& folder, uid_t user);

// Whether every folder there is on the way from below named (not named
// itself) down to folder is the user's own and no other user may change it
// (anotherUsersFolder's rule, root's folders none of his); the folders not
// there yet are his to make. False for a folder not below named.
bool ownWayBelow(const std::string& named, const std::string& folder, uid_t user);

// $HOME where it is set, not empty and no other user's folder, else the home
// of the user's account; none where neither names one.
std::optional<std::string> userHome();

// The variable's value where it is set and names no other user's folder
// (anotherUsersFolder); none otherwise.
std::optional<std::string> userFolderVariable(const char* name);

// Takes the running user's own home into the environment where it names
// another user's folders (HOME, and XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_CACHE_HOME, XDG_STATE_HOME, XDG_RUNTIME_DIR unset where they name one),
// so that the libraries the program uses (Qt, fontconfig) make nothing there
// either. For the start of a program, before any thread.
void takeOwnHome();

// The running user's base folders from the environment as it is now, by the
// rule above; none where no folder is the user's own.
std::optional<std::string> userConfigHome();
std::optional<std::string> userDataHome();

// Makes the folder with the parents it lacks, each new one of mode 0700 as
// the desktop's conventions make them. Answers the system's error number of
// the first folder that could not be made (0: the folder is there).
int makePrivateFolders(const std::filesystem::path& folder);

}  // namespace platform
