// The memory of a simulated Qor device: its identity bytes where the download
// and the read-out look for them, and what a fresh device holds elsewhere.
#include <gtest/gtest.h>

#include "SimBus.h"
#include "SimQorDevice.h"

namespace ets2sim {
namespace {

TEST(SimQorDeviceTest, IdentityBytesStandAtTheirAddresses) {
  BusDeviceConfig config;
  config.address = 0x2A07;
  QorIdentity& id = config.identity;
  id.moduleNumber = 0x91;
  id.typeNumber = 0x1431;
  id.deviceVersion = 0x05;
  id.syncRate = 0x3C;
  id.configDes = 0x7E;
  id.firmwareVersion = 0x0206;
  id.typeDataNumber = 0x1432;
  id.softwareId = 0x0B;
  id.hardwareId = 0x0C;
  const SimQorDevice device(config);

  struct Case {
    bool user;
    std::uint32_t address;
    std::uint8_t value;
  };
  const Case cases[] = {{false, 0x104, 0x91},
                        {false, 0x105, 0x14},
                        {false, 0x106, 0x31},
                        {false, 0x107, 0x05},
                        {false, 0x10A, 0x3C},
                        {false, 0x110, 0x7E},
                        {false, 0x117, 0x2A},
                        {false, 0x118, 0x07},
                        // The rest of the EEPROM is erased, the RAM below it cleared.
                        {false, 0x100, 0xFF},
                        {false, 0x1FF, 0xFF},
                        {false, 0x0FF, 0x00},
                        {false, 0x200, 0x00},
                        {true, 0xED5A, 0x02},
                        {true, 0xED5B, 0x06},
                        {true, 0xED80, 0x14},
                        {true, 0xED81, 0x32},
                        {true, 0xEE80, 0x0B},
                        {true, 0xEE81, 0x0C},
                        // Page checksums, watchdog and end marker are plain unset memory.
                        {true, 0x7000, 0xFF},
                        {true, 0x7100, 0xFF},
                        {true, 0x7111, 0xFF},
                        {true, 0x8000, 0xFF}};
  for (const auto& c : cases) {
    const std::uint8_t got = c.user ? device.user(c.address) : device.bcu(static_cast<std::uint16_t>(c.address));
    EXPECT_EQ(got, c.value) << (c.user ? "user " : "BCU ") << std::hex << c.address;
  }
}

TEST(SimQorDeviceTest, SavedMemoryKeepsWritesButNotTheReadOnlyIds) {
  BusDeviceConfig config;
  config.address = 0x1103;
  config.userMemory[0xEE7F] = std::string("\x11\x22\x33", 3);  // runs into the two ids
  SimQorDevice device(config);
  EXPECT_EQ(device.user(0xEE7F), 0x11);
  EXPECT_EQ(device.user(0xEE80), 1);
  EXPECT_EQ(device.user(0xEE81), 1);

  device.writeUser(0x7110, 0x00);
  device.writeUser(0xEE80, 0x99);
  device.writeBcu(0x116, 0x05);
  const SimQorDevice reloaded(device.config());
  EXPECT_EQ(reloaded.user(0x7110), 0x00);
  EXPECT_EQ(reloaded.user(0x7111), 0xFF);
  EXPECT_EQ(reloaded.user(0xEE80), 1);
  EXPECT_EQ(reloaded.bcu(0x116), 0x05);
  EXPECT_EQ(reloaded.bcu(0x117), 0x11);
}

// A download writes the firmware and its id: the project file names the firmware the device holds, and a run
// from that file finds the same.
TEST(SimQorDeviceTest, TheSavedIdentityNamesTheFirmwareAsWritten) {
  BusDeviceConfig config;
  config.address = 0x1103;
  config.identity.firmwareVersion = 0x0105;
  SimQorDevice device(config);
  device.writeUser(0xED5A, 0x02);
  device.writeUser(0xED5B, 0x07);
  EXPECT_EQ(device.config().identity.firmwareVersion, 0x0207);
  ProjectDatabase project;
  project.busDevices.push_back(device.config());
  const ProjectDatabase reloaded = ProjectDatabase::fromJson(project.toJson());
  ASSERT_EQ(reloaded.busDevices.size(), 1u);
  EXPECT_EQ(reloaded.busDevices[0].identity.firmwareVersion, 0x0207);
  const SimQorDevice again(reloaded.busDevices[0]);
  EXPECT_EQ(again.userBytes(0xED5A, 2), (std::vector<std::uint8_t>{0x02, 0x07}));
}

// The device's memory as a run leaves it is what a later run loads: its own address stays the one the line knows
// it by, and no byte lies beyond the 16 bits of its memory, whatever the bus requests wrote.
TEST(SimQorDeviceTest, WhatTheBusWritesLeavesADeviceTheProjectFileLoads) {
  BusDeviceConfig config;
  config.address = 0x1103;
  SimBus bus({config});
  ASSERT_EQ(bus.setAddress(0, 0x1103), eib::kOk);
  ASSERT_EQ(bus.startComm({}), eib::kOk);
  const std::vector<std::uint8_t> all(4, 0xFF);
  EXPECT_EQ(bus.writeBcu(0x116, std::vector<std::uint8_t>{0x05, 0x11, 0x04, 0x09}, all), eib::kOk);
  EXPECT_EQ(bus.writeUser(0xFFFE, std::vector<std::uint8_t>{1, 2, 3, 4}, all), eib::kInvalidData);
  EXPECT_EQ(bus.writeUser(0x10000, std::vector<std::uint8_t>{1, 2, 3, 4}, all), eib::kInvalidData);
  std::vector<std::uint8_t> beyond;
  EXPECT_EQ(bus.readUser(0xFFFE, 0x10001, beyond), eib::kInvalidData);
  const SimQorDevice& device = *bus.device(0x1103);
  EXPECT_EQ(device.bcuBytes(0x116, 4), (std::vector<std::uint8_t>{0x05, 0x11, 0x03, 0x09}));
  EXPECT_EQ(device.user(0xFFFF), 0xFF);

  ProjectDatabase project;
  project.busDevices = bus.configs();
  ProjectDatabase reloaded;
  ASSERT_NO_THROW(reloaded = ProjectDatabase::fromJson(project.toJson()));
  ASSERT_EQ(reloaded.busDevices.size(), 1u);
  const SimQorDevice again(reloaded.busDevices[0]);
  EXPECT_EQ(again.bcuBytes(0x116, 4), (std::vector<std::uint8_t>{0x05, 0x11, 0x03, 0x09}));
}

}  // namespace
}  // namespace ets2sim
