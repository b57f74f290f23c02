#pragma once
// The database of reconstructed records: the decoders create one record per
// rebuilt object, fill it in place, find it again, and the whole set is written
// once as the reconstruction DB text that the main program imports. Handles
// come from the database's own allocator, so a reconstruction's handles start
// at 1 whatever device is open.
//
// The database owns its records; the pointers it hands out stay valid until
// the record is deleted or the database is destroyed, and are never freed by
// the caller.
#include <list>
#include <map>
#include <memory>

#include "AnsiString.h"
#include "RecordTypes.h"
#include "TDatenStruktur.h"
#include "TMivoHandle.h"

class TMemoryStream;

class TMivoDatenbank {
 public:
  TMivoDatenbank();
  ~TMivoDatenbank();
  TMivoDatenbank(const TMivoDatenbank&) = delete;
  TMivoDatenbank& operator=(const TMivoDatenbank&) = delete;

  // A new record under the next handle, with System, Typ and Parent set and
  // every other column at its default. Out of handles: the allocator's
  // Exception, nothing entered.
  TDatenStruktur* CreateDatensatz(int system, Datentyp typ, int parent);
  // False when there is no record of that handle. The handle is not given out again.
  bool DeleteDatensatz(int handle);
  TDatenStruktur* GetByHandle(int handle) const;

  // The first record, in ascending handle order, whose named column equals the
  // value; null when none does. An unknown column name throws E_DatenStruktur
  // (unless the database is empty).
  TDatenStruktur* Find(const AnsiString& feld, int wert) const;
  TDatenStruktur* Find(const AnsiString& feld, const AnsiString& wert) const;
  TDatenStruktur* Find(const AnsiString& feld, bool wert) const;
  // A literal is a text, not a bool.
  TDatenStruktur* Find(const AnsiString& feld, const char* wert) const { return Find(feld, AnsiString(wert)); }

  // Empties the list, then appends every matching record in ascending handle
  // order; true when one matched. Errors as Find, after the list was emptied.
  bool Filter(const AnsiString& feld, int wert, std::list<TDatenStruktur*>& liste) const;
  bool Filter(const AnsiString& feld, const AnsiString& wert, std::list<TDatenStruktur*>& liste) const;
  bool Filter(const AnsiString& feld, bool wert, std::list<TDatenStruktur*>& liste) const;
  bool Filter(const AnsiString& feld, const char* wert, std::list<TDatenStruktur*>& liste) const {
    return Filter(feld, AnsiString(wert), liste);
  }

  // Replaces the stream's content by the reconstruction DB text and sets its
  // position to 0: the record text's header and end lines, the version block
  // with the version as given, and the data block with one line per record in
  // ascending handle order, every line ended by CR LF. False, the stream
  // untouched, when there is no stream or the text would not fit into one.
  bool Write(TMemoryStream* stream, const AnsiString& version) const;

 private:
  template <typename Matches>
  TDatenStruktur* findFirst(const Matches& matches) const;
  template <typename Matches>
  bool filterAll(const Matches& matches, std::list<TDatenStruktur*>& liste) const;

  std::unique_ptr<TMivoHandle> m_pHandle;
  std::map<int, std::unique_ptr<TDatenStruktur>> m_Datensaetze;
};
