/*
 * Holds the texts of the compile steps and their errors in one table, keyed by the ids that
 * Sprqorcomp.h names. Text passes the id straight to the table, which is built at the first call.
 */
#include "Sprqorcomp.h"

#include "StringTable.h"

namespace {

// Loaded on first use, released when the library unloads.
const platform::StringTable& stringTable() {
  // A function-local static is initialised once, even when several threads ask at the same time.
  // It lives on after the call, which Text needs because it returns a reference. The ids must stay
  // in step with the header's constants: kFertig is 21005 and so finds "fertig". The umlauts are
  // UTF-8 literals, so this source has to be saved in UTF-8.
  static const platform::StringTable table{
      {21000, "SprQorCompiler"},
      {21001, "Compiler"},
      {21002, "Linker"},
      {21003, "BCU Firmware einlesen"},
      {21004, "Ergebnis speichern"},
      {21005, "fertig"},
      {21006, "Fehler: Datei lesen"},
      {21007, "User Firmware einlesen"},
      {21008, "Fehler: keine BCU Firmware-Version vorhanden"},
      {21009, "Fehler: kein BCU Firmware-Pfad vorhanden"},
      {21010, "Fehler: keine USER Firmware-Version vorhanden"},
      {21011, "Fehler: kein USER Firmware-Pfad vorhanden"},
      {21012, "'NewData' in Datei schreiben"},
      {21013, "Schreibfehler: New-Data"},
      {21014, "Gruppenadressen einlesen"},
      {21015, "Firmware einlesen"},
      {21016, "Compiler initialisieren"},
      {21017, "Sperrinfo einlesen"},
      {21018, "Geräteparameter einlesen"},
      {21019, "Tastenparameter einlesen"},
      {21020, "Objekttabelle einlesen"},
      {21021, "Sperrinfo compilieren"},
      {21022, "Geräteparameter compilieren"},
      {21023, "Tastenparameter compilieren"},
      {21024, "Objekttabelle erstellen"},
      {21025, "Compilerdaten auffüllen"},
      {21026, "Gruppenadresstabelle einlesen"},
      {21027, "Gruppenadresstabelle erstellen"},
      {21028, "Verbindungstabelle einlesen"},
      {21029, "Verbindungstabelle erstellen"},
      {21030, "ETS Datenbank vorbereiten"},
      {21031, "Fehler: keine Applikation-Nummer"},
      {21032, "Fehler: keine Versions-Nummer"},
      {21033, "Anwenderdaten einlesen"},
      {21034, "Anwenderdaten erstellen"},
      {21035, "Regler-Parameter einlesen"},
      {21036, "Regler-Parameter erstellen"},
  };
  return table;
}

}  // namespace

const AnsiString& Sprqorcomp::Text(int id) { return stringTable().text(id); }
