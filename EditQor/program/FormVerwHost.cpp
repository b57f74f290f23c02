/*
 * Queues the main window's notices and carries them out on the open windows when deliver() runs.
 * post() and objectsGone() let HeadlessMainWindow do its part first, then add to pending_ or clear
 * it of vanished objects. deliver() takes the oldest notice first, and serveWindowNotice() turns
 * its name into calls that often treat the current window differently from the others.
 */
#include "FormVerwHost.h"

#include <algorithm>

#include "TDeviceInstanz.h"
#include "TFormVerw.h"
#include "TMivoGrpAdrBasis.h"

namespace qoredit {

bool serveWindowNotice(const MainNotice& notice, const std::vector<IFormVerw*>& windows, IFormVerw* current) {
  const std::string& name = notice.name;
  if (name == "RefreshViews") {
    for (IFormVerw* w : windows) {
      if (w == current) {
        w->AktualisiereAnsicht(notice.first, notice.second);
      } else {
        w->AktualisiereAnsicht(-1, -1);
      }
    }
  } else if (name == "RefreshOtherViews") {
    for (IFormVerw* w : windows) {
      if (w != current) w->AktualisiereAnsicht(-1, -1);
    }
  } else if (name == "UpdateViews") {
    // Every other window keeps the cell its own grid has active.
    for (IFormVerw* w : windows) {
      w->UpdateTreeNamesAndIcon();
      if (w == current) continue;
      int col = -1, row = -1;
      w->GetActiveCell(col, row);
      w->AktualisiereAnsicht(col, row);
    }
  } else if (name == "SetActiveCell") {
    if (current != nullptr && current->GridVisible()) current->ActivateCell(notice.first, notice.second);
  } else if (name == "UpdateTreeNodes") {
    for (IFormVerw* w : windows) {
      if (notice.objectA != nullptr) w->UpdateNodeIcon(notice.objectA);
      if (notice.objectB != nullptr) w->UpdateNodeIcon(notice.objectB);
    }
  } else if (name == "RefreshTrees") {
    for (IFormVerw* w : windows) w->AktualisiereAnsicht(0, 0);
  } else if (name == "AbgleichFormVerw") {
    // With no current window there is nothing to match the others against, yet the name is known,
    // so the answer is still true.
    if (current == nullptr) return true;
    current->ResyncWithDevice();
    for (IFormVerw* w : windows) {
      if (w != current) w->Abgleich(*current);
    }
  } else if (name == "RefreshDevice" || name == "InitTrees") {
    for (IFormVerw* w : windows) w->ReloadDevice();
  } else {
    // An unknown name touches no window; deliver() ignores this result and so drops such a notice.
    return false;
  }
  return true;
}

void FormVerwHost::post(const MainNotice& notice) {
  HeadlessMainWindow::post(notice);
  pending_.push_back(notice);
}

void FormVerwHost::objectsGone(const ObjectSet& objects) {
  HeadlessMainWindow::objectsGone(objects);
  // A queued notice may still point to these objects, and a later UpdateTreeNodes would pass
  // objectA and objectB on to the windows.
  forgetObjects(pending_, objects);
}

void FormVerwHost::createGroupAddressNodes(TMivoGrpAdrBasis* main, TMivoGrpAdrBasis* middle, TMivoGrpAdrBasis* sub) {
  HeadlessMainWindow::createGroupAddressNodes(main, middle, sub);
  for (TFormVerw* w : windows_) w->CreateGroupAddressNodes(main, middle, sub, true);
}

void FormVerwHost::formVerwCreated(TFormVerw& window) {
  windows_.push_back(&window);
  if (current_ == nullptr) current_ = &window;
}

void FormVerwHost::formVerwDestroyed(TFormVerw& window) {
  std::erase(windows_, &window);
  // The window has already left the list, so front() is the longest registered of the rest: with
  // A, B and C listed and A current, B follows.
  if (current_ == &window) current_ = windows_.empty() ? nullptr : windows_.front();
}

bool FormVerwHost::loadGroupAddresses() {
  ++groupAddressRequests;
  if (!allowGroupAddresses || current_ == nullptr) return false;
  TDeviceInstanz* device = current_->GetDeviceInstanz();
  return device != nullptr && device->GetEtsGruppenAdressen() != nullptr;
}

void FormVerwHost::deliver() {
  // A call from within a served notice returns at once; the outer loop tests pending_ again and
  // serves whatever was added meanwhile.
  if (delivering_) return;
  // The destructor clears delivering_ even when a window throws; otherwise every later call would
  // return without serving anything.
  struct Flag {
    bool& on;
    explicit Flag(bool& f) : on(f) { on = true; }
    ~Flag() { on = false; }
  } flag(delivering_);
  while (!pending_.empty()) {
    // Copied and removed before it is served, because serving may itself change the queue.
    const MainNotice notice = pending_.front();
    pending_.pop_front();
    serveWindowNotice(notice, std::vector<IFormVerw*>(windows_.begin(), windows_.end()), current_);
  }
}

}  // namespace qoredit
