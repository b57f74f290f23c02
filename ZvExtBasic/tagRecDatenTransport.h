#pragma once
// The record of WM_USER_DATEN_TRANSPORT (and of the flag requests of
// WM_USER_OBJEKT_FLAG): a model object asks its device for data or for a
// change of its communication objects in ETS2. Built on the sender's stack
// and sent synchronously; the receiver never keeps it.
#include <cstdint>

#include "AnsiString.h"

class TDataBasis;
class TDatenStruktur;

struct tagRecDatenTransport {
  int Handle = 0;
  std::uint8_t Command = 0;
  TDataBasis* Objekt = nullptr;
  // Stands for the type by its Typ column when Objekt is null.
  TDatenStruktur* Datensatz = nullptr;
  // ETS2 device object id of Objekt (flag requests only).
  int ObjektId = 0;
  AnsiString Text;
  // By code: a list of int, of RecObjektData or of TDataBasis*, or an AnsiString.
  void* Daten = nullptr;
  // Pointer-sized: code 9 passes the address of the int that receives the current value.
  std::intptr_t Arg0 = 0;
  // A display-order parameter number (16 bits) or a flag number.
  int Arg1 = 0;
  int Arg2 = 0;
  int Arg3 = 0;
  std::uint8_t Flag = 0;
};
