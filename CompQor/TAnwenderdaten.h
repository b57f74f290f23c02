#pragma once
// The user data at the top of user memory: the controller's five set-point
// values, the LCD voltage and sixteen key values of the device type's
// profile, and an end mark.
#include <array>
#include <cstdint>
#include <memory>

#include "TDbRegler.h"

class TCompiler;
class TAsmBlock;

class TAnwenderdaten {
 public:
  static constexpr int kTastenWerte = 16;

  TAnwenderdaten(TCompiler* compiler, TAsmBlock* block);
  ~TAnwenderdaten();
  TAnwenderdaten(const TAnwenderdaten&) = delete;
  TAnwenderdaten& operator=(const TAnwenderdaten&) = delete;

  void Einlesen();
  void Erstellen();

 private:
  TCompiler* Compiler;
  TAsmBlock* Block;
  std::unique_ptr<TDbRegler> DbRegler;
  std::uint8_t bKomfortTemperatur = 0;
  std::uint8_t bAbsenkungStandby = 0;
  std::uint8_t bAnhebungStandby = 0;
  std::uint8_t bAbsenkungNacht = 0;
  std::uint8_t bAnhebungNacht = 0;
  std::uint16_t wLcdSpannung = 0;
  std::array<std::uint16_t, kTastenWerte> wWertTaste{};
};
