/*
 * Reads the key-lock settings and writes them as three-byte entries, first the one for all keys,
 * then one for each key position. Einlesen fills SperreAlle from the root records and SperreTaste
 * from each key's first lock child; Erstellen packs both through SperreErstellen. Stored key
 * numbers start at 1 and are kept less 1, to go into a nibble. Einlesen has to run before
 * Erstellen, as the range checks happen while reading.
 */
#include "TTastenSperren.h"

#include <memory>

#include "AreaSupport.h"
#include "Cp1252.h"
#include "RecordTypes.h"
#include "TAsmBlock.h"
#include "TCompiler.h"
#include "TDatenManager.h"

namespace {

constexpr const char* kFile = "TastenSperren";

using Records = TDatenManager<TDatenStruktur>;

// Stored telegram choice: 0 none, 1 the key's press telegram, 2 its release telegram.
bool telegramm(int stored, std::uint8_t& telegram, std::uint8_t& press) {
  switch (qorcomp::lowByte(stored)) {
    case 0:
      telegram = 0;
      press = 0;
      return true;
    case 1:
      telegram = 1;
      press = 1;
      return true;
    case 2:
      telegram = 1;
      press = 0;
      return true;
    // The outputs stay untouched here; the callers turn false into an error report.
    default:
      return false;
  }
}

// Only the low byte is compared, and a stored 2 gives 0 just as a stored 0 does.
std::uint8_t isOne(int stored) { return qorcomp::lowByte(stored) == 1 ? 1 : 0; }

}  // namespace

// Entries are value-initialised, so a position without a key record still has defined content when
// Erstellen writes it.
TTastenSperren::TTastenSperren(TCompiler* compiler, TAsmBlock* block)
    : Compiler(compiler), Block(block), SperreAlle(), SperreTaste() {}

void TTastenSperren::Einlesen() {
  DsTastenAlleEinlesen();
  std::vector<TDatenStruktur> keys;
  DsTastenEinlesen(keys);
  std::vector<TDatenStruktur> locks;
  // DsTastenSperrverhaltenEinlesen empties locks on each pass, so no key sees the records of the
  // one before.
  for (const auto& key : keys) {
    DsTastenSperrverhaltenEinlesen(key, locks);
    DsAuswerten(key, locks);
  }
}

void TTastenSperren::DsTastenAlleEinlesen() {
  static constexpr qorcomp::ChainErrors kErrors{"TTastenSperren::DsTastenAlleEinlesen()",
                                                kFile,
                                                "Suchfehler: Compiler->Src->Find<int>('Typ', ncQorSytem)",
                                                261,
                                                "Suchfehler: Compiler->Src->Find<int>('Typ', Parent)",
                                                268};
  const std::vector<TDatenStruktur> chain = qorcomp::readRootChain(*Compiler->Src, kErrors);
  const bool v7704 = Compiler->Is7704();
  // A 7704 needs a root chain of three records, other devices two. Only the first two are
  // evaluated below, but the length is checked first because chain[1] must exist.
  const std::size_t expected = v7704 ? 3 : 2;
  if (chain.size() != expected) {
    qorcomp::reportError(kErrors.caption,
                         platform::utf8ToCp1252("Anzahl der gefundenen Datensätze nicht korrekt. Gefunden: ") +
                             IntToStr(chain.size()) + "\nErwartet: " + IntToStr(expected) + "\n\nAbbruch",
                         kFile, v7704 ? 279 : 287);
  }
  const TDatenStruktur& r1 = chain[0];
  const TDatenStruktur& r2 = chain[1];
  // The key numbers are checked whatever the telegram choices say: even with choice 0 the record
  // needs a number in range.
  TestTastenGrenzen(r1.Param7);
  TestTastenGrenzen(r1.Param8);
  TestTastenGrenzen(r1.Param9);

  SperreAlle.bSperrenFreigegeben = isOne(r2.Param14);
  SperreAlle.bSperrenMit1 = isOne(r1.Param17);
  SperreAlle.bVerhaltenWieTasteZ = isOne(r2.Param15);
  // Key 1 becomes 0 and key 16 becomes 15, the largest value a nibble holds.
  SperreAlle.ucTasteZ = qorcomp::lowByte(r1.Param9 - 1);
  // Choice 1 sets both flags, choice 2 only bTelegrammBeimSperren, choice 0 neither.
  if (!telegramm(r1.Param18, SperreAlle.bTelegrammBeimSperren, SperreAlle.bSperrenDrueckTelegramm))
    qorcomp::reportError(kErrors.caption, "unbekanntes 'eTelegrammBeimSperren'", kFile, 337);
  SperreAlle.ucTasteX = qorcomp::lowByte(r1.Param7 - 1);
  if (!telegramm(r1.Param19, SperreAlle.bTelegrammBeimFreigeben, SperreAlle.bFreigebenDrueckTelegramm))
    qorcomp::reportError(kErrors.caption, "unbekanntes 'eTelegrammBeimSperren'", kFile, 355);
  SperreAlle.ucTasteY = qorcomp::lowByte(r1.Param8 - 1);
}

