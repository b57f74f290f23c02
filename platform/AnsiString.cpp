#include "AnsiString.h"

#include <charconv>

#include "Bytes.h"
#include "Exception.h"

AnsiString IntToStr(std::int64_t value) { return std::to_string(value); }

namespace {

bool parseWholeInt(const AnsiString& text, int& out) {
  std::string_view t = platform::trimBlanks(text);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  const char* end = t.data() + t.size();
  auto [ptr, ec] = std::from_chars(t.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

int StrToInt(const AnsiString& text) {
  int value = 0;
  if (!parseWholeInt(text, value)) throw EConvertError("'" + text + "' is not a valid integer value");
  return value;
}

int StrToIntDef(const AnsiString& text, int defaultValue) {
  int value = 0;
  return parseWholeInt(text, value) ? value : defaultValue;
}
