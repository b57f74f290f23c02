// The independent reader must itself notice a wrong output, or its agreement means nothing.
#include <gtest/gtest.h>

#include "SrecOracle.h"

using asmlink::test::ImagePiece;
using asmlink::test::RecordFormat;
using asmlink::test::srecAgrees;

TEST(SrecOracle, NoticesWrongBytesAddressesAndChecksums) {
  if (!asmlink::test::srecToolsAvailable()) GTEST_SKIP() << "srecord missing";
  const std::vector<ImagePiece> image{{0x100, {0xFF}}};
  EXPECT_TRUE(srecAgrees("S00600004844521B\r\nS1040100FFFB\r\nS9030000FC\r\n", RecordFormat::S19, image));
  // Only the checksum is off, FC instead of FB, so srec_cat has to refuse the text.
  EXPECT_FALSE(srecAgrees("S00600004844521B\r\nS1040100FFFC\r\nS9030000FC\r\n", RecordFormat::S19, image));
  // The address is one too high but the checksum FA fits it (04+01+01+FF is 105), so only the
  // comparison with the image can fail.
  EXPECT_FALSE(srecAgrees("S00600004844521B\r\nS1040101FFFA\r\nS9030000FC\r\n", RecordFormat::S19, image));
  EXPECT_FALSE(srecAgrees("S00600004844521B\r\nS9030000FC\r\n", RecordFormat::S19, image));
  EXPECT_TRUE(srecAgrees(":01010000FFFF\r\n:00000001FF\r\n", RecordFormat::IntelHex, image));
  // Again a wrong byte under a fitting checksum: 01+01+FE is 100, whose two's complement is 00.
  // The next case keeps the byte and breaks the checksum.
  EXPECT_FALSE(srecAgrees(":01010000FE00\r\n:00000001FF\r\n", RecordFormat::IntelHex, image));
  EXPECT_FALSE(srecAgrees(":01010000FF00\r\n:00000001FF\r\n", RecordFormat::IntelHex, image));
}
