#pragma once
// The exception of the compiler, the reconstruction base, the download and the
// device reconstruction: one object carrying one complete error text. It is
// thrown by value after the error has been shown to the user, and has no base
// class, so only handlers that name it (or catch everything) receive it.
#include <utility>

#include "AnsiString.h"

class E_ErrorStr {
 public:
  explicit E_ErrorStr(AnsiString text) : Text(std::move(text)) {}
  E_ErrorStr(const E_ErrorStr&) = default;
  ~E_ErrorStr() = default;

  AnsiString Text;
};
