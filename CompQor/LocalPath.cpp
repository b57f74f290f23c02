#include "LocalPath.h"

#include <algorithm>

namespace qorcomp {

AnsiString localPath(const AnsiString& path) {
  AnsiString local = path;
  std::replace(local.begin(), local.end(), '\\', '/');
  return local;
}

AnsiString joinPath(const AnsiString& folder, const AnsiString& name) { return localPath(folder + "\\" + name); }

}  // namespace qorcomp
