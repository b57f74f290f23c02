#include <filesystem>

#include "CaseInsensitivePath.h"
#include "Cp1252.h"
#include "Prompt.h"
#include "Spredit.h"
#include "TDM.h"
#include "Trace.h"

bool TDM::ShowHelpFile(int command, int data) {
  QOR_TRACE("TDM::ShowHelpFile");
  if (!HelpViewer) {
    platform::messageBox(
        platform::utf8ToCp1252("Für dieses Programm ist keine Hilfeanzeige installiert.\n\nHilfedatei: ") + HelpFile,
        "Hilfe", platform::Buttons::Ok, platform::Icon::Information);
    return false;
  }
  // The file as the help engine would find it: the folder's spelling may differ.
  const std::string path = qoredit::findCaseInsensitive(HelpFile);
  std::error_code ec;
  if (HelpFile.empty() || !std::filesystem::is_regular_file(path, ec)) {
    platform::messageBox(Spredit::Text(Spredit::DateiNichtGefunden) + "\n" + HelpFile, Spredit::Text(Spredit::Hinweis),
                         platform::Buttons::Ok, platform::Icon::Warning);
    return false;
  }
  return HelpViewer(path, command, data);
}
