#pragma once
// Walks a selection of ETS2 records: DAL_FIRST, then DAL_NEXT, until ETS2
// says DAL_END (true) or answers anything else (false, a failed read).
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"

namespace etsext {

// read(mode, Record*) answers the read's result; take(const Record&) gets each record.
template <class Record, class Read, class Take>
bool walkRecords(Read read, Take take) {
  for (int mode = DAL_FIRST;; mode = DAL_NEXT) {
    auto r = emptyRecord<Record>();
    const int result = read(mode, &r);
    if (result == DAL_END) return true;
    if (result != DAL_OK) return false;
    take(r);
  }
}

}  // namespace etsext
