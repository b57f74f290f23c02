// The base texts of the object base.
#include <gtest/gtest.h>

#include "Sprmivobase.h"

// Looks up the ids 200 to 214 through the static Text call and compares whole strings, so a
// shifted id or a changed encoding fails. Umlauts are written as single-byte escapes, which keeps
// the expected bytes independent of this source's own encoding.
TEST(BaseTexts, EveryIdHoldsItsWindows1252Text) {
  struct Case {
    int id;
    const char* text;
  } cases[] = {
      {200, "Nein"},
      {201, "Ja"},
      {202, "Aus"},
      {203, "Ein"},
      {204, "Gesperrt"},
      {205, "Freigegeben"},
      {206, "1-Telegramm"},
      {207, "0-Telegramm"},
      {208, "Datenquelle f\xFCr den Import wurde nicht gefunden."},
      {209, "Es wurden keine g\xFCltigen Daten gefunden."},
      {210, "Gesuchter Datensatz nicht gefunden.\nHandle:"},
      {211, "Nicht \xE4ndern"},
      {212, "\xC4ndern"},
      {213, ""},
      {214, "* "},
  };
  for (const auto& c : cases) EXPECT_EQ(Sprmivobase::Text(c.id), c.text) << c.id;
  EXPECT_EQ(Sprmivobase::Text(Sprmivobase::GlobalParameterMarke).size(), 2u);
  // The first id past the table gives an empty string, the same answer as the empty entry 213.
  EXPECT_EQ(Sprmivobase::Text(215), "");
}
