// Compiles a maximal 7704 device (16 keys, 96 objects, 112 group addresses,
// 200 associations, a controller) against the in-process ETS2 stand-in and
// reports the time per compile and the ETS2 requests per compile, split
// into the progress meter's own (positions, texts, cancel polls) and all
// others (ETS2 information, device parameters, device objects and links).
// Beside the compile's wall time it reports the transport's limit: as many
// bare request/reply round trips of a typical request's size over a Unix
// socket between two threads as the compile makes requests.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "AtomicFile.h"
#include "BarePingPong.h"
#include "CompilerFixture.h"
#include "Ets2Codes.h"
#include "Ets2StandIn.h"
#include "Ets2TestSupport.h"
#include "MaximalStandIn.h"
#include "QorCompiler.h"
#include "TEts2Cdi_Extended1.h"

namespace {

using namespace qorcomp::test;

struct MaximalDevice : bench::MaximalStandIn {
  std::unique_ptr<TEtsDeviceParam> params;
  TDatenManager<TDatenStruktur> records;
  std::map<long, unsigned short> associations;
  void* meter = nullptr;

  MaximalDevice() {
    params = std::make_unique<TEtsDeviceParam>(link.get(), kDeviceId);
    meter = link->CoMeterDlgOpen(nullptr, 2);
    platform::writeFileAtomically(standIn->server().workDir() + "/fw7704.s19", "S1058000BB6659\r\nS9030000FC\r\n");
    // The main program fills the association map before it calls the compiler.
    standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      for (std::size_t i = 0; i < db.subGroups.size(); ++i) associations[db.subGroups[i].id] = setup.groupAddresses[i];
      return 0;
    });
    addKeyAndController(records, true);
    for (int key = 2; key <= 16; ++key) {
      TDatenStruktur r;
      r.Handle = 100 + key;
      r.Typ = 6171;
      r.Parent = 1;
      r.Param1 = key;
      records.Add(r);
      // Every key has its lock behaviour.
      TDatenStruktur lock;
      lock.Handle = 200 + key;
      lock.Typ = 6182;
      lock.Parent = r.Handle;
      lock.Param6 = lock.Param8 = lock.Param10 = 1;
      records.Add(lock);
    }
    for (int n = 0; n < 96; ++n) addObjectRecord(records, n, 1 + n % 14, n % 2, true, n % 3 == 0, true, n % 5 == 0);
  }

  bool compile(TMemoryStream& out) {
    return _QorCompiler(link.get(), static_cast<int>(reinterpret_cast<std::intptr_t>(meter)), kDeviceId, kPhysAdr,
                        &records, params.get(), &out, &associations, 1) == 1;
  }
};

void BM_CompileMaximal7704(benchmark::State& state) {
  MaximalDevice device;
  TMemoryStream out;
  if (!device.compile(out)) {
    state.SkipWithError("the maximal device does not compile");
    return;
  }
  const auto before = device.standIn->requestCodes().size();
  std::int64_t compiles = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(device.compile(out));
    ++compiles;
  }
  const auto codes = device.standIn->requestCodes();
  std::int64_t meterRequests = 0;
  for (std::size_t i = before; i < codes.size(); ++i)
    // The meter's cancel flag is polled through a program-description read.
    if ((codes[i] >= FKT_CoMeterDlgOpen && codes[i] <= FKT_CoMeterSetText2) ||
        codes[i] == FKT_DalGetProgramDescriptionData)
      ++meterRequests;
  const auto all = static_cast<std::int64_t>(codes.size() - before);
  state.counters["requests/compile"] = static_cast<double>(all) / compiles;
  state.counters["meter/compile"] = static_cast<double>(meterRequests) / compiles;
  state.counters["other/compile"] = static_cast<double>(all - meterRequests) / compiles;
  state.counters["x19 bytes"] = out.Size();
  // A typical request: a 48-byte block answered by a reply of about 50 bytes.
  qorbench::BarePingPong pingPong(qorbench::requestWireBytes(48), qorbench::replyWireBytes(50));
  const double bareMicroseconds = pingPong.measureMicroseconds(2000);
  state.counters["transport limit ms"] = static_cast<double>(all) / compiles * bareMicroseconds / 1000.0;
}
BENCHMARK(BM_CompileMaximal7704)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
