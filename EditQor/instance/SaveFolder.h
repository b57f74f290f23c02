#pragma once
// The folder of a file the program saves (auto-save copy, global-parameter
// backup), made with its parents when missing. A folder the system refuses
// to make is told apart from a name it cannot take at all (too long, not
// valid): only the latter lets the auto-save copy try its second place.
#include <functional>
#include <string>
#include <string_view>

#include "AnsiString.h"

namespace qoredit {

enum class SaveFolder { Ready, NotMade, BadName };

// made: the folder as it exists (found whatever its case), with a trailing '/'.
SaveFolder forceSaveFolder(const std::string& folder, std::string& made);

// Writes the bytes into the file (never half a file), its folder made when
// missing. A folder that cannot be made is said with the path; for a folder
// name the system cannot take, secondPlace names the file to write instead
// (empty: none). Nothing written anywhere is said with the path; the answer
// is whether the bytes were written.
bool saveIntoFolder(const AnsiString& path, std::string_view bytes, const std::function<AnsiString()>& secondPlace);
// The box that says the file was not written.
void sayNotSaved(const AnsiString& path);

}  // namespace qoredit
