// The device BLOB: the write and read blocks and what a read hands back.
#include <gtest/gtest.h>

#include "Ets2Codes.h"
#include "Ets2TestSupport.h"
#include "MessageFrame.h"

using namespace etsbridge;
using namespace etsbridge::test;

namespace {

class BlobTransfer : public LinkTest {};

}  // namespace

// Numbers travel little-endian: id 0x1234 becomes 34120000. An empty write still sends its length
// field, which makes 4 + 4 = 8 bytes.
TEST_F(BlobTransfer, WriteSendsIdLengthAndBytesAndNeedsOnlyTheAcknowledgement) {
  const std::uint8_t blob[] = {'<', 'D', 'B', '>'};
  runTable({
      {"four bytes", [&](auto& l) { return l.BlobWrite(blob, 4, 0x1234); }, FKT_ClBlobWrite,
       fromHex("34120000"
               "04000000"
               "3C44423E"),
       Ets2Response::ackOnly(FKT_ClBlobWrite), 1},
      {"nothing: 8 bytes", [&](auto& l) { return l.BlobWrite(nullptr, 0, 0x1234); }, FKT_ClBlobWrite,
       fromHex("34120000"
               "00000000"),
       Ets2Response::ackOnly(FKT_ClBlobWrite), 1},
  });
}

TEST_F(BlobTransfer, ReadHandsBackACopyOfTheReplysBytes) {
  // Starts with two bytes of its own, so the test shows that a read replaces the content and
  // doesn't append to it.
  std::vector<std::uint8_t> blob{9, 9};
  runTable({
      {"three bytes", [&](auto& l) { return l.BlobRead(blob, 0x1234); }, FKT_ClBlobRead, fromHex("34120000"),
       reply(FKT_ClBlobRead,
             "FFFFFFFF"
             "03000000"
             "414243"),
       1},
  });
  EXPECT_EQ(hex(blob), "414243");
  // The first four reply bytes are FFFFFFFF above and zero here; both replies are accepted.
  runTable({
      {"empty", [&](auto& l) { return l.BlobRead(blob, 7); }, FKT_ClBlobRead, fromHex("07000000"),
       reply(FKT_ClBlobRead,
             "00000000"
             "00000000"),
       1},
  });
  EXPECT_TRUE(blob.empty());
  runTable({
      {"bytes beyond the length are not part of it", [&](auto& l) { return l.BlobRead(blob, 7); }, FKT_ClBlobRead,
       fromHex("07000000"),
       reply(FKT_ClBlobRead,
             "00000000"
             "02000000"
             "41424344"),
       1},
  });
  EXPECT_EQ(hex(blob), "4142");
}

TEST_F(BlobTransfer, ReadRepliesThatDoNotHoldTheBlobLeaveTheCallersBytes) {
  std::vector<std::uint8_t> blob{9, 9};
  // The sizes must be compared without overflow: 8 + 0xFFFFFFFF wraps to 7 in 32 bits, which would
  // seem to fit into the 9 bytes received.
  runTable({
      {"seven bytes", [&](auto& l) { return l.BlobRead(blob, 7); }, FKT_ClBlobRead, fromHex("07000000"),
       reply(FKT_ClBlobRead,
             "00000000"
             "000000"),
       0},
      {"length beyond the bytes received", [&](auto& l) { return l.BlobRead(blob, 7); }, FKT_ClBlobRead,
       fromHex("07000000"),
       reply(FKT_ClBlobRead,
             "00000000"
             "05000000"
             "414243"),
       0},
      {"length near 2^32", [&](auto& l) { return l.BlobRead(blob, 7); }, FKT_ClBlobRead, fromHex("07000000"),
       reply(FKT_ClBlobRead,
             "00000000"
             "FFFFFFFF"
             "41"),
       0},
  });
  // A failed read must leave the vector untouched, neither emptied nor partly filled.
  EXPECT_EQ(hex(blob), "0909");
}

TEST_F(BlobTransfer, DeviceIdZeroOrABlobBeyondTheFrameCapSendsNothing) {
  std::vector<std::uint8_t> blob{1};
  EXPECT_FALSE(link->BlobRead(blob, 0));
  EXPECT_FALSE(link->BlobWrite(nullptr, 0, 0));
  // The vector holds one byte, so copying before the size check would read far past its end.
  EXPECT_FALSE(link->BlobWrite(blob.data(), platform::MessageFrame::kMaxFrameData, 7)) << "refused before any copy";
  // A refused call is visible in its result alone: no request and no box.
  EXPECT_EQ(requestCount(), 0u);
  EXPECT_EQ(prompt.count(), 0u);
}
