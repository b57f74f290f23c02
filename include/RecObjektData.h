#pragma once
// One communication object of the project linked to a group address, as the
// device instance reports it for the object list of a group-address node.
#include "AnsiString.h"

struct RecObjektData {
  AnsiString PhysAdr;  // "01.02.003" of the device that owns the object
  int ObjektNummer = 0;
  AnsiString Geraet;  // device text; not shown
  AnsiString Produkt;
  AnsiString Reserve;  // not shown
  AnsiString Funktion;
  AnsiString ObjektName;
  AnsiString ObjektTyp;  // size as text ("1 Bit", ...)
  bool FlagKommunikation = false;
  bool FlagLesen = false;
  bool FlagSchreiben = false;
  bool FlagUebertragen = false;
  bool FlagAktualisieren = false;
  AnsiString GruppenAdressen;
  int ImageIndex = -1;
};
