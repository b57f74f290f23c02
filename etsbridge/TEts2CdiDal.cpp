// The project data reads.
#include <cstring>

#include "Ets2Blocks.h"
#include "Ets2Codes.h"
#include "Exception.h"
#include "LittleEndian.h"
#include "TEts2Cdi.h"

namespace le = platform::le;

namespace {
// Sized for a mode word, two zero bytes and up to eleven 32-bit selectors: (48 - 4) / 4 = 11. The
// longest list in use has five.
constexpr std::size_t kDalRequestSize = 48;
}

// Shared path of the DalGet methods. The request holds the mode at 0 and the selectors from 4 on,
// in list order. The reply holds a result word at 0, then the record, which must match the
// caller's struct in size before a byte is copied. The caller's record therefore stays untouched
// when a check fails.
int TEts2Cdi::DalRead(const DalSpec& spec, int mode, std::initializer_list<std::int32_t> selectors, void* record,
                      std::size_t recordSize) {
  return static_cast<int>(Request(
      kEts2ExchangeFailed, Frame(spec.code),
      [&] {
        if (!record) throw Exception("no record");
        std::vector<std::uint8_t> request(kDalRequestSize, 0);
        le::putU16(request, 0, static_cast<std::uint16_t>(mode));
        // Bytes 2 and 3 stay zero, so the first selector is at 4, the second at 8 and the fifth at
        // 20.
        std::size_t at = 4;
        for (std::int32_t selector : selectors) {
          // The cast keeps the bit pattern, so a selector of -1 goes out as four 0xFF bytes.
          le::putU32(request, at, static_cast<std::uint32_t>(selector));
          at += 4;
        }
        return request;
      },
      [&](const std::vector<std::uint8_t>& reply) -> std::int64_t {
        // One operand must be an AnsiString for the + below to join text, since two plain char
        // pointers can't be added.
        const AnsiString recordName = spec.recordName;
        etsbridge::requireSize(reply, recordSize + 2, "CdsRx->GetcbData() != sizeof(BLOCK_" + recordName + ")");
        // The word at 2 is the record's own first field, its size. For a 100-byte record the reply
        // must be 102 bytes long and this word must be 100.
        if (le::getI16(reply, 2) != static_cast<std::int16_t>(recordSize))
          throw Exception(AnsiString("lpDal") + spec.shortName + "->snMaxBytes != sizeof(" + recordName + ")");
        // Copies from 2, not 4, because the size word checked above is part of the record.
        std::memcpy(record, reply.data() + 2, recordSize);
        return le::getI16(reply, 0);
      }));
}

// Uses the most selectors of these reads: projectId, the fifth, ends at byte 24 of the 48.
int TEts2Cdi::DalGetDeviceData(int mode, std::int32_t deviceId, std::int32_t selector2, std::int32_t selector3,
                               std::int32_t selector4, std::int32_t projectId, DAL_DEVICE* record) {
  return DalRead({FKT_DalGetDeviceData, "Device", "DAL_DEVICE"}, mode,
                 {deviceId, selector2, selector3, selector4, projectId}, record, sizeof(DAL_DEVICE));
}

// The order in the braces is the wire order: deviceObjectId at 4, then deviceId at 8.
int TEts2Cdi::DalGetDeviceObjectData(int mode, std::int32_t deviceObjectId, std::int32_t deviceId,
                                     DAL_DEVICE_OBJECT* record) {
  return DalRead({FKT_DalGetDeviceObjectData, "DeviceObject", "DAL_DEVICE_OBJECT"}, mode, {deviceObjectId, deviceId},
                 record, sizeof(DAL_DEVICE_OBJECT));
}

int TEts2Cdi::DalGetDeviceParamData(int mode, std::int32_t selector1, std::int32_t deviceId, DAL_DEVICE_PARAM* record) {
  return DalRead({FKT_DalGetDeviceParamData, "DeviceParam", "DAL_DEVICE_PARAM"}, mode, {selector1, deviceId}, record,
                 sizeof(DAL_DEVICE_PARAM));
}

int TEts2Cdi::DalGetDeviceProgData(int mode, std::int32_t selector1, DAL_DEVICE_PROG* record) {
  return DalRead({FKT_DalGetDeviceProgData, "DeviceProg", "DAL_DEVICE_PROG"}, mode, {selector1}, record,
                 sizeof(DAL_DEVICE_PROG));
}

