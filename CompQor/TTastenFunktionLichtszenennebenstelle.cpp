/*
 * Writes the slot of a light-scene extension key. Einlesen copies the recall kind, the LED mode
 * and the scene number from the record; Erstellen puts kind and LED code into byte 1 and the scene
 * number into byte 3, with zeros in bytes 2, 4 and 5. The base-class methods run first, as they
 * read the LED's object type and append the function code.
 */
#include "TTastenFunktionLichtszenennebenstelle.h"

#include "AreaSupport.h"
#include "TAsmBlock.h"
#include "TCompiler.h"

namespace {
constexpr const char* kFile = "TastenFunktionLichtszenennebenstelle";
constexpr const char* kCaption = "TTastenFunktionLichtszenennebenstelle::Erstellen()";
}  // namespace

TTastenFunktionLichtszenennebenstelle::TTastenFunktionLichtszenennebenstelle(TCompiler* compiler, TAsmBlock* block)
    : TTastenFunktionBasis(compiler, block) {
  ucFunktionsCode = 4;
}

TTastenFunktionLichtszenennebenstelle::~TTastenFunktionLichtszenennebenstelle() = default;

void TTastenFunktionLichtszenennebenstelle::Einlesen(TDatenStruktur* record) {
  TTastenFunktionBasis::Einlesen(record);
  // Kept as int, unlike the LED mode, so that Erstellen can check the value before narrowing it.
  enLzNebenStTastenFunktion = record->Param3;
  enFktStatusLed = static_cast<std::uint8_t>(record->Param4);
  nSzenenNummer = record->Param5;
}

void TTastenFunktionLichtszenennebenstelle::Erstellen() {
  TTastenFunktionBasis::Erstellen();
  unsigned char b = 0;
  // The whole column counts: 256 is no recall kind.
  if (enLzNebenStTastenFunktion != 0 && enLzNebenStTastenFunktion != 1)
    qorcomp::enumError(kCaption, "TEnumLzNebenStTastenFunktion", kFile, __LINE__);
  Compiler->SetBits(b, 3, 4, static_cast<unsigned char>(enLzNebenStTastenFunktion));
  Compiler->SetBits(b, 3, 0, StatusLedCode(enFktStatusLed));
  Block->AddData(b);
  Block->AddData(static_cast<unsigned char>(0));
  Block->AddData(qorcomp::lowByte(nSzenenNummer));
  Block->AddData(static_cast<unsigned char>(0));
  Block->AddData(static_cast<unsigned char>(0));
  Auffuellen();
}
