/*
 * Fills the slot of a key that has no function: code 0xFF, the LED code and zeros, so the slot
 * keeps its full length.
 */
#include "TTastenFunktionKeine.h"

#include "TAsmBlock.h"
#include "TCompiler.h"

TTastenFunktionKeine::TTastenFunktionKeine(TCompiler* compiler, TAsmBlock* block)
    : TTastenFunktionBasis(compiler, block) {
  ucFunktionsCode = 0xFF;
}

TTastenFunktionKeine::~TTastenFunktionKeine() = default;

void TTastenFunktionKeine::Einlesen(TDatenStruktur* record) {
  TTastenFunktionBasis::Einlesen(record);
  enFktStatusLed = static_cast<std::uint8_t>(record->Param3);
}

void TTastenFunktionKeine::Erstellen() {
  TTastenFunktionBasis::Erstellen();
  unsigned char b = 0;
  Compiler->SetBits(b, 3, 0, StatusLedCode(enFktStatusLed));
  Block->AddData(b);
  // Function code, LED byte and these four zeros make up the six bytes.
  for (int i = 0; i < 4; ++i) Block->AddData(static_cast<unsigned char>(0));
  Auffuellen();
}
