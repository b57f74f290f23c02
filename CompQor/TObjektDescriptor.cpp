/*
 * Turns one object record into its four-byte entry in the object table. The constructor keeps its
 * own copy of the record, Einlesen takes number and type code from it, and Erstellen appends the
 * entry. Until Einlesen has run, both values are 0.
 */
#include "TObjektDescriptor.h"

#include "TAsmBlock.h"
#include "TCompiler.h"

TObjektDescriptor::TObjektDescriptor(TCompiler* compiler, TAsmBlock* objektTabelle, TAsmBlock* objektRam,
                                     const TDatenStruktur& datensatz)
    : Compiler(compiler), BlockObjektTabelle(objektTabelle), BlockObjektRam(objektRam), Datensatz(datensatz) {}

TObjektDescriptor::~TObjektDescriptor() = default;

void TObjektDescriptor::Einlesen() {
  nNummer = static_cast<std::int16_t>(Datensatz.Param4);
  // The object model counts the value types from 1, the device from 0.
  bTypCode = static_cast<std::uint8_t>((Datensatz.Param8 & 0xFF) - 1);
}

// Bits 0 and 1 are fixed at 1 and bit 5 at 0. With only Bool4 and Bool6 equal to 1 the result is 3
// + 4 + 64 = 71.
std::uint8_t TObjektDescriptor::FlagByte() const {
  unsigned char flags = 0;
  TCompiler::SetBits(flags, 2, 0, 3);  // transmission priority: low
  TCompiler::SetBits(flags, 1, 2, Datensatz.Bool4);
  TCompiler::SetBits(flags, 1, 3, Datensatz.Bool5);
  TCompiler::SetBits(flags, 1, 4, Datensatz.Bool7);
  TCompiler::SetBits(flags, 1, 5, 0);
  TCompiler::SetBits(flags, 1, 6, Datensatz.Bool6);
  TCompiler::SetBits(flags, 1, 7, Datensatz.Bool3);
  return flags;
}

void TObjektDescriptor::Erstellen(std::uint8_t byte0, std::uint8_t byte1) {
  const unsigned char entry[] = {byte0, byte1, FlagByte(), bTypCode};
  BlockObjektTabelle->AddData(entry, sizeof entry);
}
