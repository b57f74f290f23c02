#pragma once
// The links of a device's communication objects to group addresses, in one
// form wherever they are held: in ETS2's project (its links of the device's
// objects in use), in a simulated device's memory (its group-address and
// association tables) and, read by the device instance's tests, in a BLOB's
// records. Each object's links in order, its sending one first.
#include <cstdint>
#include <ostream>
#include <vector>

#include "ProjectDatabase.h"
#include "SimQorDevice.h"

namespace ets2sim::test {

struct ObjectLink {
  int object = 0;
  std::uint16_t address = 0;  // bit 15 set: an internal group address, which ETS2 does not hold
  bool sending = false;
  bool operator==(const ObjectLink&) const = default;
};
// "80 -> 0/0/1 sending", as a failed check shows it.
std::ostream& operator<<(std::ostream& out, const ObjectLink& link);

// ETS2's links of the device's objects in use, by object number, the sending
// one first and the others in the order they were made.
std::vector<ObjectLink> etsLinks(const ProjectDatabase& project, std::int32_t deviceId);
// Links the device's objects in use to the project's group addresses, in
// order, as the user links them in ETS2. False (linking nothing) when an
// object is not in use or an address is not the project's.
bool linkInProject(ProjectDatabase& project, std::int32_t deviceId, const std::vector<ObjectLink>& links);

// The device's tables as a download of these links writes them: the distinct
// addresses in ascending order (after the device's own address), and the
// associations by object, each object's sending one first and the others by
// address. The user memory's copy of the table's length goes with it.
void writeLinks(SimQorDevice& device, bool v7704, const std::vector<ObjectLink>& links);

// The tables as given: the group addresses after the device's own address,
// and the association entries (address index from 1, object number).
struct Association {
  std::uint8_t addressIndex = 0;
  std::uint8_t object = 0;
};
void writeTables(SimQorDevice& device, bool v7704, const std::vector<std::uint16_t>& addresses,
                 const std::vector<Association>& associations);

// The links the device's tables hold, read as the read-out's communication
// part reads them: the first address of an object is its sending one.
std::vector<ObjectLink> memoryLinks(const SimQorDevice& device, bool v7704);

// Sets the device's parameter of that name as the program does when the user
// configures the device: the objects it switches on come into use.
void setParameter(ProjectDatabase& project, std::int32_t deviceId, const AnsiString& name, std::int32_t value);

// A project's group address: a sub group under its main and middle group,
// which are made when the project lacks them. Answers the sub group's id.
std::int32_t addGroupAddress(ProjectDatabase& project, std::uint16_t address, const AnsiString& name,
                             std::int16_t typeCode = -1);

}  // namespace ets2sim::test
