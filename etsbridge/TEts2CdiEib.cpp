// The bus requests: communication control, memory access, procedures and
// the database download.
#include <cstring>

#include "Ets2Blocks.h"
#include "Ets2Codes.h"
#include "Exception.h"
#include "LittleEndian.h"
#include "MessageFrame.h"
#include "TEts2Cdi.h"

namespace le = platform::le;
using etsbridge::requireAtLeast;
using etsbridge::requireSize;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Fixed size of the requests that carry just a few fields; bytes that no field fills stay zero.
constexpr std::size_t kEibRequestSize = 48;
// Held in 64 bits so that sizes computed from 32-bit address ranges can be compared without
// wrapping.
constexpr std::uint64_t kMaxRequest = platform::MessageFrame::kMaxFrameData;

// Reads a reply that is nothing but a signed 16-bit result; a longer reply is refused as well as a
// shorter one.
std::int64_t resultWord(const Bytes& reply, const char* checkText) {
  requireSize(reply, 2, checkText);
  return le::getI16(reply, 0);
}

// Differs from eibResult only in the block named when the size is wrong. Which one a method passes
// depends on the reply block its request is answered with.
std::int64_t eiblibResult(const Bytes& reply) {
  return resultWord(reply, "CdsRx->GetcbData() != sizeof(BLOCK_EIBLIB_RETURN)");
}

std::int64_t eibResult(const Bytes& reply) {
  return resultWord(reply, "CdsRx->GetcbData() != sizeof(BLOCK_EIB_RETURN)");
}

// Checks for null only, not for length: the caller must supply n readable or writable bytes.
// Inclusive ranges always hold at least one byte, so null is refused for them.
void requireData(const void* p, std::uint64_t n) {
  if (n > 0 && !p) throw Exception("no buffer");
}

}  // namespace

// The kind is at 0 and the address at 4, with two zero bytes between them.
int TEts2Cdi::EibSetAddress(std::uint16_t kind, std::uint16_t address) {
  return static_cast<int>(Request(
      kEts2ExchangeFailed, Frame(FKT_EibSetAddress),
      [&] {
        Bytes request(kEibRequestSize, 0);
        le::putU16(request, 0, kind);
        le::putU16(request, 4, address);
        return request;
      },
      eiblibResult));
}

// Sends an empty block; the function code in the frame is the whole request.
int TEts2Cdi::EibStartComm() {
  return static_cast<int>(Request(
      kEts2ExchangeFailed, Frame(FKT_EibStartComm), [] { return Bytes(); }, eiblibResult));
}

int TEts2Cdi::EibStopComm() {
  return static_cast<int>(Request(
      kEts2ExchangeFailed, Frame(FKT_EibStopComm), [] { return Bytes(); }, eiblibResult));
}

int TEts2Cdi::EibResetEibBcu(std::uint16_t address) {
  return static_cast<int>(Request(
      kEts2ExchangeFailed, Frame(FKT_EibResetEibBcu),
      [&] {
        Bytes request(kEibRequestSize, 0);
        le::putU16(request, 0, address);
        return request;
      },
      eiblibResult));
}

// The reply is four bytes, the mask at 0 and the result at 2. The size is checked first, so *mask
// changes only when both words are there.
int TEts2Cdi::EibGetRomMask(std::uint16_t* mask) {
  return static_cast<int>(Request(
      kEts2ExchangeFailed, Frame(FKT_EibGetRomMask),
      [&] {
        if (!mask) throw Exception("no mask");
        return Bytes(kEibRequestSize, 0);
      },
      [&](const Bytes& reply) -> std::int64_t {
        requireSize(reply, 4, "CdsRx->GetcbData() != sizeof(BLOCK_EIBGETROMMASK)");
        *mask = le::getU16(reply, 0);
        return le::getI16(reply, 2);
      }));
}

