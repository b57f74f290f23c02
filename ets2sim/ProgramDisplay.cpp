#include "ProgramDisplay.h"

#include <cstdlib>
#include <string_view>

namespace ets2sim {

namespace {
bool isSet(const char* value) { return value && *value; }
}  // namespace

bool drawsOffscreen(const char* display, const char* waylandDisplay, const char* qtPlatform) {
  if (!isSet(display) && !isSet(waylandDisplay)) return true;
  // Qt takes the platform's name up to its first colon (offscreen:fontconfig).
  const std::string_view platform = isSet(qtPlatform) ? qtPlatform : "";
  return platform.rfind("offscreen", 0) == 0 || platform.rfind("minimal", 0) == 0;
}

bool drawsOffscreen() {
  return drawsOffscreen(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("QT_QPA_PLATFORM"));
}

}  // namespace ets2sim
