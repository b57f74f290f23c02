/*
 * Declares structs whose memory layout equals the byte layout of the records, so fields are
 * accessed in place without a decoding step. One-byte packing removes the compiler's padding, and
 * the assertions after the structs stop the build when a checked size or offset moves. dalText
 * takes text out of a record's fixed room, and emptyRecord prepares a record with its size filled
 * in.
 */
#pragma once
// ETS2's project data records as ETS2 delivers them: packed, little-endian,
// each starting with its own size in snMaxBytes. Bytes named reserved... are
// ETS2's; the system carries them and never reads them. Texts are 8-bit and
// end at a NUL within their room; read them with dalText, which stops at the
// room's end when the NUL is missing.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "AnsiString.h"

// Nothing swaps bytes: the size 2436 is stored as 84 09, which a big-endian machine would read as
// 0x8409.
static_assert(std::endian::native == std::endian::little, "the records are laid out little-endian");

#pragma pack(push, 1)

// The number in a reserved name is the byte offset where it starts: 2 + 4 + 4 puts reserved10 at
// 10. Keep names and offsets in step when a field is split out of a reserved range. Packing also
// leaves the 32-bit fields unaligned, lDeviceId at 2 for instance, so copy their values rather
// than pointing an ordinary int pointer at them.
struct DAL_DEVICE {
  std::int16_t snMaxBytes;
  std::int32_t lDeviceId;
  std::int32_t lLineId;
  std::uint8_t reserved10[4];
  std::int32_t lProjectId;
  std::uint8_t reserved18[4];
  std::int32_t lProgramId;
  std::uint8_t reserved26[4];
  std::int32_t lDeviceNumber;
  char szDescription[164];
  char szName[2238];
};

// The two 1000-byte texts lie apart, at 16 and 1028, with the ids and the object's number and type
// between them.
struct DAL_DEVICE_OBJECT {
  std::int16_t snMaxBytes;
  std::int32_t lDeviceId;
  std::uint8_t reserved6[2];
  std::int16_t snReadFlag;
  std::int16_t snWriteFlag;
  std::int16_t snCommFlag;
  std::int16_t snTransmitFlag;
  char szText1[1000];
  std::int32_t lDeviceObjectId;
  std::int32_t lCommObjectId;
  std::int16_t snObjectNumber;
  std::int16_t snObjectType;
  char szText2[1000];
  std::int16_t snInUse;
  std::uint8_t reserved2030[100];
  std::int16_t snUpdateFlag;
  std::uint8_t reserved2132[6];
};

struct DAL_DEVICE_PARAM {
  std::int16_t snMaxBytes;
  std::uint8_t reserved2[4];
  std::int32_t lDeviceParamId;
  std::int32_t lParameterId;
  std::uint8_t reserved14[4];
  std::int32_t lValue;
  std::uint8_t reserved22[1010];
};

// Only the size is named; the other 3222 bytes are carried as they are.
struct DAL_DEVICE_PROG {
  std::int16_t snMaxBytes;
  std::uint8_t reserved2[3222];
};

struct DAL_COMM_OBJECT {
  std::int16_t snMaxBytes;
  std::uint8_t reserved2[4];
  char szName[100];
  char szFunction[110];
  std::int32_t lExtra;
  std::int32_t lParameterValue;
  std::int32_t lCommObjectId;
  std::int32_t lParameterId;
  std::int16_t snObjectNumber;
  std::uint8_t reserved234[166];
};

struct DAL_PARAMETER {
  std::int16_t snMaxBytes;
  std::uint8_t reserved2[10];
  char szName[1512];
};

// Links a subgroup to a device object by their ids; at 18 bytes it is the smallest record here.
struct DAL_SUB_TO_OBJECT {
  std::int16_t snMaxBytes;
  std::int32_t lSubToObjectId;
  std::int32_t lSubGroupId;
  std::int32_t lDeviceObjectId;
  std::int16_t snSendFlag;
  std::uint8_t reserved16[2];
};

struct DAL_LINE {
  std::int16_t snMaxBytes;
  std::uint8_t reserved2[4];
  std::int32_t lAreaId;
  std::uint8_t reserved10[100];
  std::int32_t lLineNumber;
  std::uint8_t reserved114[280];
};

struct DAL_AREA {
  std::int16_t snMaxBytes;
  std::uint8_t reserved2[108];
  // 16 bits wide, while the line and group records hold their numbers in 32 bits at or near the
  // same offset.
  std::int16_t snAreaNumber;
  std::uint8_t reserved112[274];
};

struct DAL_MAINGROUP {
  std::int16_t snMaxBytes;
  std::uint8_t reserved2[108];
  std::int32_t lMainGroupNumber;
  std::uint8_t reserved114[270];
};

struct DAL_MIDDLEGROUP {
  std::int16_t snMaxBytes;
  std::uint8_t reserved2[4];
  std::int32_t lMainGroupId;
  std::uint8_t reserved10[100];
  std::int32_t lMiddleGroupNumber;
  std::uint8_t reserved114[268];
};

// The parent id directly follows the size, without the four reserved bytes DAL_MIDDLEGROUP has
// there. The number therefore sits at 112 and not at 110.
struct DAL_SUBGROUP {
  std::int16_t snMaxBytes;
  std::int32_t lMiddleGroupId;
  std::uint8_t reserved6[106];
  std::int32_t lSubGroupNumber;
  std::uint8_t reserved116[268];
};

struct DAL_PROJECT {
  std::int16_t snMaxBytes;
  std::uint8_t reserved2[16];
  // Runs to the record's end (18 + 822 = 840), so a text without its NUL would be read past the
  // record unless the reader stops at the room's size.
  char szName[822];
};

