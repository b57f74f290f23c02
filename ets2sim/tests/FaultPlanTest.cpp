// Which requests a fault hits.
#include <gtest/gtest.h>

#include "FaultPlan.h"

namespace ets2sim {
namespace {

// Feeds sequences of requests to a FaultPlan and checks, request by request, whether a fault comes
// back. A Fault selects by code, address range and user-memory flag, and then by its count of
// matches; a FaultQuery carries a code and the ranges it touches. The plan keeps the counts
// between calls to hit, so the order of the requests is part of each case.
FaultQuery bcu(std::uint16_t code, std::uint32_t first, std::uint32_t last) { return {code, {{first, last, false}}}; }

TEST(FaultPlanTest, CodeRangeAndCountSelectTheHits) {
  struct Case {
    const char* what;
    Fault fault;
    std::vector<FaultQuery> requests;
    std::vector<bool> hit;
  };
  Fault inRange{FaultKind::NoReply, 0, 5302};
  inRange.rangeFirst = 0x110;
  inRange.rangeLast = 0x11F;
  Fault userRange = inRange;
  userRange.userMemory = true;
  Fault third{FaultKind::NoReply, 0, 5303};
  // Only matches count towards nth: the 5302 in between is passed over, so the fourth request is
  // the third match and is hit.
  third.nth = 3;
  Fault twice{FaultKind::NoReply, 0, 5303};
  twice.times = 2;
  Fault always{FaultKind::NoReply, 0, {}};
  // Zero lifts the limit on hits; left unset, a fault is used up after one, which is why the third
  // request "by code" misses.
  always.times = 0;
  const Case cases[] = {
      {"by code",
       {FaultKind::NoReply, 0, 5303},
       {bcu(5302, 0, 0), bcu(5303, 0, 0), bcu(5303, 0, 0)},
       {false, true, false}},
      {"by overlapping range",
       inRange,
       {bcu(5302, 0x100, 0x10F), bcu(5302, 0x10F, 0x110), bcu(5302, 0x11F, 0x130)},
       {false, true, false}},
      {"user memory range", userRange, {bcu(5302, 0x110, 0x110), {5302, {{0x110, 0x110, true}}}}, {false, true}},
      {"the third match",
       third,
       {bcu(5303, 0, 0), bcu(5302, 0, 0), bcu(5303, 0, 0), bcu(5303, 0, 0), bcu(5303, 0, 0)},
       {false, false, false, true, false}},
      {"two hits", twice, {bcu(5303, 0, 0), bcu(5303, 0, 0), bcu(5303, 0, 0)}, {true, true, false}},
      {"every request", always, {bcu(1000, 0, 0), bcu(3100, 0, 0), bcu(5303, 0, 0)}, {true, true, true}},
  };
  for (const auto& c : cases) {
    FaultPlan plan;
    plan.add(c.fault);
    for (std::size_t i = 0; i < c.requests.size(); ++i)
      EXPECT_EQ(plan.hit(c.requests[i]).has_value(), c.hit[i]) << c.what << " request " << i;
  }
}

TEST(FaultPlanTest, FirstFaultWinsButEveryMatchIsCounted) {
  FaultPlan plan;
  plan.add({FaultKind::Result, 3, 5201});
  Fault second{FaultKind::Result, 5, 5201};
  second.nth = 2;
  plan.add(second);
  EXPECT_EQ(plan.hit({5201, {}})->value, 3);  // both match; the first is used, the second counts one
  EXPECT_EQ(plan.hit({5201, {}})->value, 5);  // the first is used up; the second's second match
  EXPECT_FALSE(plan.hit({5201, {}}).has_value());
}

}  // namespace
}  // namespace ets2sim
