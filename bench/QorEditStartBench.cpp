// qoredit's start until it is connected to ETS2: the program is started as
// ETS2 starts it and the time runs until the stand-in has its answer to the
// find message. Target: under 300 ms.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "DemoProject.h"
#include "Ets2StandIn.h"
#include "ProgramStart.h"

namespace {

void BM_QorEditStartUntilConnected(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("qoredit-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto program = (folder / "qoredit").string();
  std::filesystem::copy_file(QOREDIT_PATH, program, std::filesystem::copy_options::overwrite_existing);
  ets2sim::StandInOptions options;
  options.baseDir = folder.string();
  ets2sim::Ets2StandIn standIn(ets2sim::demoProject(), options);
  for (auto _ : state) {
    const pid_t pid = ets2sim::startProgram({program, "244_ID", standIn.socketPath()});
    if (!standIn.waitForProgram(10000)) state.SkipWithError("qoredit did not connect");
    state.PauseTiming();
    if (!standIn.stopProgram()) ::kill(pid, SIGKILL);
    ets2sim::waitForProgram(pid);
    // The stand-in notices that the program went away before the next one connects.
    while (standIn.programConnected()) std::this_thread::yield();
    state.ResumeTiming();
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_QorEditStartUntilConnected)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
