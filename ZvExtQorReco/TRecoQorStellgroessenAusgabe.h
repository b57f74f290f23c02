#pragma once
// Rebuilds the controller's actuating-value output from bytes 22 to 26 of the
// controller block into one record; the PWM cycle only for a switching PI
// stage, its limits only from firmware 0x201 on.
#include "TRecoBasisClass.h"

class TRecoObjectManagement;

class TRecoQorStellgroessenAusgabe : public TRecoBasisClass {
 public:
  TRecoQorStellgroessenAusgabe(TRecoDataManagament* userSoftware, TRecoDataManagament* regler,
                               TMivoDatenbank* datenbank, AnsiString name, TRecoErrors* errors,
                               TRecoObjectManagement* objekte, int parent, unsigned char betriebsart, bool pwm,
                               unsigned short firmwareId);
  ~TRecoQorStellgroessenAusgabe() override;
  bool RecoParameter() override;

 private:
  [[maybe_unused]] TRecoObjectManagement* m_pObjekte;
  int m_Parent;
  unsigned char m_Betriebsart;
  bool m_bPwm;
  unsigned short m_FirmwareId;
};
