// Opens a maximal 7704 device (16 keys with key functions, LEDs and lock
// behaviours, the controller heating and cooling, 96 communication objects,
// 112 group addresses, 200 links) from its BLOB through the device instance
// against the in-process ETS2 stand-in, and saves it: time per open and per
// save, and ETS2 requests per open. Target: under 50 ms each.
#include <benchmark/benchmark.h>

#include <memory>

#include "MaximalDevice.h"

namespace {

using MaximalDevice = bench::MaximalDevice<>;

void BM_OpenMaximal7704(benchmark::State& state) {
  MaximalDevice setup;
  if (setup.blob.empty() || !setup.open()) {
    state.SkipWithError("the maximal device does not open");
    return;
  }
  const auto before = setup.standIn->requestCodes().size();
  std::int64_t opens = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(setup.open());
    ++opens;
  }
  state.counters["requests/open"] =
      static_cast<double>(setup.standIn->requestCodes().size() - before) / static_cast<double>(opens);
  state.counters["BLOB bytes"] = static_cast<double>(setup.blob.size());
}
BENCHMARK(BM_OpenMaximal7704)->Unit(benchmark::kMillisecond);

void BM_SaveMaximal7704(benchmark::State& state) {
  MaximalDevice setup;
  auto device = setup.open();
  if (!device) {
    state.SkipWithError("the maximal device does not open");
    return;
  }
  const auto before = setup.standIn->requestCodes().size();
  std::int64_t saves = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(device->WriteBlob());
    ++saves;
  }
  state.counters["requests/save"] =
      static_cast<double>(setup.standIn->requestCodes().size() - before) / static_cast<double>(saves);
}
BENCHMARK(BM_SaveMaximal7704)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
