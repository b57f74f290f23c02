/*
 * Writes the slot of a set-point shift key. Einlesen copies the choices from the record, and
 * Erstellen checks and packs them: sub-function and LED code in byte 1, step size and clearing
 * code in byte 2, direction in byte 3. Bytes 4 and 5 stay zero.
 */
#include "TTastenFunktionSollwertOffset.h"

#include "AreaSupport.h"
#include "TAsmBlock.h"
#include "TCompiler.h"

namespace {
constexpr const char* kFile = "TastenFunktionSollwertOffset";
constexpr const char* kCaption = "TTastenFunktionSollwertOffset::Erstellen()";
// Cleared by off-telegram, on-telegram, or both: both is code 3.
constexpr unsigned char kOffsetLoeschen[] = {0, 1, 3};
}  // namespace

TTastenFunktionSollwertOffset::TTastenFunktionSollwertOffset(TCompiler* compiler, TAsmBlock* block)
    : TTastenFunktionBasis(compiler, block) {
  ucFunktionsCode = 8;
}

TTastenFunktionSollwertOffset::~TTastenFunktionSollwertOffset() = default;

void TTastenFunktionSollwertOffset::Einlesen(TDatenStruktur* record) {
  TTastenFunktionBasis::Einlesen(record);
  enFktStatusLed = static_cast<std::uint8_t>(record->Param3);
  enSollwertRichtung = static_cast<std::uint8_t>(record->Param4);
  enSollwertSchrittweite = static_cast<std::uint8_t>(record->Param5);
  enOffsetLoeschen = static_cast<std::uint8_t>(record->Param6);
}

void TTastenFunktionSollwertOffset::Erstellen() {
  TTastenFunktionBasis::Erstellen();
  TCompiler& c = *Compiler;
  unsigned char b = 0;
  const unsigned char led = StatusLedCode(enFktStatusLed);
  // Sub-function 1 marks the slot as a set-point shift, since the presence key uses function code
  // 8 as well.
  c.SetBits(b, 4, 4, ucUnterFunktion);
  c.SetBits(b, 3, 0, led);
  Block->AddData(b);

  b = 0;
  if (enSollwertSchrittweite > 3) qorcomp::enumError(kCaption, "TEnumSollwertSchrittweite", kFile, __LINE__);
  c.SetBits(b, 4, 4, enSollwertSchrittweite);
  if (enOffsetLoeschen > 2) qorcomp::enumError(kCaption, "TEnumOffsetLoeschen", kFile, __LINE__);
  // The choice indexes a three-entry table, hence the check first; step size 2 with choice 2 gives
  // 0x23.
  c.SetBits(b, 2, 0, kOffsetLoeschen[enOffsetLoeschen]);
  Block->AddData(b);

  b = 0;
  if (enSollwertRichtung > 2) qorcomp::enumError(kCaption, "TEnumSollwertRichtung", kFile, __LINE__);
  // Bits 5-6 hold the direction: 2 gives 0x40.
  c.SetBits(b, 2, 5, enSollwertRichtung);
  Block->AddData(b);
  Block->AddData(static_cast<unsigned char>(0));
  Block->AddData(static_cast<unsigned char>(0));
  Auffuellen();
}
