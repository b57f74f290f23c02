#pragma once
// Light-scene extension: recalls (and may store) a scene number, code 4.
#include "TTastenFunktionBasis.h"

class TTastenFunktionLichtszenennebenstelle : public TTastenFunktionBasis {
 public:
  TTastenFunktionLichtszenennebenstelle(TCompiler* compiler, TAsmBlock* block);
  ~TTastenFunktionLichtszenennebenstelle() override;

  void Einlesen(TDatenStruktur* record) override;
  void Erstellen() override;

 private:
  int enLzNebenStTastenFunktion = 0;
  int nSzenenNummer = 0;
};
