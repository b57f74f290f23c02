/*
 * Gets the group-address links out of a BLOB by cutting out its DB section, loading that as
 * records and following each communication object's chain. The links are gathered in a map by
 * object number, which gives the result its order.
 */
#include "BlobLinks.h"

#include <map>
#include <set>

#include "RecordTypes.h"
#include "TDatenManager.h"
#include "TDatenStruktur.h"
#include "TDeviceInstanz.h"
#include "TMemoryStream.h"

namespace qoredit::test {

std::vector<BlobLink> blobLinks(const std::string& blob) {
  TMemoryStream source, section;
  source.assign(blob);
  TDeviceInstanz::ParseData(source, section, "DB");
  TDatenManager<TDatenStruktur> records(&section);
  std::map<int, const TDatenStruktur*> byHandle;
  for (const auto& [key, r] : records.Records()) byHandle[r.Handle] = &r;
  std::map<int, std::vector<BlobLink>> byObject;
  for (const auto& [key, object] : records.Records()) {
    if (object.Typ != recordtype::kEtsObjekt) continue;
    std::vector<BlobLink>& links = byObject[object.Param4];
    std::vector<BlobLink> internal;
    std::set<int> visited;
    // The visited handles end the walk on a chain that loops back, such as 5, 7, 5.
    for (const TDatenStruktur* r = &object; r != nullptr && visited.insert(r->Handle).second;) {
      if (r->Param14 > 0 || r->Param15 > 0)
        links.push_back({{object.Param4, static_cast<std::uint16_t>(r->Param15), false}, r->Param14});
      // Param19 is the handle of another record, whose Param10 gives the internal address; a
      // handle the data lack adds no link.
      if (const auto it = byHandle.find(r->Param19); r->Param19 > 0 && it != byHandle.end())
        internal.push_back({{object.Param4, static_cast<std::uint16_t>(it->second->Param10), false}, 0});
      const auto next = byHandle.find(r->Next);
      r = r->Next > 0 && next != byHandle.end() ? next->second : nullptr;
    }
    // This must come before the internal links join, or an object with internal links alone would
    // get one marked as sending.
    if (!links.empty() && !object.Bool10) links.front().link.sending = true;
    links.insert(links.end(), internal.begin(), internal.end());
  }
  std::vector<BlobLink> all;
  for (const auto& [number, links] : byObject) all.insert(all.end(), links.begin(), links.end());
  return all;
}

std::vector<ets2sim::test::ObjectLink> blobObjectLinks(const std::string& blob) {
  std::vector<ets2sim::test::ObjectLink> links;
  for (const BlobLink& l : blobLinks(blob)) links.push_back(l.link);
  return links;
}

}  // namespace qoredit::test
