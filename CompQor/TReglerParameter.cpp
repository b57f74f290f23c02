/*
 * Converts the stored controller settings into the bytes of one image block, in two steps.
 * Einlesen loads a fresh TDbRegler, rejects enumeration values outside their range and fills the b
 * members with device codes; Erstellen then appends to Block in a fixed byte order, so it has to
 * run after Einlesen. It draws on both sources: converted codes come from the members, while
 * hystereses, temperatures, times and switches come straight from DbRegler. The two control loops,
 * channels A and B, get their heating or cooling stage from lookup tables indexed by the operating
 * mode.
 */
#include "TReglerParameter.h"

#include <algorithm>
#include <cstdint>

#include "AreaSupport.h"
#include "Cp1252.h"
#include "HandleTable.h"
#include "TAsmBlock.h"
#include "TCompiler.h"

namespace {

constexpr const char* kFile = "ReglerParameter";
constexpr const char* kEinlesen = "TReglerParameter::Einlesen()";
constexpr const char* kErstellen = "TReglerParameter::Erstellen()";
constexpr const char* kErstellen7704 = "TReglerParameter::Erstellen";

using qorcomp::lowByte;

// Stored status-object function to the device's code (frost alarm has code 7).
constexpr std::uint8_t kStatusObjektCode[] = {0, 7, 0, 1, 2, 3, 4, 5, 6};

struct Preset {
  std::uint8_t pBand;      // 0.1 K
  std::uint8_t nachstell;  // minutes
};
// The last entry of each table is "own control parameters".
constexpr Preset kHeizungsArt[] = {{50, 150}, {50, 250}, {40, 100}, {40, 100}, {40, 90}};
constexpr Preset kKuehlungsArt[] = {{50, 240}, {40, 90}, {40, 90}};

// The effective P-band and reset time of a stage: its type's preset, or its own values for the last type.
template <std::size_t N>
void preset(const Preset (&table)[N], std::uint8_t art, int ownPBand, int ownNachstell, std::uint8_t& pBand,
            std::uint8_t& nachstell) {
  // Heating has five presets, so type 4 gives 4.0 K and 90 minutes, while type 5 lies past the end
  // and takes the stage's own values. Cooling has three, so there type 3 is the one with own
  // values.
  if (art < N) {
    pBand = table[art].pBand;
    nachstell = table[art].nachstell;
  } else {
    pBand = lowByte(ownPBand);
    nachstell = lowByte(ownNachstell);
  }
}

// Keine marks a channel without a stage. Its values are all zero, but its bytes are still written,
// so the bytes after them keep their position.
enum class Stufe { Keine, Heizen, ZusatzHeizen, Kuehlen, ZusatzKuehlen };

// Which stage each control loop serves, by operating mode 0..5.
constexpr Stufe kKanalA[] = {Stufe::Keine,  Stufe::Heizen, Stufe::Keine,
                             Stufe::Heizen, Stufe::Heizen, Stufe::ZusatzKuehlen};
// Read together with kKanalA: mode 3 pairs heating on A with cooling on B, mode 4 heating on A
// with additional heating on B, and mode 5 additional cooling on A with cooling on B.
constexpr Stufe kKanalB[] = {Stufe::Keine,   Stufe::Keine,        Stufe::Kuehlen,
                             Stufe::Kuehlen, Stufe::ZusatzHeizen, Stufe::Kuehlen};
// Channel B's P-band and reset time: in heating-only mode the additional heating stage's.
constexpr Stufe kKanalBZeiten[] = {Stufe::Keine,   Stufe::ZusatzHeizen, Stufe::Kuehlen,
                                   Stufe::Kuehlen, Stufe::ZusatzHeizen, Stufe::Kuehlen};

struct StufenWerte {
  std::uint8_t regelArt = 0;
  std::uint8_t pBand = 0;
  std::uint8_t nachstell = 0;
  std::uint8_t hysterese = 0;
  std::uint8_t invertiert = 0;
};

// Percent of the actuating value to the device's 0..255 scale, rounded as the device expects.
std::uint8_t skaliert(int percent) {
  // Adding 49 rather than 50 before the division rounds exact halves down: 50 percent gives (12750
  // + 49) / 100 = 127, and 100 percent gives 255.
  const unsigned p = lowByte(percent);
  return static_cast<std::uint8_t>(((p * 255u + 49u) / 100u) & 0xFFu);
}

}  // namespace

TReglerParameter::TReglerParameter(TCompiler* compiler, TAsmBlock* block) : Compiler(compiler), Block(block) {}

