#pragma once
// A key without function: code 0xFF, only its status-LED code.
#include "TTastenFunktionBasis.h"

class TTastenFunktionKeine : public TTastenFunktionBasis {
 public:
  TTastenFunktionKeine(TCompiler* compiler, TAsmBlock* block);
  ~TTastenFunktionKeine() override;

  void Einlesen(TDatenStruktur* record) override;
  void Erstellen() override;
};
