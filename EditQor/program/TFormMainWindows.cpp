// The main window's configuration windows: their list and the current one,
// the model's notices on their way to them, the window that shows a device
// opened for editing, and the window commands of the data module's actions
// (tree, copy and paste of keys, reset, quick help, further windows).
#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "BusyCursor.h"
#include "FormVerwHost.h"
#include "HostMessages.h"
#include "IFormVerw.h"
#include "MessageQueue.h"
#include "Prompt.h"
#include "Spredit.h"
#include "TDM.h"
#include "TDeviceInstanzQor.h"
#include "TFormMain.h"
#include "TFormVerw.h"
#include "Trace.h"

namespace {

// Resumes the trees' repainting on every way out.
class TreeUpdates {
 public:
  // Holds its own copy of the list, so windows that come or go in FormVerwList meanwhile do not
  // unbalance the begin and end calls.
  explicit TreeUpdates(std::vector<IFormVerw*> windows) : windows_(std::move(windows)) {
    for (IFormVerw* w : windows_) w->BeginTreeUpdate();
  }
  ~TreeUpdates() { end(); }
  TreeUpdates(const TreeUpdates&) = delete;
  TreeUpdates& operator=(const TreeUpdates&) = delete;
  // Only these windows are still there.
  void keep(const std::vector<IFormVerw*>& alive) {
    // Compares addresses only and never touches a window that is gone. Without this step end()
    // would call EndTreeUpdate through a dangling pointer.
    std::erase_if(windows_, [&](IFormVerw* w) { return std::find(alive.begin(), alive.end(), w) == alive.end(); });
  }
  // Clearing the list makes a second call do nothing, so the destructor may follow an explicit
  // end().
  void end() {
    for (IFormVerw* w : windows_) w->EndTreeUpdate();
    windows_.clear();
  }

 private:
  std::vector<IFormVerw*> windows_;
};

}  // namespace

// --- the list of windows -----------------------------------------------------------

void TFormMain::AddFormVerw(IFormVerw* window) {
  if (window == nullptr) return;
  // The list is kept sorted by address and free of duplicates, so a window added twice stands in
  // it once. Its order says nothing about age; FirstFormVerw goes by the window number for that.
  FormVerwList.push_back(window);
  std::sort(FormVerwList.begin(), FormVerwList.end(), std::less<IFormVerw*>());
  FormVerwList.erase(std::unique(FormVerwList.begin(), FormVerwList.end()), FormVerwList.end());
}

// Takes the window out of the list, the owed windows and the current one together, so that no
// pointer to it stays behind. If it was current, the front of the list takes over, which is the
// lowest address and not necessarily the first window. A window not in the list changes nothing.
void TFormMain::RemoveFormVerw(IFormVerw* window) {
  const auto found = std::find(FormVerwList.begin(), FormVerwList.end(), window);
  if (found == FormVerwList.end()) return;
  FormVerwList.erase(found);
  std::erase(owedWindows_, window);
  if (FormVerw == window) FormVerw = FormVerwList.empty() ? nullptr : FormVerwList.front();
}

IFormVerw* TFormMain::FirstFormVerw() const {
  IFormVerw* first = nullptr;
  for (IFormVerw* w : FormVerwList) {
    if (first == nullptr || w->WindowNumber() < first->WindowNumber()) first = w;
  }
  return first;
}

// The window with the lowest number is kept when closed. Once that one leaves the list, the next
// lowest takes its role.
bool TFormMain::FreeOnClose(const IFormVerw& window) const { return &window != FirstFormVerw(); }

void TFormMain::formVerwCreated(TFormVerw& window) { AddFormVerw(&window); }

void TFormMain::formVerwDestroyed(TFormVerw& window) { RemoveFormVerw(&window); }

void TFormMain::formVerwActivated(TFormVerw& window) { FormVerw = &window; }

void TFormMain::openProjektierungsfenster() {
  if (TAction* action = dm_.FindAction("AProjektierungsfenster")) action->Execute();
}

// --- the model's notices ---------------------------------------------------------------

void TFormMain::PostNotice(const qoredit::MainNotice& notice) {
  // Each notice posts a message of its own, but the first delivery empties the whole queue; the
  // later messages then find nothing to do.
  notices_.push_back(notice);
  platform::postMessage(handle(), hostmsg::WM_APP_DELIVER_NOTICES, 0, 0);
}

void TFormMain::ForgetNotices(const qoredit::ObjectSet& objects) { qoredit::forgetObjects(notices_, objects); }

