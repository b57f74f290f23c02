#pragma once
// The record error: thrown by value, carries one text.
#include <utility>

#include "AnsiString.h"

class E_DatenStruktur {
 public:
  explicit E_DatenStruktur(AnsiString text) : Text(std::move(text)) {}
  AnsiString Text;
};
