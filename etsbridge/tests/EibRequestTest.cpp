// The bus requests: communication control, memory access, procedures and the
// database download, with their blocks, reply checks and range checks.
#include <gtest/gtest.h>

#include <array>

#include "Ets2Codes.h"
#include "Ets2TestSupport.h"

using namespace etsbridge;
using namespace etsbridge::test;

namespace {

class EibRequest : public LinkTest {};

// A memory image of 0x120 bytes: byte i holds i, its mask byte i ^ 0xFF.
struct Image {
  std::array<std::uint8_t, 0x120> data{};
  std::array<std::uint8_t, 0x120> mask{};
  // The array is longer than 256, so values repeat from index 0x100 on. The mask is the complement
  // of the data, which makes the two differ at each index: index 0x16 holds 16 and E9, so swapped
  // blocks are noticed.
  Image() {
    for (std::size_t i = 0; i < data.size(); ++i) {
      data[i] = static_cast<std::uint8_t>(i);
      mask[i] = static_cast<std::uint8_t>(i ^ 0xFF);
    }
  }
};

// Only the first two of the entry's 16 bytes are set here; the procedure test expects the others
// to go out as 00.
EIB_PROCEDURE entry(std::uint8_t code, std::uint8_t second = 0) {
  EIB_PROCEDURE e;
  e.abEntry[0] = code;
  e.abEntry[1] = second;
  return e;
}

}  // namespace

TEST_F(EibRequest, CommunicationControlBlocksAndResults) {
  std::uint16_t mask = 0;
  // Results are signed words, so FFFF comes back as -1. The mask reply has two words, first the
  // mask version and then the result: 12000300 is mask 0x0012 with result 3.
  runTable({
      {"set address", [](auto& l) { return l.EibSetAddress(1, 0x1105); }, FKT_EibSetAddress,
       block(48, {{0, "0100"}, {4, "0511"}}), reply(FKT_EibSetAddress, "0000"), 0},
      {"start communication: an empty block",
       [](auto& l) { return l.EibStartComm(); },
       FKT_EibStartComm,
       {},
       reply(FKT_EibStartComm, "0300"),
       3},
      {"stop communication",
       [](auto& l) { return l.EibStopComm(); },
       FKT_EibStopComm,
       {},
       reply(FKT_EibStopComm, "FFFF"),
       -1},
      {"reset the bus coupler", [](auto& l) { return l.EibResetEibBcu(0x1105); }, FKT_EibResetEibBcu,
       block(48, {{0, "0511"}}), reply(FKT_EibResetEibBcu, "0000"), 0},
      {"mask version with result 3", [&](auto& l) { return l.EibGetRomMask(&mask); }, FKT_EibGetRomMask, block(48),
       reply(FKT_EibGetRomMask, "12000300"), 3},
  });
  // The mask is stored even though the result is 3 and not 0.
  EXPECT_EQ(mask, 0x0012);
}

TEST_F(EibRequest, CommunicationControlRepliesOfAnotherSizeFail) {
  // A start value that none of the replies contains, so any write to it would show.
  std::uint16_t mask = 0xBEEF;
  runTable({
      {"three bytes",
       [](auto& l) { return l.EibStartComm(); },
       FKT_EibStartComm,
       {},
       reply(FKT_EibStartComm, "000000"),
       kEts2ExchangeFailed},
      {"mask in three bytes", [&](auto& l) { return l.EibGetRomMask(&mask); }, FKT_EibGetRomMask, block(48),
       reply(FKT_EibGetRomMask, "120003"), kEts2ExchangeFailed},
      {"mask in five bytes", [&](auto& l) { return l.EibGetRomMask(&mask); }, FKT_EibGetRomMask, block(48),
       reply(FKT_EibGetRomMask, "1200030000"), kEts2ExchangeFailed},
  });
  EXPECT_EQ(mask, 0xBEEF) << "left untouched";
}

