/*
 * Builds the root record of a device with two continuation records, then creates the device's own
 * objects. General settings come as bit fields from the system parameter block, while the key-lock
 * settings are read from the whole image at an address taken from the memory map of the variant.
 * Some raw codes are kept in local variables during decoding, because the object creation at the
 * end depends on them. A failed read or creation ends the run with false; a code checked as out of
 * range is replaced by a default and reported.
 */
#include "TRecoQorSystem.h"

#include <utility>

#include "QorMemoryMap.h"
#include "RecoQorSupport.h"
#include "RecordTypes.h"
#include "TMivoDatenbank.h"
#include "TRecoErrors.h"
#include "Trace.h"

using namespace qorreco;

// anzahlTasten is both stored in the records and used as the upper limit for the key numbers of
// the lock settings.
TRecoQorSystem::TRecoQorSystem(TRecoDataManagament* userSoftware, TRecoDataManagament* systemParameter,
                               TMivoDatenbank* datenbank, AnsiString name, TRecoErrors* errors,
                               TRecoObjectManagement* objekte, int anzahlTasten, bool v7704)
    : TRecoBasisClass(userSoftware, systemParameter, datenbank, std::move(name), errors),
      m_pObjekte(objekte),
      m_AnzahlTasten(anzahlTasten),
      m_b7704(v7704) {
  QOR_TRACE("TRecoQorSystem::TRecoQorSystem");
}

TRecoQorSystem::~TRecoQorSystem() { QOR_TRACE("TRecoQorSystem::~TRecoQorSystem"); }

