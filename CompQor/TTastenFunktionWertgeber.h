#pragma once
// Value transmitter: sends an 8-bit value, adjustable by a long press, code 5.
// The brightness value transmitter shares its columns and slot layout.
#include "TTastenFunktionBasis.h"

class TTastenFunktionWertgeber : public TTastenFunktionBasis {
 public:
  TTastenFunktionWertgeber(TCompiler* compiler, TAsmBlock* block);
  ~TTastenFunktionWertgeber() override;

  void Einlesen(TDatenStruktur* record) override;
  void Erstellen() override;

 protected:
  // What the brightness value transmitter sets differently.
  const char* Caption = "TTastenFunktionWertgeber::Erstellen()";
  const char* File = "TastenFunktionWertgeber";
  const char* TastenFunktionEnum = "TEnumWertgeberTastenFunktion";
  std::uint8_t ucTastenFunktionCode = 4;
  bool bWert16Bit = false;

 private:
  std::uint8_t enWerteVerstellungLang = 0;
  std::uint8_t enTastenFunktion = 0;
  std::uint8_t enZeitZwTelegrammen = 0;
  int nSchrittweite = 0;
  int nWert = 0;
};
