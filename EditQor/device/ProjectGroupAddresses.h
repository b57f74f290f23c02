#pragma once
// The project's group addresses as the group-address dialogs read them:
// plain rows in the order of the device's maps (by ETS2 id), and the one
// operation that changes the project, creating a group address.
#include <cstdint>
#include <optional>
#include <vector>

#include "AnsiString.h"

class TDeviceInstanz;

namespace qoredit {

// A main or middle group.
struct ProjectGroup {
  int etsId = 0;
  int mainId = 0;  // a middle group's main group; 0 for a main group
  int number = 0;  // the main or middle group number
  AnsiString treeText;
};

// A group address (an ETS2 sub group).
struct ProjectGroupAddress {
  int etsId = 0;
  int middleId = 0;  // its middle group
  int mainId = 0;    // its main group
  std::uint16_t word = 0;
  AnsiString name;      // the plain name
  AnsiString treeText;  // "[sub] name"
  AnsiString text;      // the address as the level shows it
  int dataType = -1;    // an ETS2 object type code; -1 fits every object
  AnsiString typeText;
};

class IProjectGroupAddresses {
 public:
  virtual ~IProjectGroupAddresses() = default;
  virtual std::vector<ProjectGroup> mainGroups() = 0;
  virtual std::vector<ProjectGroup> middleGroups() = 0;
  virtual std::vector<ProjectGroupAddress> groupAddresses() = 0;
  // Creates the address (parts by the level) with the name in the project; nothing when it is refused.
  virtual std::optional<ProjectGroupAddress> create(int main, int middle, int sub, const AnsiString& name) = 0;
};

// Whether a group address of that data type may carry an object of that type
// code (its data type is the object's code minus 1, or it has none).
constexpr bool dataTypeFits(int dataType, int objectTypeCode) {
  return dataType == -1 || dataType == objectTypeCode - 1;
}

// The group addresses of an open device, loaded from ETS2 on first use.
class DeviceGroupAddresses : public IProjectGroupAddresses {
 public:
  explicit DeviceGroupAddresses(TDeviceInstanz& device) : device_(device) {}
  std::vector<ProjectGroup> mainGroups() override;
  std::vector<ProjectGroup> middleGroups() override;
  std::vector<ProjectGroupAddress> groupAddresses() override;
  std::optional<ProjectGroupAddress> create(int main, int middle, int sub, const AnsiString& name) override;

 private:
  TDeviceInstanz& device_;
};

}  // namespace qoredit

namespace qoredit {

enum class AddressMatch { Found, WrongType, Missing };

// Looks an address word up among the group addresses, in their order: the
// first of another data type ends the search with WrongType; else the last
// that fits gives Found. etsId gets the ETS2 id of the deciding one.
AddressMatch findGroupAddress(const std::vector<ProjectGroupAddress>& addresses, std::uint16_t word, int objectTypeCode,
                              int& etsId);

}  // namespace qoredit
