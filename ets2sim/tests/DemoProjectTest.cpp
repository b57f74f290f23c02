// What the demo project brings besides its devices.
#include <gtest/gtest.h>

#include <string>

#include "DemoProject.h"
#include "QorMemoryMap.h"

namespace ets2sim {
namespace {

std::size_t lineCount(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++n;
  return n;
}

// The firmware file: S0, records of 16 bytes from 0x8400 through the one that holds the firmware id, S9.
TEST(DemoProjectTest, FirmwareFileIsS19AtTheFirmwareAreaThroughItsId) {
  const ProjectDatabase db = demoProject();
  ASSERT_EQ(db.ets.workFiles.count("QorFirmware261.s19"), 1u);
  const std::string file = db.ets.workFiles.at("QorFirmware261.s19");
  EXPECT_EQ(file, demoFirmware(kDemoFirmwareVersion));
  EXPECT_EQ(file.substr(0, 18 + 4 * 44),
            "S00600004844521B\r\n"
            "S113840000070E151C232A31383F464D545B626920\r\n"
            "S113841010171E252C333A41484F565D646B727910\r\n"
            "S113842020272E353C434A51585F666D747B828900\r\n"
            "S113843030373E454C535A61686F767D848B9299F0\r\n");
  EXPECT_EQ(lineCount(file), 2u + (qormemory::kFirmwareVersion + 2 - qormemory::kFirmware.first + 15) / 16);
  // The last records: filler, then the id 261 (0x0105) at 0xED5A.
  EXPECT_TRUE(
      file.ends_with("S113ED40FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFCF\r\n"
                     "S113ED50FFFFFFFFFFFFFFFFFFFF0105FFFFFFFFB7\r\n"
                     "S9030000FC\r\n"))
      << file.substr(file.size() - 200);
}

// Two versions differ in their id, in 0x9000-0x90FF and where the odd one's code has ended.
TEST(DemoProjectTest, FirmwareVersionsDifferWhereTheirFilesSaySo) {
  const std::string odd = demoFirmware(261), even = demoFirmware(260);
  EXPECT_EQ(demoFirmwareFile(260), "QorFirmware260.s19");
  ASSERT_EQ(odd.size(), even.size());
  const struct {
    const char* record;
    bool same;
  } rows[] = {{"S1138FF0", true},  {"S1139000", false}, {"S11390F0", false}, {"S1139100", true}, {"S113D3F0", true},
              {"S113D400", false}, {"S113D7F0", false}, {"S113D800", true},  {"S113ED50", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.record);
    const std::size_t at = odd.find(row.record);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(odd.compare(at, 44, even, at, 44) == 0, row.same);
  }
}

}  // namespace
}  // namespace ets2sim