void TTastenSperren::DsTastenEinlesen(std::vector<TDatenStruktur>& keys) {
  static constexpr const char* kCaption = "TTastenSperren::DsTastenEinlesen()";
  keys.clear();
  std::unique_ptr<Records> found;
  try {
    found.reset(Compiler->Src->Filter("Typ", ncQorTaste));
  } catch (...) {
    qorcomp::reportError(kCaption, "Suchfehler", kFile, 233);
  }
  if (!found) qorcomp::reportError(kCaption, "keine Daten", kFile, 237);
  for (TDatenStruktur* ds = found->GetFirst(); ds != nullptr; ds = found->GetNext()) keys.push_back(*ds);
}

void TTastenSperren::DsTastenSperrverhaltenEinlesen(const TDatenStruktur& DsTaste, std::vector<TDatenStruktur>& locks) {
  static constexpr const char* kCaption = "TTastenSperren::DsTastenSperrverhaltenEinlesen()";
  locks.clear();
  std::unique_ptr<Records> children;
  try {
    // The search takes two steps: first the key's children by Handle, then the lock records among
    // them.
    children.reset(Compiler->Src->Filter("Parent", DsTaste.Handle));
  } catch (...) {
    qorcomp::reportError(kCaption, "Suchfehler: alle Parent", kFile, 189);
  }
  if (!children) qorcomp::reportError(kCaption, "keine Parent-Daten", kFile, 192);
  std::unique_ptr<Records> sperren;
  try {
    sperren.reset(children->Filter("Typ", ncQorSperrverhalten));
  } catch (...) {
    qorcomp::reportError(kCaption, "Suchfehler: alle Sperren", kFile, 200);
  }
  // An empty result counts as an error too, because DsAuswerten takes locks.front(), which is
  // undefined on an empty vector.
  if (!sperren || sperren->Count() == 0) qorcomp::reportError(kCaption, "keine Sperr-Daten", kFile, 203);
  for (TDatenStruktur* ds = sperren->GetFirst(); ds != nullptr; ds = sperren->GetNext()) locks.push_back(*ds);
}

