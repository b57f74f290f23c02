#include "CaseInsensitivePath.h"

#include <filesystem>
#include <system_error>

#include "Exception.h"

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

std::string findCaseInsensitive(const std::string& path) { return resolve(fs::path(path)).string(); }

std::string makeFolders(const std::string& folder) {
  const fs::path resolved = resolve(fs::path(folder));
  std::error_code ec;
  fs::create_directories(resolved, ec);
  if (ec || !fs::is_directory(resolved)) {
    throw Exception("Ordner kann nicht angelegt werden: " + resolved.string() + " (" + ec.message() + ")");
  }
  std::string out = resolved.string();
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

std::string dataFolder(const std::string& programFolder) { return findCaseInsensitive(programFolder + "Qor") + "/"; }

}  // namespace qoredit
