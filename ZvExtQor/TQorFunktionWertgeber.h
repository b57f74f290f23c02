#pragma once
// The key function "Dimmwertgeber (EIS 6)": a press sends a value from 0 to 255,
// optionally adjusted by a long press.
#include "ModelSupport.h"
#include "TFunktionBasis.h"
#include "T_DB_EnumQorFunktionWertgeber.h"

class TQorFunktionWertgeber : public TFunktionBasis {
 public:
  // The row tags of the key function's property grid, also its global-parameter ids; values from 100 up name
  // fields without a row.
  enum GridTag : int {
    kTagWerteVerstellungLang = 6,
    kTagStatusLed = 8,
    kTagZeitZwTelegrammen = 9,
    kTagSchrittweite = 10,
    kTagWert = 11,
    kTagWertgeberTastenFunktion = 104,
  };

  TQorFunktionWertgeber(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TQorFunktionWertgeber() override;

  int GetTyp() override;
  bool GlobalParameterEnabled() override;
  void SetDefaultFunctionValues() override;

 protected:
  std::span<const Spalte> Spalten() const override;
  int FeldWert(int tag) const override;
  void SetzeFeldWert(int tag, int wert) override;
  // The fields by tag, for FeldWert and SetzeFeldWert.
  static const qormodel::ComboField<TQorFunktionWertgeber>* feld(int tag);
  void AddRows(TDrawGridSE* grid) override;

  T_DB_EnumQorFunktionWertgeber::TEnumWerteVerstellungLang WerteVerstellungLang =
      T_DB_EnumQorFunktionWertgeber::wvGesperrt;
  T_DB_EnumQorFunktionWertgeber::TEnumWertgeberTastenFunktion WertgeberTastenFunktion =
      T_DB_EnumQorFunktionWertgeber::wtStandard;
  T_DB_EnumQorFunktionWertgeber::TEnumZeitZwTelegrammen ZeitZwTelegrammen = T_DB_EnumQorFunktionWertgeber::zt1s;
  int Schrittweite = 10;
  int Wert = 100;
};
