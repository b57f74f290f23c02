/*
 * Decodes the set points into one database record, with the operating mode given to the
 * constructor deciding which bytes are looked at. The base set point is read in every mode, the
 * heating and cooling groups only where the mode includes them, and two further bytes only in
 * particular modes. Temperatures and offsets are range-checked and replaced by a reported default,
 * while a failing read ends the pass with false and leaves the record partly filled.
 */
#include "TRecoQorSollwerte.h"

#include <utility>

#include "RecoQorSupport.h"
#include "RecordTypes.h"
#include "TMivoDatenbank.h"
#include "TRecoErrors.h"
#include "Trace.h"

using namespace qorreco;

TRecoQorSollwerte::TRecoQorSollwerte(TRecoDataManagament* userSoftware, TRecoDataManagament* regler,
                                     TMivoDatenbank* datenbank, AnsiString name, TRecoErrors* errors,
                                     TRecoObjectManagement* objekte, int parent, unsigned char betriebsart)
    : TRecoBasisClass(userSoftware, regler, datenbank, std::move(name), errors),
      m_pObjekte(objekte),
      m_Parent(parent),
      m_Betriebsart(betriebsart) {
  QOR_TRACE("TRecoQorSollwerte::TRecoQorSollwerte");
}

TRecoQorSollwerte::~TRecoQorSollwerte() { QOR_TRACE("TRecoQorSollwerte::~TRecoQorSollwerte"); }

bool TRecoQorSollwerte::RecoParameter() {
  QOR_TRACE("TRecoQorSollwerte::RecoParameter");
  if (!m_pDatenbank) return false;
  TDatenStruktur* r = m_pDatenbank->CreateDatensatz(1, ncQorReglerSollWert, m_Parent);
  if (!r) return false;
  r->Name = m_Name;
  r->Param1 = -1;
  r->Param19 = m_Betriebsart;
  const int m = m_Betriebsart;
  // Mode 3 sets both flags; 1 and 4 are heating only, 2 and 5 cooling only. With any other mode
  // both stay false and only byte 8 is decoded.
  const bool heizen = m == 1 || m == 3 || m == 4;
  const bool kuehlen = m == 2 || m == 3 || m == 5;
  // Both bounds are inclusive. An out-of-range value still returns true, since the default stands
  // in for it: 45 in byte 8 is stored and reported as 21. False means only that the byte couldn't
  // be read.
  const auto ranged = [&](int offset, int min, int max, int def, int& target, int parameter) {
    int v = 0;
    if (!readByte(m_pParameter, static_cast<std::uint32_t>(offset), v)) return false;
    if (v >= min && v <= max) {
      target = v;
    } else {
      target = def;
      m_pErrors->ErrorDefaultParam(m_Name, text(parameter), IntToStr(def), "");
    }
    return true;
  };
  if (!ranged(8, 7, 40, 21, r->Param4, Sprqormodel::KomfortbetriebGradC)) return false;
  if (heizen) {
    // Heating and cooling values alternate in the block: heating takes bytes 9, 11 and 13, cooling
    // 10, 12 and 14.
    if (!ranged(9, 0, 200, 2, r->Param5, Sprqormodel::AbsenkungStandbybetriebK)) return false;
    if (!ranged(11, 0, 200, 4, r->Param6, Sprqormodel::AbsenkungNachtbetriebK)) return false;
    if (!ranged(13, 7, 40, 7, r->Param7, Sprqormodel::FrostschutzGradC)) return false;
  }
  // Bytes 16 and 15 are stored as read, without range or default. Modes 4 and 5 take byte 16, mode
  // 3 takes byte 15, so no mode reads both.
  if ((m == 4 || m == 5) && !readByte(m_pParameter, 16, r->Param13)) return false;
  if (kuehlen) {
    if (!ranged(10, 0, 200, 2, r->Param9, Sprqormodel::AnhebungStandbybetriebK)) return false;
    if (!ranged(12, 0, 200, 4, r->Param10, Sprqormodel::AnhebungNachtbetriebK)) return false;
    if (!ranged(14, 7, 45, 35, r->Param11, Sprqormodel::HitzeschutzGradC)) return false;
  }
  if (m == 3 && !readByte(m_pParameter, 15, r->Param8)) return false;
  return true;
}
