#include "FileVersion.h"

#include <cstdio>
#include <string>

#include "Cp1252.h"

#ifndef QOR_FILE_VERSION
#define QOR_FILE_VERSION ""
#endif
#ifndef QOR_LEGAL_COPYRIGHT
#define QOR_LEGAL_COPYRIGHT ""
#endif

namespace platform {

AnsiString programFileVersion() { return QOR_FILE_VERSION; }

// The build writes the line in UTF-8; the program's texts are Windows-1252.
AnsiString programLegalCopyright() { return utf8ToCp1252(QOR_LEGAL_COPYRIGHT); }

AnsiString shortVersion(const AnsiString& version, int places) {
  if (version.empty() || places < 1 || places > 4) return AnsiString();
  // Padding gives short versions four numbers to read: "2.1" becomes "2.1.0.0.0", read as 2, 1, 0,
  // 0.
  const AnsiString padded = version + ".0.0.0";
  int n[4] = {0, 0, 0, 0};
  if (std::sscanf(padded.c_str(), "%d.%d.%d.%d", &n[0], &n[1], &n[2], &n[3]) != 4) return AnsiString();
  AnsiString out = std::to_string(n[0]);
  for (int i = 1; i < places; ++i) out += "." + std::to_string(n[i]);
  return out;
}

}  // namespace platform
