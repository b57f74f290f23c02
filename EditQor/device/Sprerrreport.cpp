/*
 * Serves the labels of the detail error box from one text unit, to which the start, end, loaded
 * and lookup functions pass their calls.
 */
#include "Sprerrreport.h"

#include "TextUnit.h"

namespace Sprerrreport {
namespace {

platform::StringTable loadTexts() {
  return platform::StringTable{
      {1, "&Ok"},         {2, "&Details >>"},    {3, "<< &Details"},     {4, "Speichern &unter ..."},
      {5, "Dateiname"},   {6, "Zeile"},          {7, "Funktion"},        {8, "Datum/Uhrzeit"},
      {9, "Überschrift"}, {10, "Fehlermeldung"}, {11, "Fehler Details"}, {12, "Textdatei (*.txt)"},
  };
}

// Built on first use, so moduleUnit below can already use it during static initialisation.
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

}  // namespace Sprerrreport
