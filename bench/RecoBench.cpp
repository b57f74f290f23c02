// Decodes a maximal 7704 device image (16 keys of every kind with LEDs and
// locks, 96 objects, 112 group addresses, 200 associations, a heating and
// cooling controller with fan stages) into its records, from the x19 file to
// the database text, and reports the time per reconstruction and the records
// made. Reads the demo device out over the stand-in's bus and reports the bus
// cost of one read-out from the stand-in's meter (the waits run on a manual
// clock, so the time is the program's own).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Clock.h"
#include "DemoProject.h"
#include "ErrorBox.h"
#include "Ets2StandIn.h"
#include "Ets2TestSupport.h"
#include "Prompt.h"
#include "QorMemoryMap.h"
#include "TCdiHexData.h"
#include "TEts2Cdi_Extended1.h"
#include "TMemoryStream.h"
#include "TMivoDatenbank.h"
#include "TRecoQor.h"
#include "TRecoQorZielsystem.h"

namespace {

class SilentPrompt : public platform::IUserPrompt {
 public:
  platform::Answer ask(const platform::PromptRequest&) override { return platform::Answer::Ok; }
};

void section(TMemoryStream& out, const char* name, std::uint32_t first, const std::vector<std::uint8_t>& bytes) {
  TCdiHexData buffer(first, first + static_cast<std::uint32_t>(bytes.size()) - 1, 0, 0xFF, 0);
  for (std::size_t i = 0; i < bytes.size(); ++i) buffer.Insert(first + static_cast<std::uint32_t>(i), bytes[i]);
  buffer.Write(&out, name, "SX ");
}

std::string maximalImage() {
  const auto& w = qormemory::kWindows7704;
  std::vector<std::uint8_t> user(0x400, 0);
  auto at = [&](std::uint32_t address) -> std::uint8_t& { return user.at(address - 0x8000); };
  // Objects 0 to 95, every one communicating, sending and of a 1-byte type.
  at(w.objektTabelle.first) = 96;
  for (int o = 0; o < 96; ++o) {
    at(w.objektTabelle.first + 1 + 4 * o + 2) = 0x5C;
    at(w.objektTabelle.first + 1 + 4 * o + 3) = 7;
  }
  // 200 associations: every object to one or more of the 111 group addresses, some internal.
  at(w.verbindungsTabelle.first) = 200;
  for (int j = 1; j <= 200; ++j) {
    at(w.verbindungsTabelle.first + 2 * j - 1) = static_cast<std::uint8_t>(1 + (j * 7) % 111);
    at(w.verbindungsTabelle.first + 2 * j) = static_cast<std::uint8_t>((j - 1) % 96);
  }
  // 16 keys: functions 1 to 9 in turn, LED status objects, every key lockable.
  const std::uint8_t codes[] = {1, 2, 3, 4, 5, 6, 8, 8, 9};
  for (int k = 1; k <= 16; ++k) {
    const std::uint32_t e = w.tastenFunktionen.first + 6 * (k - 1);
    const std::uint8_t code = codes[(k - 1) % 9];
    at(e) = code;
    at(e + 1) = static_cast<std::uint8_t>((code == 8 && k % 2 == 0 ? 0x10 : 0x00) | 0x05);
    at(e + 2) = 0x91;
    at(e + 3) = 0x04;
    at(e + 4) = 10;
    at(w.tastenSperren.first + 3 * k) = 0xC0;
  }
  at(w.tastenSperren.first) = 0x80;
  const std::uint32_t c = w.reglerParameter.first;
  const std::uint8_t controller[] = {0x03, 0x05, 50, 50, 150, 240, 5, 6, 21,   20, 20, 40, 40, 7,
                                     35,   10,   10, 30, 3,   0,   0, 0, 0x02, 10, 90, 0,  100};
  for (std::size_t i = 0; i < sizeof controller; ++i) at(c + static_cast<std::uint32_t>(i)) = controller[i];
  at(c + 32) = 0x11;
  at(c + 40) = 0x12;
  at(c + 41) = 1;
  at(0x83E6) = 2 << 5;
  std::vector<std::uint8_t> bcu(0x1F8 - 0x116 + 1, 0);
  bcu[0] = 113;
  at(0x8002) = 113;
  for (int i = 1; i <= 112; ++i) {
    const std::uint16_t address = static_cast<std::uint16_t>(i % 10 == 0 ? 0x8000 + i : 0x0100 + i);
    bcu[2 * i + 1] = static_cast<std::uint8_t>(address >> 8);
    bcu[2 * i + 2] = static_cast<std::uint8_t>(address & 0xFF);
  }
  TMemoryStream out;
  section(out, "UserSoftware", 0x8000, user);
  section(out, "BcuSoftware", 0x116, bcu);
  section(out, "FirmwareId", 0xED5A, {0x01, 0x02});
  return out.str();
}

void BM_ReconstructMaximal7704(benchmark::State& state) {
  SilentPrompt prompt;
  platform::PromptScope scope(prompt);
  platform::RecordingErrorBox box;
  platform::ErrorBoxScope boxScope(box);
  const std::string file = (std::filesystem::temp_directory_path() / "qorreco-bench-7704.x19").string();
  platform::writeFileAtomically(file, maximalImage());
  std::size_t records = 0;
  for (auto _ : state) {
    TRecoQor reco(file, true);
    TMemoryStream output;
    AnsiString error;
    if (!reco.RecoDeviceImage(&output, false, "", "Qor", "1", 16, {}, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    std::list<TDatenStruktur*> all;
    reco.Datenbank().Filter("System", 1, all);
    records = all.size();
    benchmark::DoNotOptimize(output.Size());
  }
  state.counters["records"] = static_cast<double>(records);
  std::filesystem::remove(file);
}
BENCHMARK(BM_ReconstructMaximal7704)->Unit(benchmark::kMillisecond);

void BM_ReadOutDemoDevice(benchmark::State& state) {
  SilentPrompt prompt;
  platform::PromptScope scope(prompt);
  const std::string dir = (std::filesystem::temp_directory_path() / "qorreco-bench-readout").string();
  std::filesystem::create_directories(dir);
  ets2sim::StandInOptions options;
  options.baseDir = dir;
  ets2sim::Ets2StandIn standIn(ets2sim::demoProject(), options);
  TEts2Cdi_Extended1 link("244_ID", false, standIn.linkOptions());
  etsbridge::test::pumpUntil([&] { return link.GethWndServer() != 0; });
  standIn.waitForProgram(10000);
  platform::ManualClock clock;
  platform::ClockScope clockScope(clock);
  std::int64_t runs = 0;
  standIn.server().resetCost();
  for (auto _ : state) {
    AnsiString file = dir + "/device.x19";
    TRecoQorZielsystem job(&link, ets2sim::kDemoPhysicalAddress, nullptr, false, file,
                           "SX Version: 1. 4 Typ:mivo/Qor7711", false, false);
    if (!job.ReadoutDeviceImage()) {
      state.SkipWithError("the demo device cannot be read out");
      break;
    }
    ++runs;
  }
  const auto cost = standIn.server().cost();
  if (runs > 0) {
    state.counters["telegrams/readout"] = static_cast<double>(cost.telegrams) / runs;
    state.counters["bus ms/readout"] = cost.busTimeMs() / runs;
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadOutDemoDevice)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
