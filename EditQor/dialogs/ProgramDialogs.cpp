/*
 * Opens the program's dialogs for whichever device is current when the call arrives, or for the
 * one the caller passes. Each method gathers what its dialog needs from the main window, the data
 * module and the open devices, then hands over to a qoredit function that does the work. The
 * options dialog acts back on the program through callbacks bundled in an OptionenHost.
 */
#include "ProgramDialogs.h"

#include "GlobalParameterDialogs.h"
#include "HostMessages.h"
#include "MainRoads.h"
#include "OpenDevices.h"
#include "TDM.h"
#include "TDataBasis.h"
#include "TDeviceInstanz.h"
#include "TDlgLinkToGrpAddr.h"
#include "TDlgSelGrpAddr.h"
#include "TFormMain.h"
#include "Trace.h"
#include "Window.h"

namespace qoredit {

ProgramDialogs::ProgramDialogs(TFormMain& main, TDM& dm, OpenDevices& devices)
    : main_(main), dm_(dm), devices_(devices) {
  devices_.SetDialogs(this);
}

// The open devices were given a plain pointer to this object, so it is withdrawn here; they must
// outlive this object.
ProgramDialogs::~ProgramDialogs() { devices_.SetDialogs(nullptr); }

int ProgramDialogs::options() {
  QOR_TRACE("TDM::AOptionExecute");
  TDeviceInstanz* device = devices_.AktDevInst;
  if (!device || !runOptions_) return 0;
  TDataBasis* root = device->GetDevice();
  // A device without root data is asked about with id 0, and GetDeviceId is not called for it.
  const bool variant7704 = devices_.Roads().IsQorVersion7704(root ? device->GetDeviceId() : 0);
  OptionenHost host;
  const platform::WindowHandle window = main_.handle();
  host.LoadColor = [window] { platform::sendMessage(window, hostmsg::WM_USER_LOAD_COLOR, 0, 0); };
  host.LoadSize = [window] { platform::sendMessage(window, hostmsg::WM_USER_LOAD_SIZE, 0, 0); };
  // Colour and size are sent, so the window has handled them when the call returns; the refresh is
  // posted and waits for the message loop.
  host.RefreshViews = [window] {
    const auto none = static_cast<platform::WParam>(static_cast<std::intptr_t>(-1));
    platform::postMessage(window, hostmsg::WM_USER_REFRESH_VIEWS, none, static_cast<platform::LParam>(-1));
  };
  // The check runs on the device that is open now, as the main window's message would.
  host.EtsObjektCheck = [this] {
    if (devices_.AktDevInst) devices_.AktDevInst->EtsObjektCheck();
  };
  host.Help = [this](int context) { dm_.ShowHelpFile(TDM::kHelpContext, context); };
  return qoredit::AOptionExecute(dm_, device, variant7704, main_.Cdi(), std::move(host), runOptions_);
}

int ProgramDialogs::globalParameter(TTreeNode* selectedNode) {
  GlobalParameterContext context;
  context.Cdi = main_.Cdi();
  context.Device = devices_.AktDevInst;
  context.Dm = &dm_;
  context.ProgramVersion = dm_.GetSwVersion();
  // May still be null; CreateDlgGlobalParameter then answers 0 without building a dialog.
  context.Dialogs = globalParameterDialogs_;
  return qoredit::CreateDlgGlobalParameter(context, selectedNode);
}

void ProgramDialogs::linkToGroupAddress(TDataBasis* selected) {
  qoredit::CreateDlgLinkToGrpAddr(devices_.AktDevInst, selected);
}

bool ProgramDialogs::selectGroupAddresses(TDeviceInstanz& device, TDataBasis* object,
                                          std::vector<std::pair<int, int>>& links) {
  return qoredit::SelectGroupAddresses(device, object, links,
                                       [this](int context) { dm_.ShowHelpFile(TDM::kHelpContext, context); });
}

}  // namespace qoredit
