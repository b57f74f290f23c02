#pragma once
// The folder of a file the program saves (auto-save copy, global-parameter
// backup), made with its parents when missing. A folder the system refuses
// to make is told apart from a name it cannot take at all (too long, not
// valid): only the latter lets the auto-save copy try its second place.
#include <string>

namespace qoredit {

enum class SaveFolder { Ready, NotMade, BadName };

// made: the folder as it exists (found whatever its case), with a trailing '/'.
SaveFolder forceSaveFolder(const std::string& folder, std::string& made);

}  // namespace qoredit
