#pragma once
// Rebuilds the controller's set points from bytes 8 to 16 of the controller
// block into one record; only the values of the operating mode are read.
#include "TRecoBasisClass.h"

class TRecoObjectManagement;

class TRecoQorSollwerte : public TRecoBasisClass {
 public:
  TRecoQorSollwerte(TRecoDataManagament* userSoftware, TRecoDataManagament* regler, TMivoDatenbank* datenbank,
                    AnsiString name, TRecoErrors* errors, TRecoObjectManagement* objekte, int parent,
                    unsigned char betriebsart);
  ~TRecoQorSollwerte() override;
  bool RecoParameter() override;

 private:
  [[maybe_unused]] TRecoObjectManagement* m_pObjekte;
  int m_Parent;
  unsigned char m_Betriebsart;
};
