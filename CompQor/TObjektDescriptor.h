#pragma once
// One communication object configured in the device's records: its number,
// its type code and its flags, written over the profile's default entry.
#include <cstdint>

#include "TDatenStruktur.h"

class TCompiler;
class TAsmBlock;

class TObjektDescriptor {
 public:
  TObjektDescriptor(TCompiler* compiler, TAsmBlock* objektTabelle, TAsmBlock* objektRam,
                    const TDatenStruktur& datensatz);
  ~TObjektDescriptor();

  void Einlesen();
  // Appends the entry: the profile's bytes 0 and 1, the flag byte, the type code.
  void Erstellen(std::uint8_t byte0, std::uint8_t byte1);

  std::int16_t Nummer() const { return nNummer; }
  std::uint8_t TypCode() const { return bTypCode; }
  std::uint8_t FlagByte() const;

 private:
  [[maybe_unused]] TCompiler* Compiler;
  TAsmBlock* BlockObjektTabelle;
  [[maybe_unused]] TAsmBlock* BlockObjektRam;
  std::int16_t nNummer = 0;
  std::uint8_t bTypCode = 0;
  TDatenStruktur Datensatz;
};
