#pragma once
// Whether the program the stand-in starts shows its windows to anybody: it
// inherits the stand-in's environment, and without a display named there
// (DISPLAY, WAYLAND_DISPLAY), or with Qt's platform set to one without a
// screen (offscreen, minimal), it draws offscreen, where nobody can end an edit.

namespace ets2sim {

// Null or empty: not set.
bool drawsOffscreen(const char* display, const char* waylandDisplay, const char* qtPlatform);
// From this process's environment.
bool drawsOffscreen();

}  // namespace ets2sim
