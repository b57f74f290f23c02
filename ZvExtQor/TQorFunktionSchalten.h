#pragma once
// The key function "Schalten": a switching telegram on press and, separately, on release.
#include "TFunktionBasis.h"
#include "T_DB_EnumQorFunktionSchalten.h"

class TQorFunktionSchalten : public TFunktionBasis {
 public:
  TQorFunktionSchalten(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TQorFunktionSchalten() override;

  int GetTyp() override;
  bool GlobalParameterEnabled() override;
  void SetDefaultFunctionValues() override;

 protected:
  std::span<const Spalte> Spalten() const override;
  int FeldWert(int tag) const override;
  void SetzeFeldWert(int tag, int wert) override;
  void AddRows(TDrawGridSE* grid) override;
  std::list<TComboWert> StatusLedWerte() override;

  T_DB_EnumQorFunktionSchalten::TEnumFktTasteGedrueckt FktTasteGedrueckt = T_DB_EnumQorFunktionSchalten::tgEin;
  T_DB_EnumQorFunktionSchalten::TEnumFktTasteLosgelassen FktTasteLosgelassen =
      T_DB_EnumQorFunktionSchalten::tlKeineFunktion;
};
