#include "WholeDevice.h"

#include <set>

#include "Prompt.h"
#include "QorCompiler.h"
#include "RecordStore.h"

namespace qoredit {

bool holdsWholeDevice(const TDatenManager<TDatenStruktur>& records, bool v7704, const AnsiString& caption) {
  mivobase::RecordStore held;
  std::set<int> handles;
  for (const auto& [key, r] : records.Records()) {
    if (handles.insert(r.Handle).second) held.add(r);
  }
  TDatenManager<TDatenStruktur> heldRecords;
  held.copyTo(heldRecords);
  AnsiString why;
  if (qorcomp::recordsHoldWholeDevice(heldRecords, v7704, why)) return true;
  showNotWhole(why, caption);
  return false;
}

void showNotWhole(const AnsiString& why, const AnsiString& caption) {
  platform::messageBox(
      "Die Ger\xE4tedaten sind unvollst\xE4ndig oder fehlerhaft und werden nicht \xFC"
      "bernommen.\nDas Ger\xE4t bleibt, wie es war.\n\n" +
          why,
      caption, platform::Buttons::Ok, platform::Icon::Error);
}

}  // namespace qoredit
