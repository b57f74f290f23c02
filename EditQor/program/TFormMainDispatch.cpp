// The main window's message dispatcher: the model's requests go to the
// current device, its notices and those of the program's own windows to the
// open configuration windows.
#include <algorithm>

#include "BusyCursor.h"
#include "DialogKit.h"
#include "Exception.h"
#include "FormVerwHost.h"
#include "GuiThreadCall.h"
#include "HostMessages.h"
#include "IFormVerw.h"
#include "Prompt.h"
#include "Spredit.h"
#include "TDM.h"
#include "TDeviceInstanz.h"
#include "TEtsGruppenAdressen.h"
#include "TFDlgVorschau.h"
#include "TFormMain.h"
#include "Trace.h"
#include "tagWmUserDevice.h"

namespace hostmsg {

// Maps a notice's name to the message that Dispatch handles for it, so "RefreshViews" gives
// WM_USER_REFRESH_VIEWS and reaches the windows through that case. The match is exact, including
// upper and lower case. An unknown name gives 0, which the caller has to take as "no message".
MessageId noticeMessage(std::string_view name) {
  struct Entry {
    std::string_view name;
    MessageId message;
  };
  // A new notice needs a row here as well as a case in Dispatch; without the row its name yields
  // 0.
  static constexpr Entry kNotices[] = {
      {"DataChanged", WM_USER_DATA_CHANGED},
      {"RefreshViews", WM_USER_REFRESH_VIEWS},
      {"SetActiveCell", WM_USER_SET_ACTIVE_CELL},
      {"UpdateViews", WM_USER_UPDATE_VIEWS},
      {"AbgleichFormVerw", WM_USER_ABGLEICH_FORMVERW},
      {"RefreshOtherViews", WM_USER_REFRESH_OTHER_VIEWS},
      {"TreeUpdate", WM_USER_TREE_UPDATE},
      {"UpdateTreeNodes", WM_USER_UPDATE_TREE_NODES},
      {"SetStatusBar", WM_USER_SET_STATUSBAR},
  };
  for (const Entry& e : kNotices) {
    if (e.name == name) return e.message;
  }
  return 0;
}

}  // namespace hostmsg

namespace {

using namespace hostmsg;

// Reads a message parameter as a pointer, with no check of its type. The sender must pass the type
// that the case names, and 0 comes out as null, so cases that dereference the result test it
// first.
template <typename T>
T* pointer(platform::LParam value) {
  return reinterpret_cast<T*>(value);
}

// The low word of a packed handle pair; 0xFFFF stands for -1 where the receiver says so.
int lowWord(platform::WParam w) { return static_cast<int>(w & 0xFFFF); }
// The result lies between 0 and 65535 and is never negative. For 0x0003FFFF this gives 3 and
// lowWord gives 65535.
int highWord(platform::WParam w) { return static_cast<int>((w >> 16) & 0xFFFF); }

}  // namespace

// Null while there are no roads or no device is current. Each use has to test for that.
TDeviceInstanz* TFormMain::AktDevInst() const { return roads_ ? roads_->CurrentDevice() : nullptr; }

// Without a device the panels keep their last text. Otherwise the two counts are fetched from the
// device and the overload with two numbers writes them.
void TFormMain::SetStatusBar() {
  QOR_TRACE("TFormMain::SetStatusBar");
  TDeviceInstanz* device = AktDevInst();
  if (!device) return;
  int groupAddresses = 0;
  int connections = 0;
  device->GetGroupAddressInfo(groupAddresses, connections);
  SetStatusBar(groupAddresses, connections);
}

// True only when there is a current device and it returns its group addresses. The answer leaves
// the lambda through the captured local.
bool TFormMain::LoadGrpAdr() {
  QOR_TRACE("TFormMain::LoadGrpAdr");
  bool loaded = false;
  // The tree's event waits for ETS2 here and lets the loop run while the status line says so: an end asked meanwhile
  // and ETS2's commands that came meanwhile wait until the event is done, as either may take the device it loads.
  RunUserRoad([&] {
    const GuiThreadCall::Hold commandsWait(*guiCall_);
    // Looked up only once the hold is in place, so the pointer is not one fetched before the
    // commands were made to wait.
    TDeviceInstanz* device = AktDevInst();
    loaded = device && device->GetEtsGruppenAdressen() != nullptr;
  });
  return loaded;
}

