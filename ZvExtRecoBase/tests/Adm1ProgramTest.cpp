// ADM1 command lists and image segments byte for byte, and their errors.
#include <gtest/gtest.h>

#include <vector>

#include "Exception.h"
#include "TADM1.h"

namespace {

// Copies the first n bytes of an entry, so the tests compare just the part a command fills and say
// nothing of the bytes behind it. n must not exceed the size of abEntry.
std::vector<std::uint8_t> entry(const TADM1_Programm& p, std::uint32_t i, std::size_t n) {
  return {p.Entry(i).abEntry, p.Entry(i).abEntry + n};
}

TEST(Adm1Program, CommandsAndTheirBytes) {
  TADM1 p(8);
  p.Connect();
  // End addresses are inclusive, so one byte at 0xFFFF has the same start and end.
  p.Write(0xFFFF, 1);
  // The end is 0x1FFFE + 4 - 1 = 0x20001. The low 16 bits of both addresses go out high byte
  // first, and the last byte 0x12 packs their upper digits, 1 for the start and 2 for the end.
  p.WriteUserMem(0x1FFFE, 4);
  const std::uint8_t data[3] = {0x1E, 0x01, 0xFF};
  p.WriteDirectUserMem(0x7100, 3, data);
  // The data word is expected low byte first (34 12), although the addresses before it go high
  // byte first.
  p.WriteDirect(0x0110, static_cast<std::uint16_t>(0x1234));
  p.WriteVerifyUserMem(0x7005, 1);
  p.End();
  EXPECT_EQ(entry(p, 0, 4), (std::vector<std::uint8_t>{0xE0, 0xAD, 0x08, 0xA7}));
  EXPECT_EQ(entry(p, 1, 2), (std::vector<std::uint8_t>{0x0E, 0x00}));
  EXPECT_EQ(entry(p, 2, 5), (std::vector<std::uint8_t>{0x08, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(entry(p, 3, 6), (std::vector<std::uint8_t>{0x38, 0xFF, 0xFE, 0x00, 0x01, 0x12}));
  EXPECT_EQ(entry(p, 4, 8), (std::vector<std::uint8_t>{0x3A, 0x71, 0x00, 0x71, 0x02, 0x1E, 0x01, 0xFF}));
  EXPECT_EQ(entry(p, 5, 7), (std::vector<std::uint8_t>{0x0A, 0x01, 0x10, 0x01, 0x11, 0x34, 0x12}));
  EXPECT_EQ(entry(p, 6, 6), (std::vector<std::uint8_t>{0x39, 0x70, 0x05, 0x70, 0x05, 0x00}));
  EXPECT_EQ(entry(p, 7, 1), (std::vector<std::uint8_t>{0xFF}));
  // Seven commands and the header, which is entry 0.
  EXPECT_EQ(p.Count(), 8u);
}

TEST(Adm1Program, ErrorsThrowAndKeepWhatWasAppended) {
  const struct {
    const char* what;
    void (*run)(TADM1_Programm&);
    const char* text;
    std::uint32_t count;  // entries afterwards, the header included
  } cases[] = {
      {"capacity", [](TADM1_Programm& p) { p.Connect(), p.End(); }, "Programm-Array Overrrun", 3},
      {"last address above 16 bits", [](TADM1_Programm& p) { p.Write(0xFFFF, 2); },
       "dwAddress: 0x00010000 > 0x0000FFFF", 2},
      {"twelve direct bytes",
       [](TADM1_Programm& p) {
         const std::uint8_t d[12] = {};
         p.WriteDirectUserMem(0x7100, 12, d);
       },
       "cbData: 12 > 11", 1},
      {"20-bit end", [](TADM1_Programm& p) { p.WriteUserMem(0xFFFFF, 2); }, "END dwAddress: 0x00100000 > 0x000FFFFF",
       2},
  };
  for (const auto& c : cases) {
    TADM1_Programm p(1);
    try {
      c.run(p);
      ADD_FAILURE() << c.what;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, c.text) << c.what;
    }
    // The capacity case would hold three entries had End fitted; the limit of 2 gives the count
    // after the throw. Both address errors are expected to leave their entry in the list, the data
    // that is too long leaves the header alone.
    EXPECT_EQ(p.Count(), std::min(c.count, 2u)) << c.what;
  }
}

TEST(Adm1Segment, BytesMaskAndChain) {
  TADM1_Segment s(3, 0x7100, 0x7102);
  EXPECT_EQ(s.Data(), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(s.Mask(), (std::vector<std::uint8_t>{0x00, 0x00, 0x00}));
  // A word goes into the segment high byte first, and the answer is the address behind it. The
  // mask marks the bytes that were set.
  EXPECT_EQ(s.Add(0x7101, static_cast<std::uint16_t>(0x1234)), 0x7103u);
  EXPECT_EQ(s.Data(), (std::vector<std::uint8_t>{0xFF, 0x12, 0x34}));
  EXPECT_EQ(s.Mask(), (std::vector<std::uint8_t>{0x00, 0xFF, 0xFF}));
  // The second byte would fall on 0x7103, one beyond the inclusive end.
  EXPECT_THROW(s.Add(0x7102, static_cast<std::uint16_t>(1)), Exception);
  EXPECT_THROW(TADM1_Segment(3, 0x100, 0xFF), Exception);

  auto second = std::make_unique<TADM1_Segment>(2, 0x100, 0x1FF);
  // The record's address is taken before the move, as second is empty afterwards. Finding it again
  // in lpNext shows that the chain refers to the same segment and not to a copy.
  const _EIB_DOWNLOAD_IMAGE_SEGMENT* record = &second->Record();
  s.Add(std::move(second));
  EXPECT_EQ(s.Record().lpNext, record);
  EXPECT_EQ(s.Record().snSegmentType, 3);
  EXPECT_EQ(s.Record().dwEndAddress, 0x7102u);
}

}  // namespace
