#pragma once
// The controller area of the user image. Einlesen checks the stored
// enumerations and turns them into device codes, with the proportional band
// and reset time of each stage from its heating or cooling type; Erstellen
// lays out the block, each control loop with the stage that the operating
// mode gives it.
#include <cstdint>
#include <memory>

#include "TDbRegler.h"

class TCompiler;
class TAsmBlock;

class TReglerParameter {
 public:
  TReglerParameter(TCompiler* compiler, TAsmBlock* block);
  ~TReglerParameter();
  TReglerParameter(const TReglerParameter&) = delete;
  TReglerParameter& operator=(const TReglerParameter&) = delete;

  void Einlesen();
  void Erstellen();

  TCompiler* Compiler;
  TAsmBlock* Block;
  std::unique_ptr<TDbRegler> DbRegler;
  std::uint8_t bBetriebsart = 0;
  std::uint8_t bStatusObjekt = 0;
  std::uint8_t bNachtStandbyToNull = 0;
  std::uint8_t bKomfortToNull = 0;
  std::uint8_t bRegelArtHeizen = 0, bRegelArtZusatzHeizen = 0, bRegelArtKuehlen = 0, bRegelArtZusatzKuehlen = 0;
  std::uint8_t bPBandHeizen = 0, bNachstellzeitHeizen = 0;
  std::uint8_t bPBandZusatzHeizen = 0, bNachstellzeitZusatzHeizen = 0;
  std::uint8_t bPBandKuehlen = 0, bNachstellzeitKuehlen = 0;
  std::uint8_t bPBandZusatzKuehlen = 0, bNachstellzeitZusatzKuehlen = 0;
  int nOffsetKorrektur = 0;
};
