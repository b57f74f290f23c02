#pragma once
// What the name box of a file dialog holds when the user accepts it, read as
// the file system reads a path, the same whether or not it holds a double
// quote: "~" is the home folder, ".." goes where the file system says
// (through a linked folder too), an existing folder opens in the dialog. A
// file goes to the dialog through its folder and its bare name, never through
// Qt's reading of quoted lists ("a" "b"); a folder that is not there, a name
// that holds a quote or is too long, and (for a save) a folder that cannot be
// written are refused with a box that says why, the dialog staying open.
#include <functional>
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
  std::string shown;   // Refused: the box's text as it shows, with names as the file system holds them (UTF-8)
};

struct TypedNameUse {
  bool save = false;          // the file is to be written: its folder must take it
  std::string defaultSuffix;  // added by the dialog to a name without a dot
  // The name the program writes for the name the dialog hands on (with its
  // default extension), where it changes it after the dialog closed; null:
  // the name as handed on. Its length is the one that must fit the folder.
  std::function<std::string(const std::string& name)> writtenName;
};

// typed and dialogFolder as the file system names them (UTF-8); a relative
// path is taken in the dialog's folder. A text that is one name in quotes
// ("vorlage.q53") and an empty text are the dialog's own.
TypedName readTypedName(const std::string& typed, const std::string& dialogFolder, const TypedNameUse& use = {});

// The path an InFolder reading leads to: the folder and the name in it (the
// folder alone where the name is empty).
std::string pathOf(const TypedName& read);

// The box's text for a file name longer than the folder takes; empty when it fits.
// name is the name alone, as the file system names it.
AnsiString nameTooLong(const std::string& name, const std::string& folder);

// The name alone that a save writes for the text of the name box: the dialog's
// default extension added to a name without a dot, then the program's change.
std::string writtenName(const std::string& typedName, const TypedNameUse& use);

}  // namespace qoredit
