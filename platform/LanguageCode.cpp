/*
 * Looks up the first two letters of a three-letter code in a fixed table and gives the matching
 * ISO name, or an empty string.
 */
#include "LanguageCode.h"

#include "Bytes.h"

namespace platform {
namespace {

struct Language {
  const char* code;
  const char* iso;
};

// The first two letters name the language; the third the country.
constexpr Language kLanguages[] = {
    {"DE", "de"}, {"EN", "en"}, {"FR", "fr"}, {"IT", "it"}, {"NL", "nl"}, {"ES", "es"}, {"DA", "da"},
    {"SV", "sv"}, {"FI", "fi"}, {"PL", "pl"}, {"CS", "cs"}, {"HU", "hu"}, {"PT", "pt"}, {"RU", "ru"},
    {"SK", "sk"}, {"SL", "sl"}, {"TR", "tr"}, {"UK", "uk"}, {"NO", "nb"},
};

}  // namespace

std::string isoLanguageOf(const AnsiString& code) {
  if (code.size() != 3) return {};
  // "ENU" is cut to "EN" and gives "en"; "eng" does too, since the third letter plays no part.
  const AnsiString language = code.substr(0, 2);
  for (const Language& l : kLanguages) {
    if (equalsIgnoreCase(language, l.code)) return l.iso;
  }
  return {};
}

}  // namespace platform
