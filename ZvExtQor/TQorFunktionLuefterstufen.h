#pragma once
// The key function "Lüfterstufen" of the 7704 variant: a press selects automatic or
// manual fan operation; the status LED can show the fan's mode.
#include "TFunktionBasis.h"
#include "T_DB_EnumQorFunktionLuefterstufen.h"

class TQorFunktionLuefterstufen : public TFunktionBasis {
 public:
  // The row tags of the key function's property grid, also its global-parameter ids.
  enum GridTag : int {
    kTagStatusLed = 6,
    kTagFktDruckLuefterstufen = 7,
  };

  TQorFunktionLuefterstufen(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TQorFunktionLuefterstufen() override;

  int GetTyp() override;
  bool GlobalParameterEnabled() override;
  void SetDefaultFunctionValues() override;

 protected:
  std::span<const Spalte> Spalten() const override;
  int FeldWert(int tag) const override;
  void SetzeFeldWert(int tag, int wert) override;
  void AddRows(TDrawGridSE* grid) override;
  std::list<TComboWert> StatusLedWerte() override;

  T_DB_EnumQorFunktionLuefterstufen::TEnumFktDruckLuefterstufen FktDruckLuefterstufen =
      T_DB_EnumQorFunktionLuefterstufen::dlAutomatik;
};
