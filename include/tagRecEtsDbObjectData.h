#pragma once
// One communication object of the device as ETS2's project holds it, handed
// by the main program to the reconstruction (keyed by the object number), so
// that reconstructed objects keep their ETS object id and name.
#include "AnsiString.h"

struct tagRecEtsDbObjectData {
  long ObjektNummer = 0;
  long EtsObjektId = 0;
  long Reserve = 0;  // carried along unread
  long Auswahl = 0;  // matched with the decoder's selector value
  AnsiString Name;
  AnsiString Text;  // carried along unread
};
