#pragma once
// The controller's stored values for one compile: the controller record with
// its chained records and the first record of each of its three parts, read
// once at construction into plain fields. Enumerations keep the column's low
// 8 bits, numbers the whole column, switches whether the column is not 0.
#include <cstdint>
#include <vector>

#include "TDatenManager.h"
#include "TDatenStruktur.h"

class TCompiler;

class TDbRegler {
 public:
  explicit TDbRegler(TCompiler* compiler);
  ~TDbRegler() = default;
  TDbRegler(const TDbRegler&) = delete;
  TDbRegler& operator=(const TDbRegler&) = delete;

  // The first record of type typ and the records of its Next chain, in chain order.
  void Get(int typ, std::vector<TDatenStruktur>& vDs, unsigned minCount, bool mustExist);

  TDatenManager<TDatenStruktur>* Src;
  TCompiler* Compiler;

  std::uint8_t ebaBetriebsart = 0;
  std::uint8_t efsFktStatusObjekt = 0;
  std::uint8_t ekvKomfortVerlDauer = 0;
  std::uint8_t ensNachtStandbyToNull = 0;
  std::uint8_t eknKomfortToNull = 0;
  std::uint8_t eraRegelArtHeizen = 0;
  std::uint8_t eraRegelArtZusatzHeizen = 0;
  std::uint8_t eraRegelArtKuehlen = 0;
  std::uint8_t eraRegelArtZusatzKuehlen = 0;
  std::uint8_t ehaHeizungsArt = 0;
  std::uint8_t ehaZusatzHeizungsArt = 0;
  std::uint8_t ekaKuehlungsArt = 0;
  std::uint8_t ekaZusatzKuehlungsArt = 0;
  std::uint8_t etsTempSturz = 0;
  std::uint8_t ertReturnTempSturz = 0;
  std::uint8_t ezaZykluszeitAutomatisch = 0;
  std::uint8_t etbTelegrammbegrenzung = 0;
  std::uint8_t esaSendeArt = 0;
  std::uint8_t eumUmschalten = 0;
  std::uint8_t ebAusgabeHeizenInvertiert = 0;
  std::uint8_t ebAusgabeKuehlenInvertiert = 0;
  std::uint8_t ebAusgabeZusatzHeizenInvertiert = 0;
  std::uint8_t ebAusgabeZusatzKuehlenInvertiert = 0;
  int nKomfortVerlDauer = 0;
  int nHystereseHeizen = 0, nHystereseZusatzHeizen = 0, nHystereseKuehlen = 0, nHystereseZusatzKuehlen = 0;
  int nPBandHeizen = 0, nPBandZusatzHeizen = 0, nPBandKuehlen = 0, nPBandZusatzKuehlen = 0;
  int nNachstellzeitHeizen = 0, nNachstellzeitZusatzHeizen = 0, nNachstellzeitKuehlen = 0,
      nNachstellzeitZusatzKuehlen = 0;
  int nKomfortTemperatur = 0;
  int nAbsenkungStandby = 0;
  int nAbsenkungNacht = 0;
  int nFrostschutz = 0;
  int nTotzone = 0;
  int nAnhebungStandby = 0;
  int nAnhebungNacht = 0;
  int nHitzeschutz = 0;
  int nStufenabstand = 0;
  int nAbgleichwert = 0;
  int nSendenBeiAenderung = 0;
  int nWertungExtern = 0;
  int nAutomatischSenden = 0;
  int nPwmZykluszeit = 0;
  int nPwm0Prozent = 0;
  int nPwm100Prozent = 0;
  bool bAendernStandbyHeizen = false, bAendernStandbyKuehlen = false, bAendernNachtHeizen = false,
       bAendernNachtKuehlen = false, bAendernKomfort = false;
  bool bSendenBeiAenderung = false;
  bool bTempSturzErkennung = false;
  bool bRegelung = false;
  bool bAutomatischSenden = false;
  // Copies of the records read: the lookup sets they came from are gone.
  std::vector<TDatenStruktur> vDsRegler;
  std::vector<TDatenStruktur> vDsSollWert;
  std::vector<TDatenStruktur> vDsRaumTempMessung;
  std::vector<TDatenStruktur> vDsStellGroesseAusgabe;
  std::uint8_t ebaBetriebsartLuefterstufen = 0;
  std::uint8_t ealAnzahlLuefterstufen = 0;
  int nSchwellwertAus1 = 0, nSchwellwert12 = 0, nSchwellwert23 = 0, nSchwellwert34 = 0;
  int nWartezeitStufenumschaltung = 0;
  std::uint8_t esbStufenbegrenzung = 0;
  std::uint8_t evzVerhaltenZwangsstellung = 0;
  std::uint8_t ebObjektwertAutomatikbetrieb = 0;
  std::uint8_t ebmLuefterBetriebsModus = 0;
  int nHystereseSchwellwerte = 0;
  std::uint8_t ebmReglerBetriebsModus = 0;
  std::uint8_t ebAussenTemperaturErfassung = 0;
  std::uint8_t ebAendernBetriebsartBedEbene2 = 0;
  std::uint8_t ebrBetriebsmodusNachReset = 0;
};
