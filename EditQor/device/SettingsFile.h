#pragma once
// Writes to the program's settings file (qoredit.ini): one that fails is said
// once a run, in one box that names the file and why, and the program goes
// on; window places and settings are then not kept.
#include <functional>

#include "AnsiString.h"

namespace qoredit {

// Runs the write (which throws on failure) and answers whether it succeeded.
// A file the system refused (platform::FileError) is said once a run; a file
// that cannot be read, said at the start already, and any other failure are
// not said again.
bool writeSettings(const AnsiString& file, const std::function<void()>& write);

// Where the program's settings file is the user's own, the installation's
// settings (or those beside a program that is no installation) are read as its
// defaults: a key that the user's file lacks is read there, and never written
// there. The program names the pair at its start
// (defaults empty: none); settingsDefaults answers it for the file.
void setSettingsDefaults(const AnsiString& file, const AnsiString& defaults);
AnsiString settingsDefaults(const AnsiString& file);

}  // namespace qoredit
