#pragma once
// The base of the parameter decoders of a reconstruction: each decoder reads
// its part of a device image through two memory blocks (the whole area by
// device address, its own parameters by offset), writes records into the
// reconstruction database and lists the parameters it had to default. The
// blocks, the database and the list belong to the driver.
#include "AnsiString.h"

class TMivoDatenbank;
class TRecoDataManagament;
class TRecoErrors;

class TRecoBasisClass {
 public:
  TRecoBasisClass(TRecoDataManagament* gesamt, TRecoDataManagament* parameter, TMivoDatenbank* datenbank,
                  AnsiString name, TRecoErrors* errors);
  virtual ~TRecoBasisClass();
  TRecoBasisClass(const TRecoBasisClass&) = delete;
  TRecoBasisClass& operator=(const TRecoBasisClass&) = delete;

  // Decodes the decoder's part into records; false on a failure that stops the run.
  virtual bool RecoParameter() = 0;

 protected:
  TRecoDataManagament* m_pGesamt;
  TRecoDataManagament* m_pParameter;
  TMivoDatenbank* m_pDatenbank;
  AnsiString m_Name;
  TRecoErrors* m_pErrors;
};
