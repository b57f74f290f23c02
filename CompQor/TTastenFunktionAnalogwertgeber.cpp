/*
 * Adapts the inherited value transmitter purely through its fields: the base constructor runs
 * first, so the values assigned here replace any it set.
 */
#include "TTastenFunktionAnalogwertgeber.h"

TTastenFunktionAnalogwertgeber::TTastenFunktionAnalogwertgeber(TCompiler* compiler, TAsmBlock* block)
    : TTastenFunktionWertgeber(compiler, block) {
  ucFunktionsCode = 6;
  Caption = "TTastenFunktionAnalogwertgeber::Erstellen()";
  File = "TastenFunktionAnalogwertgeber";
  TastenFunktionEnum = "TEnumAnalogWertgeberTastenFunktion";
  ucTastenFunktionCode = 2;
  bWert16Bit = true;
}

TTastenFunktionAnalogwertgeber::~TTastenFunktionAnalogwertgeber() = default;
