#include "SaveFolder.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "CaseInsensitivePath.h"

namespace qoredit {

SaveFolder forceSaveFolder(const std::string& folder, std::string& made) {
  namespace fs = std::filesystem;
  made = findCaseInsensitive(folder.empty() ? std::string(".") : folder);
  if (made.back() != '/') made += '/';
  std::error_code error;
  if (fs::is_directory(made, error)) return SaveFolder::Ready;
  fs::create_directories(made, error);
  if (!error && fs::is_directory(made, error)) return SaveFolder::Ready;
  const int code = error.value();
  if (code == ENAMETOOLONG || code == EINVAL || code == ELOOP || code == EILSEQ) return SaveFolder::BadName;
  return SaveFolder::NotMade;
}

}  // namespace qoredit
