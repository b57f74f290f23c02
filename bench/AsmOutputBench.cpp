// Writes a 64 KiB image as S19 and as Intel-HEX with the assembler, side by
// side with srec_cat converting the same bytes (the timed unit there is the
// whole srec_cat process run), and prints ours / srec_cat per format.
// S19 carries 16-bit addresses and the writer leaves out address 0xFFFF, so
// its image is the 65535 bytes 0x0000..0xFFFE; Intel-HEX takes all 65536.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TAssembler.h"

namespace {

using asmlink::test::runProgram;
using asmlink::test::TempDir;
using asmlink::test::writeFile;

constexpr std::uint32_t kS19Bytes = 0xFFFF;
constexpr std::uint32_t kHexBytes = 0x10000;

const std::vector<std::uint8_t>& imageBytes() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::vector<std::uint8_t> b(kHexBytes);
    std::uint32_t x = 12345;
    for (auto& byte : b) {
      x = x * 1103515245u + 12345u;
      byte = static_cast<std::uint8_t>(x >> 16);
    }
    return b;
  }();
  return bytes;
}

TempDir& workDir() {
  static TempDir dir;
  return dir;
}

std::string inputFile(std::uint32_t size) {
  const std::string path = workDir().file("image" + std::to_string(size) + ".bin");
  writeFile(path, imageBytes().data(), size);
  return path;
}

bool haveSrecCat() {
  const std::string cat = QOR_SREC_CAT;
  return !cat.empty() && access(cat.c_str(), X_OK) == 0;
}

// The whole road a caller takes: classes, block, bytes, Linken, writer.
void writeOurs(TMemoryStream& out, std::uint32_t size, bool intelHex) {
  TAssembler assembler("Bench");
  TAsmKlasse* klasse = assembler.NewKlasse("Image", 1, 0, size - 1, eAsmKlasseAusgabe);
  TAsmBlock* block = assembler.NewBlock("ImageBlock", klasse, true);
  block->AddData(imageBytes().data(), size);
  assembler.Linken();
  if (intelHex) {
    assembler.MakeIntelHex(&out);
  } else {
    assembler.MakeS19(&out);
  }
}

void BM_OursS19(benchmark::State& state) {
  for (auto _ : state) {
    TMemoryStream out;
    writeOurs(out, kS19Bytes, false);
    benchmark::DoNotOptimize(out.Memory());
  }
}

void BM_OursIntelHex(benchmark::State& state) {
  for (auto _ : state) {
    TMemoryStream out;
    writeOurs(out, kHexBytes, true);
    benchmark::DoNotOptimize(out.Memory());
  }
}

void srecCat(benchmark::State& state, std::uint32_t size, const std::vector<std::string>& format) {
  if (!haveSrecCat()) {
    state.SkipWithError("srec_cat is not installed");
    return;
  }
  const std::string in = inputFile(size);
  std::vector<std::string> args{in, "-binary", "-o", workDir().file("srec_cat.out")};
  args.insert(args.end(), format.begin(), format.end());
  args.push_back("-Output_Block_Size=16");
  for (auto _ : state) {
    if (runProgram(QOR_SREC_CAT, args) != 0) {
      state.SkipWithError("srec_cat failed");
      return;
    }
  }
}

void BM_SrecCatS19(benchmark::State& state) { srecCat(state, kS19Bytes, {"-motorola", "-address-length=2"}); }
void BM_SrecCatIntelHex(benchmark::State& state) { srecCat(state, kHexBytes, {"-intel"}); }

// Appending byte by byte grows a block in amortised constant time: the time per byte stays flat.
void BM_AppendBytes(benchmark::State& state) {
  const auto count = static_cast<std::uint32_t>(state.range(0));
  for (auto _ : state) {
    TAssembler assembler("Append");
    TAsmBlock* block = assembler.NewBlock("b", assembler.NewKlasse("K", 1, 0, count - 1, eAsmKlasseAusgabe), false);
    for (std::uint32_t i = 0; i < count; ++i) block->AddData(static_cast<unsigned char>(i));
    benchmark::DoNotOptimize(block->Data());
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_OursS19)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SrecCatS19)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursIntelHex)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SrecCatIntelHex)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AppendBytes)
    ->RangeMultiplier(8)
    ->Range(1 << 10, 1 << 22)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// Console output as usual, and the real time of each run kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (!run.error_occurred && run.run_type == Run::RT_Iteration)
        times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

void printRatio(const RatioReporter& reporter, const char* format, const std::string& ours, const std::string& theirs) {
  const auto a = reporter.times.find(ours);
  const auto b = reporter.times.find(theirs);
  if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0) {
    std::printf("%s: no ratio (a run is missing)\n", format);
    return;
  }
  std::printf("%s: ours %.1f us, srec_cat %.1f us, ratio ours/srec_cat = %.4f (%s)\n", format, a->second, b->second,
              a->second / b->second, a->second / b->second <= 1.0 ? "target met" : "target missed");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printRatio(reporter, "S19", "BM_OursS19", "BM_SrecCatS19");
  printRatio(reporter, "Intel-HEX", "BM_OursIntelHex", "BM_SrecCatIntelHex");
  benchmark::Shutdown();
  return 0;
}
