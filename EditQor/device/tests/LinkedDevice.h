#pragma once
// Devices linked as a real project links them, and what ETS2 and a device's
// BLOB hold of the links, object by object, so that a road's before and after
// can be compared. The demo device configured as an installer sets it up; the
// demo's links (several objects, one of them with two group addresses, each
// object's first link its sending one); links at the tables' limits, planned
// once and made in ETS2 or in the device; the BLOB's links in chain order with
// their sending mark, ETS2's links with their sending flag.
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "DeviceLinks.h"
#include "ProjectDatabase.h"
#include "TDeviceInstanzQor.h"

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

// Keys 1 to 4 switching, dimming, blinds and presence, key 1's LED its status
// object, key 1 and all keys lockable, the controller heating and cooling
// with all its objects and parameters, each chosen in its grid as the user
// does: objects of several types, several of them of a number that ETS2 has
// other objects of. False when a choice is refused.
bool configureAsTheDemo(TDeviceInstanzQor& device);

// Key 1's switching object (0) sends on 0/0/1 and listens to the light's
// status 0/0/2, which key 1's LED (32) shows; the controller sends its base
// set-point (70) on 1/0/1 and its room temperature (71) on 1/0/2.
std::vector<ets2sim::test::ObjectLink> demoLinks();

// Adds group addresses of no data type to the project (main group 2 on), so
// 2/0/1 on; their address words, in order.
std::vector<std::uint16_t> addGroupAddresses(ets2sim::ProjectDatabase& db, int count);

// `connections` links of the objects (all of one data type) to the
// addresses: each address linked before any is linked twice, several
// addresses on each object, none twice. Each object's sending link, the
// first it was given, is now its lowest address, now not; it comes first,
// then the object's others by address.
std::vector<ets2sim::test::ObjectLink> linksAtLimits(const std::vector<int>& objects,
                                                     const std::vector<std::uint16_t>& addresses, int connections);

// Configures the open device as the demo does and links its objects as a
// project does: key 1's switching object to 0/0/2 (sending) and 0/0/1,
// "Betriebsbereit" to 0/0/1 and an internal address, the room temperature to
// 1/0/2 (sending) and 1/0/1, the base set-point to 1/0/1. Both sides in step,
// the BLOB written.
void linkAsAProject(TDeviceInstanzQor& device);

// Configures the open device as the demo does and links its 1-bit objects
// to the project's addresses (all of no data type) until the device's tables
// are full, as linksAtLimits plans it: every address used, 200 associations;
// beside them two internal addresses, one on two objects, one of these
// objects linked to both. The BLOB written.
void linkToTheLimits(TDeviceInstanzQor& device, const std::vector<std::uint16_t>& addresses);

}  // namespace qoredit::test