// The block's names are shorter than the method's: a size mismatch is reported as lpDalCommObject
// and DAL_COMM_OBJECT.
int TEts2Cdi::DalGetCommunicationObjectData(int mode, std::int32_t commObjectId, std::int32_t parameterId,
                                            std::int32_t selector3, DAL_COMM_OBJECT* record) {
  return DalRead({FKT_DalGetCommunicationObjectData, "CommObject", "DAL_COMM_OBJECT"}, mode,
                 {commObjectId, parameterId, selector3}, record, sizeof(DAL_COMM_OBJECT));
}

int TEts2Cdi::DalGetParameterData(int mode, std::int32_t parameterId, std::int32_t selector2, std::int32_t selector3,
                                  DAL_PARAMETER* record) {
  return DalRead({FKT_DalGetParameterData, "Parameter", "DAL_PARAMETER"}, mode, {parameterId, selector2, selector3},
                 record, sizeof(DAL_PARAMETER));
}

// Here selector1 comes first, so subGroupId lands at 8 and deviceObjectId at 12.
int TEts2Cdi::DalGetSubgroupToObjectData(int mode, std::int32_t selector1, std::int32_t subGroupId,
                                         std::int32_t deviceObjectId, DAL_SUB_TO_OBJECT* record) {
  return DalRead({FKT_DalGetSubGroupToObjectData, "SubToObject", "DAL_SUB_TO_OBJECT"}, mode,
                 {selector1, subGroupId, deviceObjectId}, record, sizeof(DAL_SUB_TO_OBJECT));
}

int TEts2Cdi::DalGetLineData(int mode, std::int32_t lineId, std::int32_t selector2, DAL_LINE* record) {
  return DalRead({FKT_DalGetLineData, "Line", "DAL_LINE"}, mode, {lineId, selector2}, record, sizeof(DAL_LINE));
}

int TEts2Cdi::DalGetAreaData(int mode, std::int32_t areaId, std::int32_t selector2, DAL_AREA* record) {
  return DalRead({FKT_DalGetAreaData, "Area", "DAL_AREA"}, mode, {areaId, selector2}, record, sizeof(DAL_AREA));
}

int TEts2Cdi::DalGetMaingroupData(int mode, std::int32_t mainGroupId, std::int32_t selector2, DAL_MAINGROUP* record) {
  return DalRead({FKT_DalGetMainGroupData, "MainGroup", "DAL_MAINGROUP"}, mode, {mainGroupId, selector2}, record,
                 sizeof(DAL_MAINGROUP));
}

int TEts2Cdi::DalGetMiddlegroupData(int mode, std::int32_t middleGroupId, std::int32_t selector2,
                                    DAL_MIDDLEGROUP* record) {
  return DalRead({FKT_DalGetMiddleGroupData, "MiddleGroup", "DAL_MIDDLEGROUP"}, mode, {middleGroupId, selector2},
                 record, sizeof(DAL_MIDDLEGROUP));
}

int TEts2Cdi::DalGetSubgroupData(int mode, std::int32_t subGroupId, std::int32_t selector2, DAL_SUBGROUP* record) {
  return DalRead({FKT_DalGetSubGroupData, "SubGroup", "DAL_SUBGROUP"}, mode, {subGroupId, selector2}, record,
                 sizeof(DAL_SUBGROUP));
}

// The only selector is projectId at 4; the request still has its full 48 bytes, with zeros from 8
// on.
int TEts2Cdi::DalGetProjectData(int mode, std::int32_t projectId, DAL_PROJECT* record) {
  return DalRead({FKT_DalGetProjectData, "Project", "DAL_PROJECT"}, mode, {projectId}, record, sizeof(DAL_PROJECT));
}

int TEts2Cdi::DalGetProgramDescriptionData(int mode, std::int32_t selector1, std::int32_t selector2,
                                           DAL_PROGRAM_DESCRIPTION* record) {
  return DalRead({FKT_DalGetProgramDescriptionData, "ProgramDescription", "DAL_PROGRAM_DESCRIPTION"}, mode,
                 {selector1, selector2}, record, sizeof(DAL_PROGRAM_DESCRIPTION));
}
