/*
 * Builds the key-function area from the source records. Einlesen collects the key records, finds
 * the children of each through its Handle, picks the class that fits the first key-function child
 * and lets that object read the record. Erstellen then has the 16 objects append their slots in
 * position order. Since the constructor puts a function-less key in each place, the area has its
 * full length even when few keys are stored. Einlesen has to come before Erstellen, or the slots
 * go out as keys without function.
 */
#include "TTastenFunktionen.h"

#include "AreaSupport.h"
#include "RecordTypes.h"
#include "TCompiler.h"
#include "TDatenManager.h"
#include "TTastenFunktionAnalogwertgeber.h"
#include "TTastenFunktionDimmen.h"
#include "TTastenFunktionJalousie.h"
#include "TTastenFunktionKeine.h"
#include "TTastenFunktionLichtszenennebenstelle.h"
#include "TTastenFunktionLuefterstufen.h"
#include "TTastenFunktionPraesenz.h"
#include "TTastenFunktionSchalten.h"
#include "TTastenFunktionSollwertOffset.h"
#include "TTastenFunktionWertgeber.h"

namespace {

constexpr const char* kFile = "TastenFunktionen";

using Records = TDatenManager<TDatenStruktur>;

// The compiler object for a key-function record type; none for any other type.
std::unique_ptr<TTastenFunktionBasis> neueFunktion(Datentyp typ, TCompiler* compiler, TAsmBlock* block) {
  switch (typ) {
    case ncQorFunktionKeineFkt:
      return std::make_unique<TTastenFunktionKeine>(compiler, block);
    case ncQorFunktionSchalten:
      return std::make_unique<TTastenFunktionSchalten>(compiler, block);
    case ncQorFunktionDimmen:
      return std::make_unique<TTastenFunktionDimmen>(compiler, block);
    case ncQorFunktionJalousie:
      return std::make_unique<TTastenFunktionJalousie>(compiler, block);
    case ncQorFunktionLichtszenennebenstelle:
      return std::make_unique<TTastenFunktionLichtszenennebenstelle>(compiler, block);
    case ncQorFunktionWertgeber:
      return std::make_unique<TTastenFunktionWertgeber>(compiler, block);
    case ncQorFunktionAnalogWertgeber:
      return std::make_unique<TTastenFunktionAnalogwertgeber>(compiler, block);
    case ncQorFunktionPraesenzTaste:
      return std::make_unique<TTastenFunktionPraesenz>(compiler, block);
    case ncQorFunktionSollwertOffset:
      return std::make_unique<TTastenFunktionSollwertOffset>(compiler, block);
    case ncQorFunktionLuefterstufen:
      return std::make_unique<TTastenFunktionLuefterstufen>(compiler, block);
    // Null tells the caller to pass over the record. A new key-function type needs its own case
    // here, or its key keeps the object already in its place.
    default:
      return nullptr;
  }
}

}  // namespace

// No place in the array is null after this, which lets Erstellen call through each pointer
// untested.
TTastenFunktionen::TTastenFunktionen(TCompiler* compiler, TAsmBlock* block) : Compiler(compiler), Block(block) {
  for (auto& funktion : TastenFunktion) funktion = std::make_unique<TTastenFunktionKeine>(compiler, block);
}

TTastenFunktionen::~TTastenFunktionen() = default;

void TTastenFunktionen::Einlesen() {
  static constexpr const char* kCaption = "TTastenFunktionen::Einlesen()";
  vDsTasten.clear();
  std::unique_ptr<Records> tasten;
  try {
    tasten.reset(Compiler->Src->Filter("Typ", ncQorTaste));
  } catch (...) {
    qorcomp::reportError(kCaption, "Compiler->Src->Filter<int>(\"Typ\", ncQorTaste)", kFile, __LINE__);
  }
  if (!tasten) qorcomp::reportError(kCaption, "keine Daten", kFile, __LINE__);
  // The records are copied, so vDsTasten stays valid after the filtered set is freed at the end of
  // this method.
  for (TDatenStruktur* ds = tasten->GetFirst(); ds != nullptr; ds = tasten->GetNext()) vDsTasten.push_back(*ds);
  TastenFunktionenEinlesen();
}

void TTastenFunktionen::TastenFunktionenEinlesen() {
  if (vDsTasten.size() > MAX_TASTEN_FUNKTIONEN) {
    qorcomp::reportError("TTastenFunktionen::TastenFunktionenEinlesen()", "vDsTasten.size() > MAX_TASTEN_FUNKTIONEN",
                         kFile, __LINE__);
  }
  for (auto& taste : vDsTasten) TastenFunktionEinlesen(&taste);
}

void TTastenFunktionen::TastenFunktionEinlesen(TDatenStruktur* DsTaste) {
  static constexpr const char* kCaption = "TTastenFunktionen::TastenFunktionEinlesen()";
  // Positions count from 1 and indexes from 0: position 3 is index 2, whose slot starts 12 bytes
  // into the area.
  const int position = DsTaste->Param1;
  if (position < 1) qorcomp::reportError(kCaption, "DsTaste.TDATABASIS_DS0_PosId < 1", kFile, __LINE__);
  if (position > MAX_TASTEN_FUNKTIONEN)
    qorcomp::reportError(kCaption, "DsTaste.TDATABASIS_DS0_PosId > MAX_TASTEN_FUNKTIONEN", kFile, __LINE__);
  const int i = position - 1;

  // Children carry the key's Handle in their Parent column.
  const int nParent = DsTaste->Handle;
  std::unique_ptr<Records> kinder;
  try {
    kinder.reset(Compiler->Src->Filter("Parent", nParent));
  } catch (...) {
    qorcomp::reportError(kCaption, "Compiler->Src->Filter<int>(\"Parent\", nParent)", kFile, __LINE__);
  }
  if (!kinder) qorcomp::reportError(kCaption, "keine Daten", kFile, __LINE__);
  // The first key-function child counts; the LED, the lock behaviour and other records are passed over.
  for (TDatenStruktur* ds = kinder->GetFirst(); ds != nullptr; ds = kinder->GetNext()) {
    std::unique_ptr<TTastenFunktionBasis> funktion = neueFunktion(ds->Typ, Compiler, Block);
    if (!funktion) continue;
    // Replaces the object in this place; if two keys share a position, the later one with a
    // function record wins.
    TastenFunktion[i] = std::move(funktion);
    TastenFunktion[i]->Einlesen(ds);
    break;
  }
}

// Slots carry no position number, so the array order alone places them; another loop order would
// give keys each other's functions.
void TTastenFunktionen::Erstellen() {
  for (auto& funktion : TastenFunktion) funktion->Erstellen();
}
