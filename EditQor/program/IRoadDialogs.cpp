/*
 * Turns the name a file dialog returns into the form the program holds; a call succeeds only when
 * the user chose a file and that name could be converted.
 */
#include "IRoadDialogs.h"

#include "FileNames.h"

namespace qoredit {
namespace {

// An empty title becomes "Datei". fileName is written only on success, so a failed conversion
// leaves the caller's value as it was.
bool heldName(const FileDialogRequest& request, const std::string& systemName, AnsiString& fileName) {
  const auto held = platform::chosenName(systemName, request.title.empty() ? AnsiString("Datei") : request.title);
  if (held) fileName = *held;
  return held.has_value();
}

}  // namespace

bool IRoadDialogs::saveFile(const FileDialogRequest& request, AnsiString& fileName) {
  std::string chosen;
  return chooseSaveFile(request, chosen) && heldName(request, chosen, fileName);
}

bool IRoadDialogs::openFile(const FileDialogRequest& request, AnsiString& fileName) {
  std::string chosen;
  return chooseOpenFile(request, chosen) && heldName(request, chosen, fileName);
}

}  // namespace qoredit
