#pragma once
// The main window's side of the configuration windows where no main window
// runs (the tests, the demo, the benchmark): it keeps the windows and the
// current one, loads the current device's group addresses when a folder
// opens, and passes the notices the model posts on to the windows once the
// user event that caused them is handled.
#include <deque>
#include <functional>
#include <vector>

#include "HeadlessMainWindow.h"
#include "IFormVerwHost.h"

class IFormVerw;
class TFormVerw;

namespace qoredit {

// One notice of the model applied to the configuration windows, as the main
// window passes them on: refreshes of the current and the other windows, the
// active cell, node icons, names, and the tree again after the model changed.
// False for a notice that is not about the windows.
bool serveWindowNotice(const MainNotice& notice, const std::vector<IFormVerw*>& windows, IFormVerw* current);

class FormVerwHost : public HeadlessMainWindow, public IFormVerwHost {
 public:
  using HeadlessMainWindow::HeadlessMainWindow;

  // Kept (HeadlessMainWindow::notices) and queued for the windows.
  void post(const MainNotice& notice) override;
  void objectsGone(const ObjectSet& objects) override;
  void createGroupAddressNodes(TMivoGrpAdrBasis* main, TMivoGrpAdrBasis* middle, TMivoGrpAdrBasis* sub) override;

  void formVerwCreated(TFormVerw& window) override;
  void formVerwDestroyed(TFormVerw& window) override;
  void formVerwActivated(TFormVerw& window) override { current_ = &window; }
  void infoWindowBuilt(TFormVerw&, TDataBasis* object) override { shownObjects.push_back(object); }
  void openProjektierungsfenster() override {
    if (onOpenWindow) onOpenWindow();
  }
  // The current window's device loads its middle and sub groups.
  bool loadGroupAddresses() override;
  void afterEvent() override { deliver(); }

  // Delivers the queued notices in order, those they cause included.
  void deliver();

  TFormVerw* current() const { return current_; }
  const std::vector<TFormVerw*>& windows() const { return windows_; }

  // The objects the windows' right sides showed, in order (null: none).
  std::vector<TDataBasis*> shownObjects;
  // How many times the group addresses were asked for, and the answer to give (true: load them).
  int groupAddressRequests = 0;
  bool allowGroupAddresses = true;
  std::function<void()> onOpenWindow;

 private:
  std::vector<TFormVerw*> windows_;
  TFormVerw* current_ = nullptr;
  std::deque<MainNotice> pending_;
  bool delivering_ = false;
};

}  // namespace qoredit
