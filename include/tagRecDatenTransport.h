#pragma once
// The record a model object passes to the device instance with
// WM_USER_DATEN_TRANSPORT (operation codes) and WM_USER_OBJEKT_FLAG (flag
// requests). Built on the sender's stack, zero-filled, never kept by the
// receiver. Handles and ids are full ints.
#include <cstdint>

#include "AnsiString.h"

class TDataBasis;
class TDatenStruktur;

struct tagRecDatenTransport {
  int Handle = 0;                       // the sending object
  std::uint8_t Command = 0;             // operation code
  TDataBasis* Objekt = nullptr;         // the object the message is about
  TDatenStruktur* Datensatz = nullptr;  // its Typ stands for the type when Objekt is null
  int ObjektId = 0;                     // ETS2 device-object id (flag requests)
  AnsiString Text;                      // read by no receiver
  void* Daten = nullptr;                // list or result argument, by code
  int Arg0 = 0;
  int Arg1 = 0;           // display order; flag number of flag requests
  int Arg2 = 0;           // parameter value; flag value of flag requests
  int Arg3 = 0;           // position offset
  std::uint8_t Flag = 0;  // ask flag
};
