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

// An entry's parameters, one command-line text, split into the program's
// arguments as a shell splits words: blanks and tabs part them; '...' keeps
// everything inside; "..." keeps everything but a backslash before " \ $ `;
// a backslash outside quotes keeps the next character; a quote left open runs
// to the end. Nothing is expanded or substituted ($x, *, ?, [...], ~, `...`
// stay as they are) and nothing else (; | & < >) has a meaning: every word
// reaches the program as it stands.
std::vector<std::string> splitToolParameters(const std::string& text);

}  // namespace qoredit
