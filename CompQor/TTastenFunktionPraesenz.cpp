/*
 * Writes the slot of a presence key: Einlesen takes the LED mode and the press choice from the
 * record, and Erstellen spreads them over bytes 1 and 3 with zeros in the bytes after the function
 * code that are left.
 */
#include "TTastenFunktionPraesenz.h"

#include "AreaSupport.h"
#include "TAsmBlock.h"
#include "TCompiler.h"

namespace {
constexpr const char* kFile = "TastenFunktionPraesenz";
constexpr const char* kCaption = "TTastenFunktionPraesenz::Erstellen()";
}  // namespace

TTastenFunktionPraesenz::TTastenFunktionPraesenz(TCompiler* compiler, TAsmBlock* block)
    : TTastenFunktionBasis(compiler, block) {
  ucFunktionsCode = 8;
}

TTastenFunktionPraesenz::~TTastenFunktionPraesenz() = default;

void TTastenFunktionPraesenz::Einlesen(TDatenStruktur* record) {
  TTastenFunktionBasis::Einlesen(record);
  enFktStatusLed = static_cast<std::uint8_t>(record->Param3);
  enFktDruckPraesenztaste = static_cast<std::uint8_t>(record->Param4);
}

void TTastenFunktionPraesenz::Erstellen() {
  TTastenFunktionBasis::Erstellen();
  unsigned char b = 0;
  const unsigned char led = StatusLedCode(enFktStatusLed);
  // The set-point shift key has function code 8 too; the high nibble of this byte tells the two
  // apart, 0 here and 1 there.
  Compiler->SetBits(b, 4, 4, ucUnterFunktion);
  Compiler->SetBits(b, 3, 0, led);
  Block->AddData(b);
  Block->AddData(static_cast<unsigned char>(0));
  b = 0;
  if (enFktDruckPraesenztaste > 6) qorcomp::enumError(kCaption, "TEnumFktDruckPraesenztaste", kFile, __LINE__);
  // Byte 3 takes the choice, 0 to 6, unchanged in its low nibble.
  Compiler->SetBits(b, 4, 0, enFktDruckPraesenztaste);
  Block->AddData(b);
  Block->AddData(static_cast<unsigned char>(0));
  Block->AddData(static_cast<unsigned char>(0));
  Auffuellen();
}
