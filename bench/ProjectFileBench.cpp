// The stand-in's project file at its size bound (kProjectFileMaxBytes) and
// below it, in the shapes that cost a JSON reader most: lists nested deep,
// empty objects, keys in one object, records of the project's lists, one long
// text. Reports the time of one read or refusal and the heap it held at most
// per byte of the file (peak_bytes_per_file_byte), and whether it was read.
//   build/ci/bench/ProjectFileBench --benchmark_filter=<shape>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

#include "Exception.h"
#include "HeapCount.h"
#include "NamedFileRead.h"
#include "ProjectDatabase.h"

using heapcount::liveBytes;
using heapcount::peakBytes;

namespace {

const std::string kHead = R"({"format": "qor-ets2sim-project", "version": 1, )";

// Repeats the piece with commas between until the text is about size bytes, then closes it.
std::string filled(const std::string& open, const std::string& piece, const std::string& close, std::size_t size) {
  std::string text = open;
  text.reserve(size + piece.size() + close.size());
  bool first = true;
  while (text.size() + piece.size() + close.size() < size) {
    if (!first) text += ',';
    first = false;
    text += piece;
  }
  return text + close;
}

enum Shape { kNestedLists, kEmptyObjects, kEmptyObjectsAsLinks, kKeys, kAreas, kLongText };

std::string shaped(Shape shape, std::size_t size) {
  switch (shape) {
    case kNestedLists: {
      const std::size_t depth = (size - kHead.size() - 8) / 2;
      return kHead + R"("x": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
    }
    case kEmptyObjects:
      return filled(kHead + R"("x": [)", "{}", "]}", size);
    case kEmptyObjectsAsLinks:
      return filled(kHead + R"("links": [)", "{}", "]}", size);
    case kKeys: {
      std::string text = kHead + R"("x": {)";
      text.reserve(size);
      for (std::size_t i = 0; text.size() + 16 < size; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
      return text + "}}";
    }
    case kAreas: {
      std::string text = kHead + R"("areas": [)";
      text.reserve(size);
      for (std::size_t i = 1; text.size() + 40 < size; ++i)
        text +=
            (i > 1 ? R"(,{"id":)" : R"({"id":)") + std::to_string(i) + R"(,"number":)" + std::to_string(i % 16) + "}";
      return text + "]}";
    }
    case kLongText:
      return kHead + R"("x": ")" + std::string(size - kHead.size() - 10, 'A') + "\"}";
  }
  return {};
}

void BM_ProjectFile(benchmark::State& state, Shape shape) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::string text = shaped(shape, size);
  bool read = false;
  std::size_t peak = 0;
  for (auto _ : state) {
    const std::size_t before = liveBytes.load();
    peakBytes = before;
    try {
      const ets2sim::ProjectDatabase db = ets2sim::ProjectDatabase::fromJson(text);
      benchmark::DoNotOptimize(db.areas.size());
      read = true;
    } catch (const Exception&) {
      read = false;
    }
    peak = std::max(peak, peakBytes.load() - before);
  }
  state.counters["file_MB"] = static_cast<double>(text.size()) / (1 << 20);
  state.counters["peak_bytes_per_file_byte"] = static_cast<double>(peak) / static_cast<double>(text.size());
  state.counters["read"] = read ? 1 : 0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// 4 MB, 64 MB and the bound.
void sizes(benchmark::internal::Benchmark* b) {
  b->ArgName("bytes")->Unit(benchmark::kMillisecond)->Iterations(1);
  for (const std::int64_t size :
       {std::int64_t{4} << 20, std::int64_t{64} << 20, static_cast<std::int64_t>(ets2sim::kProjectFileMaxBytes)})
    b->Arg(size);
}

BENCHMARK_CAPTURE(BM_ProjectFile, nested_lists, kNestedLists)->Apply(sizes);
BENCHMARK_CAPTURE(BM_ProjectFile, empty_objects, kEmptyObjects)->Apply(sizes);
BENCHMARK_CAPTURE(BM_ProjectFile, empty_objects_as_links, kEmptyObjectsAsLinks)->Apply(sizes);
BENCHMARK_CAPTURE(BM_ProjectFile, keys_in_one_object, kKeys)->Apply(sizes);
BENCHMARK_CAPTURE(BM_ProjectFile, areas, kAreas)->Apply(sizes);
BENCHMARK_CAPTURE(BM_ProjectFile, one_long_text, kLongText)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
