#pragma once
// Rebuilds the device root of a Qor configuration from a device image: the
// root record with its two continuation records, the general device
// parameters, the global key-lock settings and the device's own objects.
#include "TRecoBasisClass.h"

class TRecoObjectManagement;

class TRecoQorSystem : public TRecoBasisClass {
 public:
  TRecoQorSystem(TRecoDataManagament* userSoftware, TRecoDataManagament* systemParameter, TMivoDatenbank* datenbank,
                 AnsiString name, TRecoErrors* errors, TRecoObjectManagement* objekte, int anzahlTasten, bool v7704);
  ~TRecoQorSystem() override;
  bool RecoParameter() override;

 private:
  TRecoObjectManagement* m_pObjekte;
  int m_AnzahlTasten;
  bool m_b7704;
};
