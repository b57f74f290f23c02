#pragma once
// The key function "Präsenz-Taste": a press sets, clears or toggles the internal
// presence state, with or without a telegram. Only the telegram modes need the
// key's communication object, which the class switches through the key's ETS2
// parameter. A device holds at most two.
#include "TFunktionBasis.h"
#include "T_DB_EnumQorFunktionPraesenzTaste.h"

class TQorFunktionPraesenzTaste : public TFunktionBasis {
 public:
  // The row tags of the key function's property grid, also its global-parameter ids.
  enum GridTag : int {
    kTagStatusLed = 6,
    kTagFktDruckPraesenztaste = 7,
  };

  TQorFunktionPraesenzTaste(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TQorFunktionPraesenzTaste() override;

  int GetTyp() override;
  bool GlobalParameterEnabled() override;
  void SetDefaultFunctionValues() override;
  void GridComboBoxChange(TObject* sender, TCell& cell, int col, int row) override;
  // Keeps the key's presence object in step with the press function: parameter
  // 100 x key position to 6 for a telegram mode (unless it had one already),
  // else to 0, the user asked before linked objects go. False when the key is
  // unknown or the switch was refused.
  bool CallModifyPraesenzTaste(T_DB_EnumQorFunktionPraesenzTaste::TEnumFktDruckPraesenztaste neu,
                               T_DB_EnumQorFunktionPraesenzTaste::TEnumFktDruckPraesenztaste alt);

 protected:
  std::span<const Spalte> Spalten() const override;
  int FeldWert(int tag) const override;
  void SetzeFeldWert(int tag, int wert) override;
  void AddRows(TDrawGridSE* grid) override;
  std::list<TComboWert> StatusLedWerte() override;
  int PraesenzObjektWert = 6;  // the key's ETS2 parameter while the press sends telegrams

  T_DB_EnumQorFunktionPraesenzTaste::TEnumFktDruckPraesenztaste FktDruckPraesenztaste =
      T_DB_EnumQorFunktionPraesenzTaste::dpTelegrammEin;
};
