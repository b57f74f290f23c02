/*
 * Answers the main window's calls from stored values, counters and hooks.
 */
#include "HeadlessMainWindow.h"

#include "CaseInsensitivePath.h"

namespace qoredit {

// exeName_ is built from the member folder_, since the parameter has been moved from by then. No
// separator is added, so folder must bring its trailing '/'.
HeadlessMainWindow::HeadlessMainWindow(AnsiString folder, AnsiString exeName)
    : folder_(std::move(folder)), exeName_(folder_ + exeName) {}

// Without the qualifier the name would find this member, which takes no argument.
AnsiString HeadlessMainWindow::dataFolder() { return qoredit::dataFolder(folder_); }

void HeadlessMainWindow::createGroupAddressNodes(TMivoGrpAdrBasis*, TMivoGrpAdrBasis*, TMivoGrpAdrBasis*) {
  ++createdNodeCalls;
}

bool HeadlessMainWindow::selectGroupAddresses(TDataBasis* object, std::vector<std::pair<int, int>>& links) {
  return onSelect ? onSelect(object, links) : false;
}

std::vector<std::string> HeadlessMainWindow::noticeNames() const {
  std::vector<std::string> names;
  for (const auto& n : notices) names.push_back(n.name);
  return names;
}

}  // namespace qoredit
