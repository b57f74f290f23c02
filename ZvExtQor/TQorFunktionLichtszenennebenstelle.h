#pragma once
// The key function "Lichtszenennebenstelle": the key recalls a light scene (1 to 64)
// of a light-scene controller, with or without its storing function.
#include "ModelSupport.h"
#include "TFunktionBasis.h"
#include "T_DB_EnumQorFunktionLichtszenennebenstelle.h"

class TQorFunktionLichtszenennebenstelle : public TFunktionBasis {
 public:
  // The row tags of the key function's property grid, also its global-parameter ids.
  enum GridTag : int {
    kTagLichtszenenabruf = 6,
    kTagStatusLed = 7,
    kTagLichtszene = 8,
  };

  TQorFunktionLichtszenennebenstelle(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name,
                                     int handle);
  ~TQorFunktionLichtszenennebenstelle() override;

  int GetTyp() override;
  bool GlobalParameterEnabled() override;
  void SetDefaultFunctionValues() override;
  // A scene number above 64 is read as 64.
  void InitFromDB(TDatenStruktur& datensatz) override;

 protected:
  std::span<const Spalte> Spalten() const override;
  int FeldWert(int tag) const override;
  void SetzeFeldWert(int tag, int wert) override;
  // The fields by tag, for FeldWert and SetzeFeldWert.
  static const qormodel::ComboField<TQorFunktionLichtszenennebenstelle>* feld(int tag);
  void AddRows(TDrawGridSE* grid) override;

  T_DB_EnumQorFunktionLichtszenennebenstelle::TEnumLzNebenStTastenFunktion Lichtszenenabruf =
      T_DB_EnumQorFunktionLichtszenennebenstelle::lzOhneSpeicherfunktion;
  int Lichtszene = 1;
};
