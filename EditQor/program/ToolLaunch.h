#pragma once
// What an entry of the Tools menu starts: a program runs with the entry's
// parameters; anything else (a document, a folder, a web address) opens with
// the desktop's handler for it, as the shell's "open" did.
#include <string>
#include <vector>

namespace qoredit {

enum class ToolKind { Program, Document, Missing };

struct ToolLaunch {
  ToolKind kind = ToolKind::Program;
  std::string target;  // the file, folder or address to run or open
};

// Decides by the file itself (its name as the file system has it): an
// existing file that is not executable, a folder or an address with a scheme
// ("https://...") is a document; an executable file, or a bare name (a
// command looked up on the search path), is a program; a path to no file is
// missing. A start that fails otherwise is not reported.
ToolLaunch decideToolLaunch(const std::string& file);

// An entry's parameters, one command-line text as a Windows command line
// has it, split into the program's arguments: blanks and tabs outside double
// quotes part them; the quotes group and go, a backslash right before one
// keeps it ("\""); everything else, apostrophes and other backslashes
// included, stays as it is. Nothing is expanded or substituted ($x, *, ?,
// [...], ~, `...`) and nothing else (; | & < >) has a meaning: every word
// reaches the program as it stands.
std::vector<std::string> splitToolParameters(const std::string& text);

}  // namespace qoredit
