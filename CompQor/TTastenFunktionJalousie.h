/*
 * Keeps a blinds key's settings from Einlesen, which copies them from the record, until Erstellen
 * packs them into the slot.
 */
#pragma once
// Blinds key: operating concept, direction, slat and step/move times, code 3.
#include "TTastenFunktionBasis.h"

class TTastenFunktionJalousie : public TTastenFunktionBasis {
 public:
  TTastenFunktionJalousie(TCompiler* compiler, TAsmBlock* block);
  ~TTastenFunktionJalousie() override;

  void Einlesen(TDatenStruktur* record) override;
  void Erstellen() override;

 private:
  std::uint8_t enBedienKonzept = 0;
  std::uint8_t enJalousieTastenFunktion = 0;
  std::uint8_t enLamellenverstellzeitBasis = 0;
  // Erstellen writes the low byte, so 0 to 255 goes out unchanged.
  int nLamellenverstellzeitFaktor = 0;
  std::uint8_t enStepMoveZeitBasis = 0;
  int nStepMoveZeitFaktor = 0;
};