TReglerParameter::~TReglerParameter() = default;

// Each range check stands before the table lookup or assignment that uses the value. The number
// passed to fail goes into the report and tells apart checks that share the same text.
void TReglerParameter::Einlesen() {
  // A missing or malformed entry is no correction.
  nOffsetKorrektur = handletable::leadingInt(qorcomp::profileText(*Compiler, "Regler-Offset-Korrektur", "0").c_str());

  // Dropped first so that a failing construction leaves the pointer null, which Erstellen reports,
  // instead of keeping values from an earlier run.
  DbRegler.reset();
  DbRegler = std::make_unique<TDbRegler>(Compiler);
  const TDbRegler& r = *DbRegler;
  auto fail = [](const char* text, int line) {
    qorcomp::reportError(kEinlesen, platform::utf8ToCp1252(text), kFile, line);
  };

  if (r.ebaBetriebsart > 5) fail("ungültig: TEnumBetriebsart", 87);
  bBetriebsart = r.ebaBetriebsart;
  if (r.efsFktStatusObjekt > 8) fail("ungültig: TEnumFktStatusObject", 101);
  // Not a plain offset: stored 0 and 2 both give 0, stored 1 gives 7, and stored 3 to 8 give 1 to
  // 6. The check above keeps the index inside the nine entries.
  bStatusObjekt = kStatusObjektCode[r.efsFktStatusObjekt];
  if (r.ensNachtStandbyToNull > 1) fail("ungültig: TEnumNachtStandbyToNull", 108);
  bNachtStandbyToNull = r.ensNachtStandbyToNull;
  if (r.eknKomfortToNull > 1) fail("ungültig: TEnumKomfortToNull", 115);
  bKomfortToNull = r.eknKomfortToNull;
  // Checked only; no member holds it, and Erstellen reads it from DbRegler.
  if (r.ekvKomfortVerlDauer > 1) fail("ungültig: TEnumKomfortVerlDauer", 123);
  if (r.eraRegelArtHeizen > 3) fail("ungültig: TEnumRegelArt", 132);
  bRegelArtHeizen = r.eraRegelArtHeizen;
  if (r.eraRegelArtZusatzHeizen > 3) fail("ungültig: TEnumRegelArt", 141);
  bRegelArtZusatzHeizen = r.eraRegelArtZusatzHeizen;
  if (r.eraRegelArtKuehlen > 3) fail("ungültig: TEnumRegelArt", 150);
  bRegelArtKuehlen = r.eraRegelArtKuehlen;
  if (r.eraRegelArtZusatzKuehlen > 3) fail("ungültig: TEnumRegelArt", 159);
  bRegelArtZusatzKuehlen = r.eraRegelArtZusatzKuehlen;
  if (r.ehaHeizungsArt > 5) fail("ungültig: TEnumHeizungsArt", 175);
  preset(kHeizungsArt, r.ehaHeizungsArt, r.nPBandHeizen, r.nNachstellzeitHeizen, bPBandHeizen, bNachstellzeitHeizen);
  if (r.ehaZusatzHeizungsArt > 5) fail("ungültig: TEnumHeizungsArt", 192);
  preset(kHeizungsArt, r.ehaZusatzHeizungsArt, r.nPBandZusatzHeizen, r.nNachstellzeitZusatzHeizen, bPBandZusatzHeizen,
         bNachstellzeitZusatzHeizen);
  if (r.ekaKuehlungsArt > 3) fail("ungültig: TEnumKuehlungsArt", 207);
  preset(kKuehlungsArt, r.ekaKuehlungsArt, r.nPBandKuehlen, r.nNachstellzeitKuehlen, bPBandKuehlen,
         bNachstellzeitKuehlen);
  if (r.ekaZusatzKuehlungsArt > 3) fail("ungültig: TEnumKuehlungsArt", 222);
  preset(kKuehlungsArt, r.ekaZusatzKuehlungsArt, r.nPBandZusatzKuehlen, r.nNachstellzeitZusatzKuehlen,
         bPBandZusatzKuehlen, bNachstellzeitZusatzKuehlen);
}

