// Opens the configuration window of a maximal 7704 device (offscreen): the
// window fills its tree with the device's model and the group-address folder
// and shows the root's grid, then the controller is selected and its grid
// filled. Time per window. Target: under 100 ms.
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

void BM_OpenConfigWindowMaximal7704(benchmark::State& state) {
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
BENCHMARK(BM_OpenConfigWindowMaximal7704)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
