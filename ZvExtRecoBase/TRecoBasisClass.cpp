/*
 * Stores what a decoder works with; the pointers are kept as given and not deleted here, so their
 * objects must outlive the decoder's use of them.
 */
#include "TRecoBasisClass.h"

#include <utility>

#include "Trace.h"

TRecoBasisClass::TRecoBasisClass(TRecoDataManagament* gesamt, TRecoDataManagament* parameter, TMivoDatenbank* datenbank,
                                 AnsiString name, TRecoErrors* errors)
    : m_pGesamt(gesamt), m_pParameter(parameter), m_pDatenbank(datenbank), m_Name(std::move(name)), m_pErrors(errors) {
  QOR_TRACE("TRecoBasisClass::TRecoBasisClass");
}

TRecoBasisClass::~TRecoBasisClass() { QOR_TRACE("TRecoBasisClass::~TRecoBasisClass"); }
