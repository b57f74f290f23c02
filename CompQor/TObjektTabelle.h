#pragma once
// The communication object table of the user image: the object count, then
// per object number the profile's default entry, with flags and type code of
// the objects configured in the device's records.
#include <cstdint>
#include <memory>
#include <vector>

#include "TObjektDaten.h"
#include "TObjektDescriptor.h"

class TCompiler;
class TAsmBlock;

class TObjektTabelle {
 public:
  TObjektTabelle(TCompiler* compiler, TAsmBlock* objektTabelle, TAsmBlock* objektRam);
  ~TObjektTabelle();

  void Einlesen();
  void Erstellen();
  // The first descriptor of that object number, or none.
  TObjektDescriptor* GetDescriptor(std::int16_t nummer) const;

  std::int16_t ObjektAnzahl() const { return nObjektAnzahl; }

 private:
  TCompiler* Compiler;
  TAsmBlock* BlockObjektTabelle;
  TAsmBlock* BlockObjektRam;
  std::int16_t nObjektAnzahl = 0;
  std::vector<std::unique_ptr<TObjektDescriptor>> Descriptoren;
  std::vector<std::unique_ptr<TObjektDaten>> ObjektDaten;
};
