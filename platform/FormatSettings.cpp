/*
 * Turns doubles, dates and times into text without using the C locale. FloatToStr takes digits and
 * exponent from to_chars and lays them out itself, with a decimal separator held in a process-wide
 * atomic.
 */
#include "FormatSettings.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <string>

namespace platform {
namespace {

std::atomic<char>& separator() {
  static std::atomic<char> s{','};
  return s;
}

AnsiString twoDigits(int value) {
  // Only the last two digits are kept, so the value should lie in 0 to 99.
  char buffer[3] = {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10), 0};
  return buffer;
}

std::tm localTime(std::time_t when) {
  std::tm parts{};
  localtime_r(&when, &parts);
  return parts;
}

}  // namespace

char decimalSeparator() { return separator().load(); }
void setDecimalSeparator(char s) { separator().store(s); }

}  // namespace platform

AnsiString FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // This also catches negative zero, which would otherwise come out as "-0".
  if (value == 0) return "0";
  // Fifteen significant digits in scientific form give the digits and the exponent.
  char buffer[40];
  // One digit before the point and 14 after it make the 15, already rounded.
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  (void)ec;
  std::string sci(buffer, ptr);
  const bool negative = sci[0] == '-';
  if (negative) sci.erase(0, 1);
  const std::size_t e = sci.find('e');
  const int exponent = std::stoi(sci.substr(e + 1));
  // 1234.5 arrives as "1.23450000000000e+03" and leaves the digits "12345" with exponent 3.
  std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const char sep = platform::decimalSeparator();
  AnsiString out = negative ? "-" : "";
  if (exponent >= -5 && exponent < 15) {
    if (exponent < 0) {
      out += '0';
      out += sep;
      // 0.00012 has exponent -4, so three zeros go before "12".
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    } else {
      const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= intDigits) {
        out += digits;
        // Trailing zeros were stripped, so 1200 has the digits "12" and gets two back.
        out.append(intDigits - digits.size(), '0');
      } else {
        out += digits.substr(0, intDigits);
        out += sep;
        out += digits.substr(intDigits);
      }
    }
    return out;
  }
  out += digits[0];
  if (digits.size() > 1) {
    out += sep;
    out += digits.substr(1);
  }
  out += 'E';
  if (exponent < 0) out += '-';
  out += std::to_string(exponent < 0 ? -exponent : exponent);
  return out;
}

AnsiString DateToStr(std::time_t when) {
  const std::tm t = platform::localTime(when);
  // tm_mon counts from 0 and tm_year from 1900.
  return platform::twoDigits(t.tm_mday) + "." + platform::twoDigits(t.tm_mon + 1) + "." +
         std::to_string(t.tm_year + 1900);
}

AnsiString TimeToStr(std::time_t when) {
  const std::tm t = platform::localTime(when);
  return platform::twoDigits(t.tm_hour) + ":" + platform::twoDigits(t.tm_min) + ":" + platform::twoDigits(t.tm_sec);
}
