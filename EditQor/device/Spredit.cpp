/*
 * Holds the main program's German texts and answers them by id. loadTexts describes the table,
 * unit() owns the one TextUnit built from it, and moduleUnit ties that unit to the program's load
 * and unload. Text asks the unit first and, when the answer is empty, makes a visible substitute
 * from the id and keeps it in a map of its own. Callers therefore get a reference in both cases,
 * never a copy, and need no check for a missing text.
 */
#include "Spredit.h"

#include <map>
#include <mutex>
#include <string>

#include "TextUnit.h"

namespace Spredit {
namespace {

// The ids ascend but leave gaps: after 9009 comes 9012. Callers reach a text by its number alone,
// mostly through the constants in Spredit.h, so a changed number has to change there too. An "&"
// marks the access key by the Windows convention, as the c in "Abbre&chen", and "\n" breaks the
// line inside a box. 9125, 9126 and 9129 carry one %s for the group address; Text takes only an id
// and cannot fill it, so the caller does, and a new wording must keep exactly one.
platform::StringTable loadTexts() {
  return platform::StringTable{
      {9001, "Assoziationen"},
      {9002, "Automatische Feldaktivierung"},
      {9003, "&Automatische Aktivierung"},
      {9004, "Zu aktivierendes Feld aus Zeile"},
      {9005, "Abbre&chen"},
      {9006, "&Ok"},
      {9007, "&Hilfe"},
      {9008, "Hinweis"},
      {9009, "Import"},
      {9012, "Anwendung schliessen"},
      {9015, "Copyright"},
      {9019, "Gerät"},
      {9021, "Info"},
      {9022, "Achtung"},
      {9023,
       "Beim Wiederherstellen der Daten werden alle aktuellen Einstellungen gelöscht und mit den gespeicherten Daten "
       "überschrieben.\nFortfahren?"},
      {9024,
       "Das Programm wurde nicht ordentlich geschlossen.\nSollen die Daten der letzten automatischen Sicherung "
       "wiederhergestellt werden?"},
      {9025, "Bestätigen"},
      {9028, "Durch diesen Vorgang gehen ALLE parametrierten Daten verloren.\nFortsetzen?"},
      {9029, "Fehler"},
      {9031, "Herstellen der Verbindung fehlgeschlagen."},
      {9033, "Export"},
      {9034, "Adresse"},
      {9036, "Diese Gruppenadressen wurden bereits zur Verbindung mit dem Komm.-Objekt ausgewählt."},
      {9038, "Diese Gruppenadressen können zur Verbindung mit dem Komm.-Objekt ausgewählt werden."},
      {9039, "Zugewiesene Gruppenadressen"},
      {9040, "Auswählbare Gruppenadressen"},
      {9041, "Name"},
      {9042, "Gruppenadresse:"},
      {9043, "Suchen/Hinzufügen"},
      {9047, "Mit Gruppenadresse verbinden"},
      {9048, "Bitte neue oder existierende\nGruppenadresse eingeben:"},
      {9049, "Adresse"},
      {9050, "Name"},
      {9051, "Objekt ist schon mit einer Gruppenadresse verbunden."},
      {9052, "Verbindung Objekt <-> Gruppenadresse"},
      {9053, "Herstellen der Verbindung nicht möglich.\n Objekt hat den falschen Typ."},
      {9055, "Minuten"},
      {9056, "Optionen"},
      {9057, "Datenbank überprüfen"},
      {9058, "Automatisch Speichern alle:"},
      {9059, "Farbeinstellungen"},
      {9060, "Tabelle: Allgemeine Felder"},
      {9061, "Tabelle: 'Read Only' Felder"},
      {9062, "Tabelle: Hintergrund"},
      {9063, "Tabelle: Titelfelder"},
      {9064, "Vorschau"},
      {9065, "Standard Spaltenbreite"},
      {9066, "Automatische Spaltenbreite"},
      {9067, "Spalten"},
      {9068, "Gitternetzlinien anzeigen"},
      {9069, "Tabelle"},
      {9070, "Optionen"},
      {9071, "Wiederherstellen"},
      {9072, "Gruppenadressen"},
      {9073, "Spracheinstellung ändern"},
      {9074, "Die Änderungen werden erst nach einem Neustart des Programms wirksam."},
      {9075, "Sprache geändert."},
      {9076, "Die ETS-Daten konnten nicht erreicht werden.\nEs wird versucht einen neuen Datenbereich anzulegen."},
      {9077, "Die Daten konnten nicht vollständig abgeglichen werden.\nBitte überprüfen Sie die Projektierung."},
      {9080, "Beim kopieren des Gerätes sind Fehler aufgetreten.\nDas Gerät konnte nicht erstellt werden."},
      {9081,
       "Beim Import des Gerätes sind Fehler aufgetreten.\nFolgendes Gerät konnte nicht wiederhergestellt werden."},
      {9087, "Fehler: Parameter wurde nicht in der Ets-Datenbank gefunden."},
      {9088, "Fehler: Parameter konnte nicht aus der Ets-Datenbank gelesen werden."},
      {9089, "Fehler: Parameter konnte nicht in die Ets-Datenbank geschrieben werden."},
      {9092, "Export Fehler"},
      {9093, "Import-Datei nicht gefunden."},
      {9097, "Beim Laden der Gruppenadressen ist ein Fehler aufgetreten."},
      {9106, "Die Registry konnte nicht geöffnet werden.\nBitte überprüfen Sie Ihre Zugriffsrechte."},
      {9107, "Einfügen abgebrochen"},
      {9110, "Die Sprachumschaltung ist fehlgeschlagen."},
      {9111, "Unbekannter Versionstyp."},
      {9112, "Unbekannte Version"},
      {9113, "Beim Speichern der Daten ist ein Fehler aufgetreten."},
      {9114, "Fehler beim Schreiben der Datei."},
      {9115, "Wert konnte nicht in die Registry eingetragen werden.\nBitte überprüfen Sie Ihre Zugriffsrechte."},
      {9117, "Fehler beim Zugriff auf die Ets Datenbank."},
      {9119, "Export"},
      {9120, "Datei nicht gefunden."},
      {9125, "Die Gruppenadresse [%s] wurde nicht gefunden!\n\nSoll diese angelegt werden?"},
      {9126, "Die Gruppenadresse [%s] ist fuer diesen Objekt-Typ nicht geeignet!"},
      {9127, "Geben Sie den Namen der Gruppenadresse ein."},
      {9128, "Gruppenadresse anlegen"},
      {9129, "Gruppenadresse [%s] konnte nicht angelegt werden!"},
      {9130, "Gruppenadressen"},
      {9132, "Import beendet"},
      {9133,
       "Beim Import des Gerätes sind Fehler aufgetreten.\nDas Gerät konnte nicht vollständig wiederhergestellt werden. "
       "\nBitte überprüfen Sie die Parameter oder erstellen Sie das Gerät neu."},
      {9134, "Beim Import werden alle aktuelle Daten verworfen.\nFortfahren?"},
      {9135, "Bitte wählen Sie eine Sprache:"},
      {9136, "Letzte Datensicherung"},
      {9138, "Lade Ets Daten..."},
      {9139, "Lade Gruppenadressen..."},
      {9140, "&Info"},
      {9141, "&Symbole anordnen"},
      {9142, "Die maximale Anzahl an zuweisbaren\nGruppenadressen ist erreicht!"},
      {9143, "&Zurück zur Ets"},
      {9144, "Alles &Einklappen"},
      {9145, "&Kopieren"},
      {9146, "&Gerät"},
      {9148, "&Einstellung"},
      {9149, "Alles &Ausklappen"},
      {9150, "Vorlage-Exp&ortieren"},
      {9152, "&Fenster"},
      {9153, "&Hilfe"},
      {9154, "Vorlage-&Importieren"},
      {9155, "Mit &Gruppenadresse verbinden..."},
      {9156, "&Vertikal anordnen"},
      {9157, "&Optionen..."},
      {9158, "&Einfügen"},
      {9159, "&Ausklappen"},
      {9160, "&Drucken..."},
      {9161, "&Projektierung"},
      {9162, "Neues &Projektierungsfenster"},
      {9163, "&Direkthilfe"},
      {9164, "Einstellungen zu&rücksetzen"},
      {9165, "Siche&rung wiederherstellen"},
      {9166, "Seitenansic&ht"},
      {9167, "&Sprache"},
      {9168, "&Tools"},
      {9169, "&Horizontal anordnen"},
      {9170, "Ü&berlappend"},
      {9172, "&Verwerfen"},
      {9174, "Objekt"},
      {9175, "Ets-Gerät kopieren"},
      {9177, "Ets-Projekt-Import"},
      {9178, "Parameter Hilfe"},
      {9180, "Bitte warten."},
      {9181, "Projekt"},
      {9185, "Datenabgleich mit der Ets...\nBitte warten."},
      {9186, "Start"},
      {9187, "Plug-In starten"},
      {9188, "Es wurde eine ungültige Gruppenadresse eingegeben!"},
      {9190, "Version"},
      {9191, "Versions-Überprüfung"},
      {9192, "Erwartete Version"},
      {9193, "Projektierung"},
      {9196, "&Parameter global anpassen..."},
      {9197, "&In Datei drucken..."},
      {9198, "&Info"},
      {9199, "Installierte Module"},
      {9200, "Datum"},
      {9201, "Name"},
      {9202, "Größe"},
      {9203, "Zeit"},
      {9204, "Version"},
      {9205, "Speichern &unter..."},
      {9206, "Alle Dateien"},
      {9207, "Text-Dateien"},
      {9208, "Globale Parameter"},
      {9209, "&Weiter"},
      {9210, "&Zurück"},
      {9211, "&Alle"},
      {9215, "In Datei drucken"},
      {9217, "PDF-Dateien"},
      {9218, "Status \"Globale Parameter\""},
      {9220, "&Drucken..."},
      {9224, "Beschreibung"},
      {9225, "Nicht geänderte Produkte:"},
      {9226, "Erfolgreich geänderte Produkte:"},
      {9227, "-.-.-"},
      {9231, "RTF-Dateien"},
      {9232, "Status"},
      {9233, "Geräte auswählen"},
      {9234, "Phys.Adr."},
      {9235, "Produkt"},
      {9236, "Globale Parameter"},
      {9237, "Kennung anzeigen"},
      {9243, "Import &mit ETS-Gruppenadressen"},
      {9244, "&Import ohne ETS-Gruppenadressen"},
      {9245, "Die projektieren Daten werden importiert, ETS-Gruppenadressen werden nicht berücksichtigt."},
      {9246,
       "Bei dem Import werden aus der Vorlage alle Daten inklusive der verbundenen ETS-Gruppenadressen "
       "berücksichtigt."},
      {9247, "Vorlage importieren"},
  };
}

// A static inside a function is built at the first call. A static object of another source file
// may therefore ask for a text before this file's own statics are set up and still finds a
// constructed unit.
qoredit::TextUnit& unit() {
  // The unit gets the function, not a finished table, so it is the unit that decides when the
  // texts are built.
  static qoredit::TextUnit u(loadTexts);
  return u;
}

// No code reads this object; it is there for its constructor and destructor, which run as the
// program loads and unloads. Its initialiser calls unit(), so the unit is complete before this
// object is and, as statics are destroyed in reverse order, is destroyed after it. The reference
// it was given thus stays valid to its end.
const qoredit::TextUnitLoad moduleUnit(unit());

}  // namespace

// For callers that need the texts beyond what moduleUnit covers; as starts are counted, each one
// wants its own UnitEnd.
void UnitStart() { unit().start(); }
// Takes back one start. References into the table must not be used once the last one is gone; the
// substitutes that Text made are not touched by this.
void UnitEnd() { unit().end(); }
bool IsLoaded() { return unit().loaded(); }
// Answers the unit's text, or "[Text <id>]" when that is empty. The test is on the text and not on
// the id, so an entry that was listed with an empty text would show its id as well.
const AnsiString& Text(int id) {
  const AnsiString& text = unit().text(id);
  // The usual way out: an id with a text never reaches the mutex, which guards the substitutes
  // alone and not the unit's table.
  if (!text.empty()) return text;
  // A text the table does not hold shows its id, never an empty box.
  static std::mutex mutex;
  // Static, because the function returns a reference into it. Nothing is ever erased, and a
  // std::map leaves its elements where they are when others are added, so a reference handed out
  // earlier stays good. A container that moves its elements, such as a vector, would break that.
  static std::map<int, AnsiString> fallbacks;
  // Two threads may ask for missing ids at once, and both would insert into the map. The lock is
  // held until the reference has been taken; using it afterwards needs no lock, as the entry is
  // not changed again.
  std::lock_guard<std::mutex> lock(mutex);
  // try_emplace inserts only when the id is new and otherwise gives the entry that is there.
  // Text(9010), for one, finds nothing in the table, stores "[Text 9010]" and returns it; the
  // second call returns the same object. The map grows by one entry for each different missing id,
  // not for each call.
  return fallbacks.try_emplace(id, "[Text " + std::to_string(id) + "]").first->second;
}

}  // namespace Spredit
