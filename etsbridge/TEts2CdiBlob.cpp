// The device BLOB requests of the link.
#include "Ets2Blocks.h"
#include "Ets2Codes.h"
#include "Exception.h"
#include "LittleEndian.h"
#include "MessageFrame.h"
#include "TEts2Cdi.h"

namespace le = platform::le;
using etsbridge::requireAtLeast;

namespace {
// Bytes ahead of the data in a written block and in a read reply; the data length sits at offset 4
// of both.
constexpr std::size_t kBlobHeader = 8;
}

// The checks throw inside the builder, where Request turns them into false, so nothing is sent. No
// reply is awaited: true means ETS2 acknowledged the block, not that it reported a result. Length
// 0 is allowed, even with a null pointer, and sends the bare 8-byte header.
bool TEts2Cdi::BlobWrite(const std::uint8_t* blob, std::uint32_t length, std::int32_t deviceId) {
  return Request(
             0, Frame(FKT_ClBlobWrite, false),
             [&] {
               if (deviceId == 0) throw Exception("no _lDeviceId");
               if (length > 0 && !blob) throw Exception("no BLOB");
               // Header and data must fit one frame; subtracting from the constant keeps a huge
               // length from wrapping a sum.
               if (length > platform::MessageFrame::kMaxFrameData - kBlobHeader) throw Exception("BLOB too large");
               std::vector<std::uint8_t> request(kBlobHeader + length, 0);
               le::putU32(request, 0, static_cast<std::uint32_t>(deviceId));
               le::putU32(request, 4, length);
               if (length > 0) le::putBytes(request, kBlobHeader, blob, length);
               return request;
             },
             [](const std::vector<std::uint8_t>&) { return 1; }) != 0;
}

bool TEts2Cdi::BlobRead(std::vector<std::uint8_t>& blob, std::int32_t deviceId) {
  return Request(
             0, Frame(FKT_ClBlobRead),
             [&] {
               if (deviceId == 0) throw Exception("no _lDeviceId");
               std::vector<std::uint8_t> request(4, 0);
               le::putU32(request, 0, static_cast<std::uint32_t>(deviceId));
               return request;
             },
             [&](const std::vector<std::uint8_t>& reply) {
               requireAtLeast(reply, kBlobHeader, "cbDaten < sizeof(BLOCK_BLOB)");
               // Needs the check above, since it reads bytes 4 to 7.
               const std::uint32_t n = le::getU32(reply, 4);
               // Never hand out more than arrived.
               requireAtLeast(reply, std::uint64_t{kBlobHeader} + n, "nLength > cbDaten - sizeof(BLOCK_BLOB)");
               // With n = 5 the reply must hold at least 13 bytes, and bytes 8 to 12 are copied.
               blob.assign(reply.begin() + kBlobHeader, reply.begin() + kBlobHeader + n);
               return 1;
             }) != 0;
}