// Writes start to end, both inclusive, where data[0] belongs to start. The bytes follow a packed
// six-byte header: for 0x100 to 0x103 n is 4 and the request has 10 bytes.
int TEts2Cdi::EibWriteMem(std::uint16_t value, const std::uint8_t* data, std::uint16_t start, std::uint16_t end) {
  // Must come before n is computed, as the unsigned subtraction would wrap for a reversed range.
  if (end < start) {
    ShowErrorBox("wMemEnd < wMemStart", "Ets2CdiEib", 319);
    return kEts2ExchangeFailed;
  }
  // Needs more than 16 bits: 0 to 0xFFFF gives 65536 bytes.
  const std::size_t n = std::size_t{end} - start + 1;
  RequestFrame frame = Frame(FKT_EibWriteMem);
  // Replaces the frame's reply time with the one for memory access; it has to be set before the
  // frame goes to Request.
  frame.replyMs = Timeouts().memoryReplyMs;
  return static_cast<int>(Request(
      kEts2ExchangeFailed, frame,
      [&] {
        requireData(data, n);
        Bytes request(6 + n, 0);
        le::putU16(request, 0, value);
        le::putU16(request, 2, start);
        le::putU16(request, 4, end);
        le::putBytes(request, 6, data, n);
        return request;
      },
      eibResult));
}

// The inclusive range goes out in a fixed block with fields at 0, 4 and 8, unlike the packed
// header of EibWriteMem. The reply has the result at 4 and the memory from 6 on.
int TEts2Cdi::EibReadMem(std::uint16_t value, std::uint8_t* buffer, std::uint16_t start, std::uint16_t end) {
  if (end < start) {
    ShowErrorBox("wMemEnd < wMemStart", "Ets2CdiEib", 379);
    return kEts2ExchangeFailed;
  }
  const std::size_t n = std::size_t{end} - start + 1;
  RequestFrame frame = Frame(FKT_EibReadMem);
  frame.replyMs = Timeouts().memoryReplyMs;
  return static_cast<int>(Request(
      kEts2ExchangeFailed, frame,
      [&] {
        requireData(buffer, n);
        Bytes request(kEibRequestSize, 0);
        le::putU16(request, 0, value);
        le::putU16(request, 4, start);
        le::putU16(request, 8, end);
        return request;
      },
      [&](const Bytes& reply) -> std::int64_t {
        requireAtLeast(reply, 6, "CdsRx->GetcbData() < sizeof(BLOCK_EIB_READMEM)");
        // The first check covers the header and this one the data, each with its own message.
        // Extra bytes at the end are accepted and ignored.
        requireAtLeast(reply, 6 + n, "CdsRx->GetcbData() < sizeof(BLOCK_EIB_READMEM) + cbMem");
        std::memcpy(buffer, reply.data() + 6, n);
        return le::getI16(reply, 4);
      }));
}

// data and mask are images whose first byte stands for address base; only the part from start to
// end is sent. With base 0x100, start 0x110 and end 0x113, 4 bytes are taken at offset 16 of both,
// and the request has 6 + 2 * 4 = 14 bytes.
int TEts2Cdi::EibWriteMemBlock(const std::uint8_t* data, std::uint16_t base, std::uint16_t start, std::uint16_t end,
                               const std::uint8_t* mask) {
  if (end < start) {
    ShowErrorBox("wMemEnd < wMemStart", "Ets2CdiEib", 438);
    return kEts2ExchangeFailed;
  }
  const std::size_t n = std::size_t{end} - start + 1;
  RequestFrame frame = Frame(FKT_EibWriteMemBlock);
  frame.replyMs = Timeouts().memoryReplyMs;
  return static_cast<int>(Request(
      kEts2ExchangeFailed, frame,
      [&] {
        // Without this check start - base would wrap and the copies would begin far outside the
        // images.
        if (base > start) throw Exception("wMemBase > wMemStart");
        requireData(data, n);
        requireData(mask, n);
        const std::size_t from = std::size_t{start} - base;
        Bytes request(6 + 2 * n, 0);
        // The bytes sent begin at start, not at base, so start fills the first word as well as the
        // second.
        le::putU16(request, 0, start);
        le::putU16(request, 2, start);
        le::putU16(request, 4, end);
        le::putBytes(request, 6, data + from, n);
        // The mask follows the data directly, one mask byte for each data byte.
        le::putBytes(request, 6 + n, mask + from, n);
        return request;
      },
      eiblibResult));
}

