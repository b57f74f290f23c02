/*
 * Writes the slot of a fan-stage key, whose press choice and LED mode, taken from the record by
 * Einlesen, both fit into byte 1, while Erstellen leaves the last four bytes zero.
 */
#include "TTastenFunktionLuefterstufen.h"

#include "AreaSupport.h"
#include "TAsmBlock.h"
#include "TCompiler.h"

namespace {
constexpr const char* kFile = "TastenFunktionLuefterstufen";
constexpr const char* kCaption = "TTastenFunktionLuefterstufen::Erstellen";
}  // namespace

TTastenFunktionLuefterstufen::TTastenFunktionLuefterstufen(TCompiler* compiler, TAsmBlock* block)
    : TTastenFunktionBasis(compiler, block) {
  ucFunktionsCode = 9;
}

TTastenFunktionLuefterstufen::~TTastenFunktionLuefterstufen() = default;

void TTastenFunktionLuefterstufen::Einlesen(TDatenStruktur* record) {
  TTastenFunktionBasis::Einlesen(record);
  enFktStatusLed = static_cast<std::uint8_t>(record->Param3);
  eFktDruckLuefterstufenTaste = static_cast<std::uint8_t>(record->Param4);
}

void TTastenFunktionLuefterstufen::Erstellen() {
  TTastenFunktionBasis::Erstellen();
  TCompiler& c = *Compiler;
  unsigned char b = 0;
  // Kept in a variable because it is both written and tested below.
  const unsigned char led = StatusLedCode(enFktStatusLed);
  c.SetBits(b, 3, 0, led);
  qorcomp::checkUnknown(eFktDruckLuefterstufenTaste, 1, "eFktDruckLuefterstufenTaste", kCaption, kFile, __LINE__);
  // Bits 4-5 take the press choice: choice 1 with stored LED mode 7 and LED code 7 gives 0x80 +
  // 0x10 + 7 = 0x97.
  c.SetBits(b, 2, 4, eFktDruckLuefterstufenTaste);
  // LED code 7 lights with automatic or with manual mode: bit 7 tells which.
  if (led == 7) c.SetBits(b, 1, 7, enFktStatusLed == 7 ? 1 : 0);
  Block->AddData(b);
  for (int i = 0; i < 4; ++i) Block->AddData(static_cast<unsigned char>(0));
  Auffuellen();
}
