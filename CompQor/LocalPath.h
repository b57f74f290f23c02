#pragma once
// Paths as the module's profile writes them (Windows separators) made usable here.
#include "AnsiString.h"

namespace qorcomp {

// The path with every backslash turned into a slash.
AnsiString localPath(const AnsiString& path);
// folder, a separator and name, as a local path.
AnsiString joinPath(const AnsiString& folder, const AnsiString& name);

}  // namespace qorcomp
