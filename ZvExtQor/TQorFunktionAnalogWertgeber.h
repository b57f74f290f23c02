#pragma once
// The key function "Helligkeitswertgeber (EIS 5)": a press sends a brightness value
// from 0 to 1500 in steps of 50, optionally adjusted by a long press.
#include "ModelSupport.h"
#include "TFunktionBasis.h"
#include "T_DB_EnumQorFunktionAnalogWertgeber.h"

class TQorFunktionAnalogWertgeber : public TFunktionBasis {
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

  TQorFunktionAnalogWertgeber(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TQorFunktionAnalogWertgeber() override;

  int GetTyp() override;
  bool GlobalParameterEnabled() override;
  void SetDefaultFunctionValues() override;
  // The brightness snaps to the nearest multiple of the spin edit's step.
  void GridExitCell(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row) override;

 protected:
  std::span<const Spalte> Spalten() const override;
  int FeldWert(int tag) const override;
  void SetzeFeldWert(int tag, int wert) override;
  // The fields by tag, for FeldWert and SetzeFeldWert.
  static const qormodel::ComboField<TQorFunktionAnalogWertgeber>* feld(int tag);
  void AddRows(TDrawGridSE* grid) override;

  T_DB_EnumQorFunktionAnalogWertgeber::TEnumWerteVerstellungLang WerteVerstellungLang =
      T_DB_EnumQorFunktionAnalogWertgeber::wvGesperrt;
  T_DB_EnumQorFunktionAnalogWertgeber::TEnumAnalogWertgeberTastenFunktion WertgeberTastenFunktion =
      T_DB_EnumQorFunktionAnalogWertgeber::atStandard;
  T_DB_EnumQorFunktionAnalogWertgeber::TEnumZeitZwTelegrammen ZeitZwTelegrammen =
      T_DB_EnumQorFunktionAnalogWertgeber::zt1s;
  int Schrittweite = 50;  // stored, never shown
  int Wert = 300;
};
