#pragma once
// The abstract record: the comparisons by column name, filling from a record
// line and writing one. Records are handled by value or through their
// concrete type, never deleted through this base.
#include "AnsiString.h"

class TDatenStrukturBasis {
 public:
  virtual bool IsEqualString(const AnsiString& feld, const AnsiString& wert) const = 0;
  virtual bool IsEqualInt(const AnsiString& feld, int wert) const = 0;
  virtual bool IsEqualTyp(const AnsiString& feld, short wert) const = 0;
  virtual bool IsEqualBool(const AnsiString& feld, bool wert) const = 0;
  virtual void Fill(const AnsiString& datensatz) = 0;
  virtual AnsiString GetDatensatz(const AnsiString& unused) const = 0;

 protected:
  TDatenStrukturBasis() = default;
  TDatenStrukturBasis(const TDatenStrukturBasis&) = default;
  TDatenStrukturBasis& operator=(const TDatenStrukturBasis&) = default;
  ~TDatenStrukturBasis() = default;
};
