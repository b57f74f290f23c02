#pragma once
// Rebuilds one key of a Qor device from its 6-byte entry in the key-function
// block: the key record, its key function with all parameters, the key LED
// where the function uses an LED status object, the key's objects and, through
// the lock decoder, its lock behaviour.
#include "TRecoBasisClass.h"

class TDatenStruktur;
class TRecoObjectManagement;

class TRecoQorTasten : public TRecoBasisClass {
 public:
  TRecoQorTasten(TRecoDataManagament* userSoftware, TRecoDataManagament* tastenFunktionen, TMivoDatenbank* datenbank,
                 AnsiString name, TRecoErrors* errors, TRecoDataManagament* tastenSperren,
                 TRecoObjectManagement* objekte, int tastenNummer, int anzahlTasten);
  ~TRecoQorTasten() override;
  bool RecoParameter() override;

  bool RecoParameterFunktionSchalten(int taste, unsigned long offset, int& funktion);
  bool RecoParameterFunktionDimmen(int taste, unsigned long offset, int& funktion);
  bool RecoParameterFunktionJalousie(int taste, unsigned long offset, int& funktion);
  bool RecoParameterFunktionLzNebenSt(int taste, unsigned long offset, int& funktion);
  bool RecoParameterFunktionWertgeber(int taste, unsigned long offset, int& funktion);
  bool RecoParameterFunktionAnalogWertgeber(int taste, unsigned long offset, int& funktion);
  bool RecoParameterFunktionPraesenzTaste(int taste, unsigned long offset, int& funktion);
  bool RecoParameterFunktionSollwertOffset(int taste, unsigned long offset, int& funktion);
  bool RecoParameterFunktionLuefterstufe(int taste, unsigned long offset, int& funktion);
  bool RecoParameterFunktionKeineFunktion(int taste, unsigned long offset, int& funktion);
  // typ: 0 inverted, 1 not inverted.
  bool RecoParameterTastenLed(int taste, int tastenNummer, int typ);

 private:
  TDatenStruktur* CreateFunktion(int typ, int taste, int textId, int& funktion);
  // The 3-bit status-LED code of byte 1 into the function's column; codes 5
  // and 6 also create the key LED. False when a read or the LED failed.
  bool StatusLed(int taste, unsigned long offset, bool statusAccepted, int& column);
  void Defaulted(int parameter, const AnsiString& value);
  bool Bits(unsigned long offset, int first, int count, int& value);
  bool Object(int number, int parent, int param1, int value17);

  TRecoObjectManagement* m_pObjekte;
  TRecoDataManagament* m_pTastenSperren;
  int m_Parent = 1;
  int m_TastenNummer;
  int m_AnzahlTasten;
};