TEST_F(EibRequest, MemoryBlocksAddressTheCallersBuffersAsTheyShould) {
  Image image;
  // Three reads share this buffer and land in separate places, so one check after the table can
  // look at all of them.
  std::array<std::uint8_t, 0x120> buffer{};
  // Ranges include their end, so 0x0116 to 0x0118 is three bytes. The block writes take a pointer
  // that stands for the base address and start at start minus base: 0x0116 - 0x0100 = 0x16 gives
  // data 161718 and mask E9E8E7. EibWriteMem has no base, and its pointer is the first byte sent.
  // The user memory requests carry addresses of 32 bits instead of 16, so the result word in their
  // read reply lies at offset 12 and not 6.
  runTable({
      {"write 0x0200..0x0201", [&](auto& l) { return l.EibWriteMem(0x0102, image.data.data() + 0xAA, 0x0200, 0x0201); },
       FKT_EibWriteMem, fromHex("020100020102AAAB"), reply(FKT_EibWriteMem, "0000"), 0},
      {"read 0x0116..0x0118 into buffer[0]", [&](auto& l) { return l.EibReadMem(7, buffer.data(), 0x0116, 0x0118); },
       FKT_EibReadMem, block(48, {{0, "0700"}, {4, "1601"}, {8, "1801"}}), reply(FKT_EibReadMem, "000000000500C1C2C3"),
       5},
      {"write block base 0x0100, 0x0116..0x0118",
       [&](auto& l) { return l.EibWriteMemBlock(image.data.data(), 0x0100, 0x0116, 0x0118, image.mask.data()); },
       FKT_EibWriteMemBlock,
       fromHex("160116011801"
               "161718"
               "E9E8E7"),
       reply(FKT_EibWriteMemBlock, "0000"), 0},
      {"write block of one byte",
       [&](auto& l) { return l.EibWriteMemBlock(image.data.data(), 0, 0x10, 0x10, image.mask.data()); },
       FKT_EibWriteMemBlock,
       fromHex("100010001000"
               "10"
               "EF"),
       reply(FKT_EibWriteMemBlock, "0000"), 0},
      {"read block base 0x0100, 0x0116..0x0118",
       [&](auto& l) { return l.EibReadMemBlock(buffer.data(), 0x0100, 0x0116, 0x0118); }, FKT_EibReadMemBlock,
       block(48, {{0, "0001"}, {4, "1601"}, {8, "1801"}}),
       reply(FKT_EibReadMemBlock,
             "000000000000"
             "0000"
             "D1D2D3"),
       0},
      {"write user memory base 0x8000, 0x8010..0x8012",
       [&](auto& l) { return l.EibWriteUserMemBlock(image.data.data(), 0x8000, 0x8010, 0x8012, image.mask.data()); },
       FKT_EibWriteUserMemBlock,
       fromHex("10800000"
               "10800000"
               "12800000"
               "101112"
               "EFEEED"),
       reply(FKT_EibWriteUserMemBlock, "0000"), 0},
      {"read user memory 0x8010..0x8012 into buffer[0]",
       [&](auto& l) { return l.EibReadUserMemBlock(buffer.data() + 0x100, 0x8000, 0x8010, 0x8012); },
       FKT_EibReadUserMemBlock, block(48, {{0, "00800000"}, {4, "10800000"}, {8, "12800000"}}),
       reply(FKT_EibReadUserMemBlock,
             "000000000000000000000000"
             "0A00"
             "E1E2E3"),
       10},
  });
  EXPECT_EQ(hex(Bytes(buffer.begin(), buffer.begin() + 3)), "C1C2C3");
  // EibReadMemBlock adds start minus base to the caller's pointer, hence 0x16.
  EXPECT_EQ(hex(Bytes(buffer.begin() + 0x16, buffer.begin() + 0x19)), "D1D2D3");
  // EibReadUserMemBlock stores at the pointer it is given: the data lies at 0x100 and not at
  // 0x110, although the start is 0x10 above the base. Callers must not treat the two block reads
  // alike.
  EXPECT_EQ(hex(Bytes(buffer.begin() + 0x100, buffer.begin() + 0x103)), "E1E2E3");
}

