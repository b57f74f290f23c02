/*
 * Moves links between communication objects and group addresses in and out of two places: the
 * project's link records and a simulated device's memory. ObjectLink is the common form, so a test
 * can compare what etsLinks finds in the project with what memoryLinks reads from the device.
 * writeLinks works out the table entries and leaves the byte layout to writeTables, which a test
 * can also call with entries of its own. The project helpers at the end set parameters and create
 * the group addresses that linkInProject needs to find.
 */
#include "DeviceLinks.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "GroupAddress.h"

namespace ets2sim::test {

std::ostream& operator<<(std::ostream& out, const ObjectLink& link) {
  return out << link.object << " -> " << groupaddress::GroupAddress(link.address).text({})
             << (link.sending ? " sending" : "");
}

std::vector<ObjectLink> etsLinks(const ProjectDatabase& project, std::int32_t deviceId) {
  // (object, not sending, order made) for each link of an object in use.
  std::vector<std::tuple<int, bool, std::size_t, std::uint16_t>> found;
  for (std::size_t i = 0; i < project.links.size(); ++i) {
    const GroupLink& l = project.links[i];
    const Device* owner = nullptr;
    const DeviceObject* object = project.deviceObject(l.deviceObjectId, &owner);
    if (object == nullptr || owner == nullptr || owner->id != deviceId || !project.inUse(*owner, *object)) continue;
    // The flag is stored inverted because false sorts before true, which puts an object's sending
    // link first. The link's index then keeps the order made, and being unique it never lets the
    // address decide. A group without an address shows as 0.
    found.emplace_back(object->number, l.sendFlag <= 0, i, project.groupAddress(l.subGroupId).value_or(0));
  }
  std::sort(found.begin(), found.end());
  std::vector<ObjectLink> links;
  for (const auto& [object, notSending, order, address] : found) links.push_back({object, address, !notSending});
  return links;
}

// Also answers false for an unknown device and for an object whose type differs from the group's.
// The work is collected in local lists first, so a false answer leaves the project untouched.
bool linkInProject(ProjectDatabase& project, std::int32_t deviceId, const std::vector<ObjectLink>& links) {
  const Device* device = project.device(deviceId);
  if (device == nullptr) return false;
  std::vector<GroupLink> made;
  std::map<SubGroup*, std::int16_t> types;
  std::int32_t id = project.nextLinkId();
  for (const ObjectLink& l : links) {
    const DeviceObject* object = nullptr;
    for (const DeviceObject& o : device->objects)
      if (o.number == l.object && project.inUse(*device, o)) object = &o;
    SubGroup* group = nullptr;
    for (SubGroup& g : project.subGroups)
      if (project.groupAddress(g.id) == l.address) group = &g;
    if (object == nullptr || group == nullptr) return false;
    // A group address carries one data type, that of its first object.
    const std::int16_t type = types.count(group) ? types[group] : group->typeCode;
    // A type of -1 fits any object. The map also catches clashes within one call: with two objects
    // of types 1 and 2 on one untyped address, the first claims it as 1 and the second makes the
    // call fail.
    if (type != -1 && type != object->typeCode) return false;
    types[group] = object->typeCode;
    made.push_back({id++, group->id, object->id, static_cast<std::int16_t>(l.sending ? 1 : 0)});
  }
  for (const auto& [group, type] : types) group->typeCode = type;
  project.links.insert(project.links.end(), made.begin(), made.end());
  return true;
}

void writeTables(SimQorDevice& device, bool v7704, const std::vector<std::uint16_t>& addresses,
                 const std::vector<Association>& associations) {
  // The length counts the device's own address too, so three group addresses give 4. It has to fit
  // one byte, which limits the list to 254 addresses.
  const auto length = static_cast<std::uint8_t>(addresses.size() + 1);
  device.writeBcu(qormemory::kBcuAddressTableLength, length);
  device.writeUser(qormemory::kUserGroupAddressTableSize, length);
  // Skips the two bytes of the device's own address, which stays as it is. Addresses are stored
  // high byte first.
  std::uint16_t at = qormemory::kBcuOwnAddress + 2;
  for (const std::uint16_t a : addresses) {
    device.writeBcu(at++, static_cast<std::uint8_t>(a >> 8));
    device.writeBcu(at++, static_cast<std::uint8_t>(a & 0xFF));
  }
  // The association table is a count byte followed by pairs of address index and object number.
  // Bytes behind the last pair keep their old content.
  std::uint32_t entry = (v7704 ? qormemory::kWindows7704 : qormemory::kWindows7700).verbindungsTabelle.first;
  device.writeUser(entry++, static_cast<std::uint8_t>(associations.size()));
  for (const Association& a : associations) {
    device.writeUser(entry++, a.addressIndex);
    device.writeUser(entry++, a.object);
  }
}

void writeLinks(SimQorDevice& device, bool v7704, const std::vector<ObjectLink>& links) {
  std::set<std::uint16_t> distinct;
  for (const ObjectLink& l : links) distinct.insert(l.address);
  const std::vector<std::uint16_t> addresses(distinct.begin(), distinct.end());
  std::vector<ObjectLink> ordered = links;
  // The tables have no sending flag; only the order of the entries carries it. A link passed as
  // not sending therefore reads back from memoryLinks as sending when it is its object's first
  // external one.
  std::stable_sort(ordered.begin(), ordered.end(), [](const ObjectLink& a, const ObjectLink& b) {
    return std::make_tuple(a.object, !a.sending, a.address) < std::make_tuple(b.object, !b.sending, b.address);
  });
  std::vector<Association> associations;
  for (const ObjectLink& l : ordered) {
    // Table positions count from 1, as 0 is the device's own address: with addresses 0x0001 and
    // 0x0005, a link to 0x0005 gets index 2. The search always hits, since the list was built from
    // these same links.
    const auto index = std::lower_bound(addresses.begin(), addresses.end(), l.address) - addresses.begin() + 1;
    associations.push_back({static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(l.object)});
  }
  writeTables(device, v7704, addresses, associations);
}

std::vector<ObjectLink> memoryLinks(const SimQorDevice& device, bool v7704) {
  const unsigned length = device.bcu(qormemory::kBcuAddressTableLength);
  const auto address = [&](unsigned index) {
    const auto at = static_cast<std::uint16_t>(qormemory::kBcuOwnAddress + 2 * index);
    return static_cast<std::uint16_t>(device.bcu(at) << 8 | device.bcu(static_cast<std::uint16_t>(at + 1)));
  };
  const std::uint32_t table = (v7704 ? qormemory::kWindows7704 : qormemory::kWindows7700).verbindungsTabelle.first;
  std::map<int, std::vector<std::uint16_t>> byObject;
  for (unsigned j = 1, count = device.user(table); j <= count; ++j) {
    // Entry 1 lies at table + 1 and table + 2, right behind the count byte. An index of 0 or
    // beyond the address table is kept as address 0, so the entry still shows up in the result.
    const unsigned index = device.user(table + 2 * j - 1);
    const int object = device.user(table + 2 * j);
    byObject[object].push_back(index >= 1 && index < length ? address(index) : 0);
  }
  std::vector<ObjectLink> links;
  for (const auto& [object, addresses] : byObject) {
    // Internal addresses are passed over: of 0x8001, 0x0001 and 0x0002 the second one sends. An
    // object with internal addresses only has no sending link.
    const auto external =
        std::find_if(addresses.begin(), addresses.end(), [](std::uint16_t a) { return !(a & 0x8000); });
    for (auto it = addresses.begin(); it != addresses.end(); ++it) links.push_back({object, *it, it == external});
  }
  return links;
}

// The device and its program must exist. A name that matches no parameter changes nothing.
void setParameter(ProjectDatabase& project, std::int32_t deviceId, const AnsiString& name, std::int32_t value) {
  Device& d = *project.device(deviceId);
  for (const ProgramParameter& p : project.program(d.programId)->parameters)
    if (p.name == name)
      for (DeviceParameter& v : d.parameters)
        if (v.parameterId == p.id) v.value = value;
}

std::int32_t addGroupAddress(ProjectDatabase& project, std::uint16_t address, const AnsiString& name,
                             std::int16_t typeCode) {
  // Splits the address into 4, 3 and 8 bits: 0x0A05 becomes main group 1, middle group 2 and sub
  // group 5. Bit 15 is dropped.
  const std::int32_t mainNumber = (address >> 11) & 0x0F, middleNumber = (address >> 8) & 0x07;
  const MainGroup* main = nullptr;
  for (const MainGroup& g : project.mainGroups)
    if (g.number == mainNumber) main = &g;
  if (main == nullptr) {
    project.mainGroups.push_back({project.nextGroupId(), mainNumber, "Hauptgruppe " + std::to_string(mainNumber)});
    main = &project.mainGroups.back();
  }
  const std::int32_t mainId = main->id;
  const MiddleGroup* middle = nullptr;
  for (const MiddleGroup& g : project.middleGroups)
    if (g.mainGroupId == mainId && g.number == middleNumber) middle = &g;
  if (middle == nullptr) {
    project.middleGroups.push_back(
        {project.nextGroupId(), mainId, middleNumber, "Mittelgruppe " + std::to_string(middleNumber)});
    middle = &project.middleGroups.back();
  }
  const std::int32_t id = project.nextGroupId();
  project.subGroups.push_back({id, middle->id, address & 0xFF, name, typeCode});
  return id;
}

}  // namespace ets2sim::test
