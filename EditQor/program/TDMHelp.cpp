/*
 * Shows a command's help page in the help window, first finding it in the help folder and then
 * test-reading it; a failure at either step becomes a message there and a false result.
 */
#include <filesystem>

#include "Cp1252.h"
#include "HelpPages.h"
#include "Prompt.h"
#include "TDM.h"
#include "Trace.h"

std::string TDM::HelpFolder() const {
  if (HelpFile.empty()) return {};
  // parent_path drops the last slash, so it is put back: /a/help/x.htm gives /a/help/.
  return std::filesystem::path(std::string(HelpFile)).parent_path().string() + "/";
}

bool TDM::ShowHelpFile(int command, int data) {
  QOR_TRACE("TDM::ShowHelpFile");
  static_assert(kHelpContext == qoredit::kHelpCommandContext && kHelpFinder == qoredit::kHelpCommandFinder);
  if (HelpView == nullptr) {
    platform::messageBox(
        platform::utf8ToCp1252("Für dieses Programm ist keine Hilfeanzeige installiert.\n\nHilfeseite: ") +
            HelpFolder() + qoredit::helpPageName(command, data),
        "Hilfe", platform::Buttons::Ok, platform::Icon::Information);
    return false;
  }
  const qoredit::HelpPage page = qoredit::findHelpPage(HelpFolder(), command, data);
  if (!page.found) {
    HelpView->showMessage(page.message);
    return false;
  }
  // Read only to learn whether it can be; the view gets the path.
  const qoredit::HelpContent content = qoredit::readHelpPage(page.path);
  if (!content.ok) {
    HelpView->showMessage(content.message);
    return false;
  }
  HelpView->showPage(page.path);
  return true;
}
