#pragma once
// The record of WM_USER_DEVICE: a model object asks its device for a change
// of its own objects (a new or removed key function, a key LED, a controller
// part) or for a fact of the device. Built on the sender's stack and sent
// synchronously; the receiver never keeps it.
#include <cstdint>

#include "AnsiString.h"

class TDataBasis;
class TDatenStruktur;

struct tagWmUserDevice {
  // The sending object's handle (the actuating-value output part sends its controller's).
  int Handle = 0;
  std::uint8_t Command = 0;
  // The object the message is about; its type selects what the device does.
  TDataBasis* Objekt = nullptr;
  // Stands for the type by its Typ column when Objekt is null.
  TDatenStruktur* Datensatz = nullptr;
  AnsiString Text;
  // The key function a key registers (command 0) or removes (command 1).
  TDataBasis* Kind = nullptr;
  int Arg0 = 0;
  int Arg1 = 0;
  int Arg2 = 0;
  // A flag argument; command 7 answers here.
  std::uint8_t Flag = 0;
};
