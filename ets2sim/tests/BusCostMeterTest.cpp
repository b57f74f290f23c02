// What each bus request costs on the line under the model of BusCostMeter.h.
#include <gtest/gtest.h>

#include <functional>

#include "SimBus.h"

namespace ets2sim {
namespace {

constexpr std::uint16_t kAddress = 0x1103;

// A row describes one request on a bus of its own; telegrams and octets are what the meter must
// show for that request alone, without any setup before it.
struct CostCase {
  const char* what;
  bool connected;  // a connection is open before the request
  std::function<int(SimBus&)> request;
  int result;
  std::uint64_t telegrams;
  std::uint64_t octets;
};

std::vector<std::uint8_t> bytes(std::size_t n, std::uint8_t v) { return std::vector<std::uint8_t>(n, v); }

TEST(BusCostMeterTest, RequestsExpandIntoTheirTelegrams) {
  const std::vector<std::uint8_t> one = {0x0E};
  // The octet sums are written telegram by telegram, with 8 for a connect, a disconnect or an
  // acknowledgement. Reading one byte takes a request of 11, an acknowledgement, a reply of 12 and
  // an acknowledgement: 4 telegrams, 39 octets. Data adds its length, so 12 memory bytes make 11 +
  // 12 = 23 octets and 11 user bytes make 12 + 11 = 23; a longer range is split at that size.
  const CostCase cases[] = {
      {"select the address", false, [](SimBus& b) { return b.setAddress(1, kAddress); }, 0, 0, 0},
      {"open the connection", false,
       [](SimBus& b) {
         b.setAddress(1, kAddress);
         return b.startComm();
       },
       0, 1, 8},
      {"close it", true, [](SimBus& b) { return b.stopComm(); }, 0, 1, 8},
      {"close none", false, [](SimBus& b) { return b.stopComm(); }, 0, 0, 0},
      {"mask version", true,
       [](SimBus& b) {
         std::uint16_t m;
         return b.readMask(m);
       },
       0, 4, 9 + 8 + 11 + 8},
      {"read 1 byte", true,
       [](SimBus& b) {
         std::vector<std::uint8_t> o;
         return b.readBcu(0x104, 0x104, o);
       },
       0, 4, 11 + 8 + 12 + 8},
      {"read 13 bytes: 12 and 1", true,
       [](SimBus& b) {
         std::vector<std::uint8_t> o;
         return b.readBcu(0x100, 0x10C, o);
       },
       0, 8, (11 + 8 + 23 + 8) + (11 + 8 + 12 + 8)},
      {"read 12 user bytes: 11 and 1", true,
       [](SimBus& b) {
         std::vector<std::uint8_t> o;
         return b.readUser(0x8000, 0x800B, o);
       },
       0, 8, (12 + 8 + 23 + 8) + (12 + 8 + 13 + 8)},
      {"write 11 user bytes", true, [](SimBus& b) { return b.writeUser(0x8000, bytes(11, 1), bytes(11, 0xFF)); }, 0, 2,
       23 + 8},
      {"write 12 memory bytes", true, [](SimBus& b) { return b.writeBcu(0x120, bytes(12, 1), bytes(12, 0xFF)); }, 0, 2,
       23 + 8},
      {"write two masked bytes apart", true,
       [](SimBus& b) {
         // The zero in the mask leaves out 0x121, so 0x120 and 0x122 go out as two writes of 12
         // octets, each with its own acknowledgement.
         return b.writeBcu(0x120, bytes(3, 1), std::vector<std::uint8_t>{0xFF, 0, 0xFF});
       },
       0, 4, 2 * (12 + 8)},
      {"reset without a connection", false, [](SimBus& b) { return b.resetBcu(kAddress); }, 0, 4, 8 + 9 + 8 + 8},
      {"read from an absent device", false,
       [](SimBus& b) {
         b.setAddress(1, kAddress);
         b.startComm();
         // This row opens its connection itself, so the connect telegram has to be cleared here.
         // What remains is the read request of 11 octets, which gets no acknowledgement.
         b.meter().reset();
         std::vector<std::uint8_t> o;
         return b.readBcu(0x104, 0x104, o, BusFault{true});
       },
       6, 1, 11},
  };
  for (const auto& c : cases) {
    SimBus bus;
    bus.addDevice({kAddress, {}, {}, {}});
    if (c.connected) {
      bus.setAddress(1, kAddress);
      bus.startComm();
    }
    // Without this the 8 octets of the connect above would be added to the cost of the request.
    bus.meter().reset();
    EXPECT_EQ(c.request(bus), c.result) << c.what;
    const BusCost cost = bus.meter().total();
    EXPECT_EQ(cost.telegrams, c.telegrams) << c.what;
    EXPECT_EQ(cost.octets, c.octets) << c.what;
    // For the one-byte read this gives 13 x 39 + 76 x 4 = 811 bit times.
    EXPECT_EQ(cost.bitTimes, 13 * c.octets + 76 * c.telegrams) << c.what;
  }
}

TEST(BusCostMeterTest, ProceduresCountTheirConnectionAndEveryVerify) {
  auto procedure = [](std::initializer_list<std::array<std::uint8_t, 16>> commands) {
    Adm1Procedure p;
    p.address = kAddress;
    p.entries.push_back(
        {0xE0, 0xAD, 0x08, 0xA7, 0x6F, 0xC7, 0xD3, 0x11, 0xB2, 0x61, 0x00, 0x10, 0x4B, 0x09, 0x1E, 0x6B});
    p.entries.insert(p.entries.end(), commands);
    // The 0x39 entry below names a range and takes its byte from this segment, whose four data and
    // mask bytes fill the inclusive range 0x7000 to 0x7003. The 0x3A entry carries its bytes
    // itself.
    p.segments.push_back({3, 0x7000, 0x7003, bytes(4, 0x42), bytes(4, 0xFF)});
    return p;
  };
  // The verified write adds up to connect 8, write 13 + 8, read-back 12 + 8 + 13 + 8 and
  // disconnect 8: 8 telegrams, 78 octets. In the last row 0x0F has already disconnected, so 0xFF
  // adds no second disconnect.
  struct Case {
    const char* what;
    Adm1Procedure p;
    std::uint64_t telegrams, octets;
  } cases[] = {
      {"connect, end", procedure({{0x0E}, {0xFF}}), 2, 8 + 8},
      {"direct write of 3 bytes", procedure({{0x0E}, {0x3A, 0x71, 0x00, 0x71, 0x02, 1, 2, 3}, {0xFF}}), 4,
       8 + (15 + 8) + 8},
      {"verified write of 1 byte", procedure({{0x0E}, {0x39, 0x70, 0x00, 0x70, 0x00, 0x00}, {0xFF}}), 8,
       8 + (13 + 8) + (12 + 8 + 13 + 8) + 8},
      {"restart, then disconnect", procedure({{0x0E}, {0x0C}, {0x0F}, {0xFF}}), 4, 8 + (9 + 8) + 8},
  };
  for (auto& c : cases) {
    // The procedure connects by itself, so the bus gets a device but no open connection, and a new
    // meter needs no reset.
    SimBus bus;
    bus.addDevice({kAddress, {}, {}, {}});
    EXPECT_EQ(bus.executeProcedure(c.p), 0) << c.what;
    EXPECT_EQ(bus.meter().total().telegrams, c.telegrams) << c.what;
    EXPECT_EQ(bus.meter().total().octets, c.octets) << c.what;
  }
}

TEST(BusCostMeterTest, BusTimeIsAt9600BitsPerSecond) {
  BusCostMeter meter;
  meter.count(8);  // 13 x 8 + 76 = 180 bit times
  EXPECT_EQ(meter.total().bitTimes, 180u);
  EXPECT_DOUBLE_EQ(meter.total().busTimeMs(), 18.75);
  // The meter accumulates: 13 x 23 + 76 = 375, and with the 180 from before 555 bit times, or
  // 57.8125 ms.
  meter.count(23);  // 375 bit times more
  EXPECT_DOUBLE_EQ(meter.total().busTimeMs(), 555.0 * 1000.0 / 9600.0);
}

}  // namespace
}  // namespace ets2sim
