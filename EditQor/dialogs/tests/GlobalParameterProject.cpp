/*
 * Grows a demo project in memory with further devices for tests. Both public functions take the
 * demo device by value, let copyOf give the copy and its parameters and objects new ids, then
 * adjust the copy and append it to the database. The demo device must already exist with its line
 * and program, since the lookups are dereferenced unchecked.
 */
#include "GlobalParameterProject.h"

#include <algorithm>
#include <string>

#include "DemoProject.h"

namespace qoredit::test {
namespace {

// The counters are references so that numbering runs on from one copy to the next; the BLOB is
// dropped, so a copy starts without stored data.
ets2sim::Device copyOf(ets2sim::ProjectDatabase& db, const ets2sim::Device& source, std::int32_t& nextParameter,
                       std::int32_t& nextObject) {
  ets2sim::Device d = source;
  d.id = db.nextDeviceId();
  d.blob.clear();
  for (auto& p : d.parameters) p.id = nextParameter++;
  for (auto& o : d.objects) o.id = nextObject++;
  return d;
}

}  // namespace

std::vector<std::int32_t> addDemoDeviceCopies(ets2sim::ProjectDatabase& db, int count) {
  const ets2sim::Device source = *db.device(ets2sim::kDemoDeviceId);
  const std::int32_t areaId = db.line(source.lineId)->areaId;
  std::int32_t nextParameter = db.nextDeviceParameterId();
  std::int32_t nextObject = db.nextDeviceObjectId();
  std::vector<std::int32_t> ids;
  std::int32_t lineId = 0;
  for (int n = 0; n < count; ++n) {
    // A line is added only when a device needs it: count 0 adds none, 400 adds two. For n = 200
    // this gives line number 3, device number 1, "Raum 201".
    if (n % 200 == 0) {
      lineId = db.nextLineId();
      db.lines.push_back({lineId, areaId, 2 + n / 200, "Linie " + std::to_string(2 + n / 200)});
    }
    ets2sim::Device d = copyOf(db, source, nextParameter, nextObject);
    d.lineId = lineId;
    d.number = 1 + n % 200;
    d.description = "Raum " + std::to_string(n + 1);
    ids.push_back(d.id);
    db.devices.push_back(std::move(d));
  }
  return ids;
}

std::int32_t addDeviceOfOtherProgram(ets2sim::ProjectDatabase& db) {
  const ets2sim::Device source = *db.device(ets2sim::kDemoDeviceId);
  ets2sim::Program other = *db.program(source.programId);
  std::int32_t programId = 0;
  for (const auto& p : db.programs) programId = std::max(programId, p.id);
  other.id = programId + 1;
  // The program's parameter and object ids are database keys of their own kind: keep them unique.
  std::int32_t maxParameter = 0, maxObject = 0;
  for (const auto& p : db.programs) {
    for (const auto& q : p.parameters) maxParameter = std::max(maxParameter, q.id);
    for (const auto& o : p.commObjects) maxObject = std::max(maxObject, o.id);
  }
  // Shifting by the highest existing id keeps positive ids unique: with a maximum of 5, id 2
  // becomes 7.
  for (auto& q : other.parameters) q.id += maxParameter;
  for (auto& o : other.commObjects) {
    o.id += maxObject;
    // 0 means no parameter and must stay 0; other references move with their parameters.
    if (o.parameterId != 0) o.parameterId += maxParameter;
  }
  db.programs.push_back(other);
  std::int32_t nextParameter = db.nextDeviceParameterId();
  std::int32_t nextObject = db.nextDeviceObjectId();
  ets2sim::Device d = copyOf(db, source, nextParameter, nextObject);
  d.programId = other.id;
  d.number = 9;
  d.name = "Anderes Produkt";
  // The copied entries refer to the source program's parameters and objects, not to the shifted
  // ids.
  d.parameters.clear();
  d.objects.clear();
  db.devices.push_back(std::move(d));
  return db.devices.back().id;
}

}  // namespace qoredit::test
