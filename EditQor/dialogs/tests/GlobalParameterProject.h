#pragma once
// Projects for the global-parameter transfer: copies of the stand-in's demo
// device in further lines of its area, and a device of another program.
#include <cstdint>
#include <vector>

#include "ProjectDatabase.h"

namespace qoredit::test {

// Copies of the demo device (same program and parameter values, its own
// device objects), 200 to a line in new lines 1.2, 1.3 ..., device numbers
// from 1; product "Qor Raum-Controller", description "Raum <n>". Their ids, in order.
std::vector<std::int32_t> addDemoDeviceCopies(ets2sim::ProjectDatabase& db, int count);

// A device of a second program (a copy of the demo program under a new id) in the demo device's line.
std::int32_t addDeviceOfOtherProgram(ets2sim::ProjectDatabase& db);

}  // namespace qoredit::test
