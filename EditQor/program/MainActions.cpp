/*
 * Connects the data module's named actions to the code that does their work. One table in Bind
 * pairs each name with a handler, and the constructor and destructor both run through it. A
 * triggered action passes through the main window's RunUserRoad before its handler runs. Most
 * handlers forward at once to the main window, the roads or the data module; those that need a
 * dialog ask the open devices for it first.
 */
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

// The bound handlers hold this object's pointer, so they must be taken back before it goes; the
// data module and the main window must still exist here.
MainActions::~MainActions() { Bind(false); }

// Binding and unbinding walk the same table, so an action added here is also taken back.
void MainActions::Bind(bool bind) {
  // Every action is a road of the user's: an end asked while it runs comes after it, from the loop.
  const auto set = [&](const char* name, std::function<void()> run) {
    // The handler is moved into the wrapper, which owns it for as long as the binding lasts.
    dm_.BindAction(name, bind, [this, run = std::move(run)] { main_.RunUserRoad(run); });
  };
  // Datei
  set("APrint", [this] { devices_.Roads().Drucken(); });
  set("AImport", [this] { devices_.Roads().Import(); });
  set("AExport", [this] { devices_.Roads().Export(); });
  set("ABeenden", [this] { main_.RequestEnd(false, false); });
  set("AVerwerfen", [this] { main_.RequestEnd(true, true); });
  set("APrintPreview", [this] { devices_.Roads().SeitenVorschau(); });
  set("APrintFile", [this] { devices_.Roads().DruckeInDatei(); });
  set("ARestoreSaveCopy", [this] { devices_.RestoreSaveCopy(); });
  // Einstellung and Hilfe
  set("AOption", [this] { AOptionExecute(); });
  set("ASprache", [this] { dm_.ASpracheExecute(); });
  set("ADeviceHelp", [this] { ShowHelp(); });
  set("AQuickHelp", [this] { main_.StartQuickHelp(); });
  set("AAbout", [this] { dm_.AAboutExecute(); });
  // Projektierung
  set("ACollapseAll", [this] { main_.TreeCollapseAll(); });
  set("AExpandAll", [this] { main_.TreeExpandAll(); });
  set("ACopy", [this] { main_.Kopieren(); });
  set("APaste", [this] { main_.Einfuegen(); });
  set("AExpand", [this] { main_.TreeExpand(); });
  set("ADefault", [this] { main_.ResetAktDevInst(); });
  set("AProjektierungsfenster", [this] { main_.CreateFormVerw(); });
  set("AVorschau", [this] { main_.OpenPreview(); });
  set("ALinkObjectToGrpAddr", [this] { CreateDlgLinkToGrpAddr(); });
  set("AGlobalParameter", [this] { CreateDlgGlobalParameter(); });
  // Fenster
  set("AUeberlappend", [this] { main_.ArrangeChildren(TFormMain::Arrangement::Cascade); });
  set("ANebeneinander", [this] { main_.ArrangeChildren(TFormMain::Arrangement::TileVertical); });
  set("AUebereinander", [this] { main_.ArrangeChildren(TFormMain::Arrangement::TileHorizontal); });
  set("ASymbole", [this] { main_.ArrangeChildren(TFormMain::Arrangement::Icons); });
  // Rekonstruktion
  set("AReconstructDevice", [this] { devices_.Roads().ReconstructDevice(); });
  set("AReadDeviceImage", [this] {
    // Receives the call's file name; nothing reads it afterwards.
    AnsiString file;
    devices_.Roads().ReadDeviceImage(true, file);
  });
  set("AReconstructDeviceImage", [this] { devices_.Roads().ReconstructDeviceImage(true, {}, false); });
  set("ARecoDataPrintToFile", [this] { devices_.Roads().RecoDataPrintToFile(); });
  // The language dialog is a separate hook outside the action table, so it is set and cleared by
  // hand.
  if (bind)
    dm_.LanguageDialog = [](const RecDlgDprache& record) { return _StartDlgSpracheinstellung(record); };
  else
    dm_.LanguageDialog = nullptr;
}

TTreeNode* MainActions::Selection() const { return main_.FormVerw ? main_.FormVerw->SelectedNode() : nullptr; }

// The dialogs are asked for on every call and not kept, because they are registered only while
// they live.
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
  // With no node selected the dialog is still called, with null. The cast is unchecked: a node's
  // Data must hold a TDataBasis pointer.
  if (IProgramDialogs* dialogs = devices_.Dialogs())
    dialogs->linkToGroupAddress(node ? static_cast<TDataBasis*>(node->Data) : nullptr);
}

void MainActions::ShowHelp() {
  QOR_TRACE("TDM::A_DeviceHelpExecute");
  dm_.ShowHelpFile(TDM::kHelpFinder, TDM::kHelpFinderData);
}

}  // namespace qoredit
