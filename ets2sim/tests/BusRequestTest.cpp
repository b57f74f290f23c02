// The link's bus requests against the simulated Qor device of the demo
// project, with the faults the stand-in injects.
#include "Clock.h"
#include "DemoProject.h"
#include "Ets2Codes.h"
#include "StandInFixture.h"

namespace ets2sim::test {
namespace {

// The tests send their requests through the link and check the result with userByte and bcuByte,
// which look straight into the simulated device. Those checks therefore need no open connection
// and still work while the device has no power.
class BusRequestTest : public StandInLinkTest {
 protected:
  // The address has to be selected before the connection is opened. A failing ASSERT leaves this
  // helper but not the calling test, which then runs on without a connection.
  void connect() {
    ASSERT_EQ(link->EibSetAddress(1, kDemoPhysicalAddress), 0);
    ASSERT_EQ(link->EibStartComm(), 0);
  }
  std::uint8_t userByte(std::uint32_t a) {
    return server().withBus([&](SimBus& bus) { return bus.device(kDemoPhysicalAddress)->user(a); });
  }
  std::uint8_t bcuByte(std::uint16_t a) {
    return server().withBus([&](SimBus& bus) { return bus.device(kDemoPhysicalAddress)->bcu(a); });
  }
};

TEST_F(BusRequestTest, IdentityIsReadAsTheDownloadReadsIt) {
  connect();
  std::uint16_t mask = 0;
  EXPECT_EQ(link->EibGetRomMask(&mask), 0);
  EXPECT_EQ(mask, 0x0012);
  std::uint8_t bcu[0x200] = {};
  // The second argument is the address that element 0 of the buffer stands for; the last two are
  // the first and last address, both included. Here 0x104 to 0x107 fill bcu[0] to bcu[3].
  EXPECT_EQ(link->EibReadMemBlock(bcu, 0x104, 0x104, 0x107), 0);
  EXPECT_EQ(bcu[0], 244);
  // Two-byte values lie in the device with the high byte first: 0x14 and 0x21 give 0x1421.
  EXPECT_EQ(bcu[1] << 8 | bcu[2], 0x1421);
  std::uint8_t id[2] = {};
  EXPECT_EQ(link->EibReadUserMemBlock(id, 0xED5A, 0xED5A, 0xED5B), 0);
  EXPECT_EQ(id[0] << 8 | id[1], 0x0105);
  EXPECT_EQ(link->EibReadUserMemBlock(id, 0xEE80, 0xEE80, 0xEE81), 0);
  EXPECT_EQ(id[0], 1);
  EXPECT_EQ(id[1], 1);
  std::uint8_t own[2] = {};
  EXPECT_EQ(link->EibReadMemBlock(own, 0x117, 0x117, 0x118), 0);
  EXPECT_EQ(own[0] << 8 | own[1], kDemoPhysicalAddress);
  EXPECT_EQ(link->EibStopComm(), 0);
}

TEST_F(BusRequestTest, MaskedWriteChangesOnlyTheSelectedBytes) {
  connect();
  std::uint8_t data[0x20] = {}, mask[0x20] = {};
  data[0x0D] = 0x00;
  mask[0x0D] = 0xFF;
  data[0x0E] = 0x55;  // not selected
  data[0x16] = 0x07;
  mask[0x16] = 0xFF;
  // The buffer stands for memory from 0x100, so data[0x0D] goes to 0x10D and data[0x16] to 0x116.
  // Of the ten addresses in the range the mask selects these two.
  EXPECT_EQ(link->EibWriteMemBlock(data, 0x100, 0x10D, 0x116, mask), 0);
  EXPECT_EQ(bcuByte(0x10D), 0x00);
  EXPECT_EQ(bcuByte(0x10E), 0xFF);
  EXPECT_EQ(bcuByte(0x116), 0x07);

  const std::uint8_t user[3] = {0x12, 0x34, 0x56}, all[3] = {0xFF, 0xFF, 0xFF};
  EXPECT_EQ(link->EibWriteUserMemBlock(user, 0x8010, 0x8010, 0x8012, all), 0);
  std::uint8_t back[3] = {};
  EXPECT_EQ(link->EibReadUserMemBlock(back, 0x8010, 0x8010, 0x8012), 0);
  EXPECT_EQ(back[0], 0x12);
  EXPECT_EQ(back[2], 0x56);
  EXPECT_EQ(userByte(0x8013), 0xFF);  // never written: reads as 0xFF
}

TEST_F(BusRequestTest, ReadOnlyIdsKeepTheirValue) {
  connect();
  const std::uint8_t data[2] = {9, 9}, mask[2] = {0xFF, 0xFF};
  // The write reports success although the device keeps its bytes, so a caller learns that nothing
  // changed only by reading back.
  EXPECT_EQ(link->EibWriteUserMemBlock(data, 0xEE80, 0xEE80, 0xEE81, mask), 0);
  EXPECT_EQ(userByte(0xEE80), 1);
  EXPECT_EQ(userByte(0xEE81), 1);
}

// A request is refused both before a connection was opened and after it was closed. The failed
// start at 0x1104 in between does no lasting harm: connect() selects the demo device again and
// succeeds.
TEST_F(BusRequestTest, RequestsNeedAnOpenConnectionToAPresentDevice) {
  std::uint8_t b[1];
  EXPECT_EQ(link->EibReadMemBlock(b, 0x104, 0x104, 0x104), eib::kNotConnected);
  EXPECT_EQ(link->EibSetAddress(1, 0x1104), 0);  // nobody there
  EXPECT_EQ(link->EibStartComm(), eib::kNoConnection);
  connect();
  EXPECT_EQ(link->EibStopComm(), 0);
  EXPECT_EQ(link->EibReadUserMemBlock(b, 0xEE80, 0xEE80, 0xEE80), eib::kNotConnected);
}

TEST_F(BusRequestTest, ResetRestartsTheDeviceAndDropsTheConnection) {
  connect();
  EXPECT_EQ(link->EibResetEibBcu(kDemoPhysicalAddress), 0);
  EXPECT_EQ(server().withBus([](SimBus& bus) { return bus.device(kDemoPhysicalAddress)->restarts(); }), 1);
  std::uint16_t mask = 0;
  // The reset has closed the connection that connect() opened, so a caller must start
  // communication again before its next request.
  EXPECT_EQ(link->EibGetRomMask(&mask), eib::kNotConnected);
}

// A row is one injected fault and what a one-byte read through the link then shows: its result,
// the time it waited and whether the user saw a box.
struct FaultCase {
  const char* what;
  Fault fault;
  int result;             // what the read returns
  std::int64_t waitedMs;  // simulated time the link waited
  bool box;               // the link showed its acknowledgement error box
};

TEST_F(BusRequestTest, FaultsReachTheLinkAsItsFailuresAndResults) {
  // The link's own failure, -100, stands for a missing acknowledgement, a missing reply and an
  // unusable reply alike; the wait and the box tell the first two apart. Results of the EIB side,
  // such as 6 or -508, come through unchanged. For PowerLoss the number counts the telegrams that
  // still pass.
  const FaultCase cases[] = {
      {"no acknowledgement", {FaultKind::NoAcknowledge, 0, FKT_EibReadMemBlock}, -100, 10000, true},
      {"no reply", {FaultKind::NoReply, 0, FKT_EibReadMemBlock}, -100, 20000, false},
      {"reply of another code", {FaultKind::WrongReplyCode, 0, FKT_EibReadMemBlock}, -100, 0, false},
      {"reply too short", {FaultKind::WrongReplySize, -3, FKT_EibReadMemBlock}, -100, 0, false},
      {"EIB result 6", {FaultKind::Result, 6, FKT_EibReadMemBlock}, 6, 0, false},
      {"EIB result -508", {FaultKind::Result, -508, FKT_EibReadMemBlock}, -508, 0, false},
      {"device absent", {FaultKind::DeviceAbsent, 0, FKT_EibReadMemBlock}, eib::kReadFailed, 0, false},
      {"power lost after the request telegram",
       {FaultKind::PowerLoss, 1, FKT_EibReadMemBlock},
       eib::kReadFailed,
       0,
       false},
      {"user abort", {FaultKind::UserAbort, 1, FKT_EibReadMemBlock}, eib::kUserBreak, 0, false},
  };
  for (const auto& c : cases) {
    start();
    connect();
    // The manual clock is put in place after the connection is open, so that the time measured
    // below belongs to the read alone and the waits of 10 and 20 seconds are simulated.
    platform::ManualClock clock(1'000'000);
    platform::ClockScope scope(clock);
    const std::size_t boxes = prompt.count();
    inject(c.fault);
    std::uint8_t b[1] = {0xAA};
    EXPECT_EQ(link->EibReadMemBlock(b, 0x104, 0x104, 0x104), c.result) << c.what;
    EXPECT_EQ(clock.nowMs() - 1'000'000, c.waitedMs) << c.what;
    EXPECT_EQ(prompt.count() - boxes, c.box ? 1u : 0u) << c.what;
  }
}

TEST_F(BusRequestTest, PowerLossLeavesTheDeviceOffUntilSwitchedOn) {
  connect();
  // The 14 bytes need two pieces, 11 and 3. Telegram 1 is the first piece and telegram 2 its
  // acknowledgement, so the power fails before the second piece is written.
  inject({FaultKind::PowerLoss, 2, FKT_EibWriteUserMemBlock});
  const std::uint8_t data[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  std::uint8_t mask[14];
  std::fill(std::begin(mask), std::end(mask), 0xFF);
  // The first piece of 11 bytes and its acknowledgement go through, then the power fails.
  EXPECT_EQ(link->EibWriteUserMemBlock(data, 0x8100, 0x8100, 0x810D, mask), eib::kWriteFailed);
  // The last byte of the first piece is data[10] = 11 at 0x810A; 0x810B would have been the first
  // byte of the second piece.
  EXPECT_EQ(userByte(0x810A), 11);
  EXPECT_EQ(userByte(0x810B), 0xFF);
  EXPECT_EQ(link->EibStartComm(), eib::kNoConnection);
  server().withBus([](SimBus& bus) { bus.device(kDemoPhysicalAddress)->setPowered(true); });
  // No new EibSetAddress is needed: the selected address outlasts the power loss and the failed
  // start.
  EXPECT_EQ(link->EibStartComm(), 0);
}

TEST_F(BusRequestTest, WrongIdentityIsSeenInEveryIdentityByte) {
  connect();
  inject({FaultKind::WrongIdentity, 0, {}, {}, 0xFFFFFFFF, false, 1, 0});
  std::uint16_t mask = 0;
  EXPECT_EQ(link->EibGetRomMask(&mask), 0);
  EXPECT_EQ(mask, 0x0013);
  std::uint8_t type[2];
  EXPECT_EQ(link->EibReadMemBlock(type, 0x105, 0x105, 0x106), 0);
  // Each byte is raised by one on its own, 0x14 to 0x15 and 0x21 to 0x22, so the result is 0x1522
  // and not 0x1422. The mask above goes from 0x0012 to 0x0013.
  EXPECT_EQ(type[0] << 8 | type[1], 0x1522);
}

TEST_F(BusRequestTest, FaultHitsOnlyTheNthRequestTouchingItsRange) {
  connect();
  // The fault counts just those user-memory writes that touch 0x7000 to 0x70FF and answers the
  // second of them with result 5. The write to 0x8000 does not advance the count, and after the
  // hit the fault is spent, so the write to 0x7003 succeeds.
  Fault f{FaultKind::Result, 5, FKT_EibWriteUserMemBlock};
  f.rangeFirst = 0x7000;
  f.rangeLast = 0x70FF;
  f.userMemory = true;
  f.nth = 2;
  inject(f);
  const std::uint8_t one[1] = {0x42}, all[1] = {0xFF};
  EXPECT_EQ(link->EibWriteUserMemBlock(one, 0x8000, 0x8000, 0x8000, all), 0);  // outside the range
  EXPECT_EQ(link->EibWriteUserMemBlock(one, 0x7001, 0x7001, 0x7001, all), 0);  // first match
  EXPECT_EQ(link->EibWriteUserMemBlock(one, 0x7002, 0x7002, 0x7002, all), 5);  // second match: hit
  EXPECT_EQ(userByte(0x7002), 0xFF);                                           // and nothing written
  EXPECT_EQ(link->EibWriteUserMemBlock(one, 0x7003, 0x7003, 0x7003, all), 0);
}

TEST_F(BusRequestTest, InterfaceObjectPropertiesAreNotSupported) {
  connect();
  std::uint8_t buffer[8] = {};
  EXPECT_EQ(link->EibReadEibProperty(buffer, 0, 1, 2, 1, 1), eib::kNotSupported);
  std::uint8_t control[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(link->EibWriteEibCtrlProperty(control, 1, 2, 3), eib::kNotSupported);
  // The refused request leaves the caller's buffer as it was, down to its last byte.
  EXPECT_EQ(control[9], 10);
  // A write block too short for its own fields is no success either.
  const Ets2Answer a = server().handle(FKT_EibWriteEibProperty, Bytes(8, 0));
  ASSERT_TRUE(a.reply);
  // The result is in the last two bytes of the reply, low byte first, after ten zero bytes.
  EXPECT_EQ(a.reply->second, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, eib::kInvalidData, 0}));
}

TEST_F(BusRequestTest, DatabaseDownloadAnswersItsScriptedResult) {
  const tagEIB_BASE_PROGRAMMING programming{};
  server().setDbDownload({42, {}, {}});
  EXPECT_EQ(link->EibDbDoDownload2(nullptr, kDemoDeviceId, kDemoPhysicalAddress, 0, &programming, 1), 42);
  // The three bytes go to 0x116, 0x117 and 0x118 in that order; the checks below look at the first
  // and the last.
  server().setDbDownload({0, {{0x116, std::string("\x03\x11\x03", 3)}}, {}});
  EXPECT_EQ(link->EibDbDoDownload2(nullptr, kDemoDeviceId, kDemoPhysicalAddress, 0, &programming, 1), 0);
  EXPECT_EQ(bcuByte(0x116), 0x03);
  EXPECT_EQ(bcuByte(0x118), 0x03);
}

}  // namespace
}  // namespace ets2sim::test
