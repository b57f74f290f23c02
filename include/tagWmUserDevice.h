#pragma once
// The record a model object passes to the device instance with WM_USER_DEVICE.
// Built on the sender's stack, zero-filled, never kept by the receiver.
#include <cstdint>

#include "AnsiString.h"

class TDataBasis;
class TDatenStruktur;

struct tagWmUserDevice {
  int Handle = 0;                       // the sending object
  std::uint8_t Command = 0;             // command code
  TDataBasis* Objekt = nullptr;         // the object the message is about
  TDatenStruktur* Datensatz = nullptr;  // its Typ stands for the type when Objekt is null
  AnsiString Text;                      // read by no command
  TDataBasis* Kind = nullptr;           // the key function of commands 0 and 1
  int Arg0 = 0;
  int Arg1 = 0;
  int Arg2 = 0;
  std::uint8_t Flag = 0;  // flag argument; command 7 answers here
};
