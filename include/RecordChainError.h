#pragma once
// A chain of records (linked by their Next column) that comes back to a
// record it has passed: following it would never end.
#include "Exception.h"

namespace mivobase {

class RecordChainError : public Exception {
 public:
  RecordChainError(int systemHandle, int parentHandle, int handle)
      : Exception("Record chain loops: handle " + IntToStr(handle) + " of system " + IntToStr(systemHandle) +
                  " under parent " + IntToStr(parentHandle) + " is reached twice; nothing was deleted") {}
};

}  // namespace mivobase
