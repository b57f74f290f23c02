#pragma once
// The record set error: thrown by value; empty, or the text of the record
// error that a bad record line raised.
#include <utility>

#include "AnsiString.h"

class E_DatenManager {
 public:
  explicit E_DatenManager(AnsiString text = AnsiString()) : Text(std::move(text)) {}
  AnsiString Text;
};
