// Whether the program the stand-in starts draws offscreen, from the
// environment it inherits, as the program itself decides it.
#include <gtest/gtest.h>

#include "ProgramDisplay.h"

namespace ets2sim {
namespace {

TEST(ProgramDisplayTest, WithoutADisplayOrWithAPlatformWithoutAScreenTheProgramDrawsOffscreen) {
  const struct {
    const char* display;
    const char* wayland;
    const char* platform;
    bool offscreen;
  } cases[] = {
      {nullptr, nullptr, nullptr, true},
      {"", "", "", true},
      {":0", nullptr, nullptr, false},
      {nullptr, "wayland-0", nullptr, false},
      {":0", nullptr, "xcb", false},
      {":0", nullptr, "offscreen", true},
      {":0", nullptr, "offscreen:fontengine=freetype", true},
      {":0", "wayland-0", "minimal", true},
      {nullptr, nullptr, "xcb", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(drawsOffscreen(c.display, c.wayland, c.platform), c.offscreen)
        << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
        << (c.platform ? c.platform : "-");
  }
}

}  // namespace
}  // namespace ets2sim
