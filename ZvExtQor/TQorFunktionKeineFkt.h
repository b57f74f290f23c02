#pragma once
// The key function of a key that sends nothing: only the key's status-LED mode.
#include "TFunktionBasis.h"

class TQorFunktionKeineFkt : public TFunktionBasis {
 public:
  // The row tag of the key function's property grid, also its global-parameter id.
  enum GridTag : int {
    kTagStatusLed = 6,
  };

  TQorFunktionKeineFkt(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TQorFunktionKeineFkt() override;

  int GetTyp() override;
  bool GlobalParameterEnabled() override;
  void SetDefaultFunctionValues() override;

 protected:
  std::span<const Spalte> Spalten() const override;
  int FeldWert(int tag) const override;
  void SetzeFeldWert(int tag, int wert) override;
  void AddRows(TDrawGridSE* grid) override;
  bool AndereAnsichtenVorAbgleich() const override { return true; }
  std::list<TComboWert> StatusLedWerte() override;
};
