// The program's language-text units.
#include <gtest/gtest.h>

#include "Cp1252.h"
#include "Sprcheckga.h"
#include "Spredit.h"
#include "Sprerrreport.h"
#include "TextUnit.h"

namespace {

// Checks the language texts that the program shows: that the three units are loaded without a call
// from the test, that their ids have texts, and that the wording is exact. The tables hold
// Windows-1252, so expected texts are written in UTF-8 and converted before comparing. The last
// test takes a TextUnit of its own with a one-line table and a counting loader, and follows its
// starts and ends.
TEST(TextUnitTest, UnitsAreLoadedWithTheProgram) {
  EXPECT_TRUE(Spredit::IsLoaded());
  EXPECT_TRUE(Sprerrreport::IsLoaded());
  EXPECT_TRUE(Sprcheckga::IsLoaded());
  // Both ends of the id range belong to it, hence the <= here and in the next loop.
  for (int id = Sprerrreport::kErsteId; id <= Sprerrreport::kLetzteId; ++id)
    EXPECT_FALSE(Sprerrreport::Text(id).empty()) << id;
  for (int id = Sprcheckga::kErsteId; id <= Sprcheckga::kLetzteId; ++id)
    EXPECT_FALSE(Sprcheckga::Text(id).empty()) << id;
  // Units differ on an id without a text: Sprerrreport gives an empty string, Spredit a
  // placeholder that carries the id. 13 must lie outside the range looped over above, where no
  // text is empty.
  EXPECT_TRUE(Sprerrreport::Text(13).empty());
  EXPECT_EQ(Spredit::Text(9248), "[Text 9248]") << "never an empty box";
  EXPECT_EQ(Spredit::Text(9132), "Import beendet");
}

TEST(TextUnitTest, TextsKeepTheirExactWordingInWindows1252) {
  struct Row {
    // A reference in a braced initializer keeps even a temporary alive as long as the array, so
    // the rows hold whether Text returns a reference or a value.
    const AnsiString& text;
    const char* utf8;
  };
  const Row rows[] = {
      {Spredit::Text(9012), "Anwendung schliessen"},
      {Spredit::Text(9185), "Datenabgleich mit der Ets...\nBitte warten."},
      {Spredit::Text(9024),
       "Das Programm wurde nicht ordentlich geschlossen.\nSollen die Daten der letzten automatischen Sicherung "
       "wiederhergestellt werden?"},
      {Spredit::Text(9202), "Größe"},
      {Sprerrreport::Text(9), "Überschrift"},
      {Sprcheckga::Text(8020), "Im Gerät verknüpfte Objekte:"},
      {Sprcheckga::Text(8011), "[%d] Neue Hauptgruppe"},
  };
  for (const auto& row : rows) EXPECT_EQ(row.text, platform::utf8ToCp1252(row.utf8));
  // Raw bytes check the result without the converter, which the rows above rely on: F6 is ö, DF is
  // ß. The literal is split before the e because a hex escape takes all hex digits that follow,
  // and DFe would be read as one number.
  EXPECT_EQ(Spredit::Text(9202),
            "Gr\xF6\xDF"
            "e");
}

// The boxes and progress texts of the device's checks quote these ids.
TEST(TextUnitTest, TheDeviceChecksTextsAreInTheTable) {
  struct Row {
    int id;
    const char* utf8;
  };
  const Row rows[] = {
      {Spredit::UeberpruefeDaten, "Überprüfe Daten..."},
      {Spredit::UeberpruefungBeendet, "Datenbank Überprüfung erfogreich beendet."},
      {Spredit::UeberpruefungKorrigiert, "Datenbank Überprüfung erfolgreich beendet.\nFehler wurden korrigiert."},
      {Spredit::DatenbankKorrigiert, "Datenbank wurde korrigiert."},
      {Spredit::DisplayOrder, "DisplayOrder"},
      {Spredit::AssoziationenLoeschen, "Dieser Vorgang wird Assoziationen löschen.\nFortfahren?"},
      {Spredit::EtsDatenbankUeberpruefen, "Ets-Datenbank überprüfen."},
      {Spredit::DatenbankNichtRepariert,
       "Die Datenbank konnte nicht repariert werden.\nBitte löschen Sie das Gerät und legen Sie es neu an."},
      {Spredit::UeberzaehligeDaten, "Achtung: Ets-Datenbank enthält überzählige Daten.\nObjekt Nr.:"},
      {Spredit::ObjektNichtInEts, "Achtung: Objekt nicht in der Ets-Datenbank gefundne.\nObjekt Nr.:"},
      {Spredit::FehlerLadenParameter, "Fehler: Laden der Parameter aus der ETS."},
      {Spredit::FehlerErzeugenObjekt, "Beim Erzeugen des Objektes ist ein Fehler aufgetreten."},
      {Spredit::ObjektNichtGefunden, "Objekt nicht gefunden."},
      {Spredit::ObjektNichtErzeugt, "Objekt konnte nicht erzeugt werden.\n Unbekannter Fehler."},
      {Spredit::LadeDaten, "Lade Daten"},
      {Spredit::LadeEtsDaten, "Lade Ets Daten..."},
      {Spredit::ParameterValue, "ParameterValue"},
      {Spredit::Import, "Import"},
  };
  for (const Row& row : rows) EXPECT_EQ(Spredit::Text(row.id), platform::utf8ToCp1252(row.utf8)) << row.id;
  // The rows above use the constants by name and would still pass if a constant and its table
  // entry moved to another id together. These lines hold the numbers themselves.
  EXPECT_EQ(Spredit::UeberpruefungBeendet, 9016);
  EXPECT_EQ(Spredit::DatenbankKorrigiert, 9018);
  EXPECT_EQ(Spredit::EtsDatenbankUeberpruefen, 9032);
  EXPECT_EQ(Spredit::ObjektNichtInEts, 9091);
  EXPECT_EQ(Spredit::FehlerErzeugenObjekt, 9102);
  EXPECT_EQ(Spredit::ObjektNichtGefunden, 9103);
  EXPECT_EQ(Spredit::ObjektNichtErzeugt, 9104);
  EXPECT_EQ(Spredit::LadeDaten, 9137);
}

TEST(TextUnitTest, AUnitStartedTwiceLoadsOnceAndIsFreedByTheLastEnd) {
  // The loader captures this counter by reference, so it is declared before the unit and outlives
  // it.
  int loads = 0;
  qoredit::TextUnit unit([&] {
    ++loads;
    return platform::StringTable{{1, "eins"}};
  });
  EXPECT_TRUE(unit.text(1).empty());
  // Two starts need two ends. The first end leaves one start open and the text stays; the second
  // frees the table, and the text is empty again.
  unit.start();
  unit.start();
  EXPECT_EQ(loads, 1);
  unit.end();
  EXPECT_EQ(unit.text(1), "eins");
  unit.end();
  EXPECT_FALSE(unit.loaded());
  EXPECT_TRUE(unit.text(1).empty());
  unit.end();  // an unbalanced end changes nothing
  // The surplus end must not be owed by this start: it has to load again at once, which makes the
  // second load.
  unit.start();
  EXPECT_EQ(loads, 2);
}

}  // namespace
