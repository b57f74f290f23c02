/*
 * Puts a name on one line in a single pass.
 */
#include "EtsName.h"

namespace qoredit {

AnsiString oneLineName(std::string_view name) {
  AnsiString line;
  line.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // The CR already gave the blank: "a\r\nb" becomes "a b".
    if (c == '\n' && i > 0 && name[i - 1] == '\r') continue;
    line.push_back(c == '\r' || c == '\n' ? ' ' : c);
  }
  return line;
}

}  // namespace qoredit
