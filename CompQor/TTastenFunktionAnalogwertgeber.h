#pragma once
// Brightness value transmitter: as the value transmitter, with a 16-bit
// brightness (high byte first) and code 6.
#include "TTastenFunktionWertgeber.h"

class TTastenFunktionAnalogwertgeber : public TTastenFunktionWertgeber {
 public:
  TTastenFunktionAnalogwertgeber(TCompiler* compiler, TAsmBlock* block);
  ~TTastenFunktionAnalogwertgeber() override;
};
