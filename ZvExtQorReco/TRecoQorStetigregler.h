#pragma once
// Rebuilds the room temperature controller of a Qor device from the
// controller block: the controller record with its two continuation records,
// its objects, the fan stages (7704 variant) and, through the part decoders,
// the room temperature measurement, set points and actuating-value output.
#include "TRecoBasisClass.h"

class TDatenStruktur;
class TRecoObjectManagement;

class TRecoQorStetigregler : public TRecoBasisClass {
 public:
  TRecoQorStetigregler(TRecoDataManagament* userSoftware, TRecoDataManagament* regler, TMivoDatenbank* datenbank,
                       AnsiString name, TRecoErrors* errors, TRecoObjectManagement* objekte, unsigned short firmwareId,
                       bool v7704);
  ~TRecoQorStetigregler() override;
  bool RecoParameter() override;

  bool RecoArtDerHeizung(TDatenStruktur* r);
  bool RecoArtDerZusatzHeizung(TDatenStruktur* r);
  bool RecoArtDerKuehlung(TDatenStruktur* r);
  bool RecoArtDerZusatzKuehlung(TDatenStruktur* r);
  bool RecoArtGrundHeizenZusatzKuehlen(TDatenStruktur* r, TDatenStruktur* a, unsigned char mode);
  bool RecoArtGrundKuehlenZusatzHeizen(TDatenStruktur* r, TDatenStruktur* a, unsigned char mode);
  bool RecoPropGrundHeizenZusatzKuehlen(TDatenStruktur* r, TDatenStruktur* a, unsigned char mode);
  bool RecoPropGrundKuehlenZusatzHeizen(TDatenStruktur* r, TDatenStruktur* a, unsigned char mode);
  bool RecoNachstellzeitGrundHeizenZusatzKuehlen(TDatenStruktur* r, TDatenStruktur* a, unsigned char mode);
  bool RecoNachstellzeitGrundKuehlenZusatzHeizen(TDatenStruktur* r, TDatenStruktur* a, unsigned char mode);
  bool RecoHysterese2PktReglerGrundHeizenZusatzKuehlen(TDatenStruktur* r, TDatenStruktur* a, unsigned char mode);
  bool RecoHysterese2PktReglerGrundKuehlenZusatzHeizen(TDatenStruktur* r, TDatenStruktur* a, unsigned char mode);
  bool RecoLuefterstufen(TDatenStruktur* r, TDatenStruktur* b, unsigned char mode);
  bool RecoObjekte(int regler, unsigned char mode, unsigned char umschaltung, bool umschaltObjekt);

  bool PwmFlag() const { return m_bPwm; }

 private:
  void Defaulted(int parameter, const AnsiString& value);
  bool Byte(unsigned long offset, int& value);
  bool Bits(unsigned long offset, int first, int count, int& value);
  // The actuating-value object of a stage in the mode, for its control type.
  bool StellObjekt(int number, int regler, unsigned char mode, int art, int value16);

  TRecoObjectManagement* m_pObjekte;
  bool m_bPwm = false;
  unsigned short m_FirmwareId;
  bool m_b7704;
};
