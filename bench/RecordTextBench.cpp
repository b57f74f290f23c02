// Record text writing and reading on the record set of a fully configured
// device (a few hundred varied records) and on one of 100,000 records.
// Reports records/s and bytes/s, and the heap memory of the loaded set per
// record (the counter bytes_per_record).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>

#include "RecordTypes.h"
#include "TDatenManager.h"

namespace {

using Set = TDatenManager<TDatenStruktur>;

// Deterministic variety: names with blanks, quotes, commas and umlauts,
// negative and large parameters, chained records.
class DeviceBuilder {
 public:
  explicit DeviceBuilder(Set& set) : set_(set) {}

  // Builds one device of 255 records: 3 for the root, 84 for the twelve keys (7 each), 8 for the
  // controller branch and 160 objects. The last argument of each add() is the number of
  // continuation records chained behind the record, so 2 there means three records.
  void device(int system) {
    const int root = add(system, 0, ncQorSytem, "Qor Raum " + std::to_string(system), 2);
    for (int k = 1; k <= 12; ++k) {
      const int key = add(system, root, ncQorTaste, "Taste " + std::to_string(k), 0);
      static const int kinds[] = {ncQorFunktionSchalten,  ncQorFunktionDimmen,        ncQorFunktionJalousie,
                                  ncQorFunktionWertgeber, ncQorFunktionPraesenzTaste, ncQorFunktionLuefterstufen};
      // With k from 1 to 12 the index k % 6 uses each of the six kinds twice: k = 1 takes
      // kinds[1], and k = 6 and k = 12 take kinds[0].
      add(system, key, kinds[k % 6], "Funktion \"" + std::to_string(k) + "\", Seite " + std::to_string(k % 2), 2);
      add(system, key, ncQorTastenLed, "LED " + std::to_string(k), 0);
      add(system, key, ncQorSperrverhalten, "Sperrverhalten", 1);
    }
    const int regler = add(system, root, ncQorRegler, "Stetigregler", 2);
    add(system, regler, ncQorReglerSollWert, "Sollwerte", 1);
    add(system, regler, ncQorReglerRaumTempMessung, "Raumtemperaturmessung", 0);
    // The literal is split after \xDF because a hex escape takes every hex digit that follows, and
    // the "e" of "en" is one. The object names below are split before "che" for the same reason.
    add(system, regler, ncQorReglerStellGroesseAusgabe,
        "Stellgr\xF6\xDF"
        "en Ausgabe",
        1);
    for (int o = 0; o < 160; ++o) {
      // The parents are the 40 handles that follow the root, four objects to each. With root = 1
      // these are handles 2 to 41, and 2 and 3 are the root's own continuation records.
      add(system, root + 1 + o % 40, recordtype::kEtsObjekt,
          "Obj " + std::to_string(o) +
              ": Schalten EIN/AUS, K\xFC"
              "che",
          0);
    }
  }

  int count() const { return set_.Count(); }

 private:
  // Adds a head record and its continuation records and returns the head's handle, which callers
  // pass on as a parent. The links rely on handles being handed out without gaps: with chained = 2
  // and head 10, Next is 11 in record 10, 12 in record 11 and 0 in record 12.
  int add(int system, int parent, int typ, const std::string& name, int chained) {
    TDatenStruktur d;
    d.Handle = ++handle_;
    d.Name = name;
    d.Typ = static_cast<short>(typ);
    d.Parent = parent;
    d.System = system;
    d.Next = chained > 0 ? handle_ + 1 : 0;
    d.Param1 = handle_ % 13;
    d.Param2 = -handle_ * 7;
    // The LL suffix makes the product 64 bits wide, as it would overflow an int from handle 20506
    // on. The remainder stays below 2000000000 and so fits an int again.
    d.Param3 = static_cast<int>(handle_ * 104729LL % 2000000000);
    d.Param7 = 215;
    d.Param14 = handle_ % 3 == 0 ? 0x1234 : 0;
    d.Param19 = 1;
    d.Bool1 = handle_ % 2 == 0;
    d.Bool4 = true;
    d.String1 = handle_ % 5 == 0 ? "1/2/" + std::to_string(handle_ % 256) : "";
    d.String3 = handle_ % 7 == 0 ? "Text mit \"Anf\xFChrung\"" : "";
    set_.Add(d);
    // Kept before the loop moves handle_ on, since the continuation records name the head as their
    // parent.
    const int own = d.Handle;
    for (int c = 0; c < chained; ++c) {
      TDatenStruktur next;
      next.Handle = ++handle_;
      next.Name = "Next from " + name + " " + std::to_string(own);
      next.Typ = static_cast<short>(recordtype::kNextRecord);
      next.Parent = own;
      next.System = system;
      next.Next = c + 1 < chained ? handle_ + 1 : 0;
      next.Param1 = c * 1000 - 3;
      next.Param5 = 65535;
      next.Bool2 = true;
      set_.Add(next);
    }
    return own;
  }

