/*
 * Writes the slot of a switching key. Einlesen copies the press, release and LED choices from the
 * record, and Erstellen packs all three into byte 1. The remaining four bytes are zero, so the
 * slot still has its six.
 */
#include "TTastenFunktionSchalten.h"

#include "AreaSupport.h"
#include "TAsmBlock.h"
#include "TCompiler.h"

namespace {
constexpr const char* kFile = "TastenFunktionSchalten";
constexpr const char* kCaption = "TTastenFunktionSchalten::Einlesen()";
}  // namespace

TTastenFunktionSchalten::TTastenFunktionSchalten(TCompiler* compiler, TAsmBlock* block)
    : TTastenFunktionBasis(compiler, block) {
  ucFunktionsCode = 1;
}

TTastenFunktionSchalten::~TTastenFunktionSchalten() = default;

void TTastenFunktionSchalten::Einlesen(TDatenStruktur* record) {
  TTastenFunktionBasis::Einlesen(record);
  enFktTasteGedrueckt = static_cast<std::uint8_t>(record->Param3);
  enFktTasteLosgelassen = static_cast<std::uint8_t>(record->Param4);
  enFktStatusLed = static_cast<std::uint8_t>(record->Param5);
}

void TTastenFunktionSchalten::Erstellen() {
  TTastenFunktionBasis::Erstellen();
  unsigned char b = 0;
  if (enFktTasteGedrueckt > 3) qorcomp::enumError(kCaption, "TEnumFktTasteGedrueckt", kFile, __LINE__);
  // Press in bits 6-7 and release in bits 4-5 have two bits each, hence the limit of 3; press 1,
  // release 2 and LED code 0 give 0x60.
  Compiler->SetBits(b, 2, 6, enFktTasteGedrueckt);
  if (enFktTasteLosgelassen > 3) qorcomp::enumError(kCaption, "TEnumFktTasteLosgelassen", kFile, __LINE__);
  Compiler->SetBits(b, 2, 4, enFktTasteLosgelassen);
  Compiler->SetBits(b, 3, 0, StatusLedCode(enFktStatusLed));
  Block->AddData(b);
  for (int i = 0; i < 4; ++i) Block->AddData(static_cast<unsigned char>(0));
  Auffuellen();
}
