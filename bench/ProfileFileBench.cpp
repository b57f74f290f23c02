// A settings (ini) file at its size bound (kProfileFileMaxBytes, less the room
// for a write) in the shapes that cost its reader most: empty lines, keys
// without a value, one-letter sections, keys all different in one section,
// one long line, and empty lines in UTF-16. Reports the time of one read of
// the file with a look-up of a few keys, the check of its doubts, as a start
// makes them, and one write of a key, and the heap one of them held at most
// per byte of the file (peak_bytes_per_file_byte).
//   build/ci/bench/ProfileFileBench --benchmark_filter=<shape>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

#include "AtomicFile.h"
#include "HeapCount.h"
#include "ProfileFile.h"

using heapcount::liveBytes;
using heapcount::peakBytes;

namespace {

enum Shape { kEmptyLines, kEmptyKeys, kSections, kManyKeys, kLongLine, kUtf16EmptyLines };

// Room below the bound for a write.
constexpr std::size_t kRoom = 64;

// The piece repeated until the file is at its bound but the room for a write.
std::string filled(std::string text, const std::string& piece) {
  const std::size_t size = platform::kProfileFileMaxBytes - kRoom;
  text.reserve(size);
  while (text.size() + piece.size() <= size) text += piece;
  return text;
}

std::string shaped(Shape shape) {
  const std::size_t size = platform::kProfileFileMaxBytes - kRoom;
  switch (shape) {
    case kEmptyLines:
      return filled("", "\n");
    case kEmptyKeys:
      return filled("[Options]\n", "a=\n");
    case kSections:
      return filled("", "[a]\n");
    case kManyKeys: {
      std::string text = "[Options]\n";
      text.reserve(size);
      for (std::size_t i = 0; text.size() + 16 < size; ++i) text += "k" + std::to_string(i) + "=1\n";
      return text;
    }
    case kLongLine:
      return "[Options]\na=" + std::string(size - 13, 'A') + "\n";
    case kUtf16EmptyLines:
      return filled("\xFF\xFE", std::string("\n\0", 2));
  }
  return {};
}

void BM_ProfileFile(benchmark::State& state, Shape shape) {
  const std::string text = shaped(shape);
  char folder[] = "/tmp/ProfileFileBenchXXXXXX";
  if (::mkdtemp(folder) == nullptr) {
    state.SkipWithError("no folder");
    return;
  }
  const std::string file = std::string(folder) + "/qoredit.ini";
  platform::writeFileAtomically(file, text);
  std::size_t peak = 0;
  std::string found;
  for (auto _ : state) {
    const std::size_t before = liveBytes.load();
    peakBytes = before;
    {
      platform::ProfileReader reader;
      const platform::ProfileSnapshot& settings = reader.file(file);
      found = settings.readString("Options", "a", "") + settings.readString("Options", "k99999", "") +
              settings.readString("a", "b", "") + settings.readString("Sprache", "Sprache", "");
      benchmark::DoNotOptimize(found);
    }
    benchmark::DoNotOptimize(platform::ProfileFile(file).doubts().any());
    platform::ProfileFile(file).writeString("Options", "y", "2");
    peak = std::max(peak, peakBytes.load() - before);
  }
  ::unlink(file.c_str());
  ::rmdir(folder);
  state.counters["file_MB"] = static_cast<double>(text.size()) / (1 << 20);
  state.counters["peak_bytes_per_file_byte"] = static_cast<double>(peak) / static_cast<double>(text.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void once(benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->Iterations(1); }

BENCHMARK_CAPTURE(BM_ProfileFile, empty_lines, kEmptyLines)->Apply(once);
BENCHMARK_CAPTURE(BM_ProfileFile, keys_without_value, kEmptyKeys)->Apply(once);
BENCHMARK_CAPTURE(BM_ProfileFile, one_letter_sections, kSections)->Apply(once);
BENCHMARK_CAPTURE(BM_ProfileFile, keys_in_one_section, kManyKeys)->Apply(once);
BENCHMARK_CAPTURE(BM_ProfileFile, one_long_line, kLongLine)->Apply(once);
BENCHMARK_CAPTURE(BM_ProfileFile, utf16_empty_lines, kUtf16EmptyLines)->Apply(once);

}  // namespace

BENCHMARK_MAIN();
