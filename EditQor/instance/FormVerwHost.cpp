/*
 * Queues the main window's notices and hands them to the open configuration windows. post() passes
 * a notice to the base class and appends it to pending_; deliver() takes the notices out in order
 * and serveWindowNotice() turns each name into calls on the windows. Windows enter and leave
 * through formVerwCreated() and formVerwDestroyed(), which also keep current_, the window that
 * many notices treat differently from the rest. New group address nodes skip the queue and reach
 * the windows at once.
 */
#include "FormVerwHost.h"

#include <algorithm>

#include "TDeviceInstanz.h"
#include "TFormVerw.h"
#include "TMivoGrpAdrBasis.h"

namespace qoredit {

// The name alone selects the branch; a name that matches none is dropped silently.
void serveWindowNotice(const MainNotice& notice, const std::vector<TFormVerw*>& windows, TFormVerw* current) {
  const std::string& name = notice.name;
  if (name == "RefreshViews") {
    for (TFormVerw* w : windows) {
      if (w == current) {
        w->AktualisiereAnsicht(nullptr, notice.first, notice.second);
      } else {
        w->AktualisiereAnsicht(nullptr, -1, -1);
      }
    }
  } else if (name == "RefreshOtherViews") {
    for (TFormVerw* w : windows) {
      if (w != current) w->AktualisiereAnsicht(nullptr, -1, -1);
    }
  } else if (name == "UpdateViews") {
    // With no current window both stay -1, so the others refresh without a cell. The current
    // window gets its new names and icons below but no refresh.
    int col = -1, row = -1;
    if (current != nullptr) current->Grid().GetActiveCell(col, row);
    for (TFormVerw* w : windows) {
      w->UpdateTreeNamesAndIcon();
      if (w != current) w->AktualisiereAnsicht(nullptr, col, row);
    }
  } else if (name == "SetActiveCell") {
    if (current != nullptr) current->SetActiveCell(notice.first, notice.second);
  } else if (name == "UpdateTreeNodes") {
    for (TFormVerw* w : windows) {
      w->UpdateNodeIcon(notice.objectA);
      w->UpdateNodeIcon(notice.objectB);
    }
  } else if (name == "RefreshTrees") {
    for (TFormVerw* w : windows) w->AktualisiereAnsicht(nullptr, 0, 0);
  } else if (name == "AbgleichFormVerw") {
    // The current window comes first because the others then take over its nodes.
    if (current != nullptr) current->ResyncWithDevice();
    for (TFormVerw* w : windows) {
      if (w != current) w->Abgleich(current);
    }
  } else if (name == "RefreshDevice") {
    for (TFormVerw* w : windows) {
      if (TDeviceInstanz* device = w->GetDeviceInstanz()) w->ShowDevice(*device);
    }
  }
}

void FormVerwHost::post(const MainNotice& notice) {
  HeadlessMainWindow::post(notice);
  pending_.push_back(notice);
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
  // The first remaining window in order of creation moves up.
  if (current_ == &window) current_ = windows_.empty() ? nullptr : windows_.front();
}

bool FormVerwHost::loadGroupAddresses() {
  // Counted before the checks, so refused requests count too.
  ++groupAddressRequests;
  if (!allowGroupAddresses || current_ == nullptr) return false;
  TDeviceInstanz* device = current_->GetDeviceInstanz();
  return device != nullptr && device->GetEtsGruppenAdressen() != nullptr;
}

void FormVerwHost::deliver() {
  // A nested call returns here; the outer loop still serves whatever was posted meanwhile, keeping
  // the order.
  if (delivering_) return;
  struct Flag {
    bool& on;
    explicit Flag(bool& f) : on(f) { on = true; }
    ~Flag() { on = false; }
  } flag(delivering_);
  while (!pending_.empty()) {
    // Copied, since pop_front() destroys the queue's element before it is served.
    const MainNotice notice = pending_.front();
    pending_.pop_front();
    serveWindowNotice(notice, windows_, current_);
  }
}

}  // namespace qoredit
