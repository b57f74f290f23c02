#pragma once
// The least the bus must carry to take a device's memory from one state to
// another, under the cost model of BusCostMeter.h: one connection opened and
// closed, and each run of changed bytes written in pieces of at most 12
// (BCU memory) or 11 (user memory) bytes, each piece acknowledged.
#include <cstdint>

#include "BusCostMeter.h"
#include "SimQorDevice.h"

namespace ets2sim {

struct MemoryChange {
  std::uint64_t bytes = 0;  // bytes whose value differs
  BusCost minimum;          // nothing when no byte differs
};

MemoryChange physicalMinimum(const SimQorDevice& before, const SimQorDevice& after);

}  // namespace ets2sim
