/*
 * Links a device as a project would and compares what its BLOB stores with what ETS2 holds.
 * linkAsAProject() and linkToTheLimits() configure the device, link objects to project and
 * internal addresses, and write the BLOB last. storedLinks() decodes that BLOB and etsLinks()
 * reads the database, both keyed by object number and both without linkless objects.
 * disagreements() then sets the two maps side by side and returns a text for each difference.
 */
#include "LinkedDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "BlobSections.h"
#include "GridEdit.h"
#include "ProjectGroupAddresses.h"
#include "RecordTypes.h"
#include "TDatenManager.h"
#include "TEtsObjekt.h"
#include "TMivoInternGrpSub.h"
#include "TQorRegler.h"
#include "TQorTaste.h"
#include "T_DB_EnumFunktionsContainer.h"
#include "T_DB_EnumQorFunktionBasis.h"
#include "T_DB_EnumQorRegler.h"

namespace qoredit::test {
namespace {

// Grid tags of the rows the demo's configuration edits.
constexpr int kTastenfunktionTag = 1;      // a key's key function
constexpr int kSchaltenLedTag = 8;         // a switching key's status LED
constexpr int kSperrenTag = 1;             // a lock behaviour's "Taste sperren"
constexpr int kAlleTastenSperrenTag = 19;  // the device root's "Alle Tasten sperren"

TEtsObjekt* objectNumber(TDeviceInstanz& device, int number) {
  // A missing object is reported but does not end the test; the null travels on, and link() and
  // linkInternal() skip it.
  TEtsObjekt* o = device.GetObjectFromObjectNr(number);
  EXPECT_NE(o, nullptr) << "object " << number;
  return o;
}

void link(TDeviceInstanz& device, TEtsObjekt* object, std::int32_t subGroupId) {
  // LinkToSubGroup refuses a link that exists, so one already there is passed over and not counted
  // as a failure.
  if (object == nullptr || object->ExistSubGroupId(subGroupId)) return;
  EXPECT_TRUE(device.LinkToSubGroup(subGroupId, object->GetHandle(), true))
      << object->GetName(true) << " to " << subGroupId;
}

// An internal address of the device (as a reconstruction makes one), linked to the objects.
void linkInternal(TDeviceInstanz& device, std::uint16_t number, const std::vector<TEtsObjekt*>& objects) {
  TDataBasis* root = device.GetDevice();
  ASSERT_NE(root, nullptr);
  auto* address = new TMivoInternGrpSub(&device, root->GetHandle(), 0, "Interne Gruppenadresse", number, 0);
  // The address must be registered with the device before the objects link to its handle. The
  // objects are written again afterwards, so that their records contain the new link.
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
  // Sorted by object number, so that the choice of objects does not depend on the order of their
  // handles.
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

// Decodes the DB section into records and follows each object's record chain, collecting project
// links in stored order and internal ones after them. A BLOB without that section fails the test
// and yields an empty map.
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
  // The pointers lead into `records`, which must stay alive and unchanged while the chains are
  // followed.
  std::map<int, const TDatenStruktur*> byHandle;
  for (const auto& [key, r] : records.Records()) byHandle[r.Handle] = &r;
  for (const auto& [key, r] : records.Records()) {
    if (r.Typ != recordtype::kEtsObjekt) continue;
    StoredObject object;
    object.sendIntern = r.Bool10;
    std::vector<StoredLink> internal;
    std::set<int> walked;
    // `walked` ends the loop when a handle comes up a second time, so a chain that leads back into
    // itself cannot run forever.
    for (const TDatenStruktur* c = &r; c != nullptr && walked.insert(c->Handle).second;) {
      if (c->Param14 > 0) object.links.push_back({c->Param14, static_cast<std::uint16_t>(c->Param15)});
      // Param19 is the handle of an internal address's record, which holds the number in Param10.
      // A handle without a record is kept as address 0, so the link still shows up.
      if (c->Param19 > 0) {
        const auto found = byHandle.find(c->Param19);
        internal.push_back(
            {0, found == byHandle.end() ? std::uint16_t{0} : static_cast<std::uint16_t>(found->second->Param10)});
      }
      // A Next of zero and a Next without a record both end the chain.
      const auto next = c->Next > 0 ? byHandle.find(c->Next) : byHandle.end();
      c = next == byHandle.end() ? nullptr : next->second;
    }
    // Internal links go to the end, so the front is the first project link whenever there is one;
    // disagreements() relies on this.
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
    // Sorted because the order of the rows says nothing about sending; the flag does that. An
    // unknown device id gives an empty map.
    std::sort(links.begin(), links.end());
    if (!links.empty()) out[o.number] = links;
  }
  return out;
}

std::vector<std::string> disagreements(const StoredLinks& stored, const EtsLinks& ets) {
  std::vector<std::string> out;
  // The union of both key sets, so an object linked on one side only is compared too.
  std::set<int> numbers;
  for (const auto& [n, o] : stored) numbers.insert(n);
  for (const auto& [n, l] : ets) numbers.insert(n);
  for (const int n : numbers) {
    std::set<std::int32_t> inBlob, inEts;
    std::int32_t blobSending = 0, etsSending = 0;
    if (const auto s = stored.find(n); s != stored.end()) {
      for (const StoredLink& l : s->second.links)
        if (l.subGroupId != 0) inBlob.insert(l.subGroupId);
      // The BLOB has no sending flag per link: the front link sends unless the object sends
      // internally. With internal links alone the front has sub group 0, and the sending check
      // below is skipped.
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
    // Two marks are reported here as well as none; an object without ETS2 links needs no mark.
    if (!inEts.empty() && sendingCount != 1) out.push_back(object + "ETS2 has no one sending link");
    // If the BLOB has 1004 in front of 1003 and ETS2 marks 1003, the sets agree and this check
    // alone reports the object.
    if (blobSending != 0 && blobSending != etsSending)
      out.push_back(object + "the BLOB's sending link " + std::to_string(blobSending) + " is not ETS2's " +
                    std::to_string(etsSending));
  }
  return out;
}

bool configureAsTheDemo(TDeviceInstanzQor& device) {
  using Fk = T_DB_EnumFunktionsContainer;
  const int kinds[] = {Fk::fkSchalten, Fk::fkDimmen, Fk::fkJalousie, Fk::fkPraesenzTaste};
  TQorTaste* first = nullptr;
  for (int position = 1; position <= 4; ++position) {
    TQorTaste* key = nullptr;
    for (const auto& [handle, object] : device.Objects())
      if (object->GetTyp() == ncQorTaste && object->GetPosId() == position)
        key = dynamic_cast<TQorTaste*>(object.get());
    if (key == nullptr || !chooseInGrid(*key, kTastenfunktionTag, kinds[position - 1])) return false;
    if (position == 1) first = key;
  }
  // Looked up after key 1 has its function, and tested for null in the chain below before it is
  // used.
  TDataBasis* lock = device.FindChild(first->GetHandle(), ncQorSperrverhalten);
  TQorRegler* regler = device.GetRegler();
  return chooseInGrid(*first, kSchaltenLedTag, T_DB_EnumQorFunktionBasis::slLedStatusobjekt) && lock != nullptr &&
         regler != nullptr &&
         chooseInGrid(*regler, TQorRegler::kTagAusfuehrung, T_DB_EnumQorRegler::aaAlleObjekteUndParameter) &&
         chooseInGrid(*regler, TQorRegler::kTagBetriebsart, T_DB_EnumQorRegler::baHeizenKuehlen) &&
         chooseInGrid(*lock, kSperrenTag, 1) && chooseInGrid(*device.GetDevice(), kAlleTastenSperrenTag, 1) &&
         regler->GetBetriebsart() == T_DB_EnumQorRegler::baHeizenKuehlen;
}

std::vector<ets2sim::test::ObjectLink> demoLinks() {
  return {{0, 0x0001, true}, {0, 0x0002, false}, {32, 0x0002, true}, {70, 0x0801, true}, {71, 0x0802, true}};
}

std::vector<std::uint16_t> addGroupAddresses(ets2sim::ProjectDatabase& db, int count) {
  std::vector<std::uint16_t> words;
  // Starts at main group 2, with middle group 0 throughout. The first word is 2 << 11 | 1 = 4097,
  // and the 256th address moves on to 3/0/1. There is room for 14 * 255 = 3570; a larger count
  // returns just those.
  for (int main = 2; main <= 15 && static_cast<int>(words.size()) < count; ++main) {
    for (int sub = 1; sub <= 255 && static_cast<int>(words.size()) < count; ++sub) {
      words.push_back(static_cast<std::uint16_t>(main << 11 | sub));
      // The name uses the size after the push, so the numbering starts with "Adresse 1".
      ets2sim::test::addGroupAddress(db, words.back(), "Adresse " + std::to_string(words.size()));
    }
  }
  return words;
}

std::vector<ets2sim::test::ObjectLink> linksAtLimits(const std::vector<int>& objects,
                                                     const std::vector<std::uint16_t>& addresses, int connections) {
  std::vector<ets2sim::test::ObjectLink> links;
  const int count = static_cast<int>(addresses.size());
  const int rounds = static_cast<int>(objects.size());
  std::set<int> given;
  for (int l = 0; l < connections && l / count < rounds; ++l) {
    // Round r links address a to the object r places further on, so that no
    // object takes an address twice; an object's later rounds bring it lower
    // addresses than its first, sending, one.
    const int a = l % count, r = l / count;
    const int object = objects[static_cast<std::size_t>((a + r) % rounds)];
    // insert() reports true the first time an object comes up, so the first address it is given
    // becomes its sending one, even if a lower one follows.
    links.push_back({object, addresses[static_cast<std::size_t>(a)], given.insert(object).second});
  }
  std::sort(links.begin(), links.end(), [](const auto& x, const auto& y) {
    // false sorts before true, so !sending puts the sending link at the front of its object; the
    // others follow by address.
    return std::make_tuple(x.object, !x.sending, x.address) < std::make_tuple(y.object, !y.sending, y.address);
  });
  return links;
}

// Builds a small project with the awkward cases: sending addresses that are not the lowest,
// addresses shared by objects, and an object with both a project and an internal link. A failed
// ASSERT leaves only this function, so callers have to check for fatal failures themselves.
void linkAsAProject(TDeviceInstanzQor& device) {
  ASSERT_TRUE(configureAsTheDemo(device));
  // 0/0/2 first: the sending address is not the lowest of the object.
  TEtsObjekt* taste1 = objectNumber(device, 0);
  link(device, taste1, 1004);
  link(device, taste1, 1003);
  TEtsObjekt* betriebsbereit = objectNumber(device, 81);
  link(device, betriebsbereit, 1003);
  TEtsObjekt* istwert = objectNumber(device, 71);
  // The first link made becomes the sending one, so object 71 sends on 1013; 1012 is shared with
  // object 70.
  link(device, istwert, 1013);
  link(device, istwert, 1012);
  link(device, objectNumber(device, 70), 1012);
  linkInternal(device, 5, {betriebsbereit});
  // Written last, as links made after this would be in ETS2 but not in the BLOB.
  EXPECT_TRUE(device.WriteBlob());
}

void linkToTheLimits(TDeviceInstanzQor& device, const std::vector<std::uint16_t>& addresses) {
  ASSERT_TRUE(configureAsTheDemo(device));
  const std::vector<TEtsObjekt*> objects = oneBitObjects(device);
  ASSERT_GE(objects.size(), 8u);
  // Two internal addresses (three links) fill the tables with the project's addresses.
  const int internalAddresses = 2, internalLinks = 3;
  // With limits of 112 and 200 this asks for 110 project addresses and leaves 197 project links:
  // 110 in the first round and 87 in the second.
  ASSERT_EQ(static_cast<int>(addresses.size()), TDeviceInstanz::kMaxGroupAddresses - internalAddresses);
  const int etsLinksWanted = TDeviceInstanz::kMaxConnections - internalLinks;
  std::vector<int> numbers;
  for (TEtsObjekt* o : objects) numbers.push_back(o->GetObjektNummer());
  std::map<std::uint16_t, int> subGroups;
  // Maps address words to ETS2 ids, so the addresses must already be in the project.
  for (const ProjectGroupAddress& a : DeviceGroupAddresses(device).groupAddresses()) subGroups[a.word] = a.etsId;
  const std::vector<ets2sim::test::ObjectLink> links = linksAtLimits(numbers, addresses, etsLinksWanted);
  // linksAtLimits() returns fewer links when there are too few objects for the addresses, which
  // would leave the table short of its limit.
  ASSERT_EQ(static_cast<int>(links.size()), etsLinksWanted);
  for (const ets2sim::test::ObjectLink& l : links) {
    // Checked first because operator[] below would create a missing entry with id 0.
    ASSERT_EQ(subGroups.count(l.address), 1u) << l;
    // The list has each object's sending link first, and linking in that order gives it the mark
    // in ETS2.
    link(device, device.GetObjectFromObjectNr(l.object), subGroups[l.address]);
  }
  // Address 1 on two objects and address 2 on one make the three internal links set aside above.
  linkInternal(device, 1, {objects[0], objects[1]});
  linkInternal(device, 2, {objects[0]});
  int groupAddresses = 0, connections = 0;
  device.GetGroupAddressInfo(groupAddresses, connections);
  // The counters cover project addresses alone: 110 and 197, although the internal links are
  // already there.
  EXPECT_EQ(groupAddresses, static_cast<int>(addresses.size()));
  EXPECT_EQ(connections, etsLinksWanted);
  EXPECT_TRUE(device.WriteBlob());
}

}  // namespace qoredit::test
