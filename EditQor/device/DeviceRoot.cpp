/*
 * Checks that a device's records hold one usable root. The text form loads the DB section into a
 * temporary record manager and hands that to the record form.
 */
#include "DeviceRoot.h"

#include "BlobSections.h"
#include "E_DatenManager.h"
#include "HandleTable.h"
#include "RecordTypes.h"
#include "TMemoryStream.h"

namespace qoredit {

AnsiString deviceRootFault(const TDatenManager<TDatenStruktur>& records) {
  const TDatenStruktur* root = nullptr;
  for (const auto& [key, r] : records.Records()) {
    if (r.Typ != ncQorSytem) continue;
    // A second root ends the search at once, before the handle of either is checked.
    if (root != nullptr) return "<DB> enth\xE4lt mehr als ein Ger\xE4t.";
    root = &r;
  }
  // Handle 5 with System 5 passes; Handle 0, or Handle 5 with System 7, counts as no device.
  const bool readable =
      root != nullptr && root->Handle >= 1 && root->Handle <= handletable::kMaxHandle && root->System == root->Handle;
  return readable ? AnsiString() : AnsiString("<DB> enth\xE4lt kein Ger\xE4t.");
}

AnsiString deviceRootFaultOfText(std::string_view text) {
  AnsiString db;
  if (!parseSection(text, "DB", db)) return "<DB> fehlt oder ist nicht abgeschlossen.";
  TDatenManager<TDatenStruktur> records;
  try {
    TMemoryStream stream;
    stream.assign(db);
    records.LoadFromStream(&stream);
  } catch (const E_DatenManager& e) {
    return e.Text;
  }
  return deviceRootFault(records);
}

}  // namespace qoredit
