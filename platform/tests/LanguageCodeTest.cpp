// The program's language code names the language of the libraries' translations.
#include <gtest/gtest.h>

#include "LanguageCode.h"

namespace {

TEST(LanguageCodeTest, WindowsCodesNameTheirIsoLanguage) {
  struct Case {
    const char* code;
    const char* iso;
  } cases[] = {
      {"DEU", "de"},
      {"deu", "de"},
      {"DES", "de"},
      {"DEA", "de"},
      {"ENU", "en"},
      {"ENG", "en"},
      {"FRA", "fr"},
      {"ITA", "it"},
      {"NLD", "nl"},
      {"ESP", "es"},
      {"NOR", "nb"},
      // Not a language code: no translation.
      {"", ""},
      {"DE", ""},
      {"DEUT", ""},
      {"XYZ", ""},
      {"Init", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::isoLanguageOf(c.code), c.iso) << c.code;
}

}  // namespace
