/*
 * Turns the stored settings of a dimming key into the six bytes of its slot. Einlesen copies the
 * record's columns into fields, and Erstellen later checks them and appends them to Block in slot
 * order. The base class supplies the function code, the LED code and the final fill, so its
 * Einlesen and Erstellen run first in the overrides here. Without a prior Einlesen the fields hold
 * their zero defaults.
 */
#include "TTastenFunktionDimmen.h"

#include "AreaSupport.h"
#include "TAsmBlock.h"
#include "TCompiler.h"

namespace {
constexpr const char* kFile = "TastenFunktionDimmen";
constexpr const char* kCaption = "TTastenFunktionDimmen::Erstellen()";
// Step 1.5 % .. 100 % to the 4-bit dimming code: bit 3 brighter, bits 0-2 the step (1 = 100 %).
constexpr unsigned char kHeller[] = {15, 14, 13, 12, 11, 10, 9};
// Each entry is the kHeller entry minus 8, the same step without the brighter bit: 15 pairs with
// 7, 9 with 1.
constexpr unsigned char kDunkler[] = {7, 6, 5, 4, 3, 2, 1};
// Darker (off) is code 3, brighter (on) 1, toggling 2.
constexpr unsigned char kTastenFunktion[] = {3, 1, 2};
}  // namespace

TTastenFunktionDimmen::TTastenFunktionDimmen(TCompiler* compiler, TAsmBlock* block)
    : TTastenFunktionBasis(compiler, block) {
  ucFunktionsCode = 2;
}

TTastenFunktionDimmen::~TTastenFunktionDimmen() = default;

void TTastenFunktionDimmen::Einlesen(TDatenStruktur* record) {
  TTastenFunktionBasis::Einlesen(record);
  enTelegrammWiederholung = static_cast<std::uint8_t>(record->Param3);
  enStopTelegramm = static_cast<std::uint8_t>(record->Param4);
  enDimmenTastenFunktion = static_cast<std::uint8_t>(record->Param5);
  enFktStatusLed = static_cast<std::uint8_t>(record->Param6);
  enHellerDimmen = static_cast<std::uint8_t>(record->Param7);
  enDunklerDimmen = static_cast<std::uint8_t>(record->Param8);
  enSchaltenDimmenBasis = static_cast<std::uint8_t>(record->Param9);
  nSchaltenDimmenFaktor = record->Param10;
  enZeitZwischenDimmtelegrammen = static_cast<std::uint8_t>(record->Param11);
}

void TTastenFunktionDimmen::Erstellen() {
  TTastenFunktionBasis::Erstellen();
  TCompiler& c = *Compiler;

  // Byte 1: bit 6 is set when the stored stop choice is 0. Stop choice 0 with key function 1 and
  // LED code 0 gives 0x50.
  unsigned char b = 0;
  if (enStopTelegramm > 1) qorcomp::enumError(kCaption, "TEnumBool", kFile, __LINE__);
  c.SetBits(b, 1, 6, enStopTelegramm == 0 ? 1 : 0);
  if (enDimmenTastenFunktion > 2) qorcomp::enumError(kCaption, "TEnumDimmenTastenFunktion", kFile, __LINE__);
  c.SetBits(b, 2, 4, kTastenFunktion[enDimmenTastenFunktion]);
  c.SetBits(b, 3, 0, StatusLedCode(enFktStatusLed));
  Block->AddData(b);

  // Byte 2: brighter step in the high nibble, darker in the low one; both at index 6 (100 %) give
  // 0x91.
  b = 0;
  if (enHellerDimmen > 6) qorcomp::enumError(kCaption, "TEnumHellerDimmen", kFile, __LINE__);
  c.SetBits(b, 4, 4, kHeller[enHellerDimmen]);
  if (enDunklerDimmen > 6) qorcomp::enumError(kCaption, "TEnumDunklerDimmen", kFile, __LINE__);
  c.SetBits(b, 4, 0, kDunkler[enDunklerDimmen]);
  Block->AddData(b);

  b = 0;
  // Only base 0 is accepted, and it goes out as the fixed code 4; with repetition choice 0 and
  // time 2 the byte is 0x4A.
  if (enSchaltenDimmenBasis != 0) qorcomp::enumError(kCaption, "TEnumSchaltenDimmenBasis", kFile, __LINE__);
  c.SetBits(b, 3, 4, 4);
  if (enTelegrammWiederholung > 1) qorcomp::enumError(kCaption, "TEnumTelegrammWiederholung", kFile, __LINE__);
  c.SetBits(b, 1, 3, enTelegrammWiederholung == 0 ? 1 : 0);
  if (enZeitZwischenDimmtelegrammen > 7)
    qorcomp::enumError(kCaption, "TEnumZeitZwischenDimmtelegrammen", kFile, __LINE__);
  c.SetBits(b, 3, 0, enZeitZwischenDimmtelegrammen);
  Block->AddData(b);

  Block->AddData(qorcomp::lowByte(nSchaltenDimmenFaktor));
  Block->AddData(static_cast<unsigned char>(0));
  Auffuellen();
}
