#pragma once
// A one-line text editor; the grid's in-place edit derives from it.
#include "TObject.h"

class TEdit : public TObject {
 public:
  AnsiString ClassName() const override { return "TEdit"; }
  AnsiString Text;
  int MaxLength = 0;
};
