#pragma once
// One key's 6-byte slot in the key-function area: byte 0 the function code,
// byte 1 bits 0-2 the status-LED code, the rest defined by each key function.
// Einlesen takes the key-function record; Erstellen appends the slot.
#include <cstdint>

#include "TDatenStruktur.h"

class TCompiler;
class TAsmBlock;

class TTastenFunktionBasis {
 public:
  TTastenFunktionBasis(TCompiler* compiler, TAsmBlock* block);
  TTastenFunktionBasis(const TTastenFunktionBasis&) = delete;
  TTastenFunktionBasis& operator=(const TTastenFunktionBasis&) = delete;

  // Reads the status-object type of the key's LED (a sibling of the record).
  virtual void Einlesen(TDatenStruktur* record);
  // Opens the slot and appends the function code.
  virtual void Erstellen();
  // Appends zero bytes up to the slot's end.
  virtual void Auffuellen();
  virtual ~TTastenFunktionBasis();

  // The LED code of a stored status-LED mode; mode 5 follows the LED's status-object type.
  std::uint8_t StatusLedCode(std::uint8_t mode);

 protected:
  std::uint32_t dwSlotAnfang = 0;
  std::uint32_t dwSlotEnde = 0;
  TCompiler* Compiler;
  TAsmBlock* Block;
  std::uint8_t ucFunktionsCode = 0xFF;
  std::uint8_t enFktStatusLed = 0;
  std::uint8_t ucTypStatusObjekt = 1;
};
