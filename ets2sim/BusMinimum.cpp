/*
 * Compares two states of a simulated device byte by byte, gathers neighbouring changed bytes into
 * runs and counts on a BusCostMeter what writing those runs costs.
 */
#include "BusMinimum.h"

#include <set>

namespace ets2sim {
namespace {

// Adds the writes of one run of n changed bytes.
void addRun(BusCostMeter& meter, std::uint64_t n, bool user) {
  const std::uint32_t piece = user ? kUserMemoryPiece : kMemoryPiece;
  const std::uint32_t base = user ? kUserMemoryOctets : kMemoryOctets;
  // A BCU run of 25 bytes at 12 a piece goes out as 12, 12 and 1, which makes six counts; a run of
  // 0 counts nothing.
  while (n > 0) {
    const auto k = static_cast<std::uint32_t>(n < piece ? n : piece);
    meter.count(base + k);
    meter.count(kControlOctets);
    n -= k;
  }
}

}  // namespace

MemoryChange physicalMinimum(const SimQorDevice& before, const SimQorDevice& after) {
  MemoryChange change;
  BusCostMeter meter;
  std::uint64_t run = 0;
  for (std::uint32_t a = 0; a <= 0xFFFF; ++a) {
    const auto address = static_cast<std::uint16_t>(a);
    if (before.bcu(address) != after.bcu(address)) {
      ++run;
      ++change.bytes;
    } else {
      addRun(meter, run, false);
      run = 0;
    }
  }
  // Counts a run that reaches 0xFFFF, which no unchanged byte has closed.
  addRun(meter, run, false);
  std::set<std::uint32_t> addresses;
  for (const auto& d : {&before, &after})
    for (const auto& [first, bytes] : d->config().userMemory)
      for (std::uint32_t i = 0; i < bytes.size(); ++i) addresses.insert(first + i);
  run = 0;
  std::uint32_t last = 0;
  for (std::uint32_t a : addresses) {
    if (before.user(a) == after.user(a)) continue;
    ++change.bytes;
    // An unchanged byte is skipped without moving last, so it breaks a run just as a gap in the
    // addresses does.
    if (run > 0 && a != last + 1) {
      addRun(meter, run, true);
      run = 0;
    }
    ++run;
    last = a;
  }
  addRun(meter, run, true);
  if (change.bytes > 0) {
    meter.count(kControlOctets);  // connect
    meter.count(kControlOctets);  // disconnect
  }
  change.minimum = meter.total();
  return change;
}

}  // namespace ets2sim
