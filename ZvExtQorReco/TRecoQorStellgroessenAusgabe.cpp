/*
 * Decodes the output settings of the controller into one database record. Operating mode, PWM flag
 * and firmware id come from the caller, are not read from the block, and decide which bits and
 * bytes are evaluated and which record fields they fill. Fields that don't apply are left as the
 * record was created. Out-of-range values are replaced by reported defaults, and a failing read
 * returns false with the record partly filled.
 */
#include "TRecoQorStellgroessenAusgabe.h"

#include <utility>

#include "RecoQorSupport.h"
#include "RecordTypes.h"
#include "TMivoDatenbank.h"
#include "TRecoErrors.h"
#include "Trace.h"

using namespace qorreco;

TRecoQorStellgroessenAusgabe::TRecoQorStellgroessenAusgabe(TRecoDataManagament* userSoftware,
                                                           TRecoDataManagament* regler, TMivoDatenbank* datenbank,
                                                           AnsiString name, TRecoErrors* errors,
                                                           TRecoObjectManagement* objekte, int parent,
                                                           unsigned char betriebsart, bool pwm,
                                                           unsigned short firmwareId)
    : TRecoBasisClass(userSoftware, regler, datenbank, std::move(name), errors),
      m_pObjekte(objekte),
      m_Parent(parent),
      m_Betriebsart(betriebsart),
      m_bPwm(pwm),
      m_FirmwareId(firmwareId) {
  QOR_TRACE("TRecoQorStellgroessenAusgabe::TRecoQorStellgroessenAusgabe");
}

TRecoQorStellgroessenAusgabe::~TRecoQorStellgroessenAusgabe() {
  QOR_TRACE("TRecoQorStellgroessenAusgabe::~TRecoQorStellgroessenAusgabe");
}

bool TRecoQorStellgroessenAusgabe::RecoParameter() {
  QOR_TRACE("TRecoQorStellgroessenAusgabe::RecoParameter");
  if (!m_pDatenbank) return false;
  TDatenStruktur* r = m_pDatenbank->CreateDatensatz(1, ncQorReglerStellGroesseAusgabe, m_Parent);
  if (!r) return false;
  r->Name = m_Name;
  r->Param1 = -1;
  r->Param19 = m_Betriebsart;
  r->Bool4 = m_bPwm;
  const int m = m_Betriebsart;
  const auto defaulted = [&](int parameter, const AnsiString& value) {
    m_pErrors->ErrorDefaultParam(m_Name, text(parameter), value, "");
  };
  int v = 0;
  if (!readBits(m_pParameter, 23, 0, 7, v)) return false;
  // One seven-bit value feeds two fields: 0 switches automatic sending off, while 40 switches it
  // on with a change of 40. Since 101 to 127 invalidate both, the fallback sets both and files two
  // reports.
  if (v <= 100) {
    r->Param5 = v != 0 ? 1 : 0;
    r->Param6 = v;
  } else {
    r->Param5 = 1;
    r->Param6 = 5;
    defaulted(Sprqormodel::AutomatischesSenden, text(Sprqormodel::WertverstellungFreigegeben));
    defaulted(Sprqormodel::AutomatischesSendenBeiAenderungUm, "5");
  }
  if (!readBits(m_pParameter, 22, 6, 2, r->Param8)) return false;
  // The bits at 4 and 5 of byte 22 change their target with the mode. The one at 4 goes to Param11
  // in modes 1 and 3 but to Param14 in mode 5; the one at 5 goes to Param12 in modes 2 and 3 but
  // to Param13 in mode 4. Mode 3 therefore reads both, the other modes one.
  if ((m == 1 || m == 3) && !readBits(m_pParameter, 22, 4, 1, r->Param11)) return false;
  if (m == 5 && !readBits(m_pParameter, 22, 4, 1, r->Param14)) return false;
  if ((m == 2 || m == 3) && !readBits(m_pParameter, 22, 5, 1, r->Param12)) return false;
  if (m == 4 && !readBits(m_pParameter, 22, 5, 1, r->Param13)) return false;
  if (!readBits(m_pParameter, 22, 2, 1, r->Param9)) return false;
  if (m == 3) {
    if (!readBits(m_pParameter, 22, 0, 1, r->Param15)) return false;
    // The bit at 1 counts only while Param15 is 0. Otherwise Param16 is fixed at 1, whatever the
    // block holds there.
    if (r->Param15 == 0) {
      if (!readBits(m_pParameter, 22, 1, 1, r->Param16)) return false;
    } else {
      r->Param16 = 1;
    }
  }
  if (!readBits(m_pParameter, 22, 3, 1, r->Param10)) return false;
  if (m_bPwm) {
    if (!readByte(m_pParameter, 24, v)) return false;
    // A cycle time of 0 is not accepted and becomes 90; every other byte value is kept.
    if (v >= 1) {
      r->Param7 = v;
    } else {
      r->Param7 = 90;
      defaulted(Sprqormodel::ZykluszeitSchaltendeStellgroesse, "90");
    }
    // Bytes 25 and 26 are evaluated only from firmware id 0x201 on; for lower ids Param17 and
    // Param18 stay untouched and nothing is reported.
    if (m_FirmwareId >= 0x201) {
      if (!readByte(m_pParameter, 25, v)) return false;
      if (v <= 50) {
        r->Param17 = v;
      } else {
        r->Param17 = 0;
        defaulted(Sprqormodel::PwmZyklus0Bis, "0");
      }
      if (!readByte(m_pParameter, 26, v)) return false;
      // The lower limit ends at 50 and the upper one starts there, so the two can meet but never
      // cross. A 30 here becomes 100 and is reported.
      if (v >= 50 && v <= 100) {
        r->Param18 = v;
      } else {
        r->Param18 = 100;
        defaulted(Sprqormodel::PwmZyklus100Ab, "100");
      }
    }
  }
  return true;
}
