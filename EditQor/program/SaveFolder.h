#pragma once
// The folder of a file the program saves (auto-save copy, global-parameter
// backup), made with its parents when missing. A folder the system refuses
// to make is told apart from a name it cannot take at all (too long, not
// valid): only the latter lets a save try its second place.
#include <functional>
#include <string>
#include <string_view>

#include "AnsiString.h"

namespace qoredit {

// Ready: the folder was there; Made: it was made now.
enum class SaveFolder { Ready, Made, NotMade, BadName };

// made: the folder as it exists (found whatever its case), with a trailing
// '/'; error (when given) takes the system's error number when it was not made.
SaveFolder forceSaveFolder(const std::string& folder, std::string& made, int* error = nullptr);

// How a save names itself in the trace: its function and its stream.
struct SaveTraceNames {
  const char* function;
  const char* stream;
};
inline constexpr int kSaveTraceLevel = 1536;

// Writes the data into the target under a temporary name and renames it,
// making the target's folder when missing, and traces each step ("!!" lines).
// A folder the system refuses shows "Cannot create save file:"; a name it
// cannot take tries secondPlace once (none when it is null or gives an empty
// name). Nothing written anywhere shows "Fehler beim Schreiben der Datei."
// and answers false. With failed, a failure shows none of these boxes:
// failed is called with the system's error number (0 when none is known).
bool saveIntoFolder(std::string_view data, const AnsiString& target, const std::function<AnsiString()>& secondPlace,
                    const SaveTraceNames& names, const std::function<void(int error)>& failed = {});

// What saves killed midway left behind, removed at the start from every
// folder the program writes whole files into: ownFolder (ProgramPlaces), its
// data folder "Qor" and the auto-save, reconstruction and global-parameter
// folders below it (none of them reached through a link), and the settings
// file's folder. Only the temporary files of the writer's own form go
// (".qor-XXXXXX.tmp"), only the running user's, and none that a process holds
// open (another instance's save at work). Nothing else is touched: a name of
// another form, such as a target's name with ".tmp" and six letters, may be
// the user's.
void removeStaleSaveFiles(const std::string& ownFolder, const std::string& settingsFile);

}  // namespace qoredit
