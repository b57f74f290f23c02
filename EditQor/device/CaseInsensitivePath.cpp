#include "CaseInsensitivePath.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "Exception.h"
#include "FileNames.h"
#include "SystemErrorText.h"

namespace qoredit {
namespace {

namespace fs = std::filesystem;

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

fs::path resolve(const fs::path& path) {
  fs::path result;
  bool searching = true;
  for (const auto& part : path) {
    if (!searching || part == "/" || part == "." || part == ".." || part.empty()) {
      result /= part;
      continue;
    }
    const fs::path exact = result / part;
    std::error_code ec;
    if (fs::exists(exact, ec)) {
      result = exact;
      continue;
    }
    const fs::path dir = result.empty() ? fs::path(".") : result;
    fs::path found;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      // The names differ only in ASCII letters, which both forms of a name share.
      if (sameIgnoringCase(it->path().filename().string(), part.string())) {
        found = it->path().filename();
        break;
      }
    }
    if (found.empty()) {
      searching = false;
      result /= part;
    } else {
      result /= found;
    }
  }
  return result;
}

}  // namespace

// The search runs on the file system's names; what it finds comes back as
// the program holds paths. A name found that Windows-1252 cannot hold is not
// taken: the path then stays as given.
std::string findCaseInsensitive(const std::string& path) {
  AnsiString found;
  return platform::tryProgramName(resolve(platform::systemPath(path)).string(), found) ? found : path;
}

std::string makeFolders(const std::string& folder) {
  std::string out = findCaseInsensitive(folder);
  std::error_code ec;
  fs::create_directories(platform::systemPath(out), ec);
  if (ec || !fs::is_directory(platform::systemPath(out))) {
    throw Exception("Ordner kann nicht angelegt werden: " + out + " (" +
                    platform::systemErrorText(ec ? ec.value() : ENOTDIR) + ")");
  }
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

std::string dataFolder(const std::string& folder) { return findCaseInsensitive(folder + "Qor") + "/"; }

}  // namespace qoredit
