#pragma once
// Switching key: what a press and a release send, code 1.
#include "TTastenFunktionBasis.h"

class TTastenFunktionSchalten : public TTastenFunktionBasis {
 public:
  TTastenFunktionSchalten(TCompiler* compiler, TAsmBlock* block);
  ~TTastenFunktionSchalten() override;

  void Einlesen(TDatenStruktur* record) override;
  void Erstellen() override;

 private:
  std::uint8_t enFktTasteGedrueckt = 0;
  std::uint8_t enFktTasteLosgelassen = 0;
};
