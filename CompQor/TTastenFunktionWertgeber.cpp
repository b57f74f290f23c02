/*
 * Writes the slot of a value transmitter key and serves as the shared writer for the brightness
 * variant. Einlesen copies the columns from the record; Erstellen checks and packs them. What
 * differs between the variants comes from protected fields: the error texts, the code in byte 1
 * and the width of the value.
 */
#include "TTastenFunktionWertgeber.h"

#include "AreaSupport.h"
#include "TAsmBlock.h"
#include "TCompiler.h"

TTastenFunktionWertgeber::TTastenFunktionWertgeber(TCompiler* compiler, TAsmBlock* block)
    : TTastenFunktionBasis(compiler, block) {
  ucFunktionsCode = 5;
}

TTastenFunktionWertgeber::~TTastenFunktionWertgeber() = default;

void TTastenFunktionWertgeber::Einlesen(TDatenStruktur* record) {
  TTastenFunktionBasis::Einlesen(record);
  enWerteVerstellungLang = static_cast<std::uint8_t>(record->Param3);
  enTastenFunktion = static_cast<std::uint8_t>(record->Param4);
  enFktStatusLed = static_cast<std::uint8_t>(record->Param5);
  enZeitZwTelegrammen = static_cast<std::uint8_t>(record->Param6);
  nSchrittweite = record->Param7;
  nWert = record->Param8;
}

void TTastenFunktionWertgeber::Erstellen() {
  TTastenFunktionBasis::Erstellen();
  TCompiler& c = *Compiler;

  unsigned char b = 0;
  if (enWerteVerstellungLang > 1) qorcomp::enumError(Caption, "TEnumWerteVerstellungLang", File, __LINE__);
  c.SetBits(b, 1, 7, enWerteVerstellungLang);
  // Only stored choice 0 is accepted; the code written comes from ucTastenFunktionCode, not from
  // the record.
  if (enTastenFunktion != 0) qorcomp::enumError(Caption, TastenFunktionEnum, File, __LINE__);
  c.SetBits(b, 3, 4, ucTastenFunktionCode);
  c.SetBits(b, 3, 0, StatusLedCode(enFktStatusLed));
  Block->AddData(b);

  b = 0;
  if (enZeitZwTelegrammen > 3) qorcomp::enumError(Caption, "TEnumZeitZwTelegrammen", File, __LINE__);
  c.SetBits(b, 2, 4, enZeitZwTelegrammen);
  c.SetBits(b, 4, 0, qorcomp::lowByte(nSchrittweite));
  Block->AddData(b);

  // Both widths fill bytes 3 and 4, so the slot length stays the same: as 16 bits, 1000 goes out
  // high byte first as 0x03, 0xE8; as 8 bits, 200 goes out as 0xC8, 0x00.
  if (bWert16Bit) {
    Block->AddData(qorcomp::lowByte(nWert >> 8));
    Block->AddData(qorcomp::lowByte(nWert));
  } else {
    Block->AddData(qorcomp::lowByte(nWert));
    Block->AddData(static_cast<unsigned char>(0));
  }
  Block->AddData(static_cast<unsigned char>(0));
  Auffuellen();
}
