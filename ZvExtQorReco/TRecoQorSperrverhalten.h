#pragma once
// Rebuilds the lock behaviour of one key from the key-lock block (3 bytes a
// key, the key's entry at 3n; entry 0 is the all-keys entry of the device
// root) and creates the key's lock object when the key can be locked.
#include "TRecoBasisClass.h"

class TRecoObjectManagement;

class TRecoQorSperrverhalten : public TRecoBasisClass {
 public:
  TRecoQorSperrverhalten(TRecoDataManagament* userSoftware, TRecoDataManagament* tastenSperren,
                         TMivoDatenbank* datenbank, AnsiString name, TRecoErrors* errors,
                         TRecoObjectManagement* objekte, int parent, int tastenNummer, int anzahlTasten);
  ~TRecoQorSperrverhalten() override;
  bool RecoParameter() override;

 private:
  TRecoObjectManagement* m_pObjekte;
  int m_Parent;
  int m_TastenNummer;
  int m_AnzahlTasten;
};
