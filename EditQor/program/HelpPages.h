#pragma once
// The help pages: one HTML file per help context in the help folder, named
// after the context ("5110.html"), the contents as "index.html". A help call
// (the command and data of the original's help engine) finds its page here;
// a page or folder that is missing is said with the path looked for.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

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
  std::string path;    // the page as the file system names it: as it exists (found) or as it was looked for
  AnsiString message;  // what is missing, with the path; empty when found
};

// The page of the call in the help folder (as the program holds paths;
// folder and page found whatever their case).
HelpPage findHelpPage(const std::string& helpFolder, int command, int data);

// What the help window renders at most. A page beyond them is refused with a
// message, so that a broken or hostile page can neither end nor hold the
// program: rich-text layout costs grow with size and nesting, and a picture
// is decoded whole.
struct HelpLimits {
  std::uintmax_t pageBytes = 256 * 1024;
  int nesting = 32;                                // nested elements (tables, lists, blocks)
  std::uintmax_t resourceBytes = 4 * 1024 * 1024;  // a picture or style sheet
  int imageSide = 4096;                            // pixels, stated in the page or in the picture
};

struct HelpContent {
  bool ok = false;
  std::string data;    // the file's bytes when ok
  AnsiString message;  // why it is refused, with the path; empty when ok
};

// What a picture's header says of its size (width, height); none when it
// says nothing readable. The help window asks its image decoder.
using HelpPictureSize = std::function<std::optional<std::pair<int, int>>(const std::string& bytes)>;

// The paths below are the file system's names.
// A page for the help window: a regular file (never a device, pipe or
// folder, whatever a link points at) no larger than the limit, its elements
// nested no deeper than the limit, and the pictures it shows within bounds:
// those it sizes itself, and each picture file it names (a local one; a
// missing one or one that is no regular file is left out as the window
// leaves it out) no larger than the limit and, as pictureSize reads its
// header, of no side longer than the limit.
HelpContent readHelpPage(const std::string& path, const HelpLimits& limits = {},
                         const HelpPictureSize& pictureSize = {});
// A picture or style sheet a page names: a regular file no larger than the
// limit. Refused, the page shows without it.
HelpContent readHelpResource(const std::string& path, const HelpLimits& limits = {});
// A picture of this size (as its header says) may be decoded.
bool helpImageSizeAllowed(int width, int height, const HelpLimits& limits = {});

}  // namespace qoredit
