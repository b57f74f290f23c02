/*
 * Holds a set-point shift key's settings between reading the record and writing the slot.
 */
#pragma once
// Set-point shift of the own controller: code 8 with sub-function 1.
#include "TTastenFunktionBasis.h"

class TTastenFunktionSollwertOffset : public TTastenFunktionBasis {
 public:
  TTastenFunktionSollwertOffset(TCompiler* compiler, TAsmBlock* block);
  ~TTastenFunktionSollwertOffset() override;

  void Einlesen(TDatenStruktur* record) override;
  void Erstellen() override;

 private:
  // Not read from the record; it goes into the high nibble of byte 1.
  std::uint8_t ucUnterFunktion = 1;
  std::uint8_t enSollwertRichtung = 0;
  std::uint8_t enSollwertSchrittweite = 0;
  std::uint8_t enOffsetLoeschen = 0;
};
