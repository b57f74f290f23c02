#pragma once
// The chain of extra records of an object in another device's record set,
// as the global-parameter writers collect it.
#include <set>
#include <vector>

#include "TDatenManager.h"
#include "TDatenStruktur.h"
#include "Trace.h"

namespace qormodel {

// rec first, then, starting from rec.Next, the record of `extra` whose
// Handle is that Next, following each one's Next until it is 0 or no record
// has that handle. `extra` holds rec's extra records (filtered on Parent);
// the pointers are into it. A chain that comes back to a handle ends there.
inline std::vector<TDatenStruktur*> collectChain(TDatenManager<TDatenStruktur>& extra, TDatenStruktur& rec) {
  QOR_TRACE("qormodel::collectChain");
  std::vector<TDatenStruktur*> chain{&rec};
  std::set<int> seen{rec.Handle};
  int next = rec.Next;
  while (next != 0 && seen.insert(next).second) {
    TDatenStruktur* found = nullptr;
    for (auto& entry : extra.Records()) {
      if (entry.second.Handle == next) {
        found = &entry.second;
        break;
      }
    }
    if (found == nullptr) break;
    chain.push_back(found);
    next = found->Next;
  }
  return chain;
}

}  // namespace qormodel
