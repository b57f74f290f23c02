/*
 * Works on a by-value copy of the source and picks one of two loops by whether the replacement
 * contains the search text.
 */
#include "StringReplaceAll.h"

AnsiString StringReplaceAll(AnsiString source, AnsiString search, AnsiString replacement) {
  if (source.empty() || search.empty()) return source;
  if (replacement.find(search) != AnsiString::npos) {
    AnsiString out;
    std::size_t from = 0;
    for (std::size_t at = source.find(search); at != AnsiString::npos; at = source.find(search, from)) {
      out += source.substr(from, at - from) + replacement;
      from = at + search.size();
    }
    return out + source.substr(from);
  }
  // Taking "ab" out of "aabb" leaves "ab" and then nothing, because find starts at 0 again.
  for (std::size_t at = source.find(search); at != AnsiString::npos; at = source.find(search)) {
    source.replace(at, search.size(), replacement);
  }
  return source;
}
