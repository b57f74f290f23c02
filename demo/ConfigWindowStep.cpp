/*
 * Opens the demo device in the real configuration window, drives the window through its views as a
 * user would, and saves a picture at each stage. The device must have loaded its data before the
 * window is built on it. After that, every selection or expansion is followed by a round of event
 * processing, so that tree, grid and help pane agree before a picture is taken. A failed picture
 * does not stop the run but makes the result false at the end. Without QOR_DEMO_GUI the step only
 * prints a notice and succeeds.
 */
#include "ConfigWindowStep.h"

#include <cstdio>

#ifdef QOR_DEMO_GUI
#include <QApplication>
#include <QListView>
#include <QPixmap>
#include <QTextEdit>
#include <QTreeView>
#include <filesystem>
#include <memory>

#include "Clock.h"
#include "ConfigWindow.h"
#include "DemoProject.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "FormVerwHost.h"
#include "ModelTreeModel.h"
#include "ParameterGridModel.h"
#include "ParameterGridView.h"
#include "ProgramStart.h"
#include "RecordTypes.h"
#include "StepApplication.h"
#include "TDM.h"
#include "TDeviceInstanzQor.h"
#include "TEts2Cdi.h"
#include "TTimer.h"
#endif

namespace qordemo {

#ifdef QOR_DEMO_GUI
namespace {

// Returns the first node in tree order whose object has this type, or nullptr. Nodes without an
// object are passed over.
TTreeNode* nodeOfTyp(TFormVerw& core, int typ) {
  for (TTreeNode* n : core.Tree().Items.InOrder()) {
    auto* object = static_cast<TDataBasis*>(n->Data);
    if (object != nullptr && object->GetTyp() == typ) return n;
  }
  return nullptr;
}

// Lets the window settle (the events it forwards run after their handlers).
void settle() {
  // One pass may leave events that its handlers have just posted, so several are made. The number
  // is fixed, so this does not wait for work that starts later.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Selects the node in the tree as the user does.
void select(qorforms::ConfigWindow& window, TTreeNode* node) {
  // Setting the view's current index, rather than changing the core directly, makes the selection
  // take the same way as a click.
  window.treeView()->setCurrentIndex(window.treeModel()->indexOf(node));
  settle();
}

// grab() renders the widget itself, so no visible screen is needed. The result is false when the
// PNG cannot be written.
bool shoot(qorforms::ConfigWindow& window, const std::string& path) {
  settle();
  return window.grab().save(QString::fromStdString(path), "PNG");
}

}  // namespace

bool configWindowStep(TEts2Cdi& link, const std::string& outDir) {
  // Qt needs its application object before the first widget. Being declared first, it is also
  // destroyed last, after the window, the device and the host that the window uses.
  StepApplication app;

  platform::SteadyClock clock;
  TTimerList timers{clock};
  TDM dm(timers, outDir + "/qoredit");
  qoredit::FormVerwHost host(outDir + "/");
  auto record = etsext::emptyRecord<DAL_DEVICE>();
  link.DalGetDeviceData(DAL_BYID, ets2sim::kDemoDeviceId, -1, -1, -1, -1, &record);
  TDeviceInstanzQor device(host, &link, record);
  if (!device.GetDataFromServer(false)) {
    std::fprintf(stderr, "qordemo: the configuration window's device did not open\n");
    return false;
  }
  host.deliver();
  qorforms::ConfigWindow window(&device, dm, host);
  window.resize(980, 600);
  window.setGeometry(qoredit::WindowGeometry{10, 10, 980, 600, 0, 300});
  window.show();
  TFormVerw& core = window.core();

  bool ok = true;
  TTreeNode* key = nodeOfTyp(core, ncQorTaste);
  TTreeNode* controller = nodeOfTyp(core, ncQorRegler);
  if (key == nullptr || controller == nullptr) {
    std::fprintf(stderr, "qordemo: the tree shows no key or no controller\n");
    return false;
  }
  select(window, key);
  // shoot() stands before "&& ok" so that it runs even after an earlier failure; the other way
  // round, one failed picture would suppress all the later ones.
  ok = shoot(window, outDir + "/ConfigKey.png") && ok;
  select(window, controller);
  ok = shoot(window, outDir + "/ConfigController.png") && ok;

  // The quick-help pane ("Parameter Hilfe") with the file the build installs, on the controller's "Betriebsart".
  dm.QuickHelpFile =
      (std::filesystem::path(ets2sim::qorEditBesideMe()).parent_path() / "Qor/Help/Qor_deu.rtf").string();
  core.CreateMeldeFenster();
  // Searches the controller's grid, still shown from the selection above, for the cell with help
  // index 255. GetCell takes the column first, while the model's index takes the row first. If no
  // row matches, the current cell stays as it is.
  for (int row = 0; row < core.Grid().GetRowCount(); ++row) {
    const TCell* cell = core.Grid().GetCell(1, row);
    if (cell != nullptr && cell->QuickHelpIndex == 255) {
      window.gridView()->setCurrentIndex(window.gridModel()->index(row, 1));
      break;
    }
  }
  settle();
  ok = shoot(window, outDir + "/ConfigQuickHelp.png") && ok;
  std::printf("Quick help: \"%s\"\n", window.helpPane()->toPlainText().left(60).simplified().toStdString().c_str());

  // The model folded away, the folder and its first groups opened level by level as the user opens them.
  QTreeView* tree = window.treeView();

  // The last top-level node. There is at least one, since the key and the controller were found in
  // this tree.
  TTreeNode* node = core.Tree().Items.Top(core.Tree().Items.TopCount() - 1);
  while (node != nullptr) {
    tree->expand(window.treeModel()->indexOf(node));
    settle();
    // The child count is read after expanding and settling, so children that appear on expansion
    // are included.
    if (node->Count() == 0) break;
    // Starts at 1 because the first child is expanded by the next round, when the loop steps down
    // into it.
    for (int i = 1; i < node->Count(); ++i) {
      tree->expand(window.treeModel()->indexOf(node->Item(i)));
      settle();
    }
    // Stops one level above the first node of type 5003, so node is left as its parent and is the
    // one selected for the picture.
    if (static_cast<TDataBasis*>(node->Item(0)->Data)->GetTyp() == 5003) break;
    node = node->Item(0);
  }
  if (node != nullptr) select(window, node);
  tree->collapse(window.treeModel()->index(0, 0));
  ok = shoot(window, outDir + "/ConfigGroupAddresses.png") && ok;
  // The window at the size it first opens with.
  window.setGeometry(qoredit::WindowGeometry{10, 10, 620, 300, 0, 200});
  // Opens the first branch again, which was collapsed for the previous picture, before the key is
  // selected.
  tree->expand(window.treeModel()->index(0, 0));
  select(window, key);
  ok = shoot(window, outDir + "/ConfigDefaultSize.png") && ok;
  if (!ok) {
    std::fprintf(stderr, "qordemo: a picture of the configuration window was not written\n");
    return false;
  }
  std::printf(
      "Configuration window \"%s\": %d nodes; a key, the controller and the group addresses in %s/Config*.png\n",
      window.windowTitle().toStdString().c_str(), core.Tree().Items.Count(), outDir.c_str());
  return true;
}
#else
// Returns true, so a build without the views does not count as a failed step.
bool configWindowStep(TEts2Cdi&, const std::string&) {
  std::printf("Configuration window: not built (Qt views are off)\n");
  return true;
}
#endif

}  // namespace qordemo