struct DAL_PROGRAM_DESCRIPTION {
  std::int16_t snMaxBytes;
  std::uint8_t reserved2[1014];
};

// A communication object of a device with its device object, as the ETS
// extension layer lists the objects a display-order parameter enables.
struct tagDAL_OBJECT_INFO {
  std::uint8_t reserved0[2];
  std::int32_t lDeviceParamId;
  char szName[100];
  char szFunction[110];
  std::uint8_t reserved216[4];
  std::int32_t lParameterValue;
  std::int32_t lCommObjectId;
  std::int32_t lParameterId;
  std::int16_t snObjectNumber;
  std::uint8_t ucObjectType;
  std::uint8_t reserved235[1181];
  std::int32_t lDeviceObjectId;
};

#pragma pack(pop)

// Only the listed offsets are pinned. Swapping two unlisted fields of equal size, such as
// lDeviceId and lLineId, would still build, so add an offset check when a field starts to matter.
static_assert(sizeof(DAL_DEVICE) == 2436 && offsetof(DAL_DEVICE, lProjectId) == 14 &&
              offsetof(DAL_DEVICE, lProgramId) == 22 && offsetof(DAL_DEVICE, lDeviceNumber) == 30 &&
              offsetof(DAL_DEVICE, szDescription) == 34 && offsetof(DAL_DEVICE, szName) == 198);
static_assert(sizeof(DAL_DEVICE_OBJECT) == 2138 && offsetof(DAL_DEVICE_OBJECT, snReadFlag) == 8 &&
              offsetof(DAL_DEVICE_OBJECT, szText1) == 16 && offsetof(DAL_DEVICE_OBJECT, lDeviceObjectId) == 1016 &&
              offsetof(DAL_DEVICE_OBJECT, snObjectType) == 1026 && offsetof(DAL_DEVICE_OBJECT, szText2) == 1028 &&
              offsetof(DAL_DEVICE_OBJECT, snInUse) == 2028 && offsetof(DAL_DEVICE_OBJECT, snUpdateFlag) == 2130);
static_assert(sizeof(DAL_DEVICE_PARAM) == 1032 && offsetof(DAL_DEVICE_PARAM, lDeviceParamId) == 6 &&
              offsetof(DAL_DEVICE_PARAM, lParameterId) == 10 && offsetof(DAL_DEVICE_PARAM, lValue) == 18);
static_assert(sizeof(DAL_DEVICE_PROG) == 3224);
static_assert(sizeof(DAL_COMM_OBJECT) == 400 && offsetof(DAL_COMM_OBJECT, szName) == 6 &&
              offsetof(DAL_COMM_OBJECT, szFunction) == 106 && offsetof(DAL_COMM_OBJECT, lExtra) == 216 &&
              offsetof(DAL_COMM_OBJECT, lParameterId) == 228 && offsetof(DAL_COMM_OBJECT, snObjectNumber) == 232);
static_assert(sizeof(DAL_PARAMETER) == 1524 && offsetof(DAL_PARAMETER, szName) == 12);
static_assert(sizeof(DAL_SUB_TO_OBJECT) == 18 && offsetof(DAL_SUB_TO_OBJECT, snSendFlag) == 14);
static_assert(sizeof(DAL_LINE) == 394 && offsetof(DAL_LINE, lAreaId) == 6 && offsetof(DAL_LINE, lLineNumber) == 110);
static_assert(sizeof(DAL_AREA) == 386 && offsetof(DAL_AREA, snAreaNumber) == 110);
static_assert(sizeof(DAL_MAINGROUP) == 384 && offsetof(DAL_MAINGROUP, lMainGroupNumber) == 110);
static_assert(sizeof(DAL_MIDDLEGROUP) == 382 && offsetof(DAL_MIDDLEGROUP, lMainGroupId) == 6 &&
              offsetof(DAL_MIDDLEGROUP, lMiddleGroupNumber) == 110);
static_assert(sizeof(DAL_SUBGROUP) == 384 && offsetof(DAL_SUBGROUP, lMiddleGroupId) == 2 &&
              offsetof(DAL_SUBGROUP, lSubGroupNumber) == 112);
static_assert(sizeof(DAL_PROJECT) == 840 && offsetof(DAL_PROJECT, szName) == 18);
static_assert(sizeof(DAL_PROGRAM_DESCRIPTION) == 1016);
static_assert(sizeof(tagDAL_OBJECT_INFO) == 1420 && offsetof(tagDAL_OBJECT_INFO, szFunction) == 106 &&
              offsetof(tagDAL_OBJECT_INFO, lParameterValue) == 220 &&
              offsetof(tagDAL_OBJECT_INFO, ucObjectType) == 234 &&
              offsetof(tagDAL_OBJECT_INFO, lDeviceObjectId) == 1416);

namespace etsbridge {

// The text of a record's room: up to its NUL, or the whole room without one.
template <std::size_t N>
AnsiString dalText(const char (&room)[N]) {
  const void* end = std::memchr(room, 0, N);
  return AnsiString(room, end ? static_cast<const char*>(end) - room : N);
}

// A record of the given type, zero but for its size field.
template <class Record>
Record emptyRecord() {
  Record r;
  // Clears the reserved bytes too, so none of them holds leftover stack content.
  std::memset(&r, 0, sizeof r);
  // The size must fit a signed 16-bit field; the largest record here, DAL_DEVICE_PROG with 3224
  // bytes, is well below 32767.
  r.snMaxBytes = static_cast<std::int16_t>(sizeof(Record));
  return r;
}

}  // namespace etsbridge
