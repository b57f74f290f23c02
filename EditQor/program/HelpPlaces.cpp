#include "HelpPlaces.h"

#include <unistd.h>

#include "FileNames.h"
#include "ProgramPlaces.h"

namespace qoredit {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStandIn = "ets2sim";

bool sameProgram(const fs::path& a, const fs::path& b) {
  std::error_code error;
  // Compares the files themselves, so a link equals its target; a path that cannot be resolved
  // counts as different.
  return fs::equivalent(a, b, error) && !error;
}

// The ets2sim that a shell finds through PATH: the first executable one of its absolute folders.
std::optional<fs::path> foundOnPath(const std::optional<std::string>& pathVariable) {
  if (!pathVariable) return std::nullopt;
  std::string_view rest = *pathVariable;
  while (true) {
    const std::size_t colon = rest.find(':');
    const fs::path folder(rest.substr(0, colon));
    // Empty and relative entries are skipped, as their meaning depends on the current directory.
    if (folder.is_absolute()) {
      const fs::path candidate = folder / kStandIn;
      std::error_code error;
      if (fs::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace

std::string shellWord(std::string_view text) {
  const auto plain = [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80 ||
           std::string_view("/._-+,:@%=").find(static_cast<char>(c)) != std::string_view::npos;
  };
  // An empty text would vanish without quotes, and some shells expand a leading ~ or =.
  bool quote = text.empty() || text.front() == '~' || text.front() == '=';
  for (const unsigned char c : text) quote = quote || !plain(c);
  if (!quote) return std::string(text);
  std::string word = "'";
  // A quote closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
  for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

HelpPlaces findHelpPlaces(const fs::path& exe, const std::optional<std::string>& pathVariable) {
  HelpPlaces places;
  const fs::path beside = exe.parent_path() / kStandIn;
  std::error_code error;
  AnsiString exeName;
  const bool named = platform::tryProgramName(exe.string(), exeName);
  places.installed = named && isInstallation(exeName);
  if (named) {
    const AnsiString settings =
        places.installed ? installationSettingsFile(exeName) : fs::path(exeName).replace_extension(".ini").string();
    places.settings = shellWord(platform::systemName(settings));
  }
  // With nothing beside the program, standIn keeps its default name.
  if (!fs::exists(beside, error)) return places;
  // Another ets2sim found first in PATH fails this test, so the path is spelled out.
  if (const std::optional<fs::path> found = foundOnPath(pathVariable); found && sameProgram(*found, beside))
    return places;
  // An installation's link in <prefix>/bin, the folder a user puts into PATH, names the command as he sees it.
  const fs::path link =
      places.installed ? fs::path(platform::systemName(installationPrefix(exeName))) / "bin" / kStandIn : fs::path();
  places.standIn = shellWord((places.installed && sameProgram(link, beside) ? link : beside).string());
  return places;
}

}  // namespace qoredit