namespace {

// The key-lock telegram codes of the device in the model's choices.
int telegramm(int code) {
  // Codes 2 and 3 become 2 and 1, so the order is reversed and a plain offset would not do. Codes
  // 0 and 1 both give 0.
  switch (code) {
    case 2:
      return 2;
    case 3:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

bool TRecoQorSystem::RecoParameter() {
  QOR_TRACE("TRecoQorSystem::RecoParameter");
  if (!m_pDatenbank) return false;
  TDatenStruktur* root = m_pDatenbank->CreateDatensatz(0, ncQorSytem, 0);
  if (!root) return false;
  // The root has no system above it, so it refers to its own handle.
  root->System = root->Handle;
  root->Name = m_Name;
  const AnsiString nextName = "Next from " + m_Name + " " + IntToStr(root->Handle);
  TDatenStruktur* c1 = m_pDatenbank->CreateDatensatz(1, recordtype::kNextRecord, root->Handle);
  if (!c1) return false;
  c1->Name = nextName;
  root->Next = c1->Handle;
  // The third record carries the 7704 parameters; a 7700 keeps it empty.
  TDatenStruktur* c2 = m_pDatenbank->CreateDatensatz(1, recordtype::kNextRecord, root->Handle);
  if (!c2) return false;
  c2->Name = nextName + "(QOR7704)";
  c1->Next = c2->Handle;
  c1->Param16 = m_AnzahlTasten;

  TRecoDataManagament* s = m_pParameter;
  const auto defaulted = [&](int parameter, const AnsiString& value) {
    m_pErrors->ErrorDefaultParam(m_Name, text(parameter), value, "");
  };
  // A field in 0..max, else the default with its line.
  const auto ranged = [&](int offset, int first, int count, int max, int& target, int def, int parameter,
                          const AnsiString& defText) {
    // The target is written only after a successful read; a failed one leaves it unchanged and
    // returns false.
    int v = 0;
    if (!readBits(s, offset, first, count, v)) return false;
    if (v <= max) {
      target = v;
    } else {
      target = def;
      defaulted(parameter, defText);
    }
    return true;
  };
  int v = 0;
  int datumUhrzeit = 0;
  int lcd = 0;
  if (!readBits(s, 5, 2, 1, c1->Param9)) return false;
  if (!readBits(s, 5, 0, 1, datumUhrzeit)) return false;
  c1->Param7 = datumUhrzeit;
  if (!readBits(s, 5, 1, 1, c1->Param8)) return false;
  if (!ranged(5, 4, 2, 2, root->Param16, 2, Sprqormodel::LeuchtdauerBetaetigungsanzeige, text(Sprqormodel::Zeit3s)))
    return false;
  root->Bool5 = true;
  if (!readBits(s, 3, 5, 3, lcd)) return false;
  // lcd itself keeps the raw code for the object test at the end. Code 7 is stored as 0, and since
  // it is neither 4 nor 5 it creates no object either.
  if (lcd <= 6) {
    root->Param12 = lcd;
  } else {
    root->Param12 = 0;
    defaulted(Sprqormodel::LCDBeleuchtung, text(Sprqormodel::ImmerAus));
  }
  // The field is six bits wide, but only 0 to 10 are known; 11 to 63 become 3, which is one
  // minute.
  if (!ranged(4, 0, 6, 10, root->Param13, 3, Sprqormodel::DauerLCDBeleuchtung, text(Sprqormodel::Zeit1min)))
    return false;
  if (!readBits(s, 4, 6, 1, c1->Param6)) return false;

  bool externerWert = false;
  int format = 0;
  if (m_b7704) {
    if (!readBits(s, 8, 0, 4, c2->Param1)) return false;
    struct Anzeige {
      int offset, first;
      int* target;
      int parameter;
    };
    // Two displays share a byte, one in bits 0 to 3 and one in bits 4 to 7. The first display goes
    // to the root record, the other four to the 7704 record.
    const Anzeige anzeigen[] = {{9, 0, &root->Param10, Sprqormodel::Anzeige1},
                                {9, 4, &c2->Param2, Sprqormodel::Anzeige2},
                                {10, 0, &c2->Param3, Sprqormodel::Anzeige3},
                                {10, 4, &c2->Param4, Sprqormodel::Anzeige4},
                                {11, 0, &c2->Param5, Sprqormodel::Anzeige5}};
    for (const auto& a : anzeigen) {
      if (!readBits(s, a.offset, a.first, 4, v)) return false;
      // Code 4 on at least one display is what makes object 92 necessary.
      if (v == 4) externerWert = true;
      if (v <= 4) {
        *a.target = v;
      } else {
        *a.target = 2;
        defaulted(a.parameter, text(Sprqormodel::SollTemperatur));
      }
    }
    if (!readBits(s, 12, 0, 4, c2->Param11)) return false;
    if (!readBits(s, 13, 0, 1, format)) return false;
    c2->Param6 = format;
    if (!ranged(13, 2, 3, 2, c2->Param8, 0, Sprqormodel::EinheitFuerExternerWert, text(Sprqormodel::EinheitKeine)))
      return false;
    if (!readBits(s, 13, 1, 1, c2->Param9)) return false;
  } else {
    // The 7700 fills the same root column from a two-bit field. externerWert stays false on this
    // path.
    if (!readBits(s, 2, 0, 2, root->Param10)) return false;
  }
  if (!readBits(s, 6, 5, 1, c1->Param12)) return false;
  if (!readBits(s, 2, 2, 2, root->Param11)) return false;
  if (!readBits(s, 6, 0, 1, c1->Param10)) return false;
  if (!ranged(6, 1, 3, 4, root->Param15, 2, Sprqormodel::AutomatischerWechsel, text(Sprqormodel::Zeit30s)))
    return false;
  if (!readBits(s, 6, 4, 1, c1->Param11)) return false;
  if (!readBits(s, 6, 6, 1, c1->Param13)) return false;

  const auto& windows = m_b7704 ? qormemory::kWindows7704 : qormemory::kWindows7700;
  // First of three lock bytes. It holds the flags in bits 5 to 7 and a key number in bits 0 to 3;
  // the two bytes after it, for locking and for enabling, each hold a key number in bits 0 to 3
  // and a telegram code in bits 4 and 5.
  const std::uint32_t lock = windows.tastenSperren.first;
  // Key numbers are held 0-based; the model counts from 1.
  const auto taste = [&](std::uint32_t address, int& target, int parameter) {
    int key = 0;
    if (!readBitsAt(m_pGesamt, address, 0, 4, key)) return false;
    // The limit is the number of keys of this device. With four keys a held 3 gives key 4, while a
    // held 4 becomes key 1 with a report.
    if (key + 1 <= m_AnzahlTasten) {
      target = key + 1;
    } else {
      target = 1;
      defaulted(parameter, "1");
    }
    return true;
  };
  int alleSperren = 0;
  if (!readBitsAt(m_pGesamt, lock, 7, 1, alleSperren)) return false;
  c1->Param14 = alleSperren;
  if (!readBitsAt(m_pGesamt, lock, 6, 1, root->Param17)) return false;
  if (!readBitsAt(m_pGesamt, lock + 1, 4, 2, v)) return false;
  root->Param18 = telegramm(v);
  if (!taste(lock + 1, root->Param7, Sprqormodel::TasteXBeimSperren)) return false;
  if (!readBitsAt(m_pGesamt, lock + 2, 4, 2, v)) return false;
  root->Param19 = telegramm(v);
  if (!taste(lock + 2, root->Param8, Sprqormodel::TasteYBeimFreigeben)) return false;
  if (!readBitsAt(m_pGesamt, lock, 5, 1, c1->Param15)) return false;
  if (!taste(lock, root->Param9, Sprqormodel::TasteZDerSperrfunktion)) return false;

  const int parent = root->Handle;
  // The objects come last because their conditions use values from both sources. Objects 80 and 81
  // have no condition.
  if (alleSperren == 1 && !createObject(m_pObjekte, 64, parent, -5, 3900, 1)) return false;
  if (!createObject(m_pObjekte, 80, parent, -4, 5000, 1)) return false;
  if (!createObject(m_pObjekte, 81, parent, -3, 5000, 1)) return false;
  if ((lcd == 4 || lcd == 5) && !createObject(m_pObjekte, 82, parent, -2, 7000, 1)) return false;
  if (datumUhrzeit == 1 && !createObject(m_pObjekte, 83, parent, -1, 8000, 1)) return false;
  // The format bit selects the last argument: 0 gives 1, and 1 gives 2.
  if (m_b7704 && externerWert && !createObject(m_pObjekte, 92, parent, -4, 9000, format == 0 ? 1 : 2)) return false;
  return true;
}
