/*
 * Keeps the German texts in an array that is filled from a constant table and shared by the whole
 * library. A counter under a mutex tracks the requests: the first Initialize fills the array, the
 * matching last Finalize empties it. A static object makes one request of its own for as long as
 * the library is loaded, so callers normally find the texts ready. Text only looks up the array
 * and never loads anything.
 */
#include "Sprrecobase.h"

#include <array>
#include <mutex>

#include "StringTable.h"

namespace {

// 24260 - 24201 + 1 = 60, the number of rows in the table below. A further text needs both a new
// row and a higher kLastId, otherwise Text refuses its id.
constexpr std::size_t kCount = Sprrecobase::kLastId - Sprrecobase::kFirstId + 1;

const platform::StringTable& stringTable() {
  // Built on first use, so it is ready when the constructor of unitLifetime asks for it during
  // static initialisation. Entry 24221 carries a %s for the directory, which has to be filled in
  // before the text is shown.
  static const platform::StringTable table{
      {24201, "Folgende Parameter konnten nicht rekonstruiert werden.\n\rEs wurden die Defaultwerte gesetzt."},
      {24202, "Gerät &rekonstruieren..."},
      {24203, "Geräte-Image &auslesen..."},
      {24204, "&Geräte-Image rekonstruieren..."},
      {24205, "Hex-File (*.x19)|*.x19|Alle Dateien (*.*)|*.*;"},
      {24206, "Geräte-Image rekonstruieren"},
      {24207, "Die rekonstruierten Daten konnten nicht in das Projekt importiert werden."},
      {24208, "Das Gerät wurde erfolgreich rekonstruiert."},
      {24209, "Das ausgelesene Geräte-Image konnte nicht rekonstruiert werden."},
      {24210, "&Rekonstruktion"},
      {24211, "Der Daten-Manager für die User-Software konnte nicht erstellt werden."},
      {24212, "Bei der Rekonstruktion der System-Parameter ist ein Fehler aufgetreten."},
      {24213, "Fehler beim Speichern der rekonstruierten Datensätze."},
      {24214, "Zielsystem identifizieren"},
      {24215, "BCU Maskenversion auslesen"},
      {24216, "Die Parameter aus dem Gerät auslesen."},
      {24217, "Fortschritt"},
      {24218, "Fehler beim Auslesen des Gerätes"},
      {24219, "Auszulesendes Geräte-Image speichern"},
      {24220, "Das Geräte-Image wurde erfolgreich ausgelesen und gespeichert."},
      {24221, "Das Verzeichnis %s konnte nicht angelegt werden."},
      {24222, "Der Daten-Manager für die Bcu-Software konnte nicht erstellt werden."},
      {24223, "Der Daten-Manager für die Objekte konnte nicht erstellt werden."},
      {24224, "Der Daten-Manager für die Text-Tabelle konnte nicht erstellt werden. "},
      {24225, "Verbindung zum Gerät aufbauen."},
      {24226, "BCU Herstellerkennung auslesen."},
      {24227, "Die BCU hat die falsche Herstellerkennung."},
      {24228, "ETS"},
      {24229, "Gerät"},
      {24230, "Gerätetyp auslesen."},
      {24231, "Falscher Gerätetyp."},
      {24232, "Text-Tabelle auslesen."},
      {24233, "Die Gruppenadress-Tabelle aus der BCU auslesen."},
      {24234, "Die BCU hat die falsche Maskenversion."},
      {24235, "SyncRate auslesen"},
      {24236, "Das Gerät hat die falsche SyncRate."},
      {24237, "ConfigDes auslesen"},
      {24238, "Das Gerät hat die falsche ConfigDes."},
      {24239, "Bootloader-ID auslesen"},
      {24240, "Das Gerät hat die falsche Bootloader-ID"},
      {24241, "Hardware-ID auslesen"},
      {24242, "Falsche Geräte-Version"},
      {24243, "Firmware-ID auslesen"},
      {24244,
       "Die Firmware des zu rekonstruierenden Gerätes wird von der Plugin-Software nicht unterstützt.\nBitte "
       "installieren Sie eine aktuelle Plugin-Software."},
      {24245, "Ausgelesenen Daten speichern."},
      {24246, "Zeichensatz aus dem Gerät auslesen."},
      {24247, "Bei der Rekonstruktion des Zeichensatzes ist ein Fehler aufgetreten."},
      {24248, "Rekonstruktion"},
      {24249, "Bei der Rekonstruktion ist ein Fehler aufgetreten."},
      {24250, "Daten der Baumstruktur in Datei &speichern..."},
      {24251, "Rekonstruktion"},
      {24252, "Bei der Rekonstruktion werden alle aktuelle Daten verworfen.\nFortfahren?"},
      {24253, "Neue interne Gruppe"},
      {24254, "Gerätekennung ETS Gerät"},
      {24255, "Gerätekennung physikalisches Gerät"},
      {24256,
       "Beim Auslesen des Gerätes ist ein Fehler aufgetreten.\nMögliche Ursachen:\n- Kapazitätsüberlastung durch "
       "erhöhte Busbelastung\n- verringerte Ausführungsgeschwindigkeit der ETS (z.B. durch aktiviertes "
       "Protokoll-Logging, PC-Powermanagment)"},
      {24257, "Bitte überprüfen Sie die möglichen Ursachen und starten Sie den Vorgang erneut."},
      {24258, "Datei nicht gefunden!\nDie von der Rekonstruktion erstellten Daten konnten nicht gefunden werden."},
      {24259, "Aktuelle ETS-Plugin-Firmware"},
      {24260, "Ermittelte Geräte-Firmware"},
  };
  return table;
}

// These three must stay above unitLifetime: objects of one source file are constructed in order of
// definition and destroyed in reverse, so the mutex and the texts exist in both its constructor
// and its destructor.
std::mutex unitMutex;
int unitCounter = 0;
std::array<AnsiString, kCount> texts;

// The library's own request: the texts are there while the library is loaded.
struct UnitLifetime {
  // Takes the counter from 0 to 1 at load time, which fills the array.
  UnitLifetime() { Sprrecobase::Initialize(); }
  ~UnitLifetime() { Sprrecobase::Finalize(); }
} unitLifetime;

}  // namespace

void Sprrecobase::Initialize() {
  std::lock_guard lock(unitMutex);
  // The old value decides: 0 means that this is the first request and the texts must be loaded;
  // otherwise the request is only counted.
  if (unitCounter++ != 0) return;
  // Index 0 holds the text of kFirstId, the same offset that Text subtracts.
  for (std::size_t i = 0; i < kCount; ++i) texts[i] = stringTable().text(kFirstId + static_cast<int>(i));
}

void Sprrecobase::Finalize() {
  std::lock_guard lock(unitMutex);
  // The test for 0 comes first, so a surplus call cannot take the counter below 0. With two
  // requests open, the first call goes from 2 to 1 and keeps the texts, the second reaches 0 and
  // clears them.
  if (unitCounter == 0 || --unitCounter != 0) return;
  for (auto& text : texts) text.clear();
}

// Returns a reference into the shared array, whose strings become empty at the last Finalize; a
// caller that needs a text longer must copy it.
const AnsiString& Sprrecobase::Text(int id) {
  // Static, because the function returns a reference and a local string would be gone on return.
  static const AnsiString kEmpty;
  if (id < kFirstId || id > kLastId) return kEmpty;
  return texts[static_cast<std::size_t>(id - kFirstId)];
}
