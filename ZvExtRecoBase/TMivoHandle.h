#pragma once
// The handle allocator of the reconstruction database: the handle registry of
// the object base rebuilt for this library, with the same tables and rules
// (handles 1 to 0xFFFE, never more) and failures of its own, reported as the
// platform's Exception with texts that name this class.
#include <atomic>
#include <list>

#include "AnsiString.h"
#include "HandleTable.h"

class TMivoHandle {
 public:
  static constexpr int kMaxHandle = handletable::kMaxHandle;
  // The only mode there is; the overflow texts name it.
  static constexpr int kHandleMode = 1;

  explicit TMivoHandle(const std::list<int>& handles);
  ~TMivoHandle();
  TMivoHandle(const TMivoHandle&) = delete;
  TMivoHandle& operator=(const TMivoHandle&) = delete;

  // Re-entry guard of BuildNewTable, shared by all allocators of the library.
  static std::atomic<bool> fAktiv;
  void Start();
  void End();
  // Fills the table with the handles given to the constructor.
  void BuildNewTable();

  // Largest handle + 1; past 0xFFFE the smallest free one; none free: Exception.
  int GetNew();
  // The smallest handle from 1 to 0xFFFE not in use, 0xFFFF when all are taken.
  int GetNewNextFree();
  // The new handle recorded for an old one, -1 when there is none.
  int Get(int alt);
  // As Get(int) with the number at the start of the text (blanks and a sign
  // allowed; no digits give 0; beyond 32 bits the nearest limit).
  int Get(const char* alt);
  // As Get(int) with the whole text as number; throws EConvertError otherwise.
  int Get(const AnsiString& alt);
  // As Get(int), but throws Exception for an unknown handle.
  int Get_E(int alt);
  // Gives the old handle a new one, never a locked one and never above 0xFFFE,
  // and records the pair unless the old handle has one already.
  int Konvert(int alt);
  void ClearKonvertListe();
  void MakeSperrListe(const std::list<int>& sperrListe);

 private:
  // The handle table, the conversion table, the handles given and the locked ones.
  handletable::HandleTable Tabelle;
};
