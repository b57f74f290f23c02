#pragma once
// Error of block construction and of linking, with the six fields of the
// report; the message shows them as "Label: value" lines.
#include "Exception.h"

class EAssemblerLinker : public Exception {
 public:
  EAssemblerLinker(AnsiString header, AnsiString info, AnsiString detail, AnsiString file, AnsiString line,
                   AnsiString function);
  ~EAssemblerLinker() override;

  AnsiString Header;
  AnsiString Info;
  AnsiString Detail;
  AnsiString File;
  AnsiString Line;
  AnsiString Function;
};
