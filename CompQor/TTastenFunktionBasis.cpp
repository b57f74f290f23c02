/*
 * Holds what the key functions share: a fixed six-byte slot in the block and the code for the
 * status LED. Erstellen opens the slot with the function code, and Auffuellen closes it with zero
 * bytes after the function's own data. Einlesen supplies the status-object type that StatusLedCode
 * needs for mode 5.
 */
#include "TTastenFunktionBasis.h"

#include <memory>

#include "AreaSupport.h"
#include "RecordTypes.h"
#include "TAsmBlock.h"
#include "TCompiler.h"
#include "TDatenManager.h"

namespace {
constexpr const char* kFile = "TastenFunktionBasis";
constexpr const char* kCaption = "TTastenFunktionBasis::Einlesen()";
constexpr std::uint32_t kSlotSize = 6;
}  // namespace

TTastenFunktionBasis::TTastenFunktionBasis(TCompiler* compiler, TAsmBlock* block) : Compiler(compiler), Block(block) {}

TTastenFunktionBasis::~TTastenFunktionBasis() = default;

void TTastenFunktionBasis::Einlesen(TDatenStruktur* record) {
  const int nParent = record->Parent;
  std::unique_ptr<TDatenManager<TDatenStruktur>> siblings;
  try {
    siblings.reset(Compiler->Src->Filter("Parent", nParent));
  } catch (...) {
    qorcomp::reportError(kCaption, "Compiler->Src->Filter<int>(\"Parent\", nParent)", kFile, __LINE__);
  }
  if (!siblings) return;
  // If several LED records share the parent, the last one read wins; with none, ucTypStatusObjekt
  // keeps its previous value.
  for (TDatenStruktur* ds = siblings->GetFirst(); ds != nullptr; ds = siblings->GetNext()) {
    if (ds->Typ == static_cast<Datentyp>(ncQorTastenLed)) ucTypStatusObjekt = qorcomp::lowByte(ds->Param3);
  }
}

void TTastenFunktionBasis::Erstellen() {
  // Auffuellen depends on these bounds: a slot opened at size 12 ends at 18.
  dwSlotAnfang = Block->dwSize();
  dwSlotEnde = dwSlotAnfang + kSlotSize;
  Block->AddData(ucFunktionsCode);
}

void TTastenFunktionBasis::Auffuellen() {
  while (Block->dwSize() < dwSlotEnde) Block->AddData(static_cast<unsigned char>(0));
}

std::uint8_t TTastenFunktionBasis::StatusLedCode(std::uint8_t mode) {
  switch (mode) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
      return mode;
    case 5:
      // Status-object type 0 is the inverted LED.
      return ucTypStatusObjekt == 0 ? 6 : 5;
    case 6:
    case 7:
      return 7;
    default:
      qorcomp::enumError(kCaption, "enFktStatusLed", kFile, __LINE__);
  }
}
