#pragma once
// The kinds of key function a key can hold; the kind index is the position in
// the key's list of kinds and is stored in the key's record.
class T_DB_EnumFunktionsContainer {
 public:
  enum TEnumFunktion : int {
    fkKeineFunktion = 0,
    fkSchalten = 1,
    fkDimmen = 2,
    fkJalousie = 3,
    fkLichtszenennebenstelle = 4,
    fkWertgeber = 5,
    fkAnalogWertgeber = 6,
    fkPraesenzTaste = 7,
    fkSollwertOffset = 8,
    fkLuefterstufen = 9,  // listed only in the 7704 variant
  };
};
