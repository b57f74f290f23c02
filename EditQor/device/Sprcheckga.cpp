/*
 * Keeps the texts of the group-address dialogs in one TextUnit, which moduleUnit ties to the
 * program's own load and unload. The public functions only forward to it, so an unknown id stays
 * an empty text here, without the "[Text <id>]" that Spredit puts in its place.
 */
#include "Sprcheckga.h"

#include "TextUnit.h"

namespace Sprcheckga {
namespace {

// Texts with %s or %d are templates that the caller fills: a new wording must keep their number,
// type and order.
platform::StringTable loadTexts() {
  return platform::StringTable{
      {8000, "Ist-Adresse"},
      {8001, "Soll-Adresse"},
      {8002, "Status"},
      {8003, "Typ"},
      {8004, "fehlt"},
      {8005, "Ok"},
      {8006, "falscher Typ"},
      {8007, "Gruppenadresse wechseln"},
      {8008, "Adresse: %s"},
      {8009, "Adresse (Typ: %s):"},
      {8010, "Kei&ne Adresse"},
      {8011, "[%d] Neue Hauptgruppe"},
      {8012, "[%d] Neue Mittelgruppe"},
      {8013, "Gruppenadressen"},
      {8014, "Gruppenadressen prüfen"},
      {8015, "Status: %s"},
      {8016, "Neue Untergruppe"},
      {8017, "&Adresse ändern"},
      {8018, "Ist-Gruppenadresse"},
      {8019, "Soll-Gruppenadresse"},
      {8020, "Im Gerät verknüpfte Objekte:"},
  };
}

qoredit::TextUnit& unit() {
  static qoredit::TextUnit u(loadTexts);
  return u;
}

const qoredit::TextUnitLoad moduleUnit(unit());

}  // namespace

void UnitStart() { unit().start(); }
void UnitEnd() { unit().end(); }
bool IsLoaded() { return unit().loaded(); }
const AnsiString& Text(int id) { return unit().text(id); }

}  // namespace Sprcheckga
