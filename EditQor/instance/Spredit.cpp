/*
 * Keeps the German texts of the main program in one table and hands them out by number. The table
 * is built at the first call of Text and stays in place between calls, so a lookup costs no
 * rebuilding.
 */
#include "Spredit.h"

#include "StringTable.h"
#include "Trace.h"

namespace Spredit {

const AnsiString& Text(int id) {
  QOR_TRACE_LEVEL("Spredit::Text", 512);
  // Each number pairs with a constant in Spredit.h. The compiler does not compare the two, so a
  // number is changed in both places.
  static const platform::StringTable texts{
      {9022, "Achtung"},
      {9025, "Bestätigen"},
      {9029, "Fehler"},
      {9031, "Herstellen der Verbindung fehlgeschlagen."},
      {9051, "Objekt ist schon mit einer Gruppenadresse verbunden."},
      {9052, "Verbindung Objekt <-> Gruppenadresse"},
      {9053, "Herstellen der Verbindung nicht möglich.\n Objekt hat den falschen Typ."},
      {9071, "Wiederherstellen"},
      {9076, "Die ETS-Daten konnten nicht erreicht werden.\nEs wird versucht einen neuen Datenbereich anzulegen."},
      {9077, "Die Daten konnten nicht vollständig abgeglichen werden.\nBitte überprüfen Sie die Projektierung."},
      {9097, "Beim Laden der Gruppenadressen ist ein Fehler aufgetreten."},
      {9113, "Beim Speichern der Daten ist ein Fehler aufgetreten."},
      {9117, "Fehler beim Zugriff auf die Ets Datenbank."},
      {9120, "Datei nicht gefunden."},
      {9130, "Gruppenadressen"},
      {9136, "Letzte Datensicherung"},
      {9139, "Lade Gruppenadressen..."},
      {9180, "Bitte warten."},
  };
  return texts.text(id);
}

}  // namespace Spredit
