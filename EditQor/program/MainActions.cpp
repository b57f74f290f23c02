#include "MainActions.h"

#include "IFormVerw.h"
#include "IProgramDialogs.h"
#include "MainRoads.h"
#include "OpenDevices.h"
#include "TDM.h"
#include "TDataBasis.h"
#include "TFormMain.h"
#include "TTreeNode.h"
#include "Trace.h"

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
  IProgramDialogs* dialogs = devices_.Dialogs();
  return dialogs ? dialogs->options() : 0;
}

int MainActions::CreateDlgGlobalParameter() {
  IProgramDialogs* dialogs = devices_.Dialogs();
  return dialogs ? dialogs->globalParameter(Selection()) : 0;
}

void MainActions::CreateDlgLinkToGrpAddr() {
  TTreeNode* node = Selection();
  if (IProgramDialogs* dialogs = devices_.Dialogs())
    dialogs->linkToGroupAddress(node ? static_cast<TDataBasis*>(node->Data) : nullptr);
}

void MainActions::ShowHelp() {
  QOR_TRACE("TDM::A_DeviceHelpExecute");
  dm_.ShowHelpFile(TDM::kHelpFinder, TDM::kHelpFinderData);
}

}  // namespace qoredit
