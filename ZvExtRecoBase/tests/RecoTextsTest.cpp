// The language texts of recobase and the load counting of their unit.
#include <gtest/gtest.h>

#include "Cp1252.h"
#include "Sprrecobase.h"

// The loop takes in both end ids, and the two calls after it ask for the neighbours on either
// side. An id outside the range answers an empty text and does not throw, so an empty result is
// how a caller recognises an unknown id.
TEST(RecoTexts, AllSixtyTextsAreLoadedWithTheLibrary) {
  for (int id = Sprrecobase::kFirstId; id <= Sprrecobase::kLastId; ++id)
    EXPECT_FALSE(Sprrecobase::Text(id).empty()) << id;
  EXPECT_TRUE(Sprrecobase::Text(24200).empty());
  EXPECT_TRUE(Sprrecobase::Text(24261).empty());
}

TEST(RecoTexts, TextsAreWindows1252WithTheirLineBreaksAndBlanks) {
  EXPECT_EQ(Sprrecobase::Text(24201),
            "Folgende Parameter konnten nicht rekonstruiert werden.\n\rEs wurden die Defaultwerte gesetzt.");
  // Texts are compared as raw Windows-1252 bytes, with 0xE4 for "ä". A \x escape swallows all hex
  // digits that follow it; this literal works unsplit because "t" is not one.
  EXPECT_EQ(Sprrecobase::Text(24202), "Ger\xE4t &rekonstruieren...");
  EXPECT_EQ(Sprrecobase::Text(24224), "Der Daten-Manager f\xFCr die Text-Tabelle konnte nicht erstellt werden. ");
  EXPECT_EQ(Sprrecobase::Text(24252), "Bei der Rekonstruktion werden alle aktuelle Daten verworfen.\nFortfahren?");
  EXPECT_EQ(Sprrecobase::Text(24258),
            "Datei nicht gefunden!\nDie von der Rekonstruktion erstellten Daten konnten nicht gefunden werden.");
  EXPECT_EQ(Sprrecobase::Text(24248), Sprrecobase::Text(24251));
  // Converted to UTF-8 first, so that the expected text can stand here with readable umlauts.
  EXPECT_EQ(platform::cp1252ToUtf8(Sprrecobase::Text(24256)),
            "Beim Auslesen des Gerätes ist ein Fehler aufgetreten.\nMögliche Ursachen:\n- Kapazitätsüberlastung durch "
            "erhöhte Busbelastung\n- verringerte Ausführungsgeschwindigkeit der ETS (z.B. durch aktiviertes "
            "Protokoll-Logging, PC-Powermanagment)");
  // Pins the length of the first line: 93 characters come before the break.
  EXPECT_EQ(Sprrecobase::Text(24244).find('\n'), 93u);
  EXPECT_EQ(Sprrecobase::Text(24205), "Hex-File (*.x19)|*.x19|Alle Dateien (*.*)|*.*;");
}

// The library's own request keeps the count at one. Initialize raises it to two and the first
// Finalize brings it back to one, so the texts must still be there.
TEST(RecoTexts, OnlyTheLastFinalisationReleasesTheTexts) {
  Sprrecobase::Initialize();
  Sprrecobase::Finalize();
  EXPECT_EQ(Sprrecobase::Text(24228), "ETS");
  // Undo the library's own request as well: now the texts are gone until the next request.
  Sprrecobase::Finalize();
  EXPECT_TRUE(Sprrecobase::Text(24228).empty());
  // Takes the request back that was undone above; without it, later tests in the same process
  // would find no texts.
  Sprrecobase::Initialize();
  EXPECT_EQ(Sprrecobase::Text(24228), "ETS");
}