  // Held by reference, so the set must outlive the builder.
  Set& set_;
  // Last handle given out. It runs on from one device() call to the next, so handles stay unique
  // within a set filled by one builder.
  int handle_ = 0;
};

void fullyConfiguredDevice(Set& set) { DeviceBuilder(set).device(1); }

void hundredThousandRecords(Set& set) {
  DeviceBuilder builder(set);
  // Whole devices are added, so the count overshoots: 392 devices give 99,960 records and the
  // 393rd gives 100,215. The last 215 are then erased from the end to reach the exact figure.
  for (int system = 1; builder.count() < 100000; ++system) builder.device(system);
  while (set.Count() > 100000) set.Records().erase(std::prev(set.Records().end()));
}

template <void (*Make)(Set&)>
void BM_WriteRecordText(benchmark::State& state) {
  Set set;
  Make(set);
  TMemoryStream stream;
  for (auto _ : state) {
    // The same stream takes every save. The byte rate below multiplies its final size by the
    // iterations, which relies on each save replacing the text before it.
    set.SaveToStream(&stream, nullptr, nullptr);
    benchmark::DoNotOptimize(stream.Memory());
  }
  state.SetItemsProcessed(state.iterations() * set.Count());
  state.SetBytesProcessed(state.iterations() * stream.Size());
  state.counters["records"] = set.Count();
}

template <void (*Make)(Set&)>
void BM_ReadRecordText(benchmark::State& state) {
  Set source;
  Make(source);
  TMemoryStream stream;
  source.SaveToStream(&stream, nullptr, nullptr);
  long long perRecord = 0;
  {
    // uordblks is the number of bytes malloc has in use, its own overhead included. The difference
    // across the load is divided by the record count, so the set must not be empty. The block
    // frees this set before the timed loop starts.
    const long long before = static_cast<long long>(mallinfo2().uordblks);
    Set loaded(&stream);
    perRecord = (static_cast<long long>(mallinfo2().uordblks) - before) / loaded.Count();
  }
  for (auto _ : state) {
    // Held by pointer so that the set can be freed while the timer is paused; a local object would
    // be destroyed inside the timed part.
    auto loaded = std::make_unique<Set>(&stream);
    benchmark::DoNotOptimize(loaded->Records());
    state.PauseTiming();  // freeing the set is not reading
    loaded.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * source.Count());
  state.SetBytesProcessed(state.iterations() * stream.Size());
  state.counters["records"] = source.Count();
  state.counters["bytes_per_record"] = static_cast<double>(perRecord);
}

// 4 MB of comment lines ended by CR only (arg 0) or by LF (arg 1): both take
// one scan of the text.
void BM_ReadCommentLines(benchmark::State& state) {
  // Each line is two bytes, so the loop below stops at exactly 4,194,304 bytes, or 2,097,152
  // lines, for either ending.
  const char* line = state.range(0) == 0 ? "#\r" : "#\n";
  std::string text;
  while (text.size() < 4u * 1024 * 1024) text += line;
  TMemoryStream stream;
  stream.assign(text);
  for (auto _ : state) {
    Set loaded(&stream);
    benchmark::DoNotOptimize(loaded.Count());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}

BENCHMARK(BM_ReadCommentLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_WriteRecordText, fullyConfiguredDevice);
BENCHMARK_TEMPLATE(BM_ReadRecordText, fullyConfiguredDevice);
BENCHMARK_TEMPLATE(BM_WriteRecordText, hundredThousandRecords)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReadRecordText, hundredThousandRecords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
