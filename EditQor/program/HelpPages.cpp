#include "HelpPages.h"

#include <filesystem>
#include <system_error>

#include "CaseInsensitivePath.h"

namespace qoredit {

std::string helpPageName(int command, int data) {
  if (command == kHelpCommandContext) return std::to_string(data) + ".html";
  return "index.html";
}

HelpPage findHelpPage(const std::string& helpFolder, int command, int data) {
  namespace fs = std::filesystem;
  std::string folder = helpFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  HelpPage page;
  std::error_code ec;
  const std::string foundFolder = findCaseInsensitive(folder);
  if (folder.empty() || !fs::is_directory(foundFolder, ec)) {
    page.path = folder;
    page.message = "Der Hilfeordner wurde nicht gefunden:\n" + folder;
    return page;
  }
  const std::string wanted = folder + helpPageName(command, data);
  page.path = findCaseInsensitive(wanted);
  if (!fs::is_regular_file(page.path, ec)) {
    page.path = wanted;
    page.message = "Die Hilfeseite wurde nicht gefunden:\n" + wanted;
    return page;
  }
  page.found = true;
  return page;
}

}  // namespace qoredit
