// The simulated line as a real one: a device answers to its own physical
// address only; what is asked of the line as a whole (address 0, the
// broadcast read of the physical address) only a device in programming mode
// answers, and a connection to address 0 reaches a device only when exactly
// one is in programming mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "DemoProject.h"
#include "SimBus.h"

namespace ets2sim::test {
namespace {

constexpr std::uint16_t kFirst = 0x1103, kSecond = 0x1104;

SimBus lineOf(const std::vector<std::uint16_t>& addresses) {
  SimBus bus;
  for (const std::uint16_t address : addresses) {
    BusDeviceConfig config = demoProject().busDevices.front();
    config.address = address;
    bus.addDevice(config);
  }
  return bus;
}

// The physical address the connected device keeps in its own memory: tells which device answered.
std::optional<std::uint16_t> answeringDevice(SimBus& bus, std::uint16_t address) {
  if (bus.setAddress(1, address) != eib::kOk || bus.startComm() != eib::kOk) return std::nullopt;
  std::vector<std::uint8_t> own;
  const int read = bus.readBcu(0x117, 0x118, own);
  bus.stopComm();
  if (read != eib::kOk || own.size() != 2) return std::nullopt;
  return static_cast<std::uint16_t>(own[0] << 8 | own[1]);
}

TEST(SimLineTest, AddressZeroReachesTheOneDeviceInProgrammingModeAndNoOtherAsks) {
  const struct {
    const char* what;
    std::vector<std::uint16_t> line;
    std::set<std::uint16_t> programming;
    std::set<std::uint16_t> unpowered;
    std::vector<std::uint16_t> broadcastAnswers;
    std::optional<std::uint16_t> atZero;
  } rows[] = {
      {"two devices, none in programming mode", {kFirst, kSecond}, {}, {}, {}, std::nullopt},
      {"two devices, the first in programming mode", {kFirst, kSecond}, {kFirst}, {}, {kFirst}, kFirst},
      {"two devices, the second in programming mode", {kFirst, kSecond}, {kSecond}, {}, {kSecond}, kSecond},
      {"two devices, both in programming mode",
       {kFirst, kSecond},
       {kFirst, kSecond},
       {},
       {kFirst, kSecond},
       std::nullopt},
      {"one device, not in programming mode", {kFirst}, {}, {}, {}, std::nullopt},
      {"one device in programming mode", {kFirst}, {kFirst}, {}, {kFirst}, kFirst},
      {"the one in programming mode without power", {kFirst, kSecond}, {kFirst, kSecond}, {kFirst}, {kSecond}, kSecond},
      {"no device", {}, {}, {}, {}, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    SimBus bus = lineOf(row.line);
    for (const std::uint16_t address : row.programming) bus.device(address)->setProgrammingMode(true);
    for (const std::uint16_t address : row.unpowered) bus.device(address)->setPowered(false);
    EXPECT_EQ(bus.readPhysicalAddresses(), row.broadcastAnswers);
    EXPECT_EQ(answeringDevice(bus, 0), row.atZero);
    if (!row.atZero) {
      bus.setAddress(1, 0);
      EXPECT_EQ(bus.startComm(), eib::kNoConnection);
      EXPECT_FALSE(bus.connected().has_value());
    }
    // Each device answers to its own address, in programming mode or not, and only to it.
    for (const std::uint16_t address : row.line)
      EXPECT_EQ(answeringDevice(bus, address),
                row.unpowered.count(address) ? std::nullopt : std::optional<std::uint16_t>(address));
    EXPECT_EQ(answeringDevice(bus, 0x1105), std::nullopt);
  }
}

}  // namespace
}  // namespace ets2sim::test
