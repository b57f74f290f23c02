/*
 * Passes allocation, lookup, conversion and locking on to one handle table and turns its
 * out-of-range results into Exceptions. Konvert records pairs of old and new handles, and the Get
 * overloads read them back, so an old handle must have gone through Konvert before Get can find
 * it. ClearKonvertListe forgets those pairs. Locked handles have to be set before the Konvert
 * calls that are to avoid them.
 */
#include "TMivoHandle.h"

#include "Exception.h"
#include "Prompt.h"
#include "Trace.h"

std::atomic<bool> TMivoHandle::fAktiv{false};

namespace {
// Builds the Exception but leaves throwing to the caller; a failed GetNew reads
// "TMivoHandle::GetNew; Handle Overflow: 1".
Exception overflow(const char* operation) {
  return Exception(AnsiString(operation) + "; Handle Overflow: " + IntToStr(TMivoHandle::kHandleMode));
}
}  // namespace

TMivoHandle::TMivoHandle(const std::list<int>& handles) : Tabelle(handles) { QOR_TRACE("TMivoHandle::TMivoHandle"); }

TMivoHandle::~TMivoHandle() { QOR_TRACE("TMivoHandle::~TMivoHandle"); }

void TMivoHandle::Start() {
  QOR_TRACE("TMivoHandle::Start");
  if (fAktiv.load())
    platform::messageBox("Funktion Write wird schon benutztAusf\xFChrung abgebrochen", "TMivoHandle::Write",
                         platform::Buttons::Ok);
  fAktiv.store(true);
}

void TMivoHandle::End() {
  QOR_TRACE("TMivoHandle::End");
  fAktiv.store(false);
}

void TMivoHandle::BuildNewTable() {
  QOR_TRACE("TMivoHandle::BuildNewTable");
  Start();
  Tabelle.build();
  End();
}

int TMivoHandle::GetNew() {
  QOR_TRACE("TMivoHandle::GetNew");
  const int c = Tabelle.takeNew();
  // The table signals exhaustion by a number above the limit: 0xFFFE is still handed out, 0xFFFF
  // throws.
  if (c > kMaxHandle) throw overflow("TMivoHandle::GetNew");
  return c;
}

int TMivoHandle::GetNewNextFree() {
  QOR_TRACE("TMivoHandle::GetNewNextFree");
  return Tabelle.firstFree();
}

int TMivoHandle::Get(int alt) {
  QOR_TRACE("TMivoHandle::Get");
  return Tabelle.converted(alt);
}

int TMivoHandle::Get(const char* alt) {
  QOR_TRACE("TMivoHandle::Get");
  return Get(handletable::leadingInt(alt));
}

int TMivoHandle::Get(const AnsiString& alt) {
  QOR_TRACE("TMivoHandle::Get");
  return Get(StrToInt(alt));
}

int TMivoHandle::Get_E(int alt) {
  QOR_TRACE("TMivoHandle::Get_E");
  const int neu = Get(alt);
  if (neu < 0) throw Exception("TMivoHandle::Get_EUnknown Handle: " + IntToStr(neu));
  return neu;
}

int TMivoHandle::Konvert(int alt) {
  QOR_TRACE("TMivoHandle::Konvert");
  const int neu = Tabelle.convert(alt);
  if (neu > kMaxHandle) throw overflow("TMivoHandle::Konvert");
  return neu;
}

void TMivoHandle::ClearKonvertListe() {
  QOR_TRACE("TMivoHandle::ClearKonvertListe");
  Tabelle.clearConversions();
}

void TMivoHandle::MakeSperrListe(const std::list<int>& sperrListe) {
  QOR_TRACE("TMivoHandle::MakeSperrListe");
  Tabelle.lock(sperrListe);
}
