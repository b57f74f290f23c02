/*
 * Decodes one key's three-byte entry into a database record and, if its first flag is set, has the
 * object management create a communication object tied to that record. The first byte carries
 * flags and one key reference; the second and third each pair a telegram code with a key
 * reference, for locking and for releasing. References to keys the device doesn't have are
 * replaced by key 1 and reported. The object comes last because it needs the record's handle and
 * the decoded flag.
 */
#include "TRecoQorSperrverhalten.h"

#include <utility>

#include "RecoQorSupport.h"
#include "RecordTypes.h"
#include "TMivoDatenbank.h"
#include "TRecoErrors.h"
#include "Trace.h"

using namespace qorreco;

TRecoQorSperrverhalten::TRecoQorSperrverhalten(TRecoDataManagament* userSoftware, TRecoDataManagament* tastenSperren,
                                               TMivoDatenbank* datenbank, AnsiString name, TRecoErrors* errors,
                                               TRecoObjectManagement* objekte, int parent, int tastenNummer,
                                               int anzahlTasten)
    : TRecoBasisClass(userSoftware, tastenSperren, datenbank, std::move(name), errors),
      m_pObjekte(objekte),
      m_Parent(parent),
      m_TastenNummer(tastenNummer),
      m_AnzahlTasten(anzahlTasten) {
  QOR_TRACE("TRecoQorSperrverhalten::TRecoQorSperrverhalten");
}

TRecoQorSperrverhalten::~TRecoQorSperrverhalten() { QOR_TRACE("TRecoQorSperrverhalten::~TRecoQorSperrverhalten"); }

bool TRecoQorSperrverhalten::RecoParameter() {
  QOR_TRACE("TRecoQorSperrverhalten::RecoParameter");
  if (!m_pDatenbank) return false;
  TDatenStruktur* record = m_pDatenbank->CreateDatensatz(1, ncQorSperrverhalten, m_Parent);
  if (!record) return false;
  record->Name = m_Name;
  // Entries are packed without gaps: key 2 occupies bytes 6 to 8.
  const std::uint32_t b = 3 * static_cast<std::uint32_t>(m_TastenNummer);
  const auto telegramm = [&](std::uint32_t offset, int& target) {
    int code = 0;
    if (!readBits(m_pParameter, offset, 4, 2, code)) return false;
    // Codes 3 and 2 map to 1 and 2; both 0 and 1 mean 0, so no code is rejected or reported.
    target = code == 3 ? 1 : code == 2 ? 2 : 0;
    return true;
  };
  // Key references are held 0-based.
  const auto taste = [&](std::uint32_t offset, int& target, int parameter) {
    int key = 0;
    if (!readBits(m_pParameter, offset, 0, 4, key)) return false;
    // The four-bit reference is compared after the shift to 1-based numbering. With 4 keys, a held
    // 3 gives key 4, while a held 4 would be key 5 and becomes key 1 with a report.
    if (key + 1 <= m_AnzahlTasten) {
      target = key + 1;
    } else {
      target = 1;
      m_pErrors->ErrorDefaultParam(m_Name, text(parameter), "1", "");
    }
    return true;
  };
  if (!readBits(m_pParameter, b, 7, 1, record->Param3)) return false;
  if (!readBits(m_pParameter, b, 6, 1, record->Param4)) return false;
  if (!telegramm(b + 1, record->Param5)) return false;
  if (!taste(b + 1, record->Param6, Sprqormodel::TasteXBeimSperren)) return false;
  if (!telegramm(b + 2, record->Param7)) return false;
  if (!taste(b + 2, record->Param8, Sprqormodel::TasteYBeimFreigeben)) return false;
  if (!readBits(m_pParameter, b, 5, 1, record->Param9)) return false;
  if (!taste(b, record->Param10, Sprqormodel::TasteZDerSperrfunktion)) return false;
  // Object number and the 1990-based argument both follow from the key number: key 2 gives 49 and
  // 2010, entry 0 gives 47 and 1990. A refused object makes the whole decode fail, though the
  // record already exists.
  if (record->Param3 == 1 &&
      !m_pObjekte->CreateObjektDatensatz(m_TastenNummer + 47, record->Handle, "", "", 0, 0, -1,
                                         1990 + 10 * m_TastenNummer, 1, 15, false, TEnumMemoryDirection{0}, false))
    return false;
  return true;
}
