/*
 * Keeps records in an ordered map by System whose values are multimaps by Parent, with the records
 * themselves as the mapped values. Each search picks a parent range and scans it for the Handle,
 * so its cost grows with the records of that range. The map keys are taken from the System and
 * Parent columns at entry, and erase reads those columns to find the record again, so they must
 * keep their values while the record is stored. Chain deletion first collects the whole chain and
 * then erases by address.
 */
#include "RecordStore.h"


#include "ChainGuard.h"
#include "Trace.h"

namespace mivobase {

// Creates the system's set on first use. The hint at upper_bound puts the new record behind those
// with an equal Parent. A Handle already present is not refused; find then answers the earlier
// one.
TDatenStruktur& RecordStore::add(const TDatenStruktur& record) {
  QOR_TRACE("RecordStore::add");
  ByParent& set = systems_[record.System];
  return set.emplace_hint(set.upper_bound(record.Parent), record.Parent, record)->second;
}

const TDatenStruktur* RecordStore::find(int systemHandle, int parentHandle, int handle) const {
  QOR_TRACE("RecordStore::find");
  auto system = systems_.find(systemHandle);
  if (system == systems_.end()) return nullptr;
  const ByParent& set = system->second;
  // A negative parent scans the whole system in ascending Parent order, so records entered under
  // -1 are met first.
  auto [first, last] = parentHandle < 0 ? std::make_pair(set.begin(), set.end()) : set.equal_range(parentHandle);
  for (auto it = first; it != last; ++it) {
    if (it->second.Handle == handle) return &it->second;
  }
  return nullptr;
}

TDatenStruktur* RecordStore::find(int systemHandle, int parentHandle, int handle) {
  QOR_TRACE("RecordStore::find");
  return const_cast<TDatenStruktur*>(static_cast<const RecordStore*>(this)->find(systemHandle, parentHandle, handle));
}

TDatenStruktur& RecordStore::obtain(int systemHandle, int parentHandle, int handle) {
  QOR_TRACE("RecordStore::obtain");
  if (TDatenStruktur* found = find(systemHandle, parentHandle, handle)) return *found;
  TDatenStruktur record;
  record.Handle = handle;
  // Each negative parent becomes -1. Such a record is found again by a search over any parent, but
  // not by one under, say, parent 5.
  record.Parent = parentHandle < 0 ? kAnyParent : parentHandle;
  record.System = systemHandle;
  return add(record);
}

bool RecordStore::erase(const TDatenStruktur* record) {
  QOR_TRACE("RecordStore::erase");
  if (record == nullptr) return false;
  auto system = systems_.find(record->System);
  if (system == systems_.end()) return false;
  ByParent& set = system->second;
  auto [first, last] = set.equal_range(record->Parent);
  for (auto it = first; it != last; ++it) {
    // Compares addresses, so another record with the same Handle stays. The pointer is read before
    // the search and must still be valid.
    if (&it->second == record) {
      set.erase(it);
      return true;
    }
  }
  return false;
}

std::vector<const TDatenStruktur*> RecordStore::collectChain(int systemHandle, int parentHandle, int handle) const {
  QOR_TRACE("RecordStore::collectChain");
  std::vector<const TDatenStruktur*> chain;
  ChainGuard guard(systemHandle, parentHandle);
  const TDatenStruktur* record = find(systemHandle, parentHandle, handle);
  while (record != nullptr) {
    // The guard sees the handle before the next step, so a looping chain ends in its exception
    // instead of running on.
    guard.visit(record->Handle);
    chain.push_back(record);
    if (record->Next == 0) break;
    record = find(systemHandle, parentHandle, record->Next);
  }
  return chain;
}

std::size_t RecordStore::eraseChain(int systemHandle, int parentHandle, int handle) {
  QOR_TRACE("RecordStore::eraseChain");
  const auto chain = collectChain(systemHandle, parentHandle, handle);
  // Erasing a multimap entry leaves the other addresses valid, so the collected pointers can be
  // used one after another, last record first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) erase(*it);
  return chain.size();
}

std::size_t RecordStore::eraseWithChain(int systemHandle, int parentHandle, int handle) {
  QOR_TRACE("RecordStore::eraseWithChain");
  const TDatenStruktur* record = find(systemHandle, parentHandle, handle);
  if (record == nullptr) return 0;
  std::vector<const TDatenStruktur*> chain;
  // The search moves to the record's own Handle as parent. Record 7 with Next 8, and 8 with Next 9
  // under parent 7, erases 9, 8, 7 and answers 3.
  if (record->Next != 0) chain = collectChain(systemHandle, record->Handle, record->Next);
  // A chain that reached the record itself would have looped back to its start and thrown.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) erase(*it);
  erase(record);
  return chain.size() + 1;
}

std::vector<TDatenStruktur*> RecordStore::children(int systemHandle, int parentHandle) {
  QOR_TRACE("RecordStore::children");
  std::vector<TDatenStruktur*> out;
  auto system = systems_.find(systemHandle);
  if (system == systems_.end()) return out;
  // Takes the parent literally: -1 gives the records entered under -1, not those of all parents.
  auto [first, last] = system->second.equal_range(parentHandle);
  for (auto it = first; it != last; ++it) out.push_back(&it->second);
  return out;
}

std::size_t RecordStore::size() const {
  QOR_TRACE("RecordStore::size");
  std::size_t n = 0;
  for (const auto& system : systems_) n += system.second.size();
  return n;
}

void RecordStore::copyTo(TDatenManager<TDatenStruktur>& set) const {
  QOR_TRACE("RecordStore::copyTo");
  set.Clear();
  forEach([&set](const TDatenStruktur& record) { set.Add(record); });
}

void RecordStore::addAll(const TDatenManager<TDatenStruktur>& set) {
  QOR_TRACE("RecordStore::addAll");
  // Adds to what is already stored; clear the store first to replace its content.
  for (const auto& entry : set.Records()) add(entry.second);
}

}  // namespace mivobase
