/*
 * Checks that record text survives a round trip: parse the input, write it, parse that text again
 * and compare the two results. Input refused with the parser's own exception ends the run with
 * false, while a failure on text the program wrote itself goes to check.
 */
#include "RecordFuzz.h"

#include <string>
#include <string_view>

#include "E_DatenManager.h"
#include "E_DatenStruktur.h"
#include "FuzzReplay.h"
#include "TDatenManager.h"
#include "TDatenStruktur.h"

namespace mivobase::fuzz {

using qorfuzz::check;

bool runRecordLine(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  TDatenStruktur record;
  try {
    record.FillView(line);
  } catch (const E_DatenStruktur&) {
    return false;  // a line with too few fields; its text names what it could read
  }
  const AnsiString written = record.GetDatensatz();
  TDatenStruktur again;
  try {
    again.FillView(written);
  } catch (const E_DatenStruktur&) {
    check(false, "a written record line does not read back");
  }
  // Compares with the first written text, not with the raw input, so the writer may lay out a line
  // differently from how it came in.
  check(again.GetDatensatz() == written, "a record changed on the way round");
  return true;
}

bool runRecordSet(const std::uint8_t* data, std::size_t size) {
  TMemoryStream stream;
  stream.assign(std::string(reinterpret_cast<const char*>(data), size));
  TDatenManager<TDatenStruktur> set;
  try {
    set.LoadFromStream(&stream);
  } catch (const E_DatenManager&) {
    return false;
  }
  TMemoryStream written;
  set.SaveToStream(&written, nullptr, nullptr);
  TDatenManager<TDatenStruktur> again;
  try {
    again.LoadFromStream(&written);
  } catch (const E_DatenManager&) {
    check(false, "a written record set does not read back");
  }
  // The counts are compared before the loop because the iterator a advances there without an end
  // test of its own.
  check(again.Count() == set.Count(), "records lost or gained on the way round");
  auto a = set.Records().begin();
  for (const auto& [key, record] : again.Records()) {
    check(key == a->first && record.GetDatensatz() == a->second.GetDatensatz(), "a record changed on the way round");
    ++a;
  }
  return true;
}

}  // namespace mivobase::fuzz
