// The project database setters: one value of one record each.
#include "Ets2Blocks.h"
#include "Ets2Codes.h"
#include "LittleEndian.h"
#include "TEts2Cdi.h"

namespace le = platform::le;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Size of the numeric setters' request; text setters get theirs from makeTextBlock.
constexpr std::size_t kSqlRequestSize = 48;

// The id is at 0 and the value at 4; the rest stays zero.
Bytes valueBlock(std::int32_t id, std::uint16_t value) {
  Bytes request(kSqlRequestSize, 0);
  le::putU32(request, 0, static_cast<std::uint32_t>(id));
  le::putU16(request, 4, value);
  return request;
}

// makeTextBlock comes first because it creates the block; the id is then written over its first
// four bytes.
Bytes textBlock(std::int32_t id, const char* text) {
  Bytes request = etsbridge::makeTextBlock(text);
  le::putU32(request, 0, static_cast<std::uint32_t>(id));
  return request;
}

// The reply must have four bytes, but only the first word is the result.
std::int64_t answerWord(const Bytes& reply) {
  etsbridge::requireSize(reply, 4, "CdsRx->GetcbData() != sizeof(BLOCK_CO_RETURN)");
  return le::getI16(reply, 0);
}

}  // namespace

// A setter whose value an open write journal keeps names what it keeps (a road's undo puts it back); the others
// are never called by a road.
#define QOR_SQL_SETTER(operation, type, block, keep)                     \
  int TEts2Cdi::operation(std::int32_t id, type value) {                 \
    if (!Journal(keep, id)) return -1;                                   \
    return static_cast<int>(Request(                                     \
        -1, Frame(FKT_##operation), [&] { return block; }, answerWord)); \
  }

namespace {
// A null pointer to member with its type spelled out, for setters that have nothing to keep.
constexpr bool (etsbridge::Ets2WriteJournal::*kNotKept)(std::int32_t) = nullptr;
// Used by the five communication, read, transmit, update and write flag setters; the visible flag
// is not among them.
constexpr auto kFlags = &etsbridge::Ets2WriteJournal::keepObjectFlags;
// Only the send flag of a group link uses this.
constexpr auto kLinks = &etsbridge::Ets2WriteJournal::keepLinksAround;
}  // namespace

// Each line below defines one method. Journal runs before the request, and if it returns false the
// method returns -1 and sends nothing. The function code is pasted from the method name, so an
// FKT_ constant of that name must exist. The block expression is evaluated inside the request
// lambda, where id and value are the method's arguments. Int values are cut to 16 bits: 65537
// would go out as 1.
QOR_SQL_SETTER(SqlSetCommObjectFunction, const char*, textBlock(id, value), kNotKept)
QOR_SQL_SETTER(SqlSetCommObjectName, const char*, textBlock(id, value), kNotKept)
QOR_SQL_SETTER(SqlSetCommObjectNumber, int, valueBlock(id, static_cast<std::uint16_t>(value)), kNotKept)
QOR_SQL_SETTER(SqlSetDeviceObjectCommFlag, bool, valueBlock(id, etsbridge::flagWord(value)), kFlags)
QOR_SQL_SETTER(SqlSetDeviceObjectNumber, int, valueBlock(id, static_cast<std::uint16_t>(value)), kNotKept)
QOR_SQL_SETTER(SqlSetDeviceObjectReadFlag, bool, valueBlock(id, etsbridge::flagWord(value)), kFlags)
QOR_SQL_SETTER(SqlSetDeviceObjectTransFlag, bool, valueBlock(id, etsbridge::flagWord(value)), kFlags)
QOR_SQL_SETTER(SqlSetDeviceObjectType, int, valueBlock(id, static_cast<std::uint16_t>(value)), kNotKept)
QOR_SQL_SETTER(SqlSetDeviceObjectUpdateFlag, bool, valueBlock(id, etsbridge::flagWord(value)), kFlags)
QOR_SQL_SETTER(SqlSetDeviceObjectVisible, bool, valueBlock(id, etsbridge::flagWord(value)), kNotKept)
QOR_SQL_SETTER(SqlSetDeviceObjectWriteFlag, bool, valueBlock(id, etsbridge::flagWord(value)), kFlags)
QOR_SQL_SETTER(SqlSetMainGroupName, const char*, textBlock(id, value), kNotKept)
QOR_SQL_SETTER(SqlSetMiddleGroupName, const char*, textBlock(id, value), kNotKept)
QOR_SQL_SETTER(SqlSetSubGroupName, const char*, textBlock(id, value), kNotKept)
QOR_SQL_SETTER(SqlSetSubGroupToObjectSendFlag, bool, valueBlock(id, etsbridge::flagWord(value)), kLinks)

#undef QOR_SQL_SETTER
