#pragma once
// The group-address links a device's BLOB holds in its records: each
// communication object's (type 806) own record and its chained records, in
// chain order. The first link of an object is its sending one unless the
// object sends on an internal group address.
#include <cstdint>
#include <string>
#include <vector>

#include "DeviceLinks.h"

namespace qoredit::test {

struct BlobLink {
  ets2sim::test::ObjectLink link;
  std::int32_t subGroupId = 0;  // Param14: the sub group's ETS2 id; 0 for an internal group address
};

// The links of the BLOB's <DB> section, by object number; an object's links
// to ETS2's group addresses before those to internal ones.
std::vector<BlobLink> blobLinks(const std::string& blob);
// The same without the sub group ids.
std::vector<ets2sim::test::ObjectLink> blobObjectLinks(const std::string& blob);

}  // namespace qoredit::test
