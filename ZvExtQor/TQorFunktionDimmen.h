#pragma once
// The key function "Dimmen": a short press switches, a long press dims by a step,
// with optional telegram repetition and a stop telegram on release.
#include "ModelSupport.h"
#include "TFunktionBasis.h"
#include "T_DB_EnumDataBasis.h"
#include "T_DB_EnumQorFunktionDimmen.h"

class TQorFunktionDimmen : public TFunktionBasis {
 public:
  // The row tags of the key function's property grid, also its global-parameter ids; values from 100 up name fields
  // without a row.
  enum GridTag : int {
    kTagTelegrammWiederholung = 6,
    kTagStoptelegramm = 7,
    kTagDimmenTastenFunktion = 8,
    kTagStatusLed = 9,
    kTagHellerDimmen = 10,
    kTagDunklerDimmen = 11,
    kTagZeitSchaltenDimmenFaktor = 13,
    kTagZeitZwischenDimmtelegrammen = 14,
    kTagSchaltenDimmenBasis = 109,
  };

  TQorFunktionDimmen(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TQorFunktionDimmen() override;

  int GetTyp() override;
  bool GlobalParameterEnabled() override;
  void SetDefaultFunctionValues() override;

 protected:
  std::span<const Spalte> Spalten() const override;
  int FeldWert(int tag) const override;
  void SetzeFeldWert(int tag, int wert) override;
  // The fields by tag, for FeldWert and SetzeFeldWert.
  static const qormodel::ComboField<TQorFunktionDimmen>* feld(int tag);
  void AddRows(TDrawGridSE* grid) override;
  std::list<TComboWert> StatusLedWerte() override;

  T_DB_EnumQorFunktionDimmen::TEnumTelegrammWiederholung TelegrammWiederholung = T_DB_EnumQorFunktionDimmen::twNein;
  T_DB_EnumDataBasis::TEnumBool Stoptelegramm = T_DB_EnumDataBasis::ebTrue;
  T_DB_EnumQorFunktionDimmen::TEnumDimmenTastenFunktion DimmenTastenFunktion = T_DB_EnumQorFunktionDimmen::dtHellerEin;
  T_DB_EnumQorFunktionDimmen::TEnumHellerDimmen HellerDimmen = T_DB_EnumQorFunktionDimmen::hd100;
  T_DB_EnumQorFunktionDimmen::TEnumDunklerDimmen DunklerDimmen = T_DB_EnumQorFunktionDimmen::dd100;
  T_DB_EnumQorFunktionDimmen::TEnumSchaltenDimmenBasis SchaltenDimmenBasis = T_DB_EnumQorFunktionDimmen::sb130ms;
  int ZeitSchaltenDimmenFaktor = 3;  // times 130 ms, 1 to 255
  T_DB_EnumQorFunktionDimmen::TEnumZeitZwischenDimmtelegrammen ZeitZwischenDimmtelegrammen =
      T_DB_EnumQorFunktionDimmen::zd200ms;
};
