/*
 * Takes the setpoints from the controller's records and the LCD voltage and key values from the
 * profile, and writes them out as bytes and words. Einlesen must run first, since Erstellen writes
 * whatever the members hold.
 */
#include "TAnwenderdaten.h"

#include "AreaSupport.h"
#include "TAsmBlock.h"
#include "TCompiler.h"

TAnwenderdaten::TAnwenderdaten(TCompiler* compiler, TAsmBlock* block) : Compiler(compiler), Block(block) {}

TAnwenderdaten::~TAnwenderdaten() = default;

void TAnwenderdaten::Einlesen() {
  DbRegler.reset();
  DbRegler = std::make_unique<TDbRegler>(Compiler);
  // The low byte keeps a negative number in two's complement: -1 becomes 0xFF.
  bKomfortTemperatur = qorcomp::lowByte(DbRegler->nKomfortTemperatur);
  bAbsenkungStandby = qorcomp::lowByte(DbRegler->nAbsenkungStandby);
  bAnhebungStandby = qorcomp::lowByte(DbRegler->nAnhebungStandby);
  bAbsenkungNacht = qorcomp::lowByte(DbRegler->nAbsenkungNacht);
  bAnhebungNacht = qorcomp::lowByte(DbRegler->nAnhebungNacht);
  // The general area reads the same key with the default 5632; here an absent key is 0.
  wLcdSpannung = static_cast<std::uint16_t>(StrToInt(qorcomp::profileText(*Compiler, "LcdSpannungPwm", "0")));
  // The keys count from 0, "WertTaste-0" onwards; a missing one gives 0.
  for (int n = 0; n < kTastenWerte; ++n) {
    wWertTaste[n] =
        static_cast<std::uint16_t>(StrToInt(qorcomp::profileText(*Compiler, "WertTaste-" + IntToStr(n), "0")));
  }
}

void TAnwenderdaten::Erstellen() {
  Block->AddData(bKomfortTemperatur);
  Block->AddData(bAbsenkungStandby);
  Block->AddData(bAnhebungStandby);
  Block->AddData(bAbsenkungNacht);
  Block->AddData(bAnhebungNacht);
  Block->AddData(wLcdSpannung);
  for (std::uint16_t wert : wWertTaste) Block->AddData(wert);
  // Closes the area after the key values. The explicit type matters, as a bare 0xFFFF would be an
  // int.
  Block->AddData(std::uint16_t{0xFFFF});
}
