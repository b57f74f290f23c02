#pragma once
// Guards a walk along a chain of records (linked by their Next column): a
// chain that comes back to a record it has passed would never end, so the
// second visit of a handle throws RecordChainError.
#include <set>

#include "RecordChainError.h"

namespace mivobase {

class ChainGuard {
 public:
  ChainGuard(int systemHandle, int parentHandle) : systemHandle_(systemHandle), parentHandle_(parentHandle) {}
  void visit(int handle) {
    if (!seen_.insert(handle).second) throw RecordChainError(systemHandle_, parentHandle_, handle);
  }

 private:
  int systemHandle_;
  int parentHandle_;
  std::set<int> seen_;
};

}  // namespace mivobase