TEST_F(EibRequest, ReadRepliesShorterThanTheirDataLeaveTheBufferUntouched) {
  std::array<std::uint8_t, 0x120> buffer{};
  // The range sets how much data is due. The first read wants 3 bytes and gets the 8 byte header
  // alone; the block read gets 2 of its 3. The user memory reply ends after its 14 byte header.
  // The write carries no data back, so its reply must be exactly the two byte result.
  runTable({
      {"read: header only", [&](auto& l) { return l.EibReadMem(7, buffer.data(), 0x10, 0x12); }, FKT_EibReadMem,
       block(48, {{0, "0700"}, {4, "1000"}, {8, "1200"}}), reply(FKT_EibReadMem, "000000000000C1C2"),
       kEts2ExchangeFailed},
      {"read: below the header", [&](auto& l) { return l.EibReadMem(7, buffer.data(), 0x10, 0x10); }, FKT_EibReadMem,
       block(48, {{0, "0700"}, {4, "1000"}, {8, "1000"}}), reply(FKT_EibReadMem, "0000000000"), kEts2ExchangeFailed},
      {"block read", [&](auto& l) { return l.EibReadMemBlock(buffer.data(), 0, 0x10, 0x12); }, FKT_EibReadMemBlock,
       block(48, {{4, "1000"}, {8, "1200"}}), reply(FKT_EibReadMemBlock, "0000000000000000D1D2"), kEts2ExchangeFailed},
      {"user memory read", [&](auto& l) { return l.EibReadUserMemBlock(buffer.data(), 0, 0, 2); },
       FKT_EibReadUserMemBlock, block(48, {{8, "02000000"}}),
       reply(FKT_EibReadUserMemBlock, "0000000000000000000000000000"), kEts2ExchangeFailed},
      {"write: reply of three bytes",
       [&](auto& l) { return l.EibWriteUserMemBlock(buffer.data(), 0, 0, 0, buffer.data()); }, FKT_EibWriteUserMemBlock,
       block(14), reply(FKT_EibWriteUserMemBlock, "000000"), kEts2ExchangeFailed},
  });
  EXPECT_EQ(buffer, (std::array<std::uint8_t, 0x120>{}));
}

TEST_F(EibRequest, AReversedRangeShowsItsBoxAndSendsNothingEvenWithoutEts2) {
  // A second link made without ETS2 shows that the range is checked before any connection is
  // needed.
  TEts2Cdi lonely("244_ID", false, Ets2CdiOptions::withoutEts2());
  std::uint8_t buffer[4] = {};
  struct Case {
    std::function<int(TEts2Cdi&)> call;
    const char* text;
    // The number the box prints in its text, which is fixed for each request and part of what is
    // compared.
    int line;
  };
  const Case cases[] = {
      {[&](TEts2Cdi& l) { return l.EibWriteMem(0, buffer, 2, 1); }, "wMemEnd < wMemStart", 319},
      {[&](TEts2Cdi& l) { return l.EibReadMem(0, buffer, 2, 1); }, "wMemEnd < wMemStart", 379},
      {[&](TEts2Cdi& l) { return l.EibWriteMemBlock(buffer, 0, 2, 1, buffer); }, "wMemEnd < wMemStart", 438},
      {[&](TEts2Cdi& l) { return l.EibReadMemBlock(buffer, 0, 2, 1); }, "wMemEnd < wMemStart", 508},
      {[&](TEts2Cdi& l) { return l.EibWriteUserMemBlock(buffer, 0, 0x80000002, 0x80000001, buffer); },
       "dwMemEnd < dwMemStart", 570},
      {[&](TEts2Cdi& l) { return l.EibReadUserMemBlock(buffer, 0, 0x80000002, 0x80000001); }, "dwMemEnd < dwMemStart",
       641},
  };
  for (const auto& c : cases) {
    const std::size_t before = prompt.count();
    EXPECT_EQ(c.call(lonely), kEts2ExchangeFailed) << c.line;
    EXPECT_EQ(c.call(*link), kEts2ExchangeFailed) << c.line;
    // One box from each of the two links. The count goes on growing through the loop, so it is
    // compared with the value from before the calls.
    ASSERT_EQ(prompt.count(), before + 2);
    const auto box = prompt.requests().back();
    EXPECT_EQ(box.text, AnsiString("Error: ") + c.text + "\nFile: Ets2CdiEib\nLine: " + std::to_string(c.line) + "\n");
    EXPECT_EQ(box.caption, "etsbridge-Error");
  }
  EXPECT_EQ(requestCount(), 0u);
  EXPECT_EQ(hex(Bytes(buffer, buffer + 4)), "00000000");
}

