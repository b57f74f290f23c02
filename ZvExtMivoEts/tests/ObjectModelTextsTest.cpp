// The texts of the ETS object model.
#include <gtest/gtest.h>

#include "Sprmivoets.h"

namespace {

// Checks the table that turns numeric ids into the German texts of the object model: its bounds,
// the exact wording and the bytes of the umlauts. An id outside 1000 to 1047 gives an empty text
// rather than an error. Size texts have their own lookup by ETS code, which falls back to a fixed
// text for an unknown code.
TEST(ObjectModelTexts, EveryIdOfTheTableIsLoaded) {
  for (int id = 1000; id <= 1047; ++id) EXPECT_FALSE(Sprmivoets::Text(id).empty()) << id;
  EXPECT_TRUE(Sprmivoets::Text(999).empty());
  EXPECT_TRUE(Sprmivoets::Text(1048).empty());
  EXPECT_EQ(Sprmivoets::Text(1012), "5 Byte");
  EXPECT_EQ(Sprmivoets::Text(1014), "7 Byte");
}

TEST(ObjectModelTexts, TextsAsTheSystemShowsThem) {
  EXPECT_EQ(Sprmivoets::Text(Sprmivoets::MaxGruppenadressen),
            "Die maximale Anzahl an zuweisbaren\nGruppenadressen ist erreicht!");
  EXPECT_EQ(Sprmivoets::Text(1021), "Gruppenadressen");
  EXPECT_EQ(Sprmivoets::Text(1044), "Gruppenadressen");
  // The wording is equal, yet the two ids stay separate entries with their own strings.
  EXPECT_NE(&Sprmivoets::Text(1021), &Sprmivoets::Text(1044));
  // Windows-1252 at run time.
  EXPECT_EQ(Sprmivoets::Text(Sprmivoets::Uebertragen),
            "\xDC"
            "bertragen");
  EXPECT_EQ(Sprmivoets::Text(Sprmivoets::BuchstabeUe), "\xDC");
  EXPECT_EQ(Sprmivoets::Text(Sprmivoets::NameMitFunktion), "%s [%s]");
}

TEST(ObjectModelTexts, SizeTextOfEtsCodes) {
  // For the bit sizes shown here the code is one less than the count, so 6 gives 7 Bit. The last
  // two cases lie just outside the known range of -1 to 15.
  const std::pair<int, const char*> cases[] = {{-1, "Frei"},
                                               {0, "1 Bit"},
                                               {6, "7 Bit"},
                                               {10, "4 Byte"},
                                               {11, "6 Byte"},
                                               {12, "8 Byte"},
                                               {13, "10 Byte"},
                                               {14, "14 Byte"},
                                               {15, "VARDATA"},
                                               {16, "unbekannter Objekttyp"},
                                               {-2, "unbekannter Objekttyp"}};
  for (const auto& [code, text] : cases) EXPECT_EQ(Sprmivoets::EtsTypText(code), text) << code;
}

}  // namespace
