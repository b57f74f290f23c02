#pragma once
// Root of the VCL-like classes whose kind event handlers test by class name
// (the grid's in-place editors).
#include "AnsiString.h"

class TObject {
 public:
  virtual ~TObject() = default;
  virtual AnsiString ClassName() const { return "TObject"; }
};
