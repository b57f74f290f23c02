#pragma once
// The general area of the user image: LCD voltage and programming-mode
// time-out from the device type's profile, the displays of the operating
// levels, the LCD illumination, date and time requests, the operating LED,
// the rules between operating levels 1 and 2 and, in the 7704, the
// multi-display of level 1 and its external value.
#include <cstdint>
#include <memory>
#include <vector>

#include "TDatenStruktur.h"
#include "TDbRegler.h"

class TCompiler;
class TAsmBlock;

class TAllgemeineParameter {
 public:
  TAllgemeineParameter(TCompiler* compiler, TAsmBlock* block);
  ~TAllgemeineParameter();
  TAllgemeineParameter(const TAllgemeineParameter&) = delete;
  TAllgemeineParameter& operator=(const TAllgemeineParameter&) = delete;

  void Einlesen();
  void Erstellen();

 private:
  TCompiler* Compiler;
  TAsmBlock* Block;
  std::vector<TDatenStruktur> vDsSystem;
  std::unique_ptr<TDbRegler> DbRegler;
  std::uint16_t wLcdSpannung = 0x1600;
  std::uint8_t bExitEibProgMode = 0;
  std::uint8_t enAnzeigeBedienebene1 = 0;
  std::uint8_t enAnzeigeBedienebene2 = 0;
  std::uint8_t enLcdIllumination = 0;
  std::uint8_t enLcdTime = 0;
  std::uint8_t enWechselBedienebeneZeit = 0;
  std::uint8_t enLeuchtdauerBetaetigungsanzeige = 0;
  std::uint8_t enLcdBeleuchtungObjekt = 0;
  std::uint8_t ebDatumUhrzeitAnfordern = 0;
  std::uint8_t ebDatumUhrzeitTelegramm = 0;
  std::uint8_t ebBetriebsLed = 0;
  std::uint8_t ebAutoWechselBedienebene1 = 0;
  std::uint8_t ebSpeichernNachAutoWechsel = 0;
  std::uint8_t ebWechselBedienebene2 = 0;
  std::uint8_t ebSpeichernNachManWechsel = 0;
  std::uint8_t ebExtWertVorzeichen = 0;
  std::uint8_t eabAnz1stBedienebene2 = 0;
  std::uint8_t eabAnz1stBedienebene3 = 0;
  std::uint8_t eabAnz1stBedienebene4 = 0;
  std::uint8_t eabAnz1stBedienebene5 = 0;
  std::uint8_t eewFormatExternerWertBedienebene1 = 0;
  std::uint8_t eweEinheitExternerWertBedienebene1 = 0;
  int nAnzahlAnzeigenBedienebene1 = 0;
  int nAnzeigeWechselZeit = 0;
};
