#pragma once
// Dimming key: stop telegram, direction, step sizes, times between switching,
// dimming and dim telegrams, code 2.
#include "TTastenFunktionBasis.h"

class TTastenFunktionDimmen : public TTastenFunktionBasis {
 public:
  TTastenFunktionDimmen(TCompiler* compiler, TAsmBlock* block);
  ~TTastenFunktionDimmen() override;

  void Einlesen(TDatenStruktur* record) override;
  void Erstellen() override;

 private:
  std::uint8_t enTelegrammWiederholung = 0;
  std::uint8_t enStopTelegramm = 0;
  std::uint8_t enDimmenTastenFunktion = 0;
  std::uint8_t enHellerDimmen = 0;
  std::uint8_t enDunklerDimmen = 0;
  std::uint8_t enSchaltenDimmenBasis = 0;
  int nSchaltenDimmenFaktor = 0;
  std::uint8_t enZeitZwischenDimmtelegrammen = 0;
};
