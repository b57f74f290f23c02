#pragma once
// The help pages: one HTML file per help context in the help folder, named
// after the context ("5110.html"), the contents as "index.html". A help call
// (the command and data of the original's help engine) finds its page here;
// a page or folder that is missing is said with the path looked for.
#include <string>

#include "AnsiString.h"

namespace qoredit {

// The original's help commands: a context, and the contents.
inline constexpr int kHelpCommandContext = 1;
inline constexpr int kHelpCommandFinder = 11;

// The file name of the page for a help call: "index.html" for the contents
// and any unknown command, "<context>.html" for a context.
std::string helpPageName(int command, int data);

struct HelpPage {
  bool found = false;
  std::string path;    // the page as it exists (found) or as it was looked for
  AnsiString message;  // what is missing, with the path; empty when found
};

// The page of the call in the help folder (folder and page found whatever
// their case).
HelpPage findHelpPage(const std::string& helpFolder, int command, int data);

}  // namespace qoredit