void TTastenSperren::DsAuswerten(const TDatenStruktur& DsTaste, const std::vector<TDatenStruktur>& locks) {
  static constexpr const char* kCaption = "TTastenSperren::DsAuswerten()";
  // Only the first lock record of a key counts; further ones are ignored.
  const TDatenStruktur& ds = locks.front();
  TestTastenGrenzen(ds.Param6);
  TestTastenGrenzen(ds.Param8);
  TestTastenGrenzen(ds.Param10);
  const int position = DsTaste.Param1;
  if (position < 1) qorcomp::reportError(kCaption, "DsTaste.TDATABASIS_DS0_PosId < 1", kFile, 114);
  if (position > MAX_TASTEN_SPERREN)
    qorcomp::reportError(kCaption, "DsTaste.TDATABASIS_DS0_PosId > MAX_TASTEN_SPERREN", kFile, 117);

  // Position 1 is element 0. With the entry for all keys in front, its three bytes start at offset
  // 3.
  TSperrDaten& sperre = SperreTaste[position - 1];
  sperre.bSperrenFreigegeben = isOne(ds.Param3);
  sperre.bSperrenMit1 = isOne(ds.Param4);
  sperre.bVerhaltenWieTasteZ = isOne(ds.Param9);
  sperre.ucTasteZ = qorcomp::lowByte(ds.Param10 - 1);
  if (!telegramm(ds.Param5, sperre.bTelegrammBeimSperren, sperre.bSperrenDrueckTelegramm))
    qorcomp::reportError(kCaption, "unbekanntes 'eTelegrammBeimSperren'", kFile, 142);
  sperre.ucTasteX = qorcomp::lowByte(ds.Param6 - 1);
  if (!telegramm(ds.Param7, sperre.bTelegrammBeimFreigeben, sperre.bFreigebenDrueckTelegramm))
    qorcomp::reportError(kCaption, "unbekanntes 'eTelegrammBeimSperren'", kFile, 161);
  sperre.ucTasteY = qorcomp::lowByte(ds.Param8 - 1);
}

// Keys from 1 to MAX_TASTEN_SPERREN pass. A 0 has to be caught here, as subtracting 1 and taking
// the low byte would turn it into 255.
void TTastenSperren::TestTastenGrenzen(int nTaste) {
  static constexpr const char* kCaption = "TTastenSperren::TestTastenGrenzen()";
  if (nTaste < 1) qorcomp::reportError(kCaption, "nTaste < 1", kFile, 39);
  if (nTaste > MAX_TASTEN_SPERREN) qorcomp::reportError(kCaption, "nTaste > MAX_TASTEN_SPERREN", kFile, 43);
}

// The order fixes the layout: entries carry no position of their own, so the one for all keys must
// stay first.
void TTastenSperren::Erstellen() {
  SperreErstellen(SperreAlle);
  for (auto& sperre : SperreTaste) SperreErstellen(sperre);
}

void TTastenSperren::SperreErstellen(TSperrDaten& sperre) {
  // A nonzero flag sets exactly one bit, whatever its own value.
  auto bit = [](std::uint8_t flag, int position) { return static_cast<std::uint8_t>(flag != 0 ? 1u << position : 0u); };
  // With bSperrenFreigegeben and bVerhaltenWieTasteZ set, bSperrenMit1 clear and key 4 as Z (kept
  // as 3), the byte is 0x80 + 0x20 + 3 = 0xA3. The mask keeps the key number out of the flag bits.
  const std::uint8_t b0 = bit(sperre.bSperrenFreigegeben, 7) | bit(sperre.bSperrenMit1, 6) |
                          bit(sperre.bVerhaltenWieTasteZ, 5) | (sperre.ucTasteZ & 0x0F);
  // Telegram choice 1 with key 2 gives 0x31, choice 2 with the same key 0x21. b2 has the same
  // layout, filled from the bTelegrammBeimFreigeben side and ucTasteY.
  const std::uint8_t b1 =
      bit(sperre.bTelegrammBeimSperren, 5) | bit(sperre.bSperrenDrueckTelegramm, 4) | (sperre.ucTasteX & 0x0F);
  const std::uint8_t b2 =
      bit(sperre.bTelegrammBeimFreigeben, 5) | bit(sperre.bFreigebenDrueckTelegramm, 4) | (sperre.ucTasteY & 0x0F);
  Block->AddData(b0);
  Block->AddData(b1);
  Block->AddData(b2);
}
