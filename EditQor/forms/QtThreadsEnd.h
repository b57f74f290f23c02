#pragma once
// Qt's own threads (its thread pool's, which draws large images in parts, the reader of the X11 connection, the
// D-Bus connections' thread, the file dialog's and QtTest's watchdog) free what each keeps for itself in its very last
// step, after it has told the program it is done. The application object's end, or the end of Qt's libraries, ends
// them; a program that goes on to its own end before one of them has taken that step leaves the thread's data behind
// (the sanitizer build reports it as a leak). The program's end waits for them.
#include <functional>

namespace qorforms {

// From now on the program's end (its return from main, or exit()) waits, once the application object has gone, for
// Qt's threads still on their way out, at most 30 s. Called before the application object is made, so that the
// wait comes before Qt's own end.
void waitForQtThreadsAtExit();

// What runs once at the program's end when the wait finds one of Qt's threads left (a test lets go of the thread it
// holds there).
void whileQtThreadsLeftAtExit(std::function<void()> what);

}  // namespace qorforms