// Here base does go out, at 0. The reply has the result at 6 and the memory from 8 on.
int TEts2Cdi::EibReadMemBlock(std::uint8_t* buffer, std::uint16_t base, std::uint16_t start, std::uint16_t end) {
  if (end < start) {
    ShowErrorBox("wMemEnd < wMemStart", "Ets2CdiEib", 508);
    return kEts2ExchangeFailed;
  }
  const std::size_t n = std::size_t{end} - start + 1;
  RequestFrame frame = Frame(FKT_EibReadMemBlock);
  // This read has a reply time of its own, separate from the other memory requests.
  frame.replyMs = Timeouts().memoryBlockReadReplyMs;
  return static_cast<int>(Request(
      kEts2ExchangeFailed, frame,
      [&] {
        if (base > start) throw Exception("wMemBase > wMemStart");
        requireData(buffer, n);
        Bytes request(kEibRequestSize, 0);
        le::putU16(request, 0, base);
        le::putU16(request, 4, start);
        le::putU16(request, 8, end);
        return request;
      },
      [&](const Bytes& reply) -> std::int64_t {
        requireAtLeast(reply, 8, "CdsRx->GetcbData() < sizeof(BLOCK_EIB_READMEMBLOCK)");
        requireAtLeast(reply, 8 + n, "CdsRx->GetcbData() < sizeof(BLOCK_EIB_READMEMBLOCK) + cbMem");
        // buffer is an image that begins at base, so the bytes land at start - base and those
        // before them keep their values. The buffer must reach to end.
        std::memcpy(buffer + (start - base), reply.data() + 8, n);
        return le::getI16(reply, 6);
      }));
}

// The 32-bit form of EibWriteMemBlock: three 32-bit addresses make a 12-byte header, followed by
// the data and mask parts, n bytes each.
int TEts2Cdi::EibWriteUserMemBlock(const std::uint8_t* data, std::uint32_t base, std::uint32_t start, std::uint32_t end,
                                   const std::uint8_t* mask) {
  if (end < start) {
    ShowErrorBox("dwMemEnd < dwMemStart", "Ets2CdiEib", 570);
    return kEts2ExchangeFailed;
  }
  // Counted in 64 bits because 0 to 0xFFFFFFFF is 2^32 bytes, which would become 0 in 32 bits.
  const std::uint64_t n = std::uint64_t{end} - start + 1;
  RequestFrame frame = Frame(FKT_EibWriteUserMemBlock);
  frame.replyMs = Timeouts().memoryReplyMs;
  return static_cast<int>(Request(
      kEts2ExchangeFailed, frame,
      [&] {
        if (base > start) throw Exception("dwMemBase > dwMemStart");
        // Comes before the vector is built, so an oversized range is refused without allocating
        // it.
        if (12 + 2 * n > kMaxRequest) throw Exception("range too large for one request");
        requireData(data, n);
        requireData(mask, n);
        const std::size_t from = start - base;
        Bytes request(12 + 2 * n, 0);
        le::putU32(request, 0, start);
        le::putU32(request, 4, start);
        le::putU32(request, 8, end);
        le::putBytes(request, 12, data + from, n);
        le::putBytes(request, 12 + n, mask + from, n);
        return request;
      },
      eiblibResult));
}

int TEts2Cdi::EibReadUserMemBlock(std::uint8_t* buffer, std::uint32_t base, std::uint32_t start, std::uint32_t end) {
  if (end < start) {
    ShowErrorBox("dwMemEnd < dwMemStart", "Ets2CdiEib", 641);
    return kEts2ExchangeFailed;
  }
  const std::uint64_t n = std::uint64_t{end} - start + 1;
  RequestFrame frame = Frame(FKT_EibReadUserMemBlock);
  frame.replyMs = Timeouts().memoryReplyMs;
  return static_cast<int>(Request(
      kEts2ExchangeFailed, frame,
      [&] {
        // The request itself has a fixed size; what is limited here is the expected reply, a
        // 14-byte header and n bytes of memory.
        if (14 + n > kMaxRequest) throw Exception("range too large for one request");
        requireData(buffer, n);
        Bytes request(kEibRequestSize, 0);
        le::putU32(request, 0, base);
        le::putU32(request, 4, start);
        le::putU32(request, 8, end);
        return request;
      },
      [&](const Bytes& reply) -> std::int64_t {
        requireAtLeast(reply, 14, "CdsRx->GetcbData() < sizeof(BLOCK_EIB_READUSERMEMBLOCK)");
        requireAtLeast(reply, 14 + n, "CdsRx->GetcbData() < sizeof(BLOCK_EIB_READUSERMEMBLOCK) + cbMem");
        std::memcpy(buffer, reply.data() + 14, static_cast<std::size_t>(n));
        return le::getI16(reply, 12);
      }));
}

