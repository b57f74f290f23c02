/*
 * Formats in two vsnprintf passes: the first only measures the length, the second writes into a
 * string sized to fit.
 */
#include "FormatText.h"

#include <cstdarg>
#include <cstdio>

namespace recobase {

AnsiString formatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  AnsiString text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length));
    std::vsnprintf(text.data(), text.size() + 1, format, again);
  }
  va_end(again);
  return text;
}

}  // namespace recobase
