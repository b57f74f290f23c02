#pragma once
// One entry of a property-grid combo box: its text, its value and three
// further ints (-1 in every entry the system builds).
#include <utility>

#include "AnsiString.h"

class TComboWert {
 public:
  TComboWert() = default;
  TComboWert(AnsiString text, int value, int extra1 = -1, int extra2 = -1, int extra3 = -1)
      : Text(std::move(text)), Value(value), Extra1(extra1), Extra2(extra2), Extra3(extra3) {}

  AnsiString Text;
  int Value = 0;
  int Extra1 = -1;
  int Extra2 = -1;
  int Extra3 = -1;
};
