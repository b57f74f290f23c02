#pragma once
// The project as ETS2 holds it at a run's end, written where the command line
// says (--save to the project's own file, --save-to to another): each target
// is checked before the run, so that no run's work is lost to a place that
// cannot take the file, and written at the end whole or not at all.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ProjectDatabase.h"

namespace ets2sim {

// Why the project cannot be saved to the file, in words after "cannot save
// the project to FILE: "; nullopt when it can. What is no plain file is
// refused, also at a link's end, as the writer refuses it (a link that leads
// nowhere, or round in a loop, too). Its folder is tried: a new
// file is made there and removed again; a file there must be one this user
// may replace (another user's, in a folder with the sticky bit as /tmp, is not).
std::optional<std::string> saveTargetFault(const std::string& file);
// Removes what a save killed midway left beside the file: the whole-file
// writes' temporary files, by the rule of removeStaleTemporaryFiles (only
// those of the writer's own form). How many went.
std::size_t removeSaveLeftovers(const std::string& file);
// Writes the project to each target, each through a temporary file renamed
// into place; a line for each target that failed, naming it and saying why.
std::vector<std::string> saveProject(const ProjectDatabase& project, const std::vector<std::string>& targets);

}  // namespace ets2sim
