#pragma once
// The key function "Schalten": a switching telegram on press and, separately, on release.
#include "ModelSupport.h"
#include "TFunktionBasis.h"
#include "T_DB_EnumQorFunktionSchalten.h"

class TQorFunktionSchalten : public TFunktionBasis {
 public:
  // The row tags of the key function's property grid, also its global-parameter ids.
  enum GridTag : int {
    kTagFktTasteGedrueckt = 6,
    kTagFktTasteLosgelassen = 7,
    kTagStatusLed = 8,
  };

  TQorFunktionSchalten(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TQorFunktionSchalten() override;

  int GetTyp() override;
  bool GlobalParameterEnabled() override;
  void SetDefaultFunctionValues() override;

 protected:
  std::span<const Spalte> Spalten() const override;
  int FeldWert(int tag) const override;
  void SetzeFeldWert(int tag, int wert) override;
  // The fields by tag, for FeldWert and SetzeFeldWert.
  static const qormodel::ComboField<TQorFunktionSchalten>* feld(int tag);
  void AddRows(TDrawGridSE* grid) override;
  std::list<TComboWert> StatusLedWerte() override;

  T_DB_EnumQorFunktionSchalten::TEnumFktTasteGedrueckt FktTasteGedrueckt = T_DB_EnumQorFunktionSchalten::tgEin;
  T_DB_EnumQorFunktionSchalten::TEnumFktTasteLosgelassen FktTasteLosgelassen =
      T_DB_EnumQorFunktionSchalten::tlKeineFunktion;
};
