#pragma once
// The lock area of the user image: one 3-byte entry for all keys (from the
// device root's records), then one for each key position 1 to 16 (from the
// lock-behaviour record under the key).
#include <array>
#include <vector>

#include "TDatenStruktur.h"
#include "TSperrDaten.h"

class TCompiler;
class TAsmBlock;

class TTastenSperren {
 public:
  static constexpr int MAX_TASTEN_SPERREN = 16;

  TTastenSperren(TCompiler* compiler, TAsmBlock* block);
  ~TTastenSperren() = default;
  TTastenSperren(const TTastenSperren&) = delete;
  TTastenSperren& operator=(const TTastenSperren&) = delete;

  void Einlesen();
  void Erstellen();

  void DsTastenAlleEinlesen();
  void DsTastenEinlesen(std::vector<TDatenStruktur>& keys);
  void DsTastenSperrverhaltenEinlesen(const TDatenStruktur& DsTaste, std::vector<TDatenStruktur>& locks);
  void DsAuswerten(const TDatenStruktur& DsTaste, const std::vector<TDatenStruktur>& locks);
  void TestTastenGrenzen(int nTaste);
  void SperreErstellen(TSperrDaten& sperre);

 private:
  TCompiler* Compiler;
  TAsmBlock* Block;
  TSperrDaten SperreAlle;
  std::array<TSperrDaten, MAX_TASTEN_SPERREN> SperreTaste;
};
