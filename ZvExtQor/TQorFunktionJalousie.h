#pragma once
// The key function "Jalousie": moves a blind up, down or alternately with step and
// move telegrams by an operating concept; each time is a base times a factor.
#include "ModelSupport.h"
#include "TFunktionBasis.h"
#include "T_DB_EnumQorFunktionJalousie.h"

class TQorFunktionJalousie : public TFunktionBasis {
 public:
  // The row tags of the key function's property grid, also its global-parameter ids.
  enum GridTag : int {
    kTagBedienKonzept = 6,
    kTagJalousieTastenFunktion = 7,
    kTagStatusLed = 8,
    kTagLamellenverstellzeitBasis = 9,
    kTagLamellenverstellzeitFaktor = 10,
    kTagStepMoveZeitBasis = 11,
    kTagStepMoveZeitFaktor = 12,
  };

  TQorFunktionJalousie(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TQorFunktionJalousie() override;

  int GetTyp() override;
  bool GlobalParameterEnabled() override;
  void SetDefaultFunctionValues() override;

 protected:
  std::span<const Spalte> Spalten() const override;
  int FeldWert(int tag) const override;
  void SetzeFeldWert(int tag, int wert) override;
  // The fields by tag, for FeldWert and SetzeFeldWert.
  static const qormodel::ComboField<TQorFunktionJalousie>* feld(int tag);
  void AddRows(TDrawGridSE* grid) override;

  T_DB_EnumQorFunktionJalousie::TEnumBedienKonzept BedienKonzept = T_DB_EnumQorFunktionJalousie::bkStepMoveStep;
  T_DB_EnumQorFunktionJalousie::TEnumJalousieTastenFunktion JalousieTastenFunktion =
      T_DB_EnumQorFunktionJalousie::jtAuf;
  T_DB_EnumQorFunktionJalousie::TEnumLamellenverstellzeitBasis LamellenverstellzeitBasis =
      T_DB_EnumQorFunktionJalousie::lb8ms;
  int LamellenverstellzeitFaktor = 250;
  T_DB_EnumQorFunktionJalousie::TEnumStepMoveZeitBasis StepMoveZeitBasis = T_DB_EnumQorFunktionJalousie::sm8ms;
  int StepMoveZeitFaktor = 30;
};
