#pragma once
// The user's registry: an ini file of our own in which each registry key is a
// section named root key, a backslash and the key path. The one key in use is
// the class library's per-program locale override: the language code of a
// program, under the value named by the program's long path.
#include <optional>
#include <string>

#include "AnsiString.h"

namespace platform {

inline constexpr const char* kLocaleOverrideRoot = "HKEY_CURRENT_USER";
inline constexpr const char* kLocaleOverrideKeyPath = "Software\\Qor\\Locales";
// The language of the program's own texts, in force while no override is set.
inline constexpr const char* kDefaultLocale = "DEU";

// $QOR_REGISTRY_FILE, else registry.ini in the folder of the user's settings
// (platform/UserFolders.h): $XDG_CONFIG_HOME/qoredit/ where it names an
// absolute path of the user's, else ~/.config/qoredit/; empty where no folder
// of the user's own is known (a read then finds no value and a write throws).
std::string userRegistryFile();

// The value, empty when the key or the value is missing; none when the
// registry file exists but cannot be read.
std::optional<AnsiString> readUserRegistry(const AnsiString& rootKey, const AnsiString& keyPath,
                                           const AnsiString& valueName);
// Writes one value, creating the registry's folder and file when needed.
// Throws Exception when it cannot be written; the file then stays as it was.
void writeUserRegistry(const AnsiString& rootKey, const AnsiString& keyPath, const AnsiString& valueName,
                       const AnsiString& value);

// The long path of the running executable as the program holds paths
// ("qoredit" when the system does not tell it). Throws NameNotInCp1252 where
// Windows-1252 cannot hold it.
AnsiString programPath();

}  // namespace platform
