#pragma once
// Stored enumerations of the room temperature controller. The compiler and
// the reconstruction read and write the same values.
#include <cstdint>

class T_DB_EnumQorRegler {
 public:
  // Operating mode of the controller; the fan operating mode uses 0 to 3.
  enum TEnumBetriebsart : std::uint8_t {
    baKeineFunktion = 0,
    baHeizen = 1,
    baKuehlen = 2,
    baHeizenKuehlen = 3,
    baZweistufigesHeizen = 4,
    baZweistufigesKuehlen = 5,
  };
  // Control type of a stage: 0 and 2 continuous, 1 and 3 switching; 1 is PI
  // (P in the additional stages) control with PWM.
  enum TEnumRegelArt : std::uint8_t {
    raStetigPI = 0,
    raSchaltendPI = 1,
    raStetig2Punkt = 2,
    raSchaltend2Punkt = 3,
  };
  enum TEnumHeizungsArt : std::uint8_t {
    haWarmwasser = 0,
    haFussboden = 1,
    haElektro = 2,
    haGeblaesekonvektor = 3,
    haSplitUnit = 4,
    haUeberRegelparameter = 5,
  };
  enum TEnumKuehlungsArt : std::uint8_t {
    kaKuehldecke = 0,
    kaGeblaesekonvektor = 1,
    kaSplitUnit = 2,
    kaUeberRegelparameter = 3,
  };
  enum TEnumFktStatusObjekt : std::uint8_t {
    fsKeinStatusobjekt = 0,
    fsFrostalarm = 1,
    fsKomfortBetrieb = 2,
    fsStandbyBetrieb = 3,
    fsNachtBetrieb = 4,
    fsFrostHitzeschutz = 5,
    fsReglerGesperrt = 6,
    fsHeizbetrieb = 7,
    fsReglerAus = 8,
  };
  enum TEnumNachtStandbyToNull : std::uint8_t { nsPraesenzLoeschen = 0, nsPraesenzWiederherstellen = 1 };
  enum TEnumKomfortToNull : std::uint8_t { ktPraesenzLoeschen = 0, ktPraesenzUnveraendert = 1 };
  enum TEnumKomfortVerlDauer : std::uint8_t { kvZeitEinstellen = 0, kvUnendlich = 1 };
  enum TEnumAnzeigeAusfuehrung : std::uint8_t { aaEinfacherStetigregler = 0, aaAlleObjekteUndParameter = 1 };
  enum TEnumAnzahlLuefterstufen : std::uint8_t { alDreiStufen = 0, alVierStufen = 1 };
  enum TEnumStufenbegrenzung : std::uint8_t { sbKeine = 0, sbStufe1 = 1, sbStufe2 = 2, sbStufe3 = 3 };
  enum TEnumVerhaltenZwangsstellung : std::uint8_t {
    vzKeineZwangsstellung = 0,
    vzAus = 1,
    vzStufe1 = 2,
    vzStufe2 = 3,
    vzStufe3 = 4,
    vzStufe4 = 5,
  };
  // Operating-mode switching of the controller (0 only while it has no
  // operating mode) and of the fan.
  enum TEnumBetriebsmodus : std::uint8_t { bmKeine = 0, bmWertobjekt = 1, bmSchaltobjekte = 2 };
};
