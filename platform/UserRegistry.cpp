/*
 * Stores string values in an ini file and works out where that file lies. Each read or write asks
 * for the path anew and opens the file for that one call, so a changed environment counts from the
 * next call on. A write makes the missing folders before it touches the file.
 */
#include "UserRegistry.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Exception.h"
#include "FileNames.h"
#include "ProfileFile.h"
#include "UserFolders.h"

namespace platform {
namespace {

const char* nonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

// For example, HKEY_CURRENT_USER and Software\Qor\Locales give
// HKEY_CURRENT_USER\Software\Qor\Locales.
AnsiString sectionOf(const AnsiString& rootKey, const AnsiString& keyPath) { return rootKey + "\\" + keyPath; }

}  // namespace

std::string userRegistryFile() {
  // Taken as it stands, relative or not; the folder rules of userConfigHome apply only when this
  // is unset or empty.
  if (const char* file = nonEmptyEnv("QOR_REGISTRY_FILE")) return file;
  // The settings' own rule: beside the user's qoredit.ini, never below the folder the program started in.
  if (const std::optional<std::string> config = userConfigHome()) return joinFolder(*config, "qoredit/registry.ini");
  return {};
}

std::optional<AnsiString> readUserRegistry(const AnsiString& rootKey, const AnsiString& keyPath,
                                           const AnsiString& valueName) {
  const std::string file = userRegistryFile();
  if (file.empty()) return AnsiString();
  const ProfileFile registry(file);
  if (registry.unreadable()) return std::nullopt;
  return registry.readString(sectionOf(rootKey, keyPath), valueName, "");
}

void writeUserRegistry(const AnsiString& rootKey, const AnsiString& keyPath, const AnsiString& valueName,
                       const AnsiString& value) {
  const std::string file = userRegistryFile();
  if (file.empty())
    throw Exception(
        "No folder of the user's names the registry: neither HOME nor XDG_CONFIG_HOME names one of his own");
  // A bare file name has an empty parent, for which makePrivateFolders would answer ENOENT, so
  // that step is skipped.
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  if (const int error = folder.empty() ? 0 : makePrivateFolders(folder))
    throw Exception("Cannot create " + folder.string() + ": " + std::generic_category().message(error));
  // A registry that exists but cannot be read is never replaced (the write throws): its other values would be lost.
  ProfileFile(file).writeString(sectionOf(rootKey, keyPath), valueName, value);
}

AnsiString programPath() {
  std::error_code error;
  // With the error_code a failed read does not throw but leads to the fallback name.
  const auto me = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? AnsiString("qoredit") : programName(me.string());
}

}  // namespace platform
