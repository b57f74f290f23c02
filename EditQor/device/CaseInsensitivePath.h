#pragma once
// The program's folders ("Qor/AutoSave", "Qor/Reconstruction", ...) were one
// folder each on the original's file system, whatever the case of their
// names. Here an existing folder or file is found whatever its case.
#include <string>

namespace qoredit {

// The path with each part below the first existing folder replaced by an
// existing entry whose name differs only in ASCII case (the exact name
// first); parts that exist in no case stay as given.
std::string findCaseInsensitive(const std::string& path);

// Creates the folder and its parents (each found case-insensitively first);
// answers the folder's path as it exists, with a trailing '/'. Throws
// Exception when it cannot be made.
std::string makeFolders(const std::string& folder);

// The data folder below folder (given with its trailing '/'): the folder
// "Qor" as it exists in whatever case, else "Qor" itself; with a trailing
// '/'. Which folder holds the program's is ProgramPlaces' to say.
std::string dataFolder(const std::string& folder);

}  // namespace qoredit
