/*
 * Holds the German user texts in one table keyed by id and hands them out through a single lookup
 * function.
 */
#include "Sprmivobase.h"

#include "StringTable.h"
#include "Trace.h"

namespace Sprmivobase {
namespace {

// The table is built on the first call, so code running during static initialisation can already
// ask for texts.
const platform::StringTable& table() {
  // Id 213 has no entry: it reads as an empty text.
  static const platform::StringTable t{
      {200, "Nein"},
      {201, "Ja"},
      {202, "Aus"},
      {203, "Ein"},
      {204, "Gesperrt"},
      {205, "Freigegeben"},
      {206, "1-Telegramm"},
      {207, "0-Telegramm"},
      {208, "Datenquelle für den Import wurde nicht gefunden."},
      {209, "Es wurden keine gültigen Daten gefunden."},
      {210, "Gesuchter Datensatz nicht gefunden.\nHandle:"},
      {211, "Nicht ändern"},
      {212, "Ändern"},
      {214, "* "},
  };
  return t;
}

}  // namespace

const AnsiString& Text(int id) {
  QOR_TRACE_LEVEL("Sprmivobase::Text", 512);
  return table().text(id);
}

}  // namespace Sprmivobase
