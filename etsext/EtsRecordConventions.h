#pragma once
// What our ETS extension layer and our ETS2 stand-in add to ETS2's project
// data records. The records' reserved bytes are ETS2's; where this layer needs
// a fact that no defined field carries, the stand-in puts it into reserved
// bytes, always at these places (offsets from the record's start, little-endian):
//
//   DAL_PROJECT        2  int32  the project's own id
//   DAL_AREA           2  int32  the area's own id
//   DAL_LINE           2  int32  the line's own id
//   DAL_PARAMETER      2  int32  the parameter's own id
//                      6  int32  its display order (the number by which the
//                                device model addresses the parameter: 60
//                                device type, 61 number of keys, 5000, ...)
//   DAL_DEVICE_PARAM   2  int32  the display order of its program parameter
//   DAL_COMM_OBJECT    234 uint8 the object's type code (0 "1 Bit" to 15
//                                "VARDATA"), the place tagDAL_OBJECT_INFO
//                                reads it from
//   DAL_MAINGROUP      2  int32  the main group's own id
//                      6  text   its name, room 100
//   DAL_MIDDLEGROUP    2  int32  the middle group's own id
//                      10 text   its name, room 100
//   DAL_SUBGROUP       6  int32  the sub group's own id
//                      10 int16  its data type: an object type code, -1 free
//                      12 text   its name, room 100
//
// Selections of the enumerating reads (DAL_FIRST, then DAL_NEXT) beyond the
// ones the system itself uses; -1 selects all:
//   DalGetMiddlegroupData   second selector: the main group
//   DalGetSubgroupData      second selector: the middle group
//   DalGetLineData          second selector: the area
//   DalGetCommunicationObjectData  second selector: the selecting parameter
//   DalGetParameterData, DalGetMaingroupData, DalGetAreaData: every record
//
// The state of an ETS2 progress meter: DalGetProgramDescriptionData by id
// (DAL_BYID) with the first selector kMeterStateSelector and the meter handle
// as second selector; DAL_OK with the record's int16 at offset 2 = 1 once the
// user has cancelled the meter, 0 otherwise; DAL_END for a meter ETS2 does
// not know.
//
// A tagDAL_OBJECT_INFO is a DAL_COMM_OBJECT followed by the first 1020 bytes
// of the DAL_DEVICE_OBJECT built from it, with the enabling device
// parameter's id at offset 2.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "AnsiString.h"
#include "DalRecords.h"

namespace etsext {

inline constexpr std::int32_t kMeterStateSelector = -2;
inline constexpr std::size_t kGroupNameRoom = 100;

namespace detail {

template <class Record>
std::int32_t getI32(const Record& r, std::size_t offset) {
  static_assert(std::is_trivially_copyable_v<Record>);
  std::int32_t v;
  std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&r) + offset, sizeof v);
  return v;
}
template <class Record>
void putI32(Record& r, std::size_t offset, std::int32_t v) {
  std::memcpy(reinterpret_cast<std::uint8_t*>(&r) + offset, &v, sizeof v);
}
template <class Record>
AnsiString getText(const Record& r, std::size_t offset, std::size_t room) {
  const char* p = reinterpret_cast<const char*>(&r) + offset;
  const void* end = std::memchr(p, 0, room);
  return AnsiString(p, end ? static_cast<const char*>(end) - p : room);
}
// Cut to the room, always with its NUL.
template <class Record>
void putText(Record& r, std::size_t offset, std::size_t room, const AnsiString& text) {
  char* p = reinterpret_cast<char*>(&r) + offset;
  std::memset(p, 0, room);
  std::memcpy(p, text.data(), text.size() < room ? text.size() : room - 1);
}

}  // namespace detail

inline std::int32_t projectId(const DAL_PROJECT& r) { return detail::getI32(r, 2); }
inline void setProjectId(DAL_PROJECT& r, std::int32_t id) { detail::putI32(r, 2, id); }
inline std::int32_t areaId(const DAL_AREA& r) { return detail::getI32(r, 2); }
inline void setAreaId(DAL_AREA& r, std::int32_t id) { detail::putI32(r, 2, id); }
inline std::int32_t lineId(const DAL_LINE& r) { return detail::getI32(r, 2); }
inline void setLineId(DAL_LINE& r, std::int32_t id) { detail::putI32(r, 2, id); }

inline std::int32_t parameterId(const DAL_PARAMETER& r) { return detail::getI32(r, 2); }
inline void setParameterId(DAL_PARAMETER& r, std::int32_t id) { detail::putI32(r, 2, id); }
inline std::int32_t displayOrder(const DAL_PARAMETER& r) { return detail::getI32(r, 6); }
inline void setDisplayOrder(DAL_PARAMETER& r, std::int32_t order) { detail::putI32(r, 6, order); }
inline std::int32_t displayOrder(const DAL_DEVICE_PARAM& r) { return detail::getI32(r, 2); }
inline void setDisplayOrder(DAL_DEVICE_PARAM& r, std::int32_t order) { detail::putI32(r, 2, order); }

inline std::uint8_t objectTypeCode(const DAL_COMM_OBJECT& r) { return r.reserved234[0]; }
inline void setObjectTypeCode(DAL_COMM_OBJECT& r, std::uint8_t code) { r.reserved234[0] = code; }

inline std::int32_t mainGroupId(const DAL_MAINGROUP& r) { return detail::getI32(r, 2); }
inline void setMainGroupId(DAL_MAINGROUP& r, std::int32_t id) { detail::putI32(r, 2, id); }
inline AnsiString groupName(const DAL_MAINGROUP& r) { return detail::getText(r, 6, kGroupNameRoom); }
inline void setGroupName(DAL_MAINGROUP& r, const AnsiString& name) { detail::putText(r, 6, kGroupNameRoom, name); }

inline std::int32_t middleGroupId(const DAL_MIDDLEGROUP& r) { return detail::getI32(r, 2); }
inline void setMiddleGroupId(DAL_MIDDLEGROUP& r, std::int32_t id) { detail::putI32(r, 2, id); }
inline AnsiString groupName(const DAL_MIDDLEGROUP& r) { return detail::getText(r, 10, kGroupNameRoom); }
inline void setGroupName(DAL_MIDDLEGROUP& r, const AnsiString& name) { detail::putText(r, 10, kGroupNameRoom, name); }

inline std::int32_t subGroupId(const DAL_SUBGROUP& r) { return detail::getI32(r, 6); }
inline void setSubGroupId(DAL_SUBGROUP& r, std::int32_t id) { detail::putI32(r, 6, id); }
inline std::int16_t subGroupType(const DAL_SUBGROUP& r) {
  std::int16_t v;
  std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&r) + 10, sizeof v);
  return v;
}
inline void setSubGroupType(DAL_SUBGROUP& r, std::int16_t type) {
  std::memcpy(reinterpret_cast<std::uint8_t*>(&r) + 10, &type, sizeof type);
}
inline AnsiString groupName(const DAL_SUBGROUP& r) { return detail::getText(r, 12, kGroupNameRoom); }
inline void setGroupName(DAL_SUBGROUP& r, const AnsiString& name) { detail::putText(r, 12, kGroupNameRoom, name); }

inline bool meterCancelled(const DAL_PROGRAM_DESCRIPTION& r) { return r.reserved2[0] != 0 || r.reserved2[1] != 0; }
inline void setMeterCancelled(DAL_PROGRAM_DESCRIPTION& r, bool cancelled) {
  r.reserved2[0] = cancelled ? 1 : 0;
  r.reserved2[1] = 0;
}

using etsbridge::emptyRecord;

}  // namespace etsext
