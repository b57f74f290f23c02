#pragma once
// The key-function area of the user image: 16 slots of 6 bytes, one per key
// position, each written by the compiler object of the key's function (the
// key function without function where a position has none).
#include <array>
#include <memory>
#include <vector>

#include "TDatenStruktur.h"
#include "TTastenFunktionBasis.h"

class TCompiler;
class TAsmBlock;

class TTastenFunktionen {
 public:
  static constexpr int MAX_TASTEN_FUNKTIONEN = 16;

  TTastenFunktionen(TCompiler* compiler, TAsmBlock* block);
  ~TTastenFunktionen();
  TTastenFunktionen(const TTastenFunktionen&) = delete;
  TTastenFunktionen& operator=(const TTastenFunktionen&) = delete;

  void Einlesen();
  void TastenFunktionenEinlesen();
  void TastenFunktionEinlesen(TDatenStruktur* DsTaste);
  void Erstellen();

 private:
  TCompiler* Compiler;
  TAsmBlock* Block;
  std::vector<TDatenStruktur> vDsTasten;
  std::array<std::unique_ptr<TTastenFunktionBasis>, MAX_TASTEN_FUNKTIONEN> TastenFunktion;
};
