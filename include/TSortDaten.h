#pragma once
// One entry of a record set's sort list: the record's key and a full copy of
// the record, with the comparison that orders entries by a named column.
#include <utility>

#include "AnsiString.h"
#include "E_DatenStruktur.h"

template <class T>
class TSortDaten {
 public:
  TSortDaten(const int* key, const T* daten) : Key(*key), Daten(*daten) {}

  // Tells whether one record sorts before another by the column named at construction.
  class sort_daten {
   public:
    explicit sort_daten(AnsiString feld) : Feld(std::move(feld)) {}
    bool operator()(const TSortDaten& left, const TSortDaten& right) const { return Less(left.Daten, right.Daten); }
    bool Less(const T& left, const T& right) const {
      if (Feld == "Name") return left.Name < right.Name;
      if (Feld == "String1") return left.String1 < right.String1;
      if (Feld == "String2") return left.String2 < right.String2;
      if (Feld == "String3") return left.String3 < right.String3;
      if (Feld == "String4") return left.String4 < right.String4;
      if (Feld == "Typ") return left.Typ < right.Typ;
      // The int columns, and the error for every other name, come from the record.
      return left.intColumn(Feld) < right.intColumn(Feld);
    }
    AnsiString Feld;
  };

  int Key;
  T Daten;
};
