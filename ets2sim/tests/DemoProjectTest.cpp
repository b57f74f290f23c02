// What the demo project brings besides its devices.
#include <gtest/gtest.h>

#include "DemoProject.h"

namespace ets2sim {
namespace {

// Four records of 16 bytes at the start of the firmware area, framed by S0 and S9.
TEST(DemoProjectTest, FirmwareFileIsS19AtTheFirmwareArea) {
  const ProjectDatabase db = demoProject();
  ASSERT_EQ(db.ets.workFiles.count("QorFirmware261.s19"), 1u);
  EXPECT_EQ(db.ets.workFiles.at("QorFirmware261.s19"),
            "S00600004844521B\r\n"
            "S113840000070E151C232A31383F464D545B626920\r\n"
            "S113841010171E252C333A41484F565D646B727910\r\n"
            "S113842020272E353C434A51585F666D747B828900\r\n"
            "S113843030373E454C535A61686F767D848B9299F0\r\n"
            "S9030000FC\r\n");
}

}  // namespace
}  // namespace ets2sim
