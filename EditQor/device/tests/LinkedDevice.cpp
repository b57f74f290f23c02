#include "LinkedDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "BlobSections.h"
#include "GridEdit.h"
#include "RecordTypes.h"
#include "TDatenManager.h"
#include "TDeviceInstanzQor.h"
#include "TEtsObjekt.h"
#include "TMivoInternGrpSub.h"
#include "TQorRegler.h"
#include "T_DB_EnumFunktionsContainer.h"

namespace qoredit::test {
namespace {

using Fk = T_DB_EnumFunktionsContainer;

// Keys of four kinds (switching 0, dimming 1 and 17, blinds 2 and 18, value 19)
// and the controller with all its objects, heating and cooling (1-bit 65 to 68,
// 73, 75, 78, 79; 2-byte 70, 71, 76): objects of several types, as a real device has.
TDeviceInstanzQor& configured(TDeviceInstanz& device) {
  auto& qor = dynamic_cast<TDeviceInstanzQor&>(device);
  const int kinds[] = {Fk::fkSchalten, Fk::fkDimmen, Fk::fkJalousie, Fk::fkWertgeber};
  for (int key = 1; key <= 4; ++key) EXPECT_NE(qor.CreateTaste(key, kinds[key - 1]), nullptr) << key;
  TQorRegler* regler = qor.GetRegler();
  if (regler == nullptr) regler = qor.CreateRegler();
  EXPECT_NE(regler, nullptr);
  if (regler != nullptr) {
    EXPECT_TRUE(chooseInGrid(*regler, TQorRegler::kTagAusfuehrung, T_DB_EnumQorRegler::aaAlleObjekteUndParameter));
    EXPECT_TRUE(chooseInGrid(*regler, TQorRegler::kTagBetriebsart, T_DB_EnumQorRegler::baHeizenKuehlen));
  }
  return qor;
}

TEtsObjekt* objectNumber(TDeviceInstanz& device, int number) {
  TEtsObjekt* o = device.GetObjectFromObjectNr(number);
  EXPECT_NE(o, nullptr) << "object " << number;
  return o;
}

void link(TDeviceInstanz& device, TEtsObjekt* object, std::int32_t subGroupId) {
  if (object == nullptr || object->ExistSubGroupId(subGroupId)) return;
  EXPECT_TRUE(device.LinkToSubGroup(subGroupId, object->GetHandle(), true))
      << object->GetName(true) << " to " << subGroupId;
}

// An internal address of the device (as a reconstruction makes one), linked to the objects.
void linkInternal(TDeviceInstanz& device, std::uint16_t number, const std::vector<TEtsObjekt*>& objects) {
  TDataBasis* root = device.GetDevice();
  ASSERT_NE(root, nullptr);
  auto* address = new TMivoInternGrpSub(&device, root->GetHandle(), 0, "Interne Gruppenadresse", number, 0);
  device.SetPointer2List(address);
  device.WriteObject(*address);
  for (TEtsObjekt* o : objects) {
    if (o == nullptr) continue;
    o->AddInternGroupLink(address->GetHandle(), false);
    device.WriteObject(*o);
  }
}

std::vector<TEtsObjekt*> oneBitObjects(TDeviceInstanz& device) {
  std::vector<TEtsObjekt*> out;
  for (const auto& [handle, object] : device.Objects()) {
    auto* ets = dynamic_cast<TEtsObjekt*>(object.get());
    if (ets != nullptr && ets->GetObjektTyp() == eot1Bit) out.push_back(ets);
  }
  std::sort(out.begin(), out.end(),
            [](TEtsObjekt* a, TEtsObjekt* b) { return a->GetObjektNummer() < b->GetObjektNummer(); });
  return out;
}

}  // namespace

void PrintTo(const StoredLink& link, std::ostream* out) {
  if (link.subGroupId == 0) {
    *out << "intern " << (link.address & 0x7FFF);
  } else {
    *out << link.subGroupId << "=" << link.address;
  }
}

void PrintTo(const StoredObject& object, std::ostream* out) {
  *out << (object.sendIntern ? "[sending internal]" : "[");
  for (const StoredLink& l : object.links) {
    *out << " ";
    PrintTo(l, out);
  }
  *out << " ]";
}

void PrintTo(const EtsLink& link, std::ostream* out) { *out << link.subGroupId << (link.sending ? " sending" : ""); }

StoredLinks storedLinks(const std::string& blob) {
  StoredLinks out;
  AnsiString db;
  if (!parseSection(blob, "DB", db)) {
    ADD_FAILURE() << "the BLOB has no DB section";
    return out;
  }
  TMemoryStream stream;
  stream.assign(db);
  TDatenManager<TDatenStruktur> records(&stream);
  std::map<int, const TDatenStruktur*> byHandle;
  for (const auto& [key, r] : records.Records()) byHandle[r.Handle] = &r;
  for (const auto& [key, r] : records.Records()) {
    if (r.Typ != recordtype::kEtsObjekt) continue;
    StoredObject object;
    object.sendIntern = r.Bool10;
    std::vector<StoredLink> internal;
    std::set<int> walked;
    for (const TDatenStruktur* c = &r; c != nullptr && walked.insert(c->Handle).second;) {
      if (c->Param14 > 0) object.links.push_back({c->Param14, static_cast<std::uint16_t>(c->Param15)});
      if (c->Param19 > 0) {
        const auto found = byHandle.find(c->Param19);
        internal.push_back(
            {0, found == byHandle.end() ? std::uint16_t{0} : static_cast<std::uint16_t>(found->second->Param10)});
      }
      const auto next = c->Next > 0 ? byHandle.find(c->Next) : byHandle.end();
      c = next == byHandle.end() ? nullptr : next->second;
    }
    object.links.insert(object.links.end(), internal.begin(), internal.end());
    if (!object.links.empty()) out[r.Param4] = object;
  }
  return out;
}

EtsLinks etsLinks(const ets2sim::ProjectDatabase& db, std::int32_t deviceId) {
  EtsLinks out;
  const ets2sim::Device* device = db.device(deviceId);
  if (device == nullptr) return out;
  for (const ets2sim::DeviceObject& o : device->objects) {
    std::vector<EtsLink> links;
    for (const ets2sim::GroupLink& l : db.links)
      if (l.deviceObjectId == o.id) links.push_back({l.subGroupId, l.sendFlag > 0});
    std::sort(links.begin(), links.end());
    if (!links.empty()) out[o.number] = links;
  }
  return out;
}

std::vector<std::string> disagreements(const StoredLinks& stored, const EtsLinks& ets) {
  std::vector<std::string> out;
  std::set<int> numbers;
  for (const auto& [n, o] : stored) numbers.insert(n);
  for (const auto& [n, l] : ets) numbers.insert(n);
  for (const int n : numbers) {
    std::set<std::int32_t> inBlob, inEts;
    std::int32_t blobSending = 0, etsSending = 0;
    if (const auto s = stored.find(n); s != stored.end()) {
      for (const StoredLink& l : s->second.links)
        if (l.subGroupId != 0) inBlob.insert(l.subGroupId);
      if (!s->second.sendIntern && !s->second.links.empty()) blobSending = s->second.links.front().subGroupId;
    }
    int sendingCount = 0;
    if (const auto e = ets.find(n); e != ets.end()) {
      for (const EtsLink& l : e->second) {
        inEts.insert(l.subGroupId);
        if (l.sending) {
          etsSending = l.subGroupId;
          ++sendingCount;
        }
      }
    }
    const std::string object = "object " + std::to_string(n) + ": ";
    if (inBlob != inEts) out.push_back(object + "the BLOB and ETS2 link other group addresses");
    if (!inEts.empty() && sendingCount != 1) out.push_back(object + "ETS2 has no one sending link");
    if (blobSending != 0 && blobSending != etsSending)
      out.push_back(object + "the BLOB's sending link " + std::to_string(blobSending) + " is not ETS2's " +
                    std::to_string(etsSending));
  }
  return out;
}

void makeVariant7704(ets2sim::ProjectDatabase& db, std::int32_t deviceId) {
  ets2sim::Device* d = db.device(deviceId);
  ASSERT_NE(d, nullptr);
  ets2sim::Program& program = *db.program(d->programId);
  for (const ets2sim::ProgramParameter& p : program.parameters) {
    if (p.displayOrder != 63) continue;
    for (ets2sim::DeviceParameter& v : d->parameters)
      if (v.parameterId == p.id) v.value = 7704;
  }
  std::int32_t id = 900, objectId = 900, deviceParameterId = 900;
  const struct {
    int order;
    std::vector<std::pair<int, int>> objects;  // (value, number)
  } kParameters[] = {
      {9010, {{1, 85}, {1, 86}, {1, 87}, {2, 89}}},
      {9020, {{1, 88}}},
      {9030, {{1, 91}}},
      {9040, {{1, 90}}},
      {9050, {{1, 84}}},
      {9060, {{1, 95}}},
      {9070, {{1, 93}, {1, 94}}},
  };
  for (const auto& p : kParameters) {
    program.parameters.push_back({id, "Regler " + std::to_string(p.order), p.order});
    for (const auto& [value, n] : p.objects)
      program.commObjects.push_back({objectId++, id, value, static_cast<std::int16_t>(n), "Regler", "7704", 0, 0});
    d->parameters.push_back({deviceParameterId++, id, 0, ""});
    ++id;
  }
  db.completeDeviceObjects();
}

std::vector<std::int32_t> addGroupAddresses(ets2sim::ProjectDatabase& db, int count) {
  std::vector<std::int32_t> ids;
  int added = 0;
  for (std::int16_t main = 2; main <= 15 && added < count; ++main) {
    const std::int32_t mainId = db.nextGroupId();
    db.mainGroups.push_back({mainId, main, "Hauptgruppe " + std::to_string(main)});
    const std::int32_t middleId = db.nextGroupId();
    db.middleGroups.push_back({middleId, mainId, 0, "Mittelgruppe 0"});
    for (std::int16_t sub = 1; sub <= 255 && added < count; ++sub, ++added) {
      ids.push_back(db.nextGroupId());
      db.subGroups.push_back({ids.back(), middleId, sub, "Adresse " + std::to_string(added + 1), -1});
    }
  }
  return ids;
}

void linkAsAProject(TDeviceInstanz& device) {
  configured(device);
  // 0/0/2 first: the sending address is not the lowest of the object.
  TEtsObjekt* taste1 = objectNumber(device, 0);
  link(device, taste1, 1004);
  link(device, taste1, 1003);
  TEtsObjekt* betriebsbereit = objectNumber(device, 81);
  link(device, betriebsbereit, 1003);
  TEtsObjekt* istwert = objectNumber(device, 71);
  link(device, istwert, 1013);
  link(device, istwert, 1012);
  link(device, objectNumber(device, 70), 1012);
  linkInternal(device, 5, {betriebsbereit});
  EXPECT_TRUE(device.WriteBlob());
}

void linkToTheLimits(TDeviceInstanz& device, const std::vector<std::int32_t>& subGroups) {
  configured(device);
  const std::vector<TEtsObjekt*> objects = oneBitObjects(device);
  ASSERT_GE(objects.size(), 8u);
  ASSERT_FALSE(subGroups.empty());
  // Two internal addresses (three links) fill the tables with the project's addresses.
  const int internalAddresses = 2, internalLinks = 3;
  ASSERT_EQ(static_cast<int>(subGroups.size()), TDeviceInstanz::kMaxGroupAddresses - internalAddresses);
  const int etsLinksWanted = TDeviceInstanz::kMaxConnections - internalLinks;
  const std::size_t n = objects.size(), m = subGroups.size();
  for (int i = 0; i < etsLinksWanted; ++i) {
    // Steps of 7 through the addresses: each object's first (sending) one is
    // now its lowest, now not; no object meets an address twice.
    link(device, objects[static_cast<std::size_t>(i) % n], subGroups[(static_cast<std::size_t>(i) * 7) % m]);
  }
  linkInternal(device, 1, {objects[0], objects[1]});
  linkInternal(device, 2, {objects[0]});
  int addresses = 0, connections = 0;
  dynamic_cast<TDeviceInstanzQor&>(device).GetGroupAddressInfo(addresses, connections);
  EXPECT_EQ(addresses, static_cast<int>(m));
  EXPECT_EQ(connections, etsLinksWanted);
  EXPECT_TRUE(device.WriteBlob());
}

}  // namespace qoredit::test