TEST_F(EibRequest, RangesThatCannotBeAddressedFailWithoutSending) {
  std::uint8_t buffer[4] = {};
  // The offset into the buffer would be 0x10 - 0x20, that is 16 bytes in front of it.
  EXPECT_EQ(link->EibWriteMemBlock(buffer, 0x20, 0x10, 0x12, buffer), kEts2ExchangeFailed) << "base above start";
  EXPECT_EQ(link->EibReadMemBlock(buffer, 0x20, 0x10, 0x12), kEts2ExchangeFailed) << "base above start";
  EXPECT_EQ(link->EibWriteUserMemBlock(buffer, 0, 0, 0xFFFFFFFF, buffer), kEts2ExchangeFailed)
      << "2^32 bytes do not wrap to 0";
  EXPECT_EQ(link->EibReadUserMemBlock(buffer, 0, 0, 0xFFFFFFFF), kEts2ExchangeFailed);
  // The range itself is valid here, so the null pointer is the only reason to refuse.
  EXPECT_EQ(link->EibWriteMem(0, nullptr, 0, 1), kEts2ExchangeFailed) << "no data";
  EXPECT_EQ(requestCount(), 0u);
  // Unlike a reversed range, these refusals are told by the result alone.
  EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(EibRequest, MemoryRepliesAreAwaitedForTheirOwnTimeOuts) {
  std::uint8_t buffer[4] = {};
  struct Case {
    std::function<int()> call;
    std::uint16_t code;
    std::int64_t replyMs;
  };
  // The range 0 to 0 is one byte, the smallest valid request. EibReadMemBlock waits 20000 ms,
  // unlike the other memory requests with 30000; EibStartComm is listed to show the 10000 of a
  // request without memory.
  const Case cases[] = {
      {[&] { return link->EibWriteMem(0, buffer, 0, 0); }, FKT_EibWriteMem, 30000},
      {[&] { return link->EibReadMem(0, buffer, 0, 0); }, FKT_EibReadMem, 30000},
      {[&] { return link->EibWriteMemBlock(buffer, 0, 0, 0, buffer); }, FKT_EibWriteMemBlock, 30000},
      {[&] { return link->EibReadMemBlock(buffer, 0, 0, 0); }, FKT_EibReadMemBlock, 20000},
      {[&] { return link->EibWriteUserMemBlock(buffer, 0, 0, 0, buffer); }, FKT_EibWriteUserMemBlock, 30000},
      {[&] { return link->EibReadUserMemBlock(buffer, 0, 0, 0); }, FKT_EibReadUserMemBlock, 30000},
      {[&] { return link->EibStartComm(); }, FKT_EibStartComm, 10000},
  };
  platform::ClockScope scope(clock);
  for (const auto& c : cases) {
    // The acknowledgement arrives and the reply does not, so the time measured is that of the
    // reply wait.
    ets2->respond(Ets2Response::ackOnly(c.code));
    // Read anew for each case, because the clock keeps the time used up by the cases before.
    const std::int64_t start = clock.nowMs();
    EXPECT_EQ(c.call(), kEts2ExchangeFailed) << c.code;
    EXPECT_EQ(clock.nowMs() - start, c.replyMs) << c.code;
  }
}

TEST_F(EibRequest, ProcedureBlockCarriesHeaderCommandsEndAndSegments) {
  // The entry behind ADM1_End must not be sent, although the count passed in covers it. Three
  // entries of 16 bytes remain, which is the 0x30 in the block's length field.
  const EIB_PROCEDURE smallest[] = {entry(0xE0, 0xAD), entry(ADM1_Connect), entry(ADM1_End), entry(0x99)};
  std::uint8_t data[16], mask[16];
  for (int i = 0; i < 16; ++i) {
    data[i] = static_cast<std::uint8_t>(0xA0 + i);
    mask[i] = 0xFF;
  }
  // Built before the first segment, which needs its address; the list still runs first, then
  // second. Its range is the single byte data[15], that is AF.
  _EIB_DOWNLOAD_IMAGE_SEGMENT second{nullptr, 3, 0, 0, 0x2000, 0x2000, data + 15, mask};
  _EIB_DOWNLOAD_IMAGE_SEGMENT first{&second, 2, 0, 0, 0x1000, 0x100F, data, mask};
  // Only the low 16 bits of the handle travel, so 0x10001 is sent as 0100. The extra high bit
  // shows that the rest is dropped.
  void* meter = reinterpret_cast<void*>(std::uintptr_t{0x10001});

  const std::string entries =
      "E0AD0000000000000000000000000000"
      "0E000000000000000000000000000000"
      "FF000000000000000000000000000000";
  // A record has 26 bytes. The link to the next segment and the two buffer pointers go out as
  // zeros, since an address means nothing to the receiver.
  const std::string firstRecord =
      "00000000"
      "0200"
      "0000"
      "0000"
      "00100000"
      "0F100000"
      "0000000000000000";
  const std::string secondRecord =
      "00000000"
      "0300"
      "0000"
      "0000"
      "00200000"
      "00200000"
      "0000000000000000";
  std::string data16, mask16;
  for (int i = 0; i < 16; ++i) {
    data16 += hex({data[i]});
    mask16 += "FF";
  }
  // The fixed part is 2 + 2 + 2 + 4 = 10 bytes, and with 48 bytes of entries the first block has
  // 58. In the second row each segment adds its record, then its data, then its mask, while the
  // length field stays 0x30 because it counts the entries alone. The argument 0x20003 is cut to
  // 0003.
  runTable({
      {"header, connect and end: 58 bytes",
       [&](auto& l) { return l.EibExecuteProcedure(meter, 0x1105, 0, smallest, 4, nullptr); }, FKT_EibExecuteProcedure,
       fromHex("0100"
               "0511"
               "0000"
               "30000000" +
               entries),
       reply(FKT_EibExecuteProcedure, "2A00"), 42},
      {"with two segments", [&](auto& l) { return l.EibExecuteProcedure(meter, 0x1105, 0x20003, smallest, 4, &first); },
       FKT_EibExecuteProcedure,
       fromHex("0100"
               "0511"
               "0300"
               "30000000" +
               entries + firstRecord + data16 + mask16 + secondRecord + "AF" + "FF"),
       reply(FKT_EibExecuteProcedure, "0000"), 0},
  });
  // Ties the record written out by hand above to the constant, so that a change to either one is
  // noticed.
  EXPECT_EQ(fromHex(firstRecord).size(), kEibSegmentRecordSize);
}

TEST_F(EibRequest, ProceduresThatCannotBeSentFailWithoutSending) {
  std::uint8_t bytes[2] = {};
  // Holds both commands but has ADM1_Connect in the first place, which belongs to the header; in
  // the accepted list it comes second.
  const EIB_PROCEDURE connectInHeader[] = {entry(ADM1_Connect), entry(0x08), entry(ADM1_End)};
  const EIB_PROCEDURE noEnd[] = {entry(0), entry(ADM1_Connect), entry(0x08), entry(0x0C)};
  // Valid by itself, so the calls that use it fail for their count or their segments.
  const EIB_PROCEDURE good[] = {entry(0), entry(ADM1_Connect), entry(ADM1_End)};
  _EIB_DOWNLOAD_IMAGE_SEGMENT reversed{nullptr, 2, 0, 0, 0x1001, 0x1000, bytes, bytes};
  _EIB_DOWNLOAD_IMAGE_SEGMENT looping{nullptr, 2, 0, 0, 0x1000, 0x1001, bytes, bytes};
  // Can only be set once the object exists. A walk along this list never meets a null link, so the
  // code has to give up by some other limit.
  looping.lpNext = &looping;
  // 0 to 0xFFFFFFFF is 2^32 bytes, a count that becomes 0 in 32 bits. The buffers hold two, so the
  // refusal must come before any copying.
  _EIB_DOWNLOAD_IMAGE_SEGMENT huge{nullptr, 2, 0, 0, 0, 0xFFFFFFFF, bytes, bytes};
  _EIB_DOWNLOAD_IMAGE_SEGMENT noData{nullptr, 2, 0, 0, 0, 1, nullptr, bytes};
  EXPECT_EQ(link->EibExecuteProcedure(nullptr, 0, 0, connectInHeader, 3, nullptr), kEts2ExchangeFailed);
  EXPECT_EQ(link->EibExecuteProcedure(nullptr, 0, 0, noEnd, 4, nullptr), kEts2ExchangeFailed)
      << "End not within the list";
  // With a count of 1 only the header entry may be looked at, though the array goes on.
  EXPECT_EQ(link->EibExecuteProcedure(nullptr, 0, 0, good, 1, nullptr), kEts2ExchangeFailed) << "list too short";
  EXPECT_EQ(link->EibExecuteProcedure(nullptr, 0, 0, nullptr, 3, nullptr), kEts2ExchangeFailed);
  EXPECT_EQ(link->EibExecuteProcedure(nullptr, 0, 0, good, 3, &reversed), kEts2ExchangeFailed);
  EXPECT_EQ(link->EibExecuteProcedure(nullptr, 0, 0, good, 3, &looping), kEts2ExchangeFailed);
  EXPECT_EQ(link->EibExecuteProcedure(nullptr, 0, 0, good, 3, &huge), kEts2ExchangeFailed);
  EXPECT_EQ(link->EibExecuteProcedure(nullptr, 0, 0, good, 3, &noData), kEts2ExchangeFailed);
  EXPECT_EQ(requestCount(), 0u);
}

TEST_F(EibRequest, DatabaseDownloadCarriesTheCommandsFieldsAtTheirPlaces) {
  tagEIB_BASE_PROGRAMMING programming;
  // Twelve different values, so a byte lost or moved inside the block would be seen.
  for (std::uint8_t i = 0; i < 12; ++i) programming.bytes[i] = static_cast<std::uint8_t>(0xB0 + i);
  void* meter = reinterpret_cast<void*>(std::uintptr_t{0x70007});
  // The fields follow each other without gaps: 2 + 4 + 2 + 2 + 12 + 2 = 24 bytes, which puts the
  // 32 bit value at offset 2. The handle 0x70007 is cut to 0007. The reply must be one word; four
  // bytes fail even though they begin with a result of 0.
  runTable({
      {"download", [&](auto& l) { return l.EibDbDoDownload2(meter, 0x12345678, 0x1105, 0x0203, &programming, 1); },
       FKT_EibDbDoDownload2,
       fromHex("0700"
               "78563412"
               "0511"
               "0302"
               "B0B1B2B3B4B5B6B7B8B9BABB"
               "0100"),
       reply(FKT_EibDbDoDownload2, "2A00"), 42},
      {"reply of four bytes", [&](auto& l) { return l.EibDbDoDownload2(meter, 1, 0, 0, &programming, 0); },
       FKT_EibDbDoDownload2,
       fromHex("0700"
               "01000000"
               "0000"
               "0000"
               "B0B1B2B3B4B5B6B7B8B9BABB"
               "0000"),
       reply(FKT_EibDbDoDownload2, "00000000"), kEts2ExchangeFailed},
  });
}
