// Opens the configuration window of a maximal 7704 device (offscreen): the
// window fills its tree with the device's model and the group-address folder
// and shows the root's grid, then the controller is selected and its grid
// filled, once with the controller's groups as a new device has them and
// once with every group open (the grid then holds all its rows). Time per
// window. Target: under 100 ms.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "Clock.h"
#include "ConfigWindow.h"
#include "FormVerwHost.h"
#include "MaximalDevice.h"
#include "ParameterGridModel.h"
#include "RecordTypes.h"
#include "TDM.h"
#include "TTimer.h"

namespace {

TTreeNode* controllerNode(TFormVerw& core) {
  for (TTreeNode* n : core.Tree().Items.InOrder()) {
    auto* object = static_cast<TDataBasis*>(n->Data);
    if (object != nullptr && object->GetTyp() == ncQorRegler) return n;
  }
  return nullptr;
}

// Opens every closed group title of the shown grid, one click each, as the user would.
bool openAllGroups(qorforms::ConfigWindow& window) {
  TFormVerw& core = window.core();
  for (int clicks = 0; clicks < 200; ++clicks) {
    int closed = -1;
    const TDrawGridSE& grid = core.Grid();
    for (int row = 0; row < grid.GetRowCount() && closed < 0; ++row) {
      const TCell* cell = grid.GetCell(0, row);
      if (cell != nullptr && cell->Kind == TCell::ctGroupTitle && !TCell::IsOpen(cell->GroupTitleState)) closed = row;
    }
    if (closed < 0) return true;
    if (!core.GridTitleClick(closed)) return false;
  }
  return false;
}

void openConfigWindow(benchmark::State& state, bool groupsOpen) {
  bench::MaximalDevice<qoredit::FormVerwHost> setup;
  auto device = setup.open();
  if (!device) {
    state.SkipWithError("the maximal device does not open");
    return;
  }
  setup.main.deliver();
  platform::SteadyClock clock;
  TTimerList timers{clock};
  TDM dm(timers, setup.dir.path() + "/qoredit");
  if (groupsOpen) {
    // The controller keeps its groups' state: every later window shows them open.
    qorforms::ConfigWindow window(device.get(), dm, setup.main);
    TTreeNode* controller = controllerNode(window.core());
    if (controller == nullptr) {
      state.SkipWithError("the window shows no controller");
      return;
    }
    window.core().TreeChange(controller);
    if (!openAllGroups(window)) {
      state.SkipWithError("the controller's groups do not open");
      return;
    }
  }
  int nodes = 0;
  int rows = 0;
  for (auto _ : state) {
    qorforms::ConfigWindow window(device.get(), dm, setup.main);
    TFormVerw& core = window.core();
    TTreeNode* controller = controllerNode(core);
    if (controller == nullptr) {
      state.SkipWithError("the window shows no controller");
      return;
    }
    core.TreeChange(controller);
    nodes = core.Tree().Items.Count();
    rows = window.gridModel()->rowCount();
  }
  state.counters["tree nodes"] = nodes;
  state.counters["controller rows"] = rows;
}
void BM_OpenConfigWindowMaximal7704(benchmark::State& state) { openConfigWindow(state, false); }
void BM_OpenConfigWindowMaximal7704GroupsOpen(benchmark::State& state) { openConfigWindow(state, true); }
BENCHMARK(BM_OpenConfigWindowMaximal7704)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenConfigWindowMaximal7704GroupsOpen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
