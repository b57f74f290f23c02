/*
 * Builds the group-address table in two steps and hands connection data on from the same source.
 * Einlesen creates the TEtsDeviceGrpAddrInfo reader and remembers the physical address; Erstellen
 * then appends the table and its length to two separate blocks. Both Erstellen and
 * GetDataForVerbindungsTabelle depend on that reader, so Einlesen has to run first.
 */
#include "TGrpAddrTabelle.h"

#include "CompilerError.h"
#include "TAsmBlock.h"
#include "TCompiler.h"
#include "TEtsDeviceGrpAddrInfo.h"

namespace {
constexpr const char* kUnit = "GrpAddrTabelle";
}

TGrpAddrTabelle::TGrpAddrTabelle(TCompiler* compiler, TAsmBlock* grpAddrTabelle, TAsmBlock* grpAddrTabelleSize)
    : Compiler(compiler), BlockGrpAddrTabelle(grpAddrTabelle), BlockGrpAddrTabelleSize(grpAddrTabelleSize) {}

TGrpAddrTabelle::~TGrpAddrTabelle() = default;

void TGrpAddrTabelle::Einlesen() {
  const AnsiString caption = "TGrpAddrTabelle::Einlesen()";
  if (!Compiler->EtsDeviceParam) qorcomp::reportError(caption, "!Compiler->EtsDeviceParam", kUnit, 40);
  if (!Compiler->pmAssociationsTable) qorcomp::reportError(caption, "!pmAssociationsTable", kUnit, 44);
  // Emptied before the new reader is made: if its construction throws, the pointer stays null and
  // the later methods treat that as an error.
  EtsDeviceGrpAddrInfo.reset();
  EtsDeviceGrpAddrInfo =
      std::make_unique<TEtsDeviceGrpAddrInfo>(Compiler->EtsDeviceParam, Compiler->pmAssociationsTable);
  if (EtsDeviceGrpAddrInfo->Read()) qorcomp::reportError(caption, "EtsDeviceGrpAddrInfo->Read()", kUnit, 57);
  wPhysAdr = Compiler->wPhysAdr;
}

void TGrpAddrTabelle::Erstellen() {
  std::list<unsigned short> liGrpAddr;
  if (!EtsDeviceGrpAddrInfo || EtsDeviceGrpAddrInfo->GetDataForGrpAddrTabelle(liGrpAddr))
    qorcomp::reportError("TGrpAddrTabelle::Erstellen()", "EtsDeviceGrpAddrInfo->GetDataForGrpAddrTabelle(liGrpAddr)",
                         kUnit, 78);
  // The length counts the device's own address as the first entry.
  const auto n = static_cast<unsigned char>((liGrpAddr.size() + 1) & 0xFF);
  // With three group addresses both blocks get 4, and the table continues with the physical
  // address and the three addresses in list order.
  BlockGrpAddrTabelleSize->AddData(n);
  BlockGrpAddrTabelle->AddData(n);
  BlockGrpAddrTabelle->AddData(wPhysAdr);
  for (unsigned short address : liGrpAddr) BlockGrpAddrTabelle->AddData(static_cast<std::uint16_t>(address));
}

bool TGrpAddrTabelle::GetDataForVerbindungsTabelle(std::list<unsigned short>& liVerbindungsTabInfo) {
  return !EtsDeviceGrpAddrInfo || EtsDeviceGrpAddrInfo->GetDataForVerbindungsTabelle(liVerbindungsTabInfo);
}
