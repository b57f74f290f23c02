#pragma once
// Small pieces the model objects of the device model share when they read
// records and report a change: the byte of a stored int, the text of a
// missing chained record, and the views a grid change asks to refresh.
#include <cstdint>
#include <cstdio>

#include "AnsiString.h"
#include "TDataBasis.h"
#include "Trace.h"

namespace qormodel {

// A byte field's value from its int column (the column's low byte).
inline std::uint8_t lowByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

// "Handle: h; Index: i": the chained record i of the record h is missing.
inline AnsiString handleIndexText(int handle, int index) {
  QOR_TRACE("qormodel::handleIndexText");
  char text[64];
  std::snprintf(text, sizeof text, "Handle: %d; Index: %d", handle, index);
  return text;
}

// The posts of a grid change, each when asked for, in this order.
inline void postViews(TDataBasis& object, bool formSync, bool refresh, bool otherViews, int col, int row) {
  QOR_TRACE("qormodel::postViews");
  TDataBasis::IHostWindow* host = object.GetMainHandle();
  if (host == nullptr) return;
  if (formSync) host->AbgleichFormVerw(col, row);
  if (refresh) host->RefreshViews(col, row);
  if (otherViews) host->RefreshOtherViews();
}

}  // namespace qormodel
