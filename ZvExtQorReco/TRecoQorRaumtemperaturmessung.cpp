/*
 * Decodes the measurement settings in one pass over four consecutive bytes and files them in a
 * single database record below the parent. A value outside its range doesn't stop the pass: a
 * default goes into the record and the error list is told the parameter and the value used. A
 * failing read does stop it with false, and the record created before it stays in place, filled
 * only up to that point.
 */
#include "TRecoQorRaumtemperaturmessung.h"

#include <utility>

#include "RecoQorSupport.h"
#include "RecordTypes.h"
#include "TMivoDatenbank.h"
#include "TRecoErrors.h"
#include "Trace.h"

using namespace qorreco;

TRecoQorRaumtemperaturmessung::TRecoQorRaumtemperaturmessung(TRecoDataManagament* userSoftware,
                                                             TRecoDataManagament* regler, TMivoDatenbank* datenbank,
                                                             AnsiString name, TRecoErrors* errors,
                                                             TRecoObjectManagement* objekte, int parent)
    : TRecoBasisClass(userSoftware, regler, datenbank, std::move(name), errors), m_pObjekte(objekte), m_Parent(parent) {
  QOR_TRACE("TRecoQorRaumtemperaturmessung::TRecoQorRaumtemperaturmessung");
}

TRecoQorRaumtemperaturmessung::~TRecoQorRaumtemperaturmessung() {
  QOR_TRACE("TRecoQorRaumtemperaturmessung::~TRecoQorRaumtemperaturmessung");
}

bool TRecoQorRaumtemperaturmessung::RecoParameter() {
  QOR_TRACE("TRecoQorRaumtemperaturmessung::RecoParameter");
  if (!m_pDatenbank) return false;
  TDatenStruktur* r = m_pDatenbank->CreateDatensatz(1, ncQorReglerRaumTempMessung, m_Parent);
  if (!r) return false;
  r->Name = m_Name;
  r->Param1 = -1;
  r->Param4 = 1;
  const auto defaulted = [&](int parameter, const AnsiString& value) {
    m_pErrors->ErrorDefaultParam(m_Name, text(parameter), value, "");
  };
  int v = 0;
  if (!readByte(m_pParameter, 18, v)) return false;
  // Param5 counts tenths of a kelvin, as the 3 stored here is reported as "0,3". A 1 is raised to
  // 2 without a report; from 2 on the byte is kept, so 5 stays 5.
  if (v == 0) {
    r->Param5 = 3;
    defaulted(Sprqormodel::SendenAenderungUmK, "0,3");
  } else {
    r->Param5 = v == 1 ? 2 : v;
  }
  if (!readByte(m_pParameter, 19, v)) return false;
  // The byte is a signed offset: 0xFB is stored as -5, not 251.
  r->Param6 = static_cast<signed char>(v);
  if (!readByte(m_pParameter, 20, v)) return false;
  if (v <= 100) {
    r->Param10 = v;
  } else {
    r->Param10 = 0;
    defaulted(Sprqormodel::WertungExternerEingang, "0");
  }
  if (!readBits(m_pParameter, 21, 7, 1, r->Param7)) return false;
  // Byte 21 is shared by fields of 1, 3 and 4 bits. Three bits can hold up to 7, so 3 to 7 fall
  // back to choice 0.
  if (!readBits(m_pParameter, 21, 4, 3, v)) return false;
  if (v <= 2) {
    r->Param8 = v;
  } else {
    r->Param8 = 0;
    defaulted(Sprqormodel::TemperatursturzerkennungNach, text(Sprqormodel::Sturz3KProMin));
  }
  // Four bits reach 15 but only 0 to 3 are choices; 4 to 15 become 0 and are reported.
  if (!readBits(m_pParameter, 21, 0, 4, v)) return false;
  if (v <= 3) {
    r->Param9 = v;
  } else {
    r->Param9 = 0;
    defaulted(Sprqormodel::RueckkehrAusTemperatursturzerkennung, text(Sprqormodel::Zeit30min));
  }
  return true;
}
