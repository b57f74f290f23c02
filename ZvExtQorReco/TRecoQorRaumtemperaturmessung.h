#pragma once
// Rebuilds the controller's room temperature measurement from bytes 18 to 21
// of the controller block into one record.
#include "TRecoBasisClass.h"

class TRecoObjectManagement;

class TRecoQorRaumtemperaturmessung : public TRecoBasisClass {
 public:
  TRecoQorRaumtemperaturmessung(TRecoDataManagament* userSoftware, TRecoDataManagament* regler,
                                TMivoDatenbank* datenbank, AnsiString name, TRecoErrors* errors,
                                TRecoObjectManagement* objekte, int parent);
  ~TRecoQorRaumtemperaturmessung() override;
  bool RecoParameter() override;

 private:
  TRecoObjectManagement* m_pObjekte;
  int m_Parent;
};
