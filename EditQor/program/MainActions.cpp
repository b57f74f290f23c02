#include "MainActions.h"

#include "GlobalParameterDialogs.h"
#include "HostMessages.h"
#include "IFormVerw.h"
#include "MainRoads.h"
#include "OpenDevices.h"
#include "TDM.h"
#include "TDataBasis.h"
#include "TDeviceInstanz.h"
#include "TDlgLinkToGrpAddr.h"
#include "TFormMain.h"
#include "TTreeNode.h"
#include "Trace.h"
#include "Window.h"

namespace qoredit {

MainActions::MainActions(TFormMain& main, TDM& dm, OpenDevices& devices) : main_(main), dm_(dm), devices_(devices) {
  Bind(true);
}

MainActions::~MainActions() { Bind(false); }

void MainActions::Bind(bool bind) {
  const auto set = [&](const char* name, std::function<void()> run) { dm_.BindAction(name, bind, std::move(run)); };
  set("APrint", [this] { devices_.Roads().Drucken(); });
  set("APrintPreview", [this] { devices_.Roads().SeitenVorschau(); });
  set("APrintFile", [this] { devices_.Roads().DruckeInDatei(); });
  set("ARestoreSaveCopy", [this] { devices_.RestoreSaveCopy(); });
  set("AReconstructDevice", [this] { devices_.Roads().ReconstructDevice(); });
  set("AReadDeviceImage", [this] {
    AnsiString file;
    devices_.Roads().ReadDeviceImage(true, file);
  });
  set("AReconstructDeviceImage", [this] { devices_.Roads().ReconstructDeviceImage(true, {}, false); });
  set("ARecoDataPrintToFile", [this] { devices_.Roads().RecoDataPrintToFile(); });
  set("AOption", [this] { AOptionExecute(); });
  set("AGlobalParameter", [this] { CreateDlgGlobalParameter(); });
  set("ALinkObjectToGrpAddr", [this] { CreateDlgLinkToGrpAddr(); });
  set("ADeviceHelp", [this] { ShowHelp(); });
  if (bind)
    dm_.LanguageDialog = [](const RecDlgDprache& record) { return _StartDlgSpracheinstellung(record); };
  else
    dm_.LanguageDialog = nullptr;
}

TTreeNode* MainActions::Selection() const { return main_.FormVerw ? main_.FormVerw->SelectedNode() : nullptr; }

int MainActions::AOptionExecute() {
  QOR_TRACE("TDM::AOptionExecute");
  TDeviceInstanz* device = devices_.AktDevInst;
  if (!device || !runOptions_) return 0;
  TDataBasis* root = device->GetDevice();
  const bool variant7704 = devices_.Roads().IsQorVersion7704(root ? device->GetDeviceId() : 0);
  OptionenHost host;
  const platform::WindowHandle window = main_.handle();
  host.LoadColor = [window] { platform::sendMessage(window, hostmsg::WM_USER_LOAD_COLOR, 0, 0); };
  host.LoadSize = [window] { platform::sendMessage(window, hostmsg::WM_USER_LOAD_SIZE, 0, 0); };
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

int MainActions::CreateDlgGlobalParameter() {
  GlobalParameterContext context;
  context.Cdi = main_.Cdi();
  context.Device = devices_.AktDevInst;
  context.Dm = &dm_;
  context.ProgramVersion = dm_.GetSwVersion();
  context.Dialogs = globalParameterDialogs_;
  return qoredit::CreateDlgGlobalParameter(context, Selection());
}

void MainActions::CreateDlgLinkToGrpAddr() {
  TTreeNode* node = Selection();
  qoredit::CreateDlgLinkToGrpAddr(devices_.AktDevInst, node ? static_cast<TDataBasis*>(node->Data) : nullptr);
}

void MainActions::ShowHelp() {
  QOR_TRACE("TDM::A_DeviceHelpExecute");
  dm_.ShowHelpFile(TDM::kHelpFinder, TDM::kHelpFinderData);
}

}  // namespace qoredit
