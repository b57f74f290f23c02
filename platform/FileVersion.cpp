#include "FileVersion.h"

#include <cstdio>
#include <string>

#ifndef QOR_FILE_VERSION
#define QOR_FILE_VERSION ""
#endif

namespace platform {

AnsiString programFileVersion() { return QOR_FILE_VERSION; }

AnsiString shortVersion(const AnsiString& version, int places) {
  if (version.empty() || places < 1 || places > 4) return AnsiString();
  const AnsiString padded = version + ".0.0.0";
  int n[4] = {0, 0, 0, 0};
  if (std::sscanf(padded.c_str(), "%d.%d.%d.%d", &n[0], &n[1], &n[2], &n[3]) != 4) return AnsiString();
  AnsiString out = std::to_string(n[0]);
  for (int i = 1; i < places; ++i) out += "." + std::to_string(n[i]);
  return out;
}

}  // namespace platform
