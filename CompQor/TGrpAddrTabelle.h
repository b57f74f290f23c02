#pragma once
// The group-address table of the BCU image (length, the device's physical
// address, the group addresses) and its length byte in the user image. The
// words come from the device's group-address data in ETS2.
#include <cstdint>
#include <list>
#include <memory>

class TCompiler;
class TAsmBlock;
class TEtsDeviceGrpAddrInfo;

class TGrpAddrTabelle {
 public:
  TGrpAddrTabelle(TCompiler* compiler, TAsmBlock* grpAddrTabelle, TAsmBlock* grpAddrTabelleSize);
  ~TGrpAddrTabelle();

  void Einlesen();
  void Erstellen();
  // True on error, as the group-address data answers.
  bool GetDataForVerbindungsTabelle(std::list<unsigned short>& liVerbindungsTabInfo);

 private:
  TCompiler* Compiler;
  TAsmBlock* BlockGrpAddrTabelle;
  TAsmBlock* BlockGrpAddrTabelleSize;
  std::unique_ptr<TEtsDeviceGrpAddrInfo> EtsDeviceGrpAddrInfo;
  std::uint16_t wPhysAdr = 0;
};
