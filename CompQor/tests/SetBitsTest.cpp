/*
 * Checks that writing a bit field into a byte changes just the bits of that field.
 */
#include <gtest/gtest.h>

#include "TCompiler.h"

namespace {

struct SetBitsCase {
  unsigned char before;
  int width, shift;
  std::uint8_t value;
  unsigned char after;
};

// Surplus value bits are dropped: 0xFF in 3 bits at shift 1 gives 0x0E. Field bits beyond bit 7
// vanish: 4 bits at shift 6 leave 0xC0.
TEST(SetBitsTest, PlacesTheFieldAndKeepsTheOtherBits) {
  const SetBitsCase cases[] = {
      {0x00, 2, 0, 3, 0x03},    {0xFF, 1, 2, 0, 0xFB},    {0x00, 1, 7, 1, 0x80},
      {0x00, 3, 1, 0xFF, 0x0E}, {0xAA, 8, 0, 0x55, 0x55}, {0xAA, 9, 0, 0x55, 0x55},
      {0xAA, 0, 3, 0xFF, 0xAA}, {0x00, 4, 6, 0x0F, 0xC0}, {0x5A, 2, 8, 3, 0x5A},
  };
  for (const auto& c : cases) {
    unsigned char byte = c.before;
    TCompiler::SetBits(byte, c.width, c.shift, c.value);
    EXPECT_EQ(byte, c.after) << int(c.before) << " w" << c.width << " s" << c.shift << " v" << int(c.value);
  }
}

}  // namespace
