#pragma once
// What an entry of the Tools menu starts: a program runs with the entry's
// parameters; anything else (a document, a folder, a web address) opens with
// the desktop's handler for it, as the shell's "open" did.
#include <string>

namespace qoredit {

enum class ToolKind { Program, Document };

struct ToolLaunch {
  ToolKind kind = ToolKind::Program;
  std::string target;  // the file, folder or address to run or open
};

// Decides by the file itself: an existing file that is not executable, a
// folder or an address with a scheme ("https://...") is a document; an
// executable file, or a name that is no file here (a command looked up on the
// search path), is a program. A start that fails is not reported.
ToolLaunch decideToolLaunch(const std::string& file);

}  // namespace qoredit
