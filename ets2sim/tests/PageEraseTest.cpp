// The simulated device's pages in a "Normal" download: with the mode byte at
// 1 the first write into a page erases it; and the physical minimum of a
// change of memory.
#include <gtest/gtest.h>

#include "BusMinimum.h"
#include "DemoProject.h"
#include "SimBus.h"

namespace ets2sim {
namespace {

std::array<std::uint8_t, 16> direct(std::uint32_t first, std::initializer_list<std::uint8_t> bytes) {
  std::array<std::uint8_t, 16> e{0x3A, static_cast<std::uint8_t>(first >> 8), static_cast<std::uint8_t>(first),
                                 static_cast<std::uint8_t>((first + bytes.size() - 1) >> 8),
                                 static_cast<std::uint8_t>(first + bytes.size() - 1)};
  std::copy(bytes.begin(), bytes.end(), e.begin() + 5);
  return e;
}

Adm1Procedure pageList(std::uint8_t mode, std::uint32_t at, std::uint8_t value) {
  Adm1Procedure p;
  p.address = kDemoPhysicalAddress;
  p.entries = {{0xE0, 0xAD, 0x08, 0xA7, 0x6F, 0xC7, 0xD3, 0x11, 0xB2, 0x61, 0x00, 0x10, 0x4B, 0x09, 0x1E, 0x6B},
               {0x0E},
               direct(0x7100, {30, mode, 0xFF}),
               direct(at, {value}),
               {0xFF}};
  return p;
}

TEST(PageErase, NormalModeErasesThePageItWritesFastWritesInPlace) {
  BusDeviceConfig config{kDemoPhysicalAddress, {}, {}, {{0x8100, std::string(128, '\x11')}}};
  for (std::uint8_t mode : {0, 1}) {
    SimBus bus({config});
    ASSERT_EQ(bus.executeProcedure(pageList(mode, 0x8100, 0x22)), eib::kOk);
    const SimQorDevice& d = *bus.device(kDemoPhysicalAddress);
    EXPECT_EQ(d.user(0x8100), 0x22);
    EXPECT_EQ(d.user(0x817F), mode == 1 ? 0xFF : 0x11) << "mode " << int(mode);
    EXPECT_EQ(d.user(0x8180), 0xFF);  // the next page is not touched
    EXPECT_EQ(d.user(0x80FF), 0xFF);
  }
}

TEST(PageErase, PhysicalMinimumCountsTheChangedRuns) {
  SimBus bus({BusDeviceConfig{kDemoPhysicalAddress, {}, {}, {}}});
  const SimQorDevice before = *bus.device(kDemoPhysicalAddress);
  SimQorDevice after = before;
  EXPECT_EQ(physicalMinimum(before, after).minimum, BusCost{});
  for (std::uint32_t a = 0x8000; a < 0x800C; ++a) after.writeUser(a, 0);  // 12 bytes: pieces of 11 and 1
  after.writeBcu(0x120, 0x5A);
  const MemoryChange change = physicalMinimum(before, after);
  EXPECT_EQ(change.bytes, 13u);
  // connect, disconnect, and write + ack for each of three pieces
  EXPECT_EQ(change.minimum.telegrams, 8u);
  EXPECT_EQ(change.minimum.octets, 8u + 8u + (11u + 1u + 8u) + (12u + 11u + 8u) + (12u + 1u + 8u));
}

}  // namespace
}  // namespace ets2sim