namespace {

// Keeps a window in the list once, at the place where it was first owed.
void owe(std::vector<IFormVerw*>& owed, IFormVerw* window) {
  if (std::find(owed.begin(), owed.end(), window) == owed.end()) owed.push_back(window);
}

}  // namespace

// Must run while the objects still exist, because a window letting go reads their types to
// remember the user's place. Queued notices naming the objects go first, so none can be delivered
// with a pointer to a freed object. The timer then brings the windows back through
// ShowOwedWindows.
void TFormMain::ObjectsGoing(const qoredit::ObjectSet& objects) {
  ForgetNotices(objects);
  for (IFormVerw* w : FormVerwList) {
    if (!w->ShowsAnyOf(objects)) continue;
    w->LetGoOfModel(qoredit::ModelGoing::Replaced);
    owe(owedWindows_, w);
  }
  if (!owedWindows_.empty()) timerOwedWindows_.SetEnabled(true);
}

// Source and target are the same device, so the windows let go of its objects but keep the device
// and are filled from it again later.
void TFormMain::HoldWindowsOf(TDeviceInstanz* device, qoredit::ModelGoing going) { holdWindows(device, device, going); }

void TFormMain::MoveWindows(const TDeviceInstanz* from, TDeviceInstanz* to) {
  holdWindows(from, to, qoredit::ModelGoing::Replaced);
}

// Common part of HoldWindowsOf and MoveWindows: drops the notices about all objects of the old
// device, empties its windows and hands them the new device. With a null target a window stays
// empty and waits. The old device must still be whole here, since its objects are listed and read.
void TFormMain::holdWindows(const TDeviceInstanz* from, TDeviceInstanz* to, qoredit::ModelGoing going) {
  if (from == nullptr) return;
  qoredit::ObjectSet objects;
  for (const auto& [handle, object] : from->Objects()) objects.insert(object.get());
  ForgetNotices(objects);
  for (IFormVerw* w : FormVerwList) {
    if (w->GetDeviceInstanz() != from) continue;
    w->LetGoOfModel(going);
    w->SetDeviceInstanz(to);
    owe(owedWindows_, w);
  }
  if (!owedWindows_.empty()) timerOwedWindows_.SetEnabled(true);
}

void TFormMain::ShowOwedWindows() {
  timerOwedWindows_.SetEnabled(false);
  if (owedWindows_.empty()) return;
  // The list is taken out before anything is shown, so a window owed anew during this run lands in
  // a fresh list with its own timer start and is not lost.
  const std::vector<IFormVerw*> owed = std::exchange(owedWindows_, {});
  // The model's notices of the replacement reach the windows first: none of them names an object gone.
  DeliverNotices();
  // Each window shows its place and cell again; the current one last, so that the keys go back to it.
  std::vector<IFormVerw*> order = owed;
  // With windows A, B, C and B current, the order becomes A, C, B.
  std::stable_partition(order.begin(), order.end(), [this](const IFormVerw* w) { return w != FormVerw; });
  for (IFormVerw* w : order) {
    // Delivering notices or showing an earlier window may have removed this one; only its address
    // is compared before it is used.
    if (std::find(FormVerwList.begin(), FormVerwList.end(), w) == FormVerwList.end()) continue;
    w->ShowModelAgain();
  }
  if (view_) view_->actionsChanged();
}

void TFormMain::DeliverNotices() {
  // A notice that causes further notices leaves them to this loop.
  if (delivering_) return;
  // Reset clears the flag on every way out, also when a handler throws; otherwise no notice would
  // be delivered again.
  delivering_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{delivering_};
  while (!notices_.empty()) {
    // Copied and taken off the queue before it is served, because serving it may add notices to
    // the queue or make ForgetNotices remove some.
    const qoredit::MainNotice notice = notices_.front();
    notices_.pop_front();
    const platform::MessageId message = hostmsg::noticeMessage(notice.name);
    // A notice without a message number goes straight to the windows; the others are turned into a
    // message and dispatched to the main window's handlers.
    if (message == 0) {
      qoredit::serveWindowNotice(notice, FormVerwList, FormVerw);
      continue;
    }
    TMessage m{message, static_cast<platform::WParam>(static_cast<std::intptr_t>(notice.first)), notice.second, 0};
    // This message carries two object pointers in place of the numbers. They are valid only
    // because ForgetNotices drops the notices of objects that go.
    if (message == hostmsg::WM_USER_UPDATE_TREE_NODES) {
      m.WParam = reinterpret_cast<platform::WParam>(notice.objectA);
      m.LParam = reinterpret_cast<platform::LParam>(notice.objectB);
    }
    Dispatch(m);
  }
}

