#pragma once
// Devices linked as a real project links them, and what ETS2 and a device's
// BLOB hold of the links, object by object, so that a road's before and after
// can be compared: the BLOB's links in chain order with their sending mark,
// ETS2's links with their sending flag.
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ProjectDatabase.h"
#include "TDeviceInstanz.h"

namespace qoredit::test {

// One link of a communication object as its records hold it: an ETS2 sub
// group (its id and address word) or an internal address (its word, bit 15 set).
struct StoredLink {
  std::int32_t subGroupId = 0;  // 0 for an internal address
  std::uint16_t address = 0;
  bool operator==(const StoredLink&) const = default;
};
struct StoredObject {
  std::vector<StoredLink> links;  // sub groups in chain order, then the internal addresses in chain order
  bool sendIntern = false;
  bool operator==(const StoredObject&) const = default;
};
void PrintTo(const StoredLink& link, std::ostream* out);
void PrintTo(const StoredObject& object, std::ostream* out);

// By object number; objects without links are left out.
using StoredLinks = std::map<int, StoredObject>;
// The links of a BLOB text's communication-object records.
StoredLinks storedLinks(const std::string& blob);

struct EtsLink {
  std::int32_t subGroupId = 0;
  bool sending = false;
  bool operator==(const EtsLink&) const = default;
  bool operator<(const EtsLink& o) const { return subGroupId < o.subGroupId; }
};
void PrintTo(const EtsLink& link, std::ostream* out);

// ETS2's links of the device's objects by object number, each object's sorted by sub group.
using EtsLinks = std::map<int, std::vector<EtsLink>>;
EtsLinks etsLinks(const ets2sim::ProjectDatabase& db, std::int32_t deviceId);

// Where the BLOB and ETS2 disagree (links, or the sending one), one line each; empty when they agree.
std::vector<std::string> disagreements(const StoredLinks& stored, const EtsLinks& ets);

// Makes the device of the project a 7704: its "QorVersion" 7704, and its
// program gets the 7704's controller parameters and objects: the fan (9010 to
// 9050, objects 84 to 91), the outside temperature (9060, object 95) and the
// value object (9070, objects 93 and 94), all of 1 bit.
void makeVariant7704(ets2sim::ProjectDatabase& db, std::int32_t deviceId);

// Adds group addresses of no data type to the project (main group 2 on), so
// 2/0/1 on; the ids, in order.
std::vector<std::int32_t> addGroupAddresses(ets2sim::ProjectDatabase& db, int count);

// Links the open device's objects as a project does: its first 1-bit object
// to 0/0/2 (sending) and 0/0/1, its second to 0/0/1 and an internal address,
// a 1-byte object to 1/0/1 when the project has it as 1-byte or free. Both
// sides in step, the BLOB written. Fails the test when the device lacks the objects.
void linkAsAProject(TDeviceInstanz& device);

// Links the open device's 1-bit objects to the sub groups (all of no data
// type) until the device's tables are full: every sub group used, 200
// associations, several addresses on each object, the sending one not always
// the lowest; beside them two internal addresses, one on two objects, one of
// these objects linked to both. The BLOB written.
void linkToTheLimits(TDeviceInstanz& device, const std::vector<std::int32_t>& subGroups);

}  // namespace qoredit::test
