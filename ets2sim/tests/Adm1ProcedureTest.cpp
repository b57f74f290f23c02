// ADM1 procedures run through the link on the simulated device: the lists
// of the BCU download and of a user-memory page, checked byte for byte in the
// device's memory afterwards.
#include <array>
#include <vector>

#include "DemoProject.h"
#include "Ets2Codes.h"
#include "StandInFixture.h"

namespace ets2sim::test {
namespace {

using Entry = EIB_PROCEDURE;

const std::array<std::uint8_t, 16> kHeader = {0xE0, 0xAD, 0x08, 0xA7, 0x6F, 0xC7, 0xD3, 0x11,
                                              0xB2, 0x61, 0x00, 0x10, 0x4B, 0x09, 0x1E, 0x6B};

Entry entry(std::initializer_list<std::uint8_t> bytes) {
  Entry e;
  std::size_t i = 0;
  for (auto b : bytes) e.abEntry[i++] = b;
  return e;
}

std::vector<Entry> list(std::initializer_list<Entry> commands) {
  std::vector<Entry> out;
  Entry header;
  std::copy(kHeader.begin(), kHeader.end(), header.abEntry);
  out.push_back(header);
  out.insert(out.end(), commands.begin(), commands.end());
  return out;
}

struct Segment {
  std::vector<std::uint8_t> data, mask;
  _EIB_DOWNLOAD_IMAGE_SEGMENT record;
  Segment(std::int16_t kind, std::uint32_t first, std::uint32_t last)
      : data(last - first + 1, 0xFF), mask(last - first + 1, 0x00) {
    record.snSegmentType = kind;
    record.dwStartAddress = first;
    record.dwEndAddress = last;
    record.lpData = data.data();
    record.lpMask = mask.data();
  }
  void set(std::uint32_t address, std::uint8_t value) {
    data.at(address - record.dwStartAddress) = value;
    mask.at(address - record.dwStartAddress) = 0xFF;
  }
};

class Adm1ProcedureTest : public StandInLinkTest {
 protected:
  int run(const std::vector<Entry>& entries, const Segment& segment) {
    return link->EibExecuteProcedure(nullptr, kDemoPhysicalAddress, 0, entries.data(),
                                     static_cast<std::uint32_t>(entries.size()), &segment.record);
  }
  std::vector<std::uint8_t> bcu(std::uint16_t first, std::size_t count) {
    return server().withBus([&](SimBus& b) { return b.device(kDemoPhysicalAddress)->bcuBytes(first, count); });
  }
  std::vector<std::uint8_t> user(std::uint32_t first, std::size_t count) {
    return server().withBus([&](SimBus& b) { return b.device(kDemoPhysicalAddress)->userBytes(first, count); });
  }
};

TEST_F(Adm1ProcedureTest, BcuDownloadListWritesTheMaskedImageBytes) {
  // The image: an address table of two group addresses at 0x116.
  Segment s(2, 0x100, 0x1FF);
  const std::uint8_t table[] = {0x03, 0x11, 0x03, 0x08, 0x01, 0x08, 0x02};
  for (std::size_t i = 0; i < sizeof table; ++i) s.set(static_cast<std::uint32_t>(0x116 + i), table[i]);
  s.set(0x120, 0x5A);
  // The placeholders of the first two entries, as the BCU download puts them in.
  s.set(0x10D, 0x00);
  s.data[0x116 - 0x100] = 0x01;
  // 0x117 and 0x118 are never written.
  s.mask[0x117 - 0x100] = s.mask[0x118 - 0x100] = 0x00;
  const auto entries =
      list({entry({0x0E}), entry({0x09, 0x01, 0x0D, 0x01, 0x0D}), entry({0x09, 0x01, 0x16, 0x01, 0x16}),
            entry({0x09, 0x01, 0x00, 0x01, 0xFF}), entry({0x0A, 0x01, 0x0D, 0x01, 0x0D, 0xFF}),
            entry({0x3A, 0x71, 0x00, 0x71, 0x02, 0x03, 0x00, 0x00}), entry({0xFF})});
  const auto before = bcu(0x100, 0x100);
  ASSERT_EQ(run(entries, s), 0);

  auto expected = before;
  expected[0x0D] = 0xFF;  // error flag back to 0xFF
  expected[0x16] = 0x01;  // the placeholder length
  expected[0x19] = 0x08, expected[0x1A] = 0x01, expected[0x1B] = 0x08, expected[0x1C] = 0x02;  // the addresses
  expected[0x20] = 0x5A;
  EXPECT_EQ(bcu(0x100, 0x100), expected);
  EXPECT_EQ(user(0x7100, 3), (std::vector<std::uint8_t>{0x03, 0x00, 0x00}));
  EXPECT_FALSE(server().withBus([](SimBus& b) { return b.connected().has_value(); }));
}

TEST_F(Adm1ProcedureTest, UserPageListWritesPageChecksumAndWatchdog) {
  // Page 2 (0x8100 to 0x817F): two runs of bytes, then its checksum at 0x7002, verified.
  Segment s(3, 0x7000, 0x7111);
  std::vector<std::uint8_t> page(128, 0xFF);
  for (int i = 0; i < 13; ++i) page[i] = static_cast<std::uint8_t>(0x10 + i);
  page[100] = 0x77;
  unsigned sum = 0;
  for (auto b : page) sum += b;
  const auto checksum = static_cast<std::uint8_t>((256 - sum % 256) % 256);
  s.set(0x7002, checksum);
  std::fill(s.mask.begin(), s.mask.end(), 0xFF);
  auto direct = [](std::uint32_t first, std::vector<std::uint8_t> bytes) {
    Entry e = entry({0x3A, static_cast<std::uint8_t>(first >> 8), static_cast<std::uint8_t>(first),
                     static_cast<std::uint8_t>((first + bytes.size() - 1) >> 8),
                     static_cast<std::uint8_t>(first + bytes.size() - 1)});
    std::copy(bytes.begin(), bytes.end(), e.abEntry + 5);
    return e;
  };
  const Entry watchdog = entry({0x3A, 0x71, 0x00, 0x71, 0x02, 30, 0x01, 0xFF});
  const auto entries =
      list({entry({0x0E}), watchdog, direct(0x8100, {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A}),
            direct(0x810B, {0x1B, 0x1C}), direct(0x8164, {0x77}), direct(0x7002, {checksum}),
            entry({0x39, 0x70, 0x02, 0x70, 0x02, 0x00}), watchdog, entry({0xFF})});
  ASSERT_EQ(run(entries, s), 0);

  EXPECT_EQ(user(0x8100, 128), page);
  EXPECT_EQ(user(0x7002, 1)[0], checksum);
  EXPECT_EQ(server().withBus([](SimBus& b) { return b.device(kDemoPhysicalAddress)->pageChecksum(2); }), checksum);
  EXPECT_EQ(user(0x7100, 3), (std::vector<std::uint8_t>{30, 0x01, 0xFF}));
  EXPECT_EQ(user(0x7001, 1)[0], 0xFF);  // the other checksums are untouched
}

TEST_F(Adm1ProcedureTest, FailuresStopTheListWhereTheyHappen) {
  struct Case {
    const char* what;
    Fault fault;
    int result;
    std::uint8_t at0x8101;  // the second write's byte afterwards
  };
  const Case cases[] = {
      {"device absent", {FaultKind::DeviceAbsent, 0, FKT_EibExecuteProcedure}, eib::kNoConnection, 0xFF},
      {"user abort before entry 3", {FaultKind::UserAbort, 3, FKT_EibExecuteProcedure}, eib::kUserBreak, 0xFF},
      // connect 1, write 2, ack 3: the power fails after the first write was acknowledged
      {"power lost after telegram 3", {FaultKind::PowerLoss, 3, FKT_EibExecuteProcedure}, eib::kWriteFailed, 0xFF},
      // second write 4, ack 5, its verify read 6: the read-back gets no answer
      {"power lost in the verify read", {FaultKind::PowerLoss, 6, FKT_EibExecuteProcedure}, eib::kWriteFailed, 0xA2},
      {"verify mismatch", {FaultKind::VerifyMismatch, 0, FKT_EibExecuteProcedure}, eib::kWriteFailed, 0x5D},
      {"ETS2 result 71", {FaultKind::Result, 71, FKT_EibExecuteProcedure}, 71, 0xFF},
  };
  for (const auto& c : cases) {
    start();
    inject(c.fault);
    Segment s(3, 0x8100, 0x8101);
    s.set(0x8100, 0x11);
    s.set(0x8101, 0xA2);
    const auto entries = list({entry({0x0E}), entry({0x38, 0x81, 0x00, 0x81, 0x00, 0x00}),
                               entry({0x39, 0x81, 0x01, 0x81, 0x01, 0x00}), entry({0xFF})});
    EXPECT_EQ(run(entries, s), c.result) << c.what;
    EXPECT_EQ(user(0x8101, 1)[0], c.at0x8101) << c.what;
  }
}

TEST_F(Adm1ProcedureTest, MalformedListsAreRefused) {
  Segment s(3, 0x8000, 0x8000);
  s.set(0x8000, 1);
  // A range that no segment covers, a direct write of twelve bytes, an unknown command.
  const std::vector<std::vector<Entry>> lists = {
      list({entry({0x0E}), entry({0x38, 0x80, 0x00, 0x80, 0x01, 0x00}), entry({0xFF})}),
      list({entry({0x0E}), entry({0x3A, 0x80, 0x00, 0x80, 0x0B}), entry({0xFF})}),
      list({entry({0x0E}), entry({0x42}), entry({0xFF})}),
  };
  for (const auto& l : lists) EXPECT_EQ(run(l, s), eib::kInvalidData);
  EXPECT_EQ(user(0x8000, 1)[0], 0xFF);
  // A list whose header is not the procedure's identifier: nothing is sent.
  auto foreign = list({entry({0x0E}), entry({0x3A, 0x80, 0x00, 0x80, 0x00, 0x01}), entry({0xFF})});
  foreign[0].abEntry[15] ^= 0x01;
  const auto before = server().cost();
  EXPECT_EQ(run(foreign, s), eib::kInvalidData);
  EXPECT_EQ(server().cost(), before);
  EXPECT_EQ(user(0x8000, 1)[0], 0xFF);
}

TEST(Adm1ProcedureEndTest, EntriesAreAppliedUpToEndOnly) {
  auto procedure = [](std::initializer_list<std::array<std::uint8_t, 16>> commands) {
    Adm1Procedure p;
    p.address = kDemoPhysicalAddress;
    p.entries.push_back(kHeader);
    p.entries.insert(p.entries.end(), commands);
    return p;
  };
  SimBus bus({BusDeviceConfig{kDemoPhysicalAddress, {}, {}, {}}});
  // What follows End is not run.
  EXPECT_EQ(bus.executeProcedure(procedure({{0x0E}, {0xFF}, {0x3A, 0x71, 0x00, 0x71, 0x00, 0x07}})), eib::kOk);
  EXPECT_EQ(bus.device(kDemoPhysicalAddress)->user(0x7100), 0xFF);
  // A list without End, or with an entry that cannot run, is refused before
  // anything goes on the line: the write in front of the flaw is not made.
  const std::array<std::uint8_t, 16> write = {0x3A, 0x71, 0x01, 0x71, 0x01, 0x08};
  bus.meter().reset();
  EXPECT_EQ(bus.executeProcedure(procedure({{0x0E}, write})), eib::kInvalidData);
  EXPECT_EQ(bus.executeProcedure(procedure({{0x0E}, write, {0x42}, {0xFF}})), eib::kInvalidData);
  EXPECT_EQ(bus.executeProcedure(procedure({{0x0E}, write, {0x38, 0x80, 0x00, 0x80, 0x00, 0x00}, {0xFF}})),
            eib::kInvalidData);
  EXPECT_EQ(bus.device(kDemoPhysicalAddress)->user(0x7101), 0xFF);
  EXPECT_EQ(bus.meter().total(), BusCost{});
  EXPECT_FALSE(bus.connected().has_value());
}

}  // namespace
}  // namespace ets2sim::test
