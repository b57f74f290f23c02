#pragma once
// What the name box of a file dialog holds when the user accepts it. Qt's
// dialog reads a text with a double quote as a list of quoted names
// ("a" "b") and would take another file than the one typed: a path whose
// folders hold one is reached through its folder, a name that holds one is
// refused.
#include <string>

#include "AnsiString.h"

namespace qoredit {

struct TypedName {
  enum class Kind {
    AsTyped,   // the dialog reads the text itself
    InFolder,  // the dialog goes to the folder and takes the name there
    Refused,   // a box says why; the dialog stays open
  };
  Kind kind = Kind::AsTyped;
  std::string folder;  // InFolder: as the file system names it
  std::string name;    // InFolder: the file's name in it; empty: the folder only
  AnsiString message;  // Refused: the box's text
};

// typed and dialogFolder as the file system names them (UTF-8); a relative
// path is taken in the dialog's folder. A text that is one name in quotes
// ("vorlage.q53") is the dialog's own.
TypedName readTypedName(const std::string& typed, const std::string& dialogFolder);

}  // namespace qoredit
