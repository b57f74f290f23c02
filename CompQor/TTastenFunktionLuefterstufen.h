#pragma once
// Fan-stage key of the own controller: automatic or manual, code 9.
#include "TTastenFunktionBasis.h"

class TTastenFunktionLuefterstufen : public TTastenFunktionBasis {
 public:
  TTastenFunktionLuefterstufen(TCompiler* compiler, TAsmBlock* block);
  ~TTastenFunktionLuefterstufen() override;

  void Einlesen(TDatenStruktur* record) override;
  void Erstellen() override;

 private:
  std::uint8_t eFktDruckLuefterstufenTaste = 0;
};
