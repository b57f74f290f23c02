#include "UserRegistry.h"

#include <cstdlib>
#include <filesystem>

#include "Exception.h"
#include "FileNames.h"
#include "ProfileFile.h"

namespace platform {
namespace {

const char* nonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

AnsiString sectionOf(const AnsiString& rootKey, const AnsiString& keyPath) { return rootKey + "\\" + keyPath; }

}  // namespace

std::string userRegistryFile() {
  if (const char* file = nonEmptyEnv("QOR_REGISTRY_FILE")) return file;
  if (const char* config = nonEmptyEnv("XDG_CONFIG_HOME")) return std::string(config) + "/qoredit/registry.ini";
  if (const char* home = nonEmptyEnv("HOME")) return std::string(home) + "/.config/qoredit/registry.ini";
  return "qoredit-registry.ini";
}

std::optional<AnsiString> readUserRegistry(const AnsiString& rootKey, const AnsiString& keyPath,
                                           const AnsiString& valueName) {
  const ProfileFile registry(userRegistryFile());
  if (registry.unreadable()) return std::nullopt;
  return registry.readString(sectionOf(rootKey, keyPath), valueName, "");
}

void writeUserRegistry(const AnsiString& rootKey, const AnsiString& keyPath, const AnsiString& valueName,
                       const AnsiString& value) {
  const std::string file = userRegistryFile();
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (ec) throw Exception("Cannot create " + folder.string() + ": " + ec.message());
  // A registry that exists but cannot be read is never replaced (the write throws): its other values would be lost.
  ProfileFile(file).writeString(sectionOf(rootKey, keyPath), valueName, value);
}

AnsiString programPath() {
  std::error_code error;
  const auto me = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? AnsiString("qoredit") : programName(me.string());
}

}  // namespace platform
