#pragma once
// The record of one type that Paste takes from a clipboard of records.
#include "TDatenManager.h"
#include "TDatenStruktur.h"
#include "Trace.h"

namespace qormodel {

// The clipboard's first record of that type in key order, null when it holds none.
inline const TDatenStruktur* firstRecordOfType(const TDatenManager<TDatenStruktur>* clipboard, int typ) {
  QOR_TRACE("qormodel::firstRecordOfType");
  if (clipboard == nullptr) return nullptr;
  for (const auto& entry : clipboard->Records()) {
    if (entry.second.Typ == typ) return &entry.second;
  }
  return nullptr;
}

}  // namespace qormodel
