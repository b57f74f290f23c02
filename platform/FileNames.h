#pragma once
// The program holds every path as ETS2 and its stored files do, in
// Windows-1252; the file system names files in UTF-8. Each path crosses
// between the two here and nowhere else: on its way to the file system where
// a file is opened, made, listed or removed, and on its way in where the
// program learns a name from the system (its own folder, a dialog's choice).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Exception.h"
#include "Prompt.h"

namespace platform {

// A refusal whose message names a file or folder as the file system holds it.
class NameShowingException : public Exception {
 public:
  NameShowingException(AnsiString message, std::string shownMessage)
      : Exception(std::move(message)), ShownMessage(std::move(shownMessage)) {}
  // The message in UTF-8 with the name as the file system holds it, so that
  // the user sees the letters to change (Message has '?' in their place).
  std::string ShownMessage;
};

// A name the system gave that Windows-1252 cannot hold (a letter outside it,
// or bytes that are no UTF-8): the program can neither use nor pass it on.
// The message says so in German and names the path as far as it can be shown.
class NameNotInCp1252 : public NameShowingException {
 public:
  explicit NameNotInCp1252(std::string systemName);
  std::string SystemName;
};

// The refusal's box: the name shown as the file system holds it.
void showRefusedName(const NameShowingException& refusal, const AnsiString& caption, Icon icon);

// The file system's name of a path the program holds. Lossless.
std::string systemName(std::string_view programPath);
std::filesystem::path systemPath(std::string_view programPath);

// The program's path of a name the file system gave. Throws NameNotInCp1252
// when the name would not come back the same from systemName.
AnsiString programName(std::string_view systemName);
// As programName, answering false instead of throwing.
bool tryProgramName(std::string_view systemName, AnsiString& programPath);
// A name the user chose (a file dialog's answer) as the program holds paths;
// one it cannot hold is said in a box with the caption and taken as no choice.
std::optional<AnsiString> chosenName(std::string_view systemName, const AnsiString& caption);

// A name of the file without blanks and control characters, which ETS2's list
// of exported files takes (it separates its entries by blanks): the path
// itself where it has none, else a link to the file in a folder of the user's
// own. Throws Exception with the file and the reason in German where none can
// be made (NameShowingException where it names the folders tried).
AnsiString shortPathName(const AnsiString& programPath);

}  // namespace platform
