// The bus requests: each reply carries ETS2's EIB result word where the link
// looks for it, and a read reply its data behind a header of the size the
// link expects (the header's other bytes are zero).
#include "Ets2Codes.h"
#include "Ets2Server.h"
#include "LittleEndian.h"

namespace ets2sim {
namespace {

namespace le = platform::le;

// The most bytes one user memory read may ask for: start 0 with end 0xFFFF is 65536 bytes and
// passes, one byte more is refused. Writes need no such cap, since their block must itself carry
// the data.
constexpr std::uint32_t kMaxRange16 = 0x10000;

// Turns a planned fault into the form the bus takes. A kind not listed leaves the BusFault as it
// was made; FaultKind::Result is among these, because busRequest deals with it itself.
BusFault busFault(const std::optional<Fault>& fault) {
  BusFault f;
  if (!fault) return f;
  switch (fault->kind) {
    case FaultKind::DeviceAbsent:
      f.absent = true;
      break;
    case FaultKind::WrongIdentity:
      f.wrongIdentity = true;
      break;
    case FaultKind::VerifyMismatch:
      // A fault planned with value 0 names no code of its own and gets kWriteFailed.
      f.verifyMismatch = fault->value ? fault->value : eib::kWriteFailed;
      break;
    case FaultKind::PowerLoss:
      // Clamped before the cast: -1 would otherwise become 4294967295.
      f.powerLossAfter = static_cast<std::uint32_t>(std::max(0, fault->value));
      break;
    case FaultKind::UserAbort:
      // At least 1, so a fault planned with value 0 or below gives 1.
      f.userAbortAt = static_cast<std::uint32_t>(std::max(1, fault->value));
      break;
    default:
      break;
  }
  return f;
}

// The whole reply of a request that returns no data. The result keeps its low 16 bits, so -1 goes
// out as 0xFFFF.
Bytes resultOnly(int result) {
  Bytes out(2, 0);
  le::putU16(out, 0, static_cast<std::uint16_t>(result));
  return out;
}

// A read reply: header bytes, the result word at resultAt, then n data bytes.
Bytes readReply(std::size_t header, std::size_t resultAt, int result, const std::vector<std::uint8_t>& data,
                std::size_t n) {
  // The room for n bytes is there whatever the result, so a read that failed on the bus has the
  // same length as one that succeeded.
  Bytes out(header + n, 0);
  le::putU16(out, resultAt, static_cast<std::uint16_t>(result));
  // Data goes in only when the bus read succeeded and delivered exactly n bytes; otherwise the
  // room stays zero.
  if (result == eib::kOk && data.size() == n) le::putBytes(out, header, data.data(), n);
  return out;
}

}  // namespace

// Each case checks the block's shape, then lets the bus act through run, and packs the result in
// the layout of that function code. Where a case checks the shape, that comes before a forced
// result: a malformed block gets kInvalidData even when a fault is planned.
Bytes Ets2Server::busRequest(std::uint16_t code, std::span<const std::uint8_t> request,
                             const std::optional<Fault>& fault) {
  std::optional<int> forced;
  if (fault && fault->kind == FaultKind::Result) forced = fault->value;
  // A user abort ends any other request at once with kUserBreak. A procedure is left out because
  // it takes the point of the abort from BusFault::userAbortAt instead.
  if (fault && fault->kind == FaultKind::UserAbort && code != FKT_EibExecuteProcedure) forced = eib::kUserBreak;
  const BusFault f = busFault(fault);
  // With a forced result the action is not called, so the bus stays untouched. A read then has no
  // data, and its reply carries zeros even if the forced result is kOk.
  auto run = [&](auto action) { return forced ? *forced : action(); };

  try {
    switch (code) {
      case FKT_EibSetAddress:
        if (request.size() != 48) return resultOnly(eib::kInvalidData);
        return resultOnly(run([&] { return bus_.setAddress(le::getU16(request, 0), le::getU16(request, 4)); }));
      case FKT_EibStartComm:
        return resultOnly(run([&] { return bus_.startComm(f); }));
      case FKT_EibStopComm:
        return resultOnly(run([&] { return bus_.stopComm(f); }));
      case FKT_EibResetEibBcu:
        if (request.size() != 48) return resultOnly(eib::kInvalidData);
        return resultOnly(run([&] { return bus_.resetBcu(le::getU16(request, 0), f); }));
      case FKT_EibGetRomMask: {
        // Stays 0 in the reply when the block is malformed or the result is forced. This reply has
        // the mask first and the result word after it.
        std::uint16_t mask = 0;
        const int result = request.size() != 48 ? eib::kInvalidData : run([&] { return bus_.readMask(mask, f); });
        Bytes out(4, 0);
        le::putU16(out, 0, mask);
        le::putU16(out, 2, static_cast<std::uint16_t>(result));
        return out;
      }
      case FKT_EibWriteMem:
      case FKT_EibWriteMemBlock: {
        const std::uint16_t start = le::getU16(request, 2), end = le::getU16(request, 4);
        if (end < start) return resultOnly(eib::kInvalidData);
        // Both ends are inclusive: 0x0100 to 0x0103 is 4 bytes. The block must then be 10 bytes
        // long, or 14 with a mask.
        const std::size_t n = std::size_t{end} - start + 1;
        const bool masked = code == FKT_EibWriteMemBlock;
        // The exact match keeps the subspans below inside the block.
        if (request.size() != 6 + (masked ? 2 : 1) * n) return resultOnly(eib::kInvalidData);
        const auto data = request.subspan(6, n);
        // A plain write goes the way of a masked one, with a mask of all bits set. The vector has
        // to outlive the span that refers to it, so it is declared at the level of the case.
        const std::vector<std::uint8_t> all(n, 0xFF);
        const std::span<const std::uint8_t> mask = masked ? request.subspan(6 + n, n) : std::span(all);
        return resultOnly(run([&] { return bus_.writeBcu(start, data, mask, f); }));
      }
      case FKT_EibReadMem:
      case FKT_EibReadMemBlock: {
        // For 4 bytes, FKT_EibReadMem answers 10 bytes with the result at 4 and the data from 6;
        // the block read answers 12, with the result at 6 and the data from 8.
        const std::size_t header = code == FKT_EibReadMem ? 6 : 8;
        const std::size_t resultAt = code == FKT_EibReadMem ? 4 : 6;
        if (request.size() != 48) return readReply(header, resultAt, eib::kInvalidData, {}, 0);
        const std::uint16_t start = le::getU16(request, 4), end = le::getU16(request, 8);
        if (end < start) return readReply(header, resultAt, eib::kInvalidData, {}, 0);
        const std::size_t n = std::size_t{end} - start + 1;
        std::vector<std::uint8_t> data;
        const int result = run([&] { return bus_.readBcu(start, end, data, f); });
        return readReply(header, resultAt, result, data, n);
      }
      case FKT_EibWriteUserMemBlock: {
        const std::uint32_t start = le::getU32(request, 4), end = le::getU32(request, 8);
        if (end < start || end > kUserMemoryLast) return resultOnly(eib::kInvalidData);
        const std::size_t n = std::size_t{end} - start + 1;
        // The data comes first, then a mask of the same length: for 4 bytes the block is 20 long,
        // with data at 12 to 15 and the mask at 16 to 19.
        if (request.size() != 12 + 2 * n) return resultOnly(eib::kInvalidData);
        return resultOnly(
            run([&] { return bus_.writeUser(start, request.subspan(12, n), request.subspan(12 + n, n), f); }));
      }
      case FKT_EibReadUserMemBlock: {
        if (request.size() != 48) return readReply(14, 12, eib::kInvalidData, {}, 0);
        const std::uint32_t start = le::getU32(request, 4), end = le::getU32(request, 8);
        // The order of the tests matters: end - start is unsigned and would wrap if end were below
        // start. The cap also bounds the reply that is allocated from n.
        if (end < start || end > kUserMemoryLast || end - start >= kMaxRange16)
          return readReply(14, 12, eib::kInvalidData, {}, 0);
        const std::size_t n = std::size_t{end} - start + 1;
        std::vector<std::uint8_t> data;
        const int result = run([&] { return bus_.readUser(start, end, data, f); });
        return readReply(14, 12, result, data, n);
      }
      case FKT_EibExecuteProcedure: {
        const auto procedure = Adm1Procedure::parse(request);
        if (!procedure) return resultOnly(eib::kInvalidData);
        return resultOnly(run([&] { return bus_.executeProcedure(*procedure, f); }));
      }
      case FKT_EibDbDoDownload2:
        if (request.size() != 24) return resultOnly(eib::kInvalidData);
        return resultOnly(run([&] { return bus_.dbDownload(le::getU16(request, 6), dbDownload_, f); }));
      case FKT_EibReadEibProperty: {
        // A BCU 1 has no interface objects: an empty answer.
        Bytes out(12, 0);
        le::putU16(out, 10, static_cast<std::uint16_t>(forced.value_or(eib::kNotSupported)));
        return out;
      }
      case FKT_EibWriteEibProperty: {
        Bytes out(12, 0);
        // Needs its own test, because the copy below reads through a raw pointer and would not
        // throw on a short block as the le getters do.
        if (request.size() < 12) {
          le::putU16(out, 10, static_cast<std::uint16_t>(eib::kInvalidData));
          return out;
        }
        le::putBytes(out, 6, request.data() + 6, 4);  // the sizes the program sent
        le::putU16(out, 10, static_cast<std::uint16_t>(forced.value_or(eib::kNotSupported)));
        return out;
      }
      case FKT_EibWriteEibCtrlProperty: {
        Bytes out(18, 0);
        // A block under 10 bytes still gets the full 18-byte reply, with these bytes left zero.
        if (request.size() >= 10) le::putBytes(out, 0, request.data(), 10);
        le::putU16(out, 16, static_cast<std::uint16_t>(forced.value_or(eib::kNotSupported)));
        return out;
      }
      default:
        return resultOnly(eib::kInvalidData);
    }
  } catch (const Exception&) {
    // A block too short for its own fields.
    return resultOnly(eib::kInvalidData);
  }
}

}  // namespace ets2sim
