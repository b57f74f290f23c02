/*
 * Collects the controller settings from the compiler's records and unpacks their numbered
 * parameters into named fields. The constructor does all the work: Get() gathers four record
 * chains, each starting at the first record of its type and following the Next handles, and the
 * assignments then spread the values over the members. Only the main controller chain is
 * compulsory, and an empty optional chain leaves its fields untouched.
 */
#include "TDbRegler.h"

#include <memory>

#include "AreaSupport.h"
#include "ChainGuard.h"
#include "RecordTypes.h"
#include "TCompiler.h"

namespace {

constexpr const char* kFile = "DbRegler";
constexpr const char* kCaption = "TDbRegler::Get()";

using Records = TDatenManager<TDatenStruktur>;
using qorcomp::lowByte;

}  // namespace

// Src is borrowed from the compiler, which must outlive this object's use of it.
TDbRegler::TDbRegler(TCompiler* compiler) : Src(compiler->Src.get()), Compiler(compiler) {
  // The minimum of 2 is what makes the accesses to elements 0 and 1 below valid; the other chains
  // are optional and have no minimum.
  Get(ncQorRegler, vDsRegler, 2, true);
  Get(ncQorReglerSollWert, vDsSollWert, 0, false);
  Get(ncQorReglerRaumTempMessung, vDsRaumTempMessung, 0, false);
  Get(ncQorReglerStellGroesseAusgabe, vDsStellGroesseAusgabe, 0, false);
  if (vDsRegler.empty()) return;

  const TDatenStruktur& r1 = vDsRegler[0];
  ebaBetriebsart = lowByte(r1.Param5);
  efsFktStatusObjekt = lowByte(r1.Param6);
  ensNachtStandbyToNull = lowByte(r1.Param7);
  eknKomfortToNull = lowByte(r1.Param8);
  ekvKomfortVerlDauer = lowByte(r1.Param9);
  eraRegelArtHeizen = lowByte(r1.Param10);
  eraRegelArtZusatzHeizen = lowByte(r1.Param11);
  eraRegelArtKuehlen = lowByte(r1.Param12);
  eraRegelArtZusatzKuehlen = lowByte(r1.Param13);
  ehaHeizungsArt = lowByte(r1.Param14);
  ehaZusatzHeizungsArt = lowByte(r1.Param15);
  ekaKuehlungsArt = lowByte(r1.Param16);
  ekaZusatzKuehlungsArt = lowByte(r1.Param17);
  nKomfortVerlDauer = r1.Param18;

  const TDatenStruktur& r2 = vDsRegler[1];
  nHystereseHeizen = r2.Param1;
  nHystereseZusatzHeizen = r2.Param2;
  nHystereseKuehlen = r2.Param3;
  nHystereseZusatzKuehlen = r2.Param4;
  nPBandHeizen = r2.Param5;
  nPBandZusatzHeizen = r2.Param6;
  nPBandKuehlen = r2.Param7;
  nPBandZusatzKuehlen = r2.Param8;
  nNachstellzeitHeizen = r2.Param9;
  nNachstellzeitZusatzHeizen = r2.Param10;
  nNachstellzeitKuehlen = r2.Param11;
  nNachstellzeitZusatzKuehlen = r2.Param12;
  bAendernStandbyHeizen = r2.Param13 != 0;
  bAendernStandbyKuehlen = r2.Param14 != 0;
  bAendernNachtHeizen = r2.Param15 != 0;
  bAendernNachtKuehlen = r2.Param16 != 0;
  bAendernKomfort = r2.Param17 != 0;

  // A 7704 chain without its third record leaves the fan and mode settings 0.
  if (Compiler->Is7704() && vDsRegler.size() >= 3) {
    const TDatenStruktur& r3 = vDsRegler[2];
    ebaBetriebsartLuefterstufen = lowByte(r3.Param1);
    ealAnzahlLuefterstufen = lowByte(r3.Param2);
    nSchwellwertAus1 = r3.Param3;
    nSchwellwert12 = r3.Param4;
    nSchwellwert23 = r3.Param5;
    nSchwellwert34 = r3.Param6;
    nWartezeitStufenumschaltung = r3.Param7;
    esbStufenbegrenzung = lowByte(r3.Param8);
    evzVerhaltenZwangsstellung = lowByte(r3.Param9);
    ebObjektwertAutomatikbetrieb = lowByte(r3.Param10);
    ebmLuefterBetriebsModus = lowByte(r3.Param11);
    nHystereseSchwellwerte = r3.Param12;
    ebmReglerBetriebsModus = lowByte(r3.Param13);
    ebAussenTemperaturErfassung = lowByte(r3.Param14);
    ebAendernBetriebsartBedEbene2 = lowByte(r3.Param15);
    ebrBetriebsmodusNachReset = lowByte(r3.Param16);
  }

  // Only the first record of this chain is used, as with the two chains below; further records are
  // collected but not read.
  if (!vDsSollWert.empty()) {
    const TDatenStruktur& s = vDsSollWert[0];
    nKomfortTemperatur = s.Param4;
    nAbsenkungStandby = s.Param5;
    nAbsenkungNacht = s.Param6;
    nFrostschutz = s.Param7;
    nTotzone = s.Param8;
    nAnhebungStandby = s.Param9;
    nAnhebungNacht = s.Param10;
    nHitzeschutz = s.Param11;
    nStufenabstand = s.Param13;
  }
  if (!vDsRaumTempMessung.empty()) {
    const TDatenStruktur& m = vDsRaumTempMessung[0];
    bSendenBeiAenderung = m.Param4 != 0;
    nSendenBeiAenderung = m.Param5;
    nAbgleichwert = m.Param6;
    bTempSturzErkennung = m.Param7 != 0;
    etsTempSturz = lowByte(m.Param8);
    ertReturnTempSturz = lowByte(m.Param9);
    nWertungExtern = m.Param10;
  }
  if (!vDsStellGroesseAusgabe.empty()) {
    const TDatenStruktur& a = vDsStellGroesseAusgabe[0];
    bAutomatischSenden = a.Param5 != 0;
    nAutomatischSenden = a.Param6;
    nPwmZykluszeit = a.Param7;
    ezaZykluszeitAutomatisch = lowByte(a.Param8);
    etbTelegrammbegrenzung = lowByte(a.Param9);
    bRegelung = a.Param10 != 0;
    ebAusgabeHeizenInvertiert = lowByte(a.Param11);
    ebAusgabeKuehlenInvertiert = lowByte(a.Param12);
    ebAusgabeZusatzHeizenInvertiert = lowByte(a.Param13);
    ebAusgabeZusatzKuehlenInvertiert = lowByte(a.Param14);
    esaSendeArt = lowByte(a.Param15);
    eumUmschalten = lowByte(a.Param16);
    nPwm0Prozent = a.Param17;
    nPwm100Prozent = a.Param18;
  }
}