void TFormMain::afterEvent() {
  DeliverNotices();
  if (view_) view_->actionsChanged();
}

// --- the windows of a device ------------------------------------------------------------

IFormVerw* TFormMain::TakeConfigWindow() {
  if (!FormVerw) FormVerw = FirstFormVerw();
  return FormVerw;
}

// Returns the new window, or the current one if the view could not create any. Without a view
// there is no window to make and the result is null.
IFormVerw* TFormMain::MakeConfigWindow() {
  QOR_TRACE("TFormMain::MakeConfigWindow");
  if (!view_) return nullptr;
  if (IFormVerw* window = view_->createConfigWindow()) FormVerw = window;
  return FormVerw;
}

void TFormMain::LoadGridColors(IFormVerw& window) {
  window.LoadColor(dm_.ColorGridCommon, dm_.ColorGridCell, dm_.ColorGridTitle, dm_.ColorGridCellReadOnly,
                   dm_.Gitternetzlinien);
}

void TFormMain::CreateGroupAddressNodes(TDataBasis* mainGroup, TDataBasis* middleGroup, TDataBasis* groupAddress) {
  QOR_TRACE("TFormMain::CreateGroupAddressNodes");
  // Walks a copy, so a change of FormVerwList during a call does not upset the loop. Only the
  // current window gets true as the last argument.
  for (IFormVerw* w : std::vector<IFormVerw*>(FormVerwList))
    w->CreateGroupAddressNodes(mainGroup, middleGroup, groupAddress, w == FormVerw);
}

// With forget the windows lose the device but keep the user's place. They are not put among the
// owed ones, since without a device they have nothing to show; ShowDeviceMadeAnew does that later.
// Without forget the trees are emptied, the kept place is dropped and the device pointer stays.
void TFormMain::ReleaseWindowsOf(const TDeviceInstanz* device, bool forget) {
  if (device == nullptr) return;
  qoredit::ObjectSet objects;
  for (const auto& [handle, object] : device->Objects()) objects.insert(object.get());
  ForgetNotices(objects);
  for (IFormVerw* w : FormVerwList) {
    if (w->GetDeviceInstanz() != device) continue;
    if (forget) {
      // The user's place stays for a device made anew with the id (ShowDeviceMadeAnew).
      w->LetGoOfModel(qoredit::ModelGoing::Replaced);
      w->SetDeviceInstanz(nullptr);
    } else {
      w->DeleteTreeViewNodes();
    }
  }
}

void TFormMain::ShowDeviceMadeAnew(TDeviceInstanz* device) {
  if (device == nullptr || !deletedUnderEdit_ || *deletedUnderEdit_ != device->GetDeviceId()) return;
  // The remembered id serves once: a second device with the same id does not take over the
  // windows.
  deletedUnderEdit_.reset();
  if (!visible_) return;
  for (IFormVerw* w : FormVerwList) {
    // Only windows left without a device take the new one; a window showing another device is not
    // disturbed.
    if (w->GetDeviceInstanz() != nullptr) continue;
    w->SetDeviceInstanz(device);
    owe(owedWindows_, w);
  }
  if (!owedWindows_.empty()) timerOwedWindows_.SetEnabled(true);
}

bool TFormMain::ShowsDevice(const TDeviceInstanz* device) const {
  return device != nullptr && std::any_of(FormVerwList.begin(), FormVerwList.end(),
                                          [&](const IFormVerw* w) { return w->GetDeviceInstanz() == device; });
}

void TFormMain::AbgleichFormVerw(IFormVerw* source) {
  QOR_TRACE("TFormMain::AbgleichFormVerw");
  qoredit::serveWindowNotice(qoredit::MainNotice{"AbgleichFormVerw"}, FormVerwList, source);
}

// --- the window commands ----------------------------------------------------------------

void TFormMain::TreeCollapseAll() {
  if (FormVerw) FormVerw->TreeCollapseAll();
}

void TFormMain::TreeExpandAll() {
  if (FormVerw) FormVerw->TreeExpandAll();
}

void TFormMain::TreeExpand() {
  if (FormVerw) FormVerw->TreeExpand();
}

void TFormMain::StartQuickHelp() {
  if (FormVerw) FormVerw->CreateMeldeFenster();
}

