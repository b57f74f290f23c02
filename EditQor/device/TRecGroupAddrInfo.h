#pragma once
// What the device file import, the group-address check dialog and the change
// dialog pass between them: one imported group address with the address to
// use instead, and one group address planned new.
#include <cstdint>

#include "AnsiString.h"

struct TRecGroupAddrInfo {
  enum TStatus : std::uint8_t { stOk = 0, stFalscherTyp = 1, stFehlt = 2 };

  unsigned long IstAdr = 0;  // the address word as the imported records hold it
  int ObjTyp = 0;            // the value type code (1-based) of the first object with it that the address fits
  AnsiString ObjTypText;
  int Status = stOk;
  AnsiString StatusText;
  AnsiString LinkedObjects;   // "Im Gerät verknüpfte Objekte:" and one line per object
  unsigned long SollAdr = 0;  // the address to use; 0: none chosen or no address
};

struct RecNewGroupAddr {
  int Adr = 0;
  AnsiString Name;
  int DataType = 0;
};
