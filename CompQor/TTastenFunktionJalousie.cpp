/*
 * Packs a blinds key's settings into its slot. Einlesen takes them from the record, and Erstellen
 * checks the coded choices and appends bytes 1 to 5 after the function code that the base class
 * has written. Both times are split: the base code sits in a nibble of byte 2, the factor in a
 * byte of its own further on.
 */
#include "TTastenFunktionJalousie.h"

#include "AreaSupport.h"
#include "TAsmBlock.h"
#include "TCompiler.h"

namespace {
constexpr const char* kFile = "TastenFunktionJalousie";
constexpr const char* kCaption = "TTastenFunktionJalousie::Erstellen()";
// Time base 8 ms, 130 ms, 2.1 s, 33 s to the device's base code.
constexpr unsigned char kZeitBasis[] = {0, 2, 4, 6};
}  // namespace

TTastenFunktionJalousie::TTastenFunktionJalousie(TCompiler* compiler, TAsmBlock* block)
    : TTastenFunktionBasis(compiler, block) {
  ucFunktionsCode = 3;
}

TTastenFunktionJalousie::~TTastenFunktionJalousie() = default;

void TTastenFunktionJalousie::Einlesen(TDatenStruktur* record) {
  TTastenFunktionBasis::Einlesen(record);
  enBedienKonzept = static_cast<std::uint8_t>(record->Param3);
  enJalousieTastenFunktion = static_cast<std::uint8_t>(record->Param4);
  enFktStatusLed = static_cast<std::uint8_t>(record->Param5);
  enLamellenverstellzeitBasis = static_cast<std::uint8_t>(record->Param6);
  nLamellenverstellzeitFaktor = record->Param7;
  enStepMoveZeitBasis = static_cast<std::uint8_t>(record->Param8);
  nStepMoveZeitFaktor = record->Param9;
}

void TTastenFunktionJalousie::Erstellen() {
  TTastenFunktionBasis::Erstellen();
  TCompiler& c = *Compiler;

  unsigned char b = 0;
  if (enBedienKonzept > 3) qorcomp::enumError(kCaption, "TEnumBedienKonzept", kFile, __LINE__);
  c.SetBits(b, 2, 6, enBedienKonzept);
  if (enJalousieTastenFunktion > 2) qorcomp::enumError(kCaption, "TEnumJalousieTastenFunktion", kFile, __LINE__);
  c.SetBits(b, 2, 4, enJalousieTastenFunktion);
  c.SetBits(b, 3, 0, StatusLedCode(enFktStatusLed));
  Block->AddData(b);

  // Slat base in the high nibble, step/move base in the low one: stored 1 and 3 become codes 2 and
  // 6, so 0x26.
  b = 0;
  if (enLamellenverstellzeitBasis > 3) qorcomp::enumError(kCaption, "TEnumLamellenverstellzeitBasis", kFile, __LINE__);
  c.SetBits(b, 4, 4, kZeitBasis[enLamellenverstellzeitBasis]);
  if (enStepMoveZeitBasis > 3) qorcomp::enumError(kCaption, "TEnumStepMoveZeitBasis", kFile, __LINE__);
  c.SetBits(b, 4, 0, kZeitBasis[enStepMoveZeitBasis]);
  Block->AddData(b);

  Block->AddData(static_cast<unsigned char>(0));
  // The factors follow in the opposite order to the nibbles: step/move in byte 4, slat in byte 5.
  // Swapping them would pair each factor with the other time's base.
  Block->AddData(qorcomp::lowByte(nStepMoveZeitFaktor));
  Block->AddData(qorcomp::lowByte(nLamellenverstellzeitFaktor));
  Auffuellen();
}
