/*
 * Picks at most one fault for each request and keeps the counters behind that choice under one
 * mutex, shared with adding and clearing.
 */
#include "FaultPlan.h"

namespace ets2sim {

void FaultPlan::add(const Fault& fault) {
  std::lock_guard lock(mutex_);
  entries_.push_back({fault, 0, 0});
}

void FaultPlan::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

bool FaultPlan::matches(const Fault& fault, const FaultQuery& query) {
  if (fault.code && *fault.code != query.code) return false;
  if (!fault.rangeFirst) return true;
  // Both ends are inclusive, so one shared address is enough.
  for (const auto& r : query.ranges)
    if (r.userMemory == fault.userMemory && r.first <= fault.rangeLast && *fault.rangeFirst <= r.last) return true;
  return false;
}

std::optional<Fault> FaultPlan::hit(const FaultQuery& query) {
  std::lock_guard lock(mutex_);
  std::optional<Fault> chosen;
  for (auto& e : entries_) {
    if (!matches(e.fault, query)) continue;
    ++e.matches;
    // The match is already counted, so a fault passed over for an earlier one still nears its nth
    // but spends no hit.
    if (chosen || e.matches < e.fault.nth) continue;
    if (e.fault.times != 0 && e.hits >= e.fault.times) continue;
    ++e.hits;
    chosen = e.fault;
  }
  return chosen;
}

}  // namespace ets2sim
