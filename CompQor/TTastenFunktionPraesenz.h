#pragma once
// Presence key of the own controller: code 8 with sub-function 0.
#include "TTastenFunktionBasis.h"

class TTastenFunktionPraesenz : public TTastenFunktionBasis {
 public:
  TTastenFunktionPraesenz(TCompiler* compiler, TAsmBlock* block);
  ~TTastenFunktionPraesenz() override;

  void Einlesen(TDatenStruktur* record) override;
  void Erstellen() override;

 private:
  std::uint8_t ucUnterFunktion = 0;
  std::uint8_t enFktDruckPraesenztaste = 0;
};
