#pragma once
// The records of an open device as the host keeps them: per System handle,
// inside by Parent handle (ascending), records of one parent in the order
// they were entered. A record is found by (System, Parent, Handle): the first
// one with that Handle; a parent below 0 searches all parents of the system.
// Record addresses stay valid until that record is deleted or the store is
// emptied; callers write into them.
#include <cstddef>
#include <map>
#include <vector>

#include "TDatenManager.h"
#include "TDatenStruktur.h"

namespace mivobase {

class RecordStore {
 public:
  static constexpr int kAnyParent = -1;

  // Enters a copy under its own System and Parent columns, after the records there.
  TDatenStruktur& add(const TDatenStruktur& record);
  // The read path: the record, or null; never creates.
  TDatenStruktur* find(int systemHandle, int parentHandle, int handle);
  const TDatenStruktur* find(int systemHandle, int parentHandle, int handle) const;
  // The write path: the record, created when missing with Handle, Parent
  // (-1 for any parent) and System set and every other column at its default.
  TDatenStruktur& obtain(int systemHandle, int parentHandle, int handle);
  // Deletes exactly this record; false when the store does not hold it.
  bool erase(const TDatenStruktur* record);
  // Deletes the record found by (System, Parent, Handle) and every record
  // chained after it by Next under the same parent; missing records end the
  // chain. A chain that reaches a handle twice throws RecordChainError before
  // anything is deleted. Answers the number of records deleted.
  std::size_t eraseChain(int systemHandle, int parentHandle, int handle);
  // Deletes the record and its chain of extra records (which hang under the
  // record's handle as parent), the chain first; same guard as eraseChain.
  std::size_t eraseWithChain(int systemHandle, int parentHandle, int handle);
  // The records entered under that parent within the system, in order.
  std::vector<TDatenStruktur*> children(int systemHandle, int parentHandle);
  bool hasSystem(int systemHandle) const { return systems_.count(systemHandle) != 0; }
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  void clear() { systems_.clear(); }

  // Every record in store order: System ascending, Parent ascending, order entered.
  template <class F>
  void forEach(F&& f) const {
    for (const auto& system : systems_) {
      for (const auto& entry : system.second) f(entry.second);
    }
  }
  // Empties the set and adds a copy of every record in store order.
  void copyTo(TDatenManager<TDatenStruktur>& set) const;
  // Enters every record of the set, in key order.
  void addAll(const TDatenManager<TDatenStruktur>& set);

 private:
  using ByParent = std::multimap<int, TDatenStruktur>;
  std::vector<const TDatenStruktur*> collectChain(int systemHandle, int parentHandle, int handle) const;
  std::map<int, ByParent> systems_;
};

}  // namespace mivobase