// The position of a value in the block follows solely from the order of the put calls, so adding,
// removing or moving one shifts what comes after it. The common part is 32 bytes long; a 7704 gets
// 10 more.
void TReglerParameter::Erstellen() {
  // Without a successful reading step there are no controller values to write.
  if (!DbRegler) qorcomp::reportError(kErstellen, "DbRegler == NULL", kFile, __LINE__);
  TCompiler& c = *Compiler;
  const TDbRegler& r = *DbRegler;
  unsigned char b = 0;
  // Clearing b after each byte lets the next one be assembled with SetBits from zero, and makes a
  // put without prior assignment write a zero byte.
  auto put = [&]() {
    Block->AddData(b);
    b = 0;
  };
  // Combines the codes prepared by Einlesen with hysteresis and output inversion, which are taken
  // unconverted from DbRegler.
  auto werte = [&](Stufe stufe) {
    switch (stufe) {
      case Stufe::Heizen:
        return StufenWerte{bRegelArtHeizen, bPBandHeizen, bNachstellzeitHeizen, lowByte(r.nHystereseHeizen),
                           r.ebAusgabeHeizenInvertiert};
      case Stufe::ZusatzHeizen:
        return StufenWerte{bRegelArtZusatzHeizen, bPBandZusatzHeizen, bNachstellzeitZusatzHeizen,
                           lowByte(r.nHystereseZusatzHeizen), r.ebAusgabeZusatzHeizenInvertiert};
      case Stufe::Kuehlen:
        return StufenWerte{bRegelArtKuehlen, bPBandKuehlen, bNachstellzeitKuehlen, lowByte(r.nHystereseKuehlen),
                           r.ebAusgabeKuehlenInvertiert};
      case Stufe::ZusatzKuehlen:
        return StufenWerte{bRegelArtZusatzKuehlen, bPBandZusatzKuehlen, bNachstellzeitZusatzKuehlen,
                           lowByte(r.nHystereseZusatzKuehlen), r.ebAusgabeZusatzKuehlenInvertiert};
      case Stufe::Keine:
        break;
    }
    return StufenWerte{};
  };
  // The stage of a channel; the mode is tested each time a byte depends on it.
  auto kanal = [&](const Stufe(&table)[6], int line) {
    if (r.ebaBetriebsart > 5)
      qorcomp::reportError(kErstellen, platform::utf8ToCp1252("ungültig: TEnumBetriebsart"), kFile, line);
    return werte(table[r.ebaBetriebsart]);
  };
  auto fail = [](const char* text, int line) {
    qorcomp::reportError(kErstellen, platform::utf8ToCp1252(text), kFile, line);
  };

  c.SetBits(b, 4, 0, bBetriebsart);
  c.SetBits(b, 4, 4, bStatusObjekt);
  put();

  c.SetBits(b, 2, 0, kanal(kKanalA, 259).regelArt);
  c.SetBits(b, 2, 2, kanal(kKanalB, 271).regelArt);
  c.SetBits(b, 2, 4, bNachtStandbyToNull);
  c.SetBits(b, 2, 6, bKomfortToNull);
  put();

  b = kanal(kKanalA, 289).pBand;
  put();
  // P-band and reset time of channel B use their own table. In mode 1 they carry the additional
  // heating stage's values, although the channel's control type, hysteresis and inversion come
  // from kKanalB and are 0.
  b = kanal(kKanalBZeiten, 303).pBand;
  put();
  b = kanal(kKanalA, 317).nachstell;
  put();
  b = kanal(kKanalBZeiten, 331).nachstell;
  put();
  b = kanal(kKanalA, 345).hysterese;
  put();
  b = kanal(kKanalB, 358).hysterese;
  put();

  for (int wert : {r.nKomfortTemperatur, r.nAbsenkungStandby, r.nAnhebungStandby, r.nAbsenkungNacht, r.nAnhebungNacht,
                   r.nFrostschutz, r.nHitzeschutz, r.nTotzone, r.nStufenabstand}) {
    b = lowByte(wert);
    put();
  }

  // Setting 1 writes 0 whatever duration is stored; setting 0 writes the stored duration.
  b = r.ekvKomfortVerlDauer == 1 ? 0 : lowByte(r.nKomfortVerlDauer);
  put();
  // 0xFF takes the place of the threshold when sending on change is switched off.
  b = r.bSendenBeiAenderung ? lowByte(r.nSendenBeiAenderung) : 0xFF;
  put();
  // The sum is formed in 64 bits so that it cannot overflow, then limited to what a signed byte
  // holds: 120 with a correction of 20 gives 127, not a wrapped negative value.
  const long long abgleich = std::clamp(static_cast<long long>(r.nAbgleichwert) + nOffsetKorrektur, -128LL, 127LL);
  b = static_cast<unsigned char>(static_cast<std::int8_t>(abgleich));
  put();
  b = lowByte(r.nWertungExtern);
  put();

  if (r.ertReturnTempSturz > 3) fail("ungültig: TEnumReturnTempSturz", 418);
  c.SetBits(b, 4, 0, r.ertReturnTempSturz);
  if (r.etsTempSturz > 2) fail("ungültig: TEnumTempSturz", 427);
  c.SetBits(b, 3, 4, r.etsTempSturz);
  // Bits 0 to 3 and 4 to 6 hold the two enumerations, which leaves the top bit for the detection
  // switch.
  c.SetBits(b, 1, 7, r.bTempSturzErkennung);
  put();

  if (r.esaSendeArt > 1) fail("ungültig: TEnumSendeArt", 441);
  c.SetBits(b, 1, 0, r.esaSendeArt);
  if (r.eumUmschalten > 1) fail("ungültig: TEnumUmschalten", 449);
  c.SetBits(b, 1, 1, r.eumUmschalten);
  if (r.etbTelegrammbegrenzung > 1) fail("ungültig: TEnumTelegrammbegrenzung", 457);
  c.SetBits(b, 1, 2, r.etbTelegrammbegrenzung);
  c.SetBits(b, 1, 3, r.bRegelung);
  c.SetBits(b, 1, 4, kanal(kKanalA, 471).invertiert);
  c.SetBits(b, 1, 5, kanal(kKanalB, 483).invertiert);
  if (r.ezaZykluszeitAutomatisch > 3) fail("ungültig: TEnumZykluszeitAutomatisch", 493);
  c.SetBits(b, 2, 6, r.ezaZykluszeitAutomatisch);
  put();

  // Bits 0 to 6 hold the interval, with 0 when automatic sending is off; bit 7 stays clear.
  c.SetBits(b, 7, 0, r.bAutomatischSenden ? lowByte(r.nAutomatischSenden) : 0);
  put();
  for (int wert : {r.nPwmZykluszeit, r.nPwm0Prozent, r.nPwm100Prozent}) {
    b = lowByte(wert);
    put();
  }
  // b is already 0 here, so this appends five zero bytes and completes the common 32.
  for (int i = 0; i < 5; ++i) put();

  if (!c.Is7704()) return;

  auto pruefen = [](std::uint8_t value, int max, const char* name, int line) {
    qorcomp::checkUnknown(value, max, name, kErstellen7704, kFile, line);
  };
  pruefen(r.ebaBetriebsartLuefterstufen, 3, "ebaBetriebsartLuefterstufen", 546);
  c.SetBits(b, 3, 0, r.ebaBetriebsartLuefterstufen);
  pruefen(r.ebmLuefterBetriebsModus, 2, "ebmLuefterBetriebsModus", 560);
  // Only mode 1 sets the bit; 0 and 2 are both accepted and both leave it clear. The controller
  // mode in bit 7 is treated the same way.
  c.SetBits(b, 1, 3, r.ebmLuefterBetriebsModus == 1 ? 1 : 0);
  pruefen(r.ealAnzahlLuefterstufen, 1, "ealAnzahlLuefterstufen", 571);
  c.SetBits(b, 1, 4, r.ealAnzahlLuefterstufen);
  pruefen(r.ebObjektwertAutomatikbetrieb, 1, "ebObjektwertAutomatikbetrieb", 582);
  c.SetBits(b, 1, 6, r.ebObjektwertAutomatikbetrieb);
  pruefen(r.ebmReglerBetriebsModus, 2, "ebmReglerBetriebsModus", 596);
  c.SetBits(b, 1, 7, r.ebmReglerBetriebsModus == 1 ? 1 : 0);
  put();

  for (int percent :
       {r.nSchwellwertAus1, r.nSchwellwert12, r.nSchwellwert23, r.nSchwellwert34, r.nHystereseSchwellwerte}) {
    b = skaliert(percent);
    put();
  }
  b = lowByte(r.nWartezeitStufenumschaltung);
  put();
  // A second put with b cleared: one zero byte between the waiting time and the limits.
  put();

  pruefen(r.esbStufenbegrenzung, 3, "esbStufenbegrenzung", 646);
  c.SetBits(b, 4, 0, r.esbStufenbegrenzung);
  pruefen(r.evzVerhaltenZwangsstellung, 5, "evzVerhaltenZwangsstellung", 661);
  c.SetBits(b, 4, 4, r.evzVerhaltenZwangsstellung);
  put();

  pruefen(r.ebAussenTemperaturErfassung, 1, "ebAussenTemperaturErfassung", 675);
  c.SetBits(b, 1, 0, r.ebAussenTemperaturErfassung);
  put();
}
