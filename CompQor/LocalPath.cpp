/*
 * Turns Windows paths into slash paths and joins folder and name.
 */
#include "LocalPath.h"

#include <algorithm>

namespace qorcomp {

AnsiString localPath(const AnsiString& path) {
  AnsiString local = path;
  std::replace(local.begin(), local.end(), '\\', '/');
  return local;
}

AnsiString joinPath(const AnsiString& folder, const AnsiString& name) {
  // Either separator at the end counts; an empty folder gives "/name".
  const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
  return localPath(separated ? folder + name : folder + "\\" + name);
}

}  // namespace qorcomp
