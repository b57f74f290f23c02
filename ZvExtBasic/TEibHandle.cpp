#include "TEibHandle.h"

#include <climits>

#include "E_Handle.h"
#include "Prompt.h"
#include "Trace.h"

std::atomic<bool> TEibHandle::fAktiv{false};

namespace {
constexpr const char* kSourceFile = "Handle";
}

TEibHandle::TEibHandle(const std::list<int>& handles) : HandleListe(handles) { QOR_TRACE("TEibHandle::TEibHandle"); }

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
  Tabelle.clear();
  for (int handle : HandleListe) Tabelle.emplace(handle, handle);
  End();
}

int TEibHandle::largestPlusOne() const {
  QOR_TRACE("TEibHandle::largestPlusOne");
  // Computed wide: a stored handle of INT_MAX must not wrap.
  long long largest = 0;
  if (!Tabelle.empty() && Tabelle.rbegin()->first > 0) largest = Tabelle.rbegin()->first;
  return largest + 1 > kMaxHandle ? kMaxHandle + 1 : static_cast<int>(largest + 1);
}

int TEibHandle::firstFree(bool skipLocked) const {
  QOR_TRACE("TEibHandle::firstFree");
  int expected = 1;
  for (auto it = Tabelle.lower_bound(1); it != Tabelle.end() && expected <= kMaxHandle; ++it) {
    while (expected < it->first && expected <= kMaxHandle) {
      if (!skipLocked || SperrListe.count(expected) == 0) return expected;
      ++expected;
    }
    if (it->first == expected) ++expected;
  }
  for (; expected <= kMaxHandle; ++expected) {
    if (!skipLocked || SperrListe.count(expected) == 0) return expected;
  }
  return kMaxHandle + 1;
}

int TEibHandle::GetNew() {
  QOR_TRACE("TEibHandle::GetNew");
  int c = largestPlusOne();
  if (c > kMaxHandle) {
    c = GetNewNextFree();
    if (c > kMaxHandle) {
      throw E_Handle(4, "error: handle overflow: override max: 0xFFFF", ObjectText, kSourceFile, __LINE__);
    }
  }
  Tabelle.emplace(c, c);
  return c;
}

int TEibHandle::GetNewNextFree() {
  QOR_TRACE("TEibHandle::GetNewNextFree");
  return firstFree(false);
}

int TEibHandle::Get(int alt) {
  QOR_TRACE("TEibHandle::Get");
  auto it = KonvertListe.find(alt);
  return it == KonvertListe.end() ? -1 : it->second;
}

int TEibHandle::Get(const char* alt) {
  QOR_TRACE("TEibHandle::Get");
  long long value = 0;
  if (alt != nullptr) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(alt);
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    while (*p >= '0' && *p <= '9') {
      if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (*p - '0');
      ++p;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
  }
  return Get(static_cast<int>(value));
}

int TEibHandle::Get(const AnsiString& alt) {
  QOR_TRACE("TEibHandle::Get");
  return Get(StrToInt(alt));
}

int TEibHandle::Get_E(int alt) {
  QOR_TRACE("TEibHandle::Get_E");
  const int neu = Get(alt);
  if (neu < 0) throw E_Handle(6, "Unknown Handle: " + IntToStr(alt), ObjectText, kSourceFile, __LINE__);
  return neu;
}

int TEibHandle::Konvert(int alt) {
  QOR_TRACE("TEibHandle::Konvert");
  long long c = largestPlusOne();
  while (c <= kMaxHandle && SperrListe.count(static_cast<int>(c)) != 0) ++c;
  if (c > kMaxHandle) {
    c = firstFree(true);
    if (c > kMaxHandle) {
      throw E_Handle(4, "error: handle overflow: override max: 0xFFFF", ObjectText, kSourceFile, __LINE__);
    }
  }
  const int neu = static_cast<int>(c);
  Tabelle.emplace(neu, neu);
  KonvertListe.emplace(alt, neu);
  return neu;
}

void TEibHandle::ClearKonvertListe() {
  QOR_TRACE("TEibHandle::ClearKonvertListe");
  KonvertListe.clear();
}

void TEibHandle::MakeSperrListe(const std::list<int>& sperrListe) {
  QOR_TRACE("TEibHandle::MakeSperrListe");
  SperrListe = std::set<int>(sperrListe.begin(), sperrListe.end());
}