// The window's own four messages are answered here with 1 and never reach Dispatch; everything
// else goes through it.
platform::MessageResult TFormMain::windowProc(platform::MessageId message, platform::WParam wParam,
                                              platform::LParam lParam) {
  if (message == ets2GoneMessage_) {
    ets2Gone();
    return 1;
  }
  if (message == terminationMessage_) {
    RequestTermination();
    return 1;
  }
  if (message == requestedEndMessage_) {
    // Only an end that may run now: the boxes that stay are closed again at the timer's looks.
    if (AtRest()) RunRequestedEnd();
    return 1;
  }
  if (message == startBoxesMessage_) {
    ShowStartBoxes();
    return 1;
  }
  // The result starts at 0, so a case that returns without setting it answers 0. A request for a
  // data pointer with no device open therefore yields null.
  TMessage m{message, wParam, lParam, 0};
  Dispatch(m);
  return m.Result;
}

// Serves one message and leaves the answer in m.Result. Requests to the device are skipped when
// there is none, and notices go to the windows in FormVerwList.
void TFormMain::Dispatch(TMessage& m) {
  TDeviceInstanz* device = AktDevInst();
  // The signed step in between keeps negative values: a -1 sent as all ones arrives as -1.
  const int wInt = static_cast<int>(static_cast<std::intptr_t>(m.WParam));
  // Only for numbers. An int may be too narrow for a pointer, so cases that receive one read
  // m.LParam itself.
  const int lInt = static_cast<int>(m.LParam);
  auto forEachWindow = [&](auto&& f) {
    // A copy: a window may leave the list while it is served.
    const std::vector<IFormVerw*> windows = FormVerwList;
    for (IFormVerw* w : windows) f(*w);
  };
  // Every notice carries both numeric parameters along, even where the case does not mention them.
  // The two objects stay null unless the case passes them, as UpdateTreeNodes does.
  auto toWindows = [&](const char* notice, TDataBasis* a = nullptr, TDataBasis* b = nullptr) {
    const std::vector<IFormVerw*> windows = FormVerwList;
    qoredit::serveWindowNotice(qoredit::MainNotice{notice, wInt, lInt, a, b}, windows, FormVerw);
  };
  switch (m.Msg) {
    case WM_CLOSE:
      // The desktop's close request (SIGTERM among them) may come inside any loop: the end waits for the work in
      // progress.
      RequestEnd(false, false);
      m.Result = 1;
      return;
    case WM_QUERYOPEN:
      forEachWindow([](IFormVerw& w) { w.ShowMessagePane(); });
      // Asked of the live list after the pass, not of the copy that was served.
      if (!FormVerwList.empty()) m.Result = 1;
      return;
    case WM_USER_IGNORED:
    case WM_USER_DELETE_DATENSATZ:
    case WM_USER_TIMEOUT_START:
    case WM_USER_INFO_WINDOW_BUILT:
      return;
    case WM_USER_GET_DATA_POINTER:
      if (device) m.Result = reinterpret_cast<platform::MessageResult>(device->FindHandle(wInt));
      return;
    case WM_USER_REFRESH_VIEWS: {
      // Tied to the block's scope, so the cursor is given back on leaving it, also when serving
      // the windows throws.
      platform::BusyCursor busy;
      toWindows("RefreshViews");
      return;
    }
    case WM_USER_GET_DATENSATZ:
      if (device) {
        // The low word cannot carry a sign, so 0xFFFF is turned back into -1. For WParam
        // 0x0003FFFF the device is asked with 3 and -1, for 0x00030005 with 3 and 5.
        const int object = lowWord(m.WParam) == 0xFFFF ? -1 : lowWord(m.WParam);
        m.Result = reinterpret_cast<platform::MessageResult>(device->GetDatenSatz(highWord(m.WParam), object, lInt));
      }
      return;
    case WM_USER_DELETE_NEXT_DATENSATZ:
      // Here the low word is passed on unchanged: 0xFFFF arrives as 65535, not as -1.
      if (device) device->DeleteNextDatenSatz(highWord(m.WParam), lowWord(m.WParam), lInt);
      return;
    case WM_USER_DATA_CHANGED:
      // Only the flag is set; no window is told from here.
      dm_.DataChanged = true;
      return;
    case WM_USER_GET_HANDLE_REGISTRY:
      if (device) m.Result = reinterpret_cast<platform::MessageResult>(device->GetHandleRegistry());
      return;
    case WM_USER_UPDATE_GRID: {
      platform::BusyCursor busy;
      auto* object = pointer<TDataBasis>(m.LParam);
      if (object && FormVerw) object->UpdateGrid(FormVerw->ObjectGrid(), FormVerw->ObjectList());
      // Tells whether an object was given, not whether a grid was updated: without a current
      // window the answer is still 1.
      m.Result = object ? 1 : 0;
      return;
    }
    case WM_USER_LOAD_COLOR:
      forEachWindow([&](IFormVerw& w) {
        w.LoadColor(dm_.ColorGridCommon, dm_.ColorGridCell, dm_.ColorGridTitle, dm_.ColorGridCellReadOnly,
                    dm_.Gitternetzlinien);
      });
      // The options dialog that sent the new colours has gone: the editor comes back in front.
      if (view_) view_->bringToFront();
      return;
    case WM_USER_SET_ACTIVE_CELL:
      // Must come before the notice, which is served with the current window. With no window open
      // it stays null.
      if (!FormVerw && !FormVerwList.empty()) FormVerw = FormVerwList.front();
      toWindows("SetActiveCell");
      return;
    case WM_USER_LOAD_SIZE:
      forEachWindow([&](IFormVerw& w) { w.LoadSize(dm_.GridAutoSize, dm_.GridColDefSize); });
      return;
    case WM_USER_UPDATE_VIEWS: {
      platform::BusyCursor busy;
      toWindows("UpdateViews");
      return;
    }
    case WM_USER_DEVICE_COMMAND:
      if (device) {
        // The unsigned byte keeps the answer within 0 to 255, without sign extension.
        m.Result = static_cast<std::uint8_t>(device->DeviceCommand(wInt, lInt));
        if (FormVerw) FormVerw->UpdateTreeNamesAndIcon();
      }
      return;
    case WM_USER_PREVIEW_CLOSED:
      if (preview_) {
        // Needs preview_ still set, as it returns at once without it and the settings would not be
        // stored. The window is released only afterwards; a repeated message finds preview_ empty
        // and does nothing.
        PreviewClosed();
        preview_.reset();
      }
      return;
    case WM_USER_GRPADR_LINK_OBJEKT:
      if (device) {
        m.Result = device->LinkToSubGroup(wInt, lInt, true) ? 1 : 0;
        // The windows are refreshed whether or not the link succeeded. Unlinking, in the next
        // case, refreshes none.
        forEachWindow([](IFormVerw& w) { w.AktualisiereAnsicht(0, 0); });
      }
      return;
    case WM_USER_UNLINK_FROM_SUBGROUP:
      if (device) m.Result = device->UnLinkFromSubGroup(wInt, lInt) ? 1 : 0;
      return;
    case WM_USER_PROGRESS_CANCEL:
      // A zero LParam is not a cancel and leaves the progress running.
      if (m.LParam != 0) {
        ProgressAbort = true;
        _StopDlgProgress();
      }
      return;
    case WM_USER_PROGRESS_EX_CANCEL:
      if (m.LParam != 0) {
        ProgressAbort = true;
        _StopDlgProgressEx();
        // The extended progress also cancels the work itself; the plain one above only sets the
        // flag and stops its dialog.
        CancelWork();
      }
      return;
    case WM_USER_GET_GRPADR_NR:
      if (device) m.Result = device->GetGrpAdrNr(wInt, pointer<AnsiString>(m.LParam)) ? 1 : 0;
      return;
    case WM_USER_GET_GRPADR_NR_AS_ZAHL:
      if (device) m.Result = device->GetGrpAdrNrAsZahl(wInt, pointer<int>(m.LParam)) ? 1 : 0;
      return;
    case WM_USER_GRPADR_SENDEND_SET:
    case WM_USER_GRPADR_SENDEND_CLEAR:
      // Both messages share one call, and the message's own number decides between setting and
      // clearing.
      if (device) m.Result = device->GrpAdrSendend(wInt, lInt, m.Msg == WM_USER_GRPADR_SENDEND_SET) ? 1 : 0;
      return;
    case WM_USER_OBJEKT_FLAG:
      if (device && m.LParam != 0) {
        const ObjektFlag& f = *pointer<ObjektFlag>(m.LParam);
        try {
          // WParam 0 changes the flag, any other value only checks it. An Exception from either
          // ends as answer 0, the same as a plain refusal.
          const bool ok = m.WParam == 0 ? device->ChangeObjektFlag(f.deviceObjectId, f.flag, f.value)
                                        : device->CheckObjektFlag(f.deviceObjectId, f.flag, f.value);
          m.Result = ok ? 1 : 0;
        } catch (const Exception& e) {
          // A failed check has already shown its box naming the failed read.
          if (m.WParam == 0) {
            platform::messageBox(Spredit::Text(Spredit::FehlerEtsDatenbank) + "\n\n" + e.Message,
                                 Spredit::Text(Spredit::Fehler), platform::Buttons::Ok, platform::Icon::Warning);
          }
          m.Result = 0;
        }
      }
      return;
    case WM_USER_OPEN_DLG_GRPADR_TO_OBJEKT:
      if (device) m.Result = device->OpenDlgGrpAdrToObject(pointer<TDataBasis>(m.LParam)) ? 1 : 0;
      return;
    case WM_USER_FORMVERW_CREATED:
      AddFormVerw(pointer<IFormVerw>(m.LParam));
      return;
    case WM_USER_FORMVERW_DESTROYED:
      if (m.LParam != 0) RemoveFormVerw(pointer<IFormVerw>(m.LParam));
      return;
    case WM_USER_ABGLEICH_FORMVERW:
      AbgleichFormVerw(FormVerw);
      return;
    case WM_USER_DEVICE:
      if (device && m.LParam != 0)
        m.Result = device->UserDeviceMessage(handle(), pointer<tagWmUserDevice>(m.LParam)) ? 1 : 0;
      return;
    case WM_USER_DATEN_TRANSPORT:
      if (device && m.LParam != 0)
        m.Result = device->UserDeviceMessage(handle(), pointer<tagRecDatenTransport>(m.LParam)) ? 1 : 0;
      return;
    case WM_APP_DELIVER_NOTICES:
      DeliverNotices();
      return;
    case WM_USER_FORMVERW_ACTIVATED:
      // A null pointer leaves the current window as it was.
      if (auto* w = pointer<IFormVerw>(m.LParam)) FormVerw = w;
      return;
    case WM_USER_GET_PHYS_ADR:
      // The address goes into the caller's string. The result stays 0 even on success, so it says
      // nothing about the outcome.
      if (device && m.LParam != 0) device->GetPhysAdr(wInt, *pointer<AnsiString>(m.LParam));
      return;
    case WM_USER_SET_OBJ_FKT:
      // The low byte is read as signed: 0xFF becomes -1, 0x7F stays 127.
      if (device) m.Result = device->SetObjFktToData(wInt, static_cast<std::int8_t>(m.LParam & 0xFF)) ? 1 : 0;
      return;
    case WM_USER_REFRESH_OTHER_VIEWS: {
      platform::BusyCursor busy;
      toWindows("RefreshOtherViews");
      return;
    }
    case WM_USER_GET_DATENSATZ_BY_HANDLE:
      // The whole WParam is the handle here, not a packed pair, and the object is fixed at -1.
      if (device) m.Result = reinterpret_cast<platform::MessageResult>(device->GetDatenSatz(wInt, -1, lInt));
      return;
    case WM_USER_TREE_UPDATE:
      // The busy cursor of a batch update lasts from its begin to its end.
      if (wInt == 1) {
        // Held in a member because the begin and the end are separate messages; a local would be
        // gone when this one returns.
        treeUpdateBusy_ = std::make_unique<platform::BusyCursor>();
        forEachWindow([](IFormVerw& w) { w.BeginTreeUpdate(); });
      } else {
        // Any value but 1 ends the update. The windows finish before the cursor is released, and
        // an end without a begin still reaches them, as resetting an empty pointer does nothing.
        forEachWindow([](IFormVerw& w) { w.EndTreeUpdate(); });
        treeUpdateBusy_.reset();
      }
      return;
    case WM_USER_UPDATE_TREE_NODES:
      toWindows("UpdateTreeNodes", reinterpret_cast<TDataBasis*>(m.WParam), pointer<TDataBasis>(m.LParam));
      return;
    case WM_USER_LOAD_GROUP_ADDRESSES:
      m.Result = LoadGrpAdr() ? 1 : 0;
      return;
    case WM_USER_OPEN_PROJEKTIERUNGSFENSTER:
      // Runs the same action as the menu entry. If the action is missing or has no handler,
      // nothing happens.
      if (TAction* action = dm_.FindAction("AProjektierungsfenster"); action && action->OnExecute) action->OnExecute();
      return;
    case WM_USER_SET_STATUSBAR:
      SetStatusBar();
      return;
    case WM_USER_SHOW_GLOBAL_PARAMETER_TAG:
      m.Result = dm_.ShowGlobalParameterTag ? 1 : 0;
      return;
    default:
      m.Result = 0;
      return;
  }
}
