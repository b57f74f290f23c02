// One ETS2 request and its reply (ETS2's information: an empty request, an
// acknowledgement and an 836-byte reply) from the link to the in-process
// stand-in, beside a bare request/reply of the same bytes between two threads
// over a Unix socket: the transport's limit. At the end it prints how many
// bare round trips one request costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BarePingPong.h"
#include "Ets2StandIn.h"
#include "Ets2TestSupport.h"
#include "StandInFixture.h"
#include "TEts2Cdi_Extended1.h"

namespace {

constexpr std::size_t kEtsInfoReply = 836;

void BM_BareUnixSocketPingPong(benchmark::State& state) {
  qorbench::BarePingPong pingPong(qorbench::requestWireBytes(0), qorbench::replyWireBytes(kEtsInfoReply));
  for (auto _ : state) {
    if (!pingPong.roundTrip()) {
      state.SkipWithError("the peer went away");
      break;
    }
  }
}

void BM_Ets2RequestRoundTrip(benchmark::State& state) {
  ets2sim::test::TempDir dir;
  ets2sim::StandInOptions options;
  options.baseDir = dir.path();
  auto standIn = ets2sim::startDemoStandIn(options);
  TEts2Cdi_Extended1 link("244_ID", false, standIn->linkOptions());
  etsbridge::test::pumpUntil([&] { return link.GethWndServer() != 0; });
  standIn->waitForProgram(10000);
  tagETSINFO info;
  if (!link.GetEtsInfo(info)) {
    state.SkipWithError("the stand-in does not answer");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(link.GetEtsInfo(info));
}

// The console's report, keeping the time per iteration of each benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    benchmark::ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        microseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> microseconds;
};

}  // namespace

BENCHMARK(BM_BareUnixSocketPingPong)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Ets2RequestRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto bare = reporter.microseconds.find("BM_BareUnixSocketPingPong/real_time");
  const auto request = reporter.microseconds.find("BM_Ets2RequestRoundTrip/real_time");
  if (bare != reporter.microseconds.end() && request != reporter.microseconds.end() && bare->second > 0)
    std::printf("request / bare ping-pong: %.2f (%.1f us / %.1f us; target: at most 3)\n",
                request->second / bare->second, request->second, bare->second);
  benchmark::Shutdown();
  return 0;
}
