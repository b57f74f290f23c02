/*
 * Hands out handles and translates old ones into new ones by passing the work to Tabelle and
 * adding range and error checks on top. The Get overloads end in one lookup that reports an
 * unknown handle as a negative number, which Get_E turns into an exception. The activity flag is
 * static, so all instances share it; BuildNewTable clears it through End once the table is built.
 */
#include "TEibHandle.h"

#include "E_Handle.h"
#include "Prompt.h"
#include "Trace.h"

std::atomic<bool> TEibHandle::fAktiv{false};

namespace {
constexpr const char* kSourceFile = "Handle";
}

TEibHandle::TEibHandle(const std::list<int>& handles) : Tabelle(handles) { QOR_TRACE("TEibHandle::TEibHandle"); }

TEibHandle::~TEibHandle() { QOR_TRACE("TEibHandle::~TEibHandle"); }

void TEibHandle::Start() {
  QOR_TRACE("TEibHandle::Start");
  if (fAktiv.load()) {
    platform::messageBox("Funktion Write wird schon benutztAusf\xFChrung abgebrochen", "TEibHandle::Write",
                         platform::Buttons::Ok);
    return;
  }
  fAktiv.store(true);
}

void TEibHandle::End() {
  QOR_TRACE("TEibHandle::End");
  fAktiv.store(false);
}

void TEibHandle::BuildNewTable() {
  QOR_TRACE("TEibHandle::BuildNewTable");
  Start();
  Tabelle.build();
  End();
}

int TEibHandle::GetNew() {
  QOR_TRACE("TEibHandle::GetNew");
  const int c = Tabelle.takeNew();
  // The check runs after the take, so Tabelle has already been asked for the handle when E_Handle
  // 4 is thrown. A negative result passes through to the caller.
  if (c > kMaxHandle)
    throw E_Handle(4, "error: handle overflow: override max: 0xFFFF", ObjectText, kSourceFile, __LINE__);
  return c;
}

int TEibHandle::GetNewNextFree() {
  QOR_TRACE("TEibHandle::GetNewNextFree");
  return Tabelle.firstFree();
}

int TEibHandle::Get(int alt) {
  QOR_TRACE("TEibHandle::Get");
  return Tabelle.converted(alt);
}

int TEibHandle::Get(const char* alt) {
  QOR_TRACE("TEibHandle::Get");
  return Get(handletable::leadingInt(alt));
}

int TEibHandle::Get(const AnsiString& alt) {
  QOR_TRACE("TEibHandle::Get");
  return Get(StrToInt(alt));
}

int TEibHandle::Get_E(int alt) {
  QOR_TRACE("TEibHandle::Get_E");
  const int neu = Get(alt);
  // Only negative results count as unknown, so 0 is returned as a valid conversion.
  if (neu < 0) throw E_Handle(6, "Unknown Handle: " + IntToStr(alt), ObjectText, kSourceFile, __LINE__);
  return neu;
}

int TEibHandle::Konvert(int alt) {
  QOR_TRACE("TEibHandle::Konvert");
  const int neu = Tabelle.convert(alt);
  // Same upper bound as in GetNew; a negative result is returned unchecked.
  if (neu > kMaxHandle) {
    throw E_Handle(4, "error: handle overflow: override max: 0xFFFF", ObjectText, kSourceFile, __LINE__);
  }
  return neu;
}

void TEibHandle::ClearKonvertListe() {
  QOR_TRACE("TEibHandle::ClearKonvertListe");
  Tabelle.clearConversions();
}

void TEibHandle::MakeSperrListe(const std::list<int>& sperrListe) {
  QOR_TRACE("TEibHandle::MakeSperrListe");
  Tabelle.lock(sperrListe);
}
