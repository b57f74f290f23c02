// The texts of the device model.
#include <gtest/gtest.h>

#include "Sprqormodel.h"

// Walks the id range without gaps, so an id added inside it without a text fails here. Both ids
// checked after the loop give an empty string, which means they lie outside the range.
TEST(DeviceModelTexts, EveryIdOfTheTableHoldsAText) {
  for (int id = Sprqormodel::kErsteId; id <= Sprqormodel::kLetzteId; ++id) {
    EXPECT_FALSE(Sprqormodel::Text(id).empty()) << id;
  }
  EXPECT_EQ(Sprqormodel::Text(11412), "");
  EXPECT_EQ(Sprqormodel::Text(10999), "");
}

// Umlauts and the degree sign are single bytes. The literals are split after some escapes because
// a hex escape takes in all hex digits that follow: \xB0 directly before C would be read as one
// longer number.
TEST(DeviceModelTexts, TextsAreWindows1252WithTheirBreaksAndBlanks) {
  struct Case {
    int id;
    const char* text;
  } cases[] = {
      {Sprqormodel::AnzeigeErsteBedienebene, "Anzeige in der ersten Bedienebene"},
      {Sprqormodel::KomfortbetriebGradC,
       "Komfortbetrieb [\xB0"
       "C]"},
      {Sprqormodel::HeizungFussboden,
       "Fu\xDF"
       "bodenheizung(5 K / 240 min)"},
      {Sprqormodel::StellgroessenAusgabe,
       "Stellgr\xF6\xDF"
       "en Ausgabe"},
      {Sprqormodel::HystereseSchwellwerte, "Hysterese zw. den Schwellwerten  [%]"},
      {Sprqormodel::BetriebsartUnbekannt, "Betriebsart kann nicht erzeugt werden.\nUnbekannte Betriebsart"},
      {Sprqormodel::AuslesenFehler,
       "Beim Auslesen des Raum-Controller ist ein Fehler aufgetreten.\n\r\n\r Dies kann die folgenden Ursachen "
       "haben:\n\r- Das Plug-In wurde nicht in der Inbetriebnahme gestartet (nur ETS2).\n\r- Die Verbindung zum EIB "
       "ist gest\xF6rt.\n\r- Das Ger\xE4t ist am EIB nicht vorhanden."},
      {Sprqormodel::UnbekannteApplikation,
       "Unbekannte Applikation!\nDie Plugin-Software unterst\xFCtzt die Rekonstruktion der ausgew\xE4hlten Applikation "
       "nicht.\n\nBitte installieren Sie eine aktuelle Plugin-Software."},
  };
  for (const auto& c : cases) EXPECT_EQ(Sprqormodel::Text(c.id), c.text) << c.id;
}

// The last check compares addresses, not contents: Text returns a reference, and equal texts must
// still be two separate strings.
TEST(DeviceModelTexts, TextsThatReadTheSameKeepTheirOwnIds) {
  EXPECT_EQ(Sprqormodel::HystereseHeizenK, 11166);
  EXPECT_EQ(Sprqormodel::HystereseKuehlenK, 11167);
  EXPECT_EQ(Sprqormodel::Text(11166), "Hysterese des 2-Pkt-Reglers [K]");
  EXPECT_EQ(Sprqormodel::Text(11167), Sprqormodel::Text(11166));
  EXPECT_NE(&Sprqormodel::Text(11167), &Sprqormodel::Text(11166));
}

// The count goes from 1 to 2 and back to 1, where the texts stay, then to 0, where they are freed.
// Order matters, as each step builds on the count left by the one before.
TEST(DeviceModelTexts, StartAndEndAreCountedSoOnlyTheLastEndFrees) {
  // The library's own start has loaded the unit.
  ASSERT_TRUE(Sprqormodel::IsLoaded());
  Sprqormodel::UnitStart();  // a second module starts the same unit
  Sprqormodel::UnitEnd();    // and ends it: the first start still holds
  EXPECT_TRUE(Sprqormodel::IsLoaded());
  EXPECT_EQ(Sprqormodel::Text(Sprqormodel::Heizen), "Heizen");

  Sprqormodel::UnitEnd();  // the library's own end
  EXPECT_FALSE(Sprqormodel::IsLoaded());
  // After the last end a known id gives an empty string, just like an unknown one.
  EXPECT_EQ(Sprqormodel::Text(Sprqormodel::Heizen), "");
  // Also puts the count back to 1, so other tests in the same process find the texts loaded.
  Sprqormodel::UnitStart();
  EXPECT_EQ(Sprqormodel::Text(Sprqormodel::Heizen), "Heizen");
}