// Flattens a procedure and its linked segments into one block: a 10-byte header, the 16-byte
// entries up to ADM1_End, then each segment record with its data and mask. A first pass checks and
// measures, a second writes, so the chain must not change in between.
int TEts2Cdi::EibExecuteProcedure(void* meter, std::uint16_t address, int argument, const EIB_PROCEDURE* procedure,
                                  std::uint32_t entryCount, const _EIB_DOWNLOAD_IMAGE_SEGMENT* firstSegment) {
  return static_cast<int>(Request(
      kEts2ExchangeFailed, Frame(FKT_EibExecuteProcedure),
      [&] {
        // The null and count tests come first so that entry 1 can be read. The procedure proper
        // starts at entry 1.
        if (!procedure || entryCount < 2 || procedure[1].abEntry[0] != ADM1_Connect)
          throw Exception("*lpByte != ADM1_Connect");
        // 0 can mean "not found" because the search starts at 1.
        std::uint32_t endIndex = 0;
        for (std::uint32_t i = 1; i < entryCount && endIndex == 0; ++i)
          if (procedure[i].abEntry[0] == ADM1_End) endIndex = i;
        if (endIndex == 0) throw Exception("no ADM1_End in the procedure");
        // Entry 0 is sent too, hence the + 1: with ADM1_End at index 3, 4 * 16 = 64 bytes go out.
        // Entries after the first ADM1_End are left behind.
        const std::uint64_t procedureSize = std::uint64_t{16} * (endIndex + 1);

        // The size cap also ends a chain that loops back on itself.
        std::uint64_t size = 10 + procedureSize;
        for (auto* s = firstSegment; s; s = s->lpNext) {
          if (s->dwEndAddress < s->dwStartAddress) throw Exception("segment end below its start");
          const std::uint64_t n = std::uint64_t{s->dwEndAddress} - s->dwStartAddress + 1;
          requireData(s->lpData, n);
          requireData(s->lpMask, n);
          size += kEibSegmentRecordSize + 2 * n;
          if (size > kMaxRequest) throw Exception("procedure too large for one request");
        }

        Bytes request(size, 0);
        // Only the low 16 bits of the pointer value are sent; nothing is read through meter.
        le::putU16(request, 0, static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(meter)));
        le::putU16(request, 2, address);
        le::putU16(request, 4, static_cast<std::uint16_t>(argument));
        le::putU32(request, 6, static_cast<std::uint32_t>(procedureSize));
        le::putBytes(request, 10, procedure, procedureSize);
        std::size_t at = 10 + procedureSize;
        for (auto* s = firstSegment; s; s = s->lpNext) {
          const std::size_t n = std::size_t{s->dwEndAddress} - s->dwStartAddress + 1;
          // The record's first four bytes stay zero. lpNext is not sent; the order of the records
          // stands for the chain.
          le::putU16(request, at + 4, static_cast<std::uint16_t>(s->snSegmentType));
          le::putU16(request, at + 6, static_cast<std::uint16_t>(s->snReserved1));
          le::putU16(request, at + 8, static_cast<std::uint16_t>(s->snReserved2));
          le::putU32(request, at + 10, s->dwStartAddress);
          le::putU32(request, at + 14, s->dwEndAddress);
          at += kEibSegmentRecordSize;
          le::putBytes(request, at, s->lpData, n);
          le::putBytes(request, at + n, s->lpMask, n);
          at += 2 * n;
        }
        return request;
      },
      eibResult));
}

// Packs a 24-byte block without gaps, which puts deviceId at the unaligned offset 2.
int TEts2Cdi::EibDbDoDownload2(void* meter, std::int32_t deviceId, std::uint16_t word6, std::uint16_t word8,
                               const tagEIB_BASE_PROGRAMMING* programming, std::uint16_t flags) {
  return static_cast<int>(Request(
      kEts2ExchangeFailed, Frame(FKT_EibDbDoDownload2),
      [&] {
        if (!programming) throw Exception("no tagEIB_BASE_PROGRAMMING");
        Bytes request(24, 0);
        le::putU16(request, 0, static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(meter)));
        le::putU32(request, 2, static_cast<std::uint32_t>(deviceId));
        le::putU16(request, 6, word6);
        le::putU16(request, 8, word8);
        // These bytes must end by 22, where the flags are written next, so there is room for 12.
        le::putBytes(request, 10, programming->bytes.data(), programming->bytes.size());
        le::putU16(request, 22, flags);
        return request;
      },
      eibResult));
}
