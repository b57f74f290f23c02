#include "UserRegistry.h"

#include <cstdlib>
#include <filesystem>

#include "AtomicFile.h"
#include "Exception.h"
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
  const std::string file = userRegistryFile();
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    std::string bytes;
    if (!tryReadWholeFile(file, bytes)) return std::nullopt;
  }
  return ProfileFile(file).readString(sectionOf(rootKey, keyPath), valueName, "");
}

void writeUserRegistry(const AnsiString& rootKey, const AnsiString& keyPath, const AnsiString& valueName,
                       const AnsiString& value) {
  const std::string file = userRegistryFile();
  // A registry that cannot be read is never replaced: its other values would be lost.
  if (!readUserRegistry(rootKey, keyPath, valueName)) throw Exception("Cannot read " + file);
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (ec) throw Exception("Cannot create " + folder.string() + ": " + ec.message());
  ProfileFile(file).writeString(sectionOf(rootKey, keyPath), valueName, value);
}

std::string programPath() {
  std::error_code error;
  const auto me = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("qoredit") : me.string();
}

}  // namespace platform