void TFormMain::Kopieren() {
  QOR_TRACE("TFormMain::Kopieren");
  auto* device = dynamic_cast<TDeviceInstanzQor*>(AktDevInst());
  TDataBasis* selected = FormVerw ? FormVerw->GetSelData() : nullptr;
  if (!device || !selected) return;
  // Anything but a key copies nothing.
  device->CopyToClipboard(selected);
}

void TFormMain::Einfuegen() {
  QOR_TRACE("TFormMain::Einfuegen");
  auto* device = dynamic_cast<TDeviceInstanzQor*>(AktDevInst());
  TDataBasis* selected = FormVerw ? FormVerw->GetSelData() : nullptr;
  if (!device || !selected) return;
  const std::vector<IFormVerw*> windows = FormVerwList;
  // Cell editors go before the paste, because it may change the objects whose cells they edit.
  for (IFormVerw* w : windows) w->DropCellEditor();
  bool ok = false;
  {
    // Repainting stays off through the paste, the notices and the resync, and resumes at the end
    // of this block, so the trees are drawn once and in their final state.
    TreeUpdates updates(windows);
    ok = device->PasteFromClipboard(selected);
    if (!ok) {
      platform::messageBox(Spredit::Text(9107), Spredit::Text(Spredit::Fehler), platform::Buttons::Ok,
                           platform::Icon::Error);
    }
    // The trees follow the model before anything of theirs is drawn or named again.
    DeliverNotices();
    for (IFormVerw* w : FormVerwList) w->ResyncWithDevice();
  }
  for (IFormVerw* w : std::vector<IFormVerw*>(FormVerwList)) {
    w->UpdateTreeNamesAndIcon();
    w->AktualisiereAnsicht(0, 0);
  }
}

void TFormMain::CreateFormVerw() {
  QOR_TRACE("TFormMain::CreateFormVerw");
  if (!view_) return;
  platform::BusyCursor busy;
  // Read before the new window is made, because its creation can activate it and so change
  // FormVerw.
  IFormVerw* source = FormVerw;
  IFormVerw* window = view_->createConfigWindow();
  // Without a current window the new one stays empty.
  if (window && source && window != source) window->AssignFrom(source);
}

// Asks the user, cuts the windows down to the first one, resets the device and fills that window
// again. The window is emptied before the reset, so that it holds no pointers to objects the reset
// replaces.
void TFormMain::ResetAktDevInst() {
  QOR_TRACE("TFormMain::ResetAktDevInst");
  if (platform::messageBox(Spredit::Text(9028), Spredit::Text(9025), platform::Buttons::YesNo,
                           platform::Icon::Question) != platform::Answer::Yes)
    return;
  platform::processMessages();
  // Asked for only after the pending messages have run, since they may have changed the current
  // device.
  auto* device = dynamic_cast<TDeviceInstanzQor*>(AktDevInst());
  if (!device) return;
  platform::BusyCursor busy;
  dm_.SetTimerAutoSave(false);
  std::optional<TreeUpdates> updates;
  if (FormVerw) {
    // The first window stays and shows the new model; every other one goes.
    IFormVerw* first = FirstFormVerw();
    // Collected first and deleted afterwards, because deleting a window removes it from
    // FormVerwList and would break a loop over it.
    std::vector<IFormVerw*> others;
    for (IFormVerw* w : FormVerwList) {
      w->DropCellEditor();
      if (w != first) others.push_back(w);
    }
    FormVerw = first;
    updates.emplace(std::vector<IFormVerw*>{first});
    for (IFormVerw* w : others) {
      if (view_)
        view_->deleteConfigWindow(*w);
      else
        w->DeleteTreeViewNodes();
    }
    FormVerw->DropCellEditor();
    FormVerw->DeleteTreeViewNodes();
  }
  SetInitDataToDevice(device);
  const bool ok = device->Reset(true);
  // The first window may have gone during the reset; its end call must then be left out.
  if (updates) updates->keep(FormVerwList);
  // A failed reset leaves auto-save off; the device told the user what went wrong.
  if (!ok) return;
  if (FormVerw) {
    FormVerw->ReloadDevice();
    AbgleichFormVerw(FormVerw);
    FormVerw->AktualisiereAnsicht(1, 0);
  }
  // Repainting resumes only after the window has been refilled, and auto-save starts again last,
  // on the finished model.
  updates.reset();
  dm_.SetTimerAutoSave(true);
}
