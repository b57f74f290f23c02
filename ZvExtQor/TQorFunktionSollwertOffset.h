#pragma once
// The key function "Sollwertveränderung (Stellradfunktion)": a press shifts the
// controller's set-point down, up or alternately by a step; the compiler turns
// the record into device parameters.
#include "ModelSupport.h"
#include "TFunktionBasis.h"
#include "T_DB_EnumQorFunktionSollwertOffset.h"

class TQorFunktionSollwertOffset : public TFunktionBasis {
 public:
  // The row tags of the key function's property grid, also its global-parameter ids.
  enum GridTag : int {
    kTagStatusLed = 6,
    kTagSollwertRichtung = 7,
    kTagSollwertSchrittweite = 8,
    kTagOffsetLoeschen = 9,
  };

  TQorFunktionSollwertOffset(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TQorFunktionSollwertOffset() override;

  int GetTyp() override;
  bool GlobalParameterEnabled() override;
  void SetDefaultFunctionValues() override;

 protected:
  std::span<const Spalte> Spalten() const override;
  int FeldWert(int tag) const override;
  void SetzeFeldWert(int tag, int wert) override;
  // The fields by tag, for FeldWert and SetzeFeldWert.
  static const qormodel::ComboField<TQorFunktionSollwertOffset>* feld(int tag);
  void AddRows(TDrawGridSE* grid) override;

  T_DB_EnumQorFunktionSollwertOffset::TEnumSollwertRichtung SollwertRichtung =
      T_DB_EnumQorFunktionSollwertOffset::srNachUnten;
  T_DB_EnumQorFunktionSollwertOffset::TEnumSollwertSchrittweite SollwertSchrittweite =
      T_DB_EnumQorFunktionSollwertOffset::ss1K;
  T_DB_EnumQorFunktionSollwertOffset::TEnumOffsetLoeschen OffsetLoeschen =
      T_DB_EnumQorFunktionSollwertOffset::olEinUndAusTelegramm;
};