// Fills vDs with copies of a whole chain in link order. A missing first record is an error only if
// mustExist is set; otherwise vDs stays empty and minCount is not applied.
void TDbRegler::Get(int typ, std::vector<TDatenStruktur>& vDs, unsigned minCount, bool mustExist) {
  vDs.clear();
  std::unique_ptr<Records> ofType;
  try {
    ofType.reset(Src->Filter("Typ", typ));
  } catch (...) {
    qorcomp::reportError(kCaption, "Suchfehler! Basis-Daten", kFile, 146);
  }
  if (!ofType) qorcomp::reportError(kCaption, "keine Basis-Daten!", kFile, 147);
  const TDatenStruktur* first = ofType->GetFirst();
  if (first == nullptr) {
    if (mustExist) qorcomp::reportError(kCaption, "keine Basis-Daten!", kFile, 151);
    return;
  }
  // Stored as a copy, because first points into the filter result, which is released when this
  // method returns.
  vDs.push_back(*first);
  mivobase::ChainGuard guard(first->System, first->Handle);
  // The starting handle is registered too, so a chain 5, 7, 5 is stopped when it returns to its
  // start instead of growing without end.
  guard.visit(first->Handle);
  // Next = 0 ends the chain; handle 0 is never looked up.
  while (vDs.back().Next != 0) {
    std::unique_ptr<Records> byHandle;
    try {
      byHandle.reset(Src->Filter("Handle", vDs.back().Next));
    } catch (...) {
      qorcomp::reportError(kCaption, "Suchfehler: alle Parent", kFile, 160);
    }
    if (!byHandle) qorcomp::reportError(kCaption, "keine Parent-Daten", kFile, 161);
    const TDatenStruktur* next = byHandle->GetFirst();
    // A Next handle without a record ends the chain quietly; only the minimum count below can
    // still reject it.
    if (next == nullptr) break;
    try {
      guard.visit(next->Handle);
    } catch (const mivobase::RecordChainError& loop) {
      qorcomp::reportError(kCaption, loop.Message, kFile, 162);
    }
    // Copied before byHandle is released at the end of this pass; the next pass reads its Next.
    vDs.push_back(*next);
  }
  // For the controller chain a single record is refused and two pass; a minimum of 0 switches the
  // check off.
  if (minCount > 0 && vDs.size() < minCount) qorcomp::reportError(kCaption, "vDs: zu wenige Ds", kFile, 166);
}
