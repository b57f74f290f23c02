/*
 * Collects the general settings from the profile, the root chain and the controller, then packs
 * them bit by bit into the area's block. Einlesen has to run before Erstellen, which takes its
 * values from the members and from DbRegler. Settings with a limited range are checked just before
 * they are packed, so a bad value is reported while building, not while reading. The order of the
 * writes is the layout of the area.
 */
#include "TAllgemeineParameter.h"

#include "AreaSupport.h"
#include "Cp1252.h"
#include "TAsmBlock.h"
#include "TCompiler.h"

namespace {

constexpr const char* kFile = "AllgemeineParameter";
constexpr const char* kErstellen = "TAllgemeineParameter::Erstellen";

using qorcomp::lowByte;

// The line is mere text for the report; the numbers passed in do not follow positions in this
// file.
void pruefen(std::uint8_t value, int max, const char* name, int line) {
  qorcomp::checkUnknown(value, max, name, kErstellen, kFile, line);
}

}  // namespace

TAllgemeineParameter::TAllgemeineParameter(TCompiler* compiler, TAsmBlock* block) : Compiler(compiler), Block(block) {}

TAllgemeineParameter::~TAllgemeineParameter() = default;

void TAllgemeineParameter::Einlesen() {
  // Emptied first: if the new TDbRegler throws, the pointer stays null and Erstellen refuses to
  // build with the controller values of an earlier read.
  DbRegler.reset();
  DbRegler = std::make_unique<TDbRegler>(Compiler);
  vDsSystem.clear();
  wLcdSpannung = static_cast<std::uint16_t>(StrToInt(qorcomp::profileText(*Compiler, "LcdSpannungPwm", "5632")));
  // Only the low 8 bits are kept: a profile value of 300 becomes 44.
  bExitEibProgMode = lowByte(StrToInt(qorcomp::profileText(*Compiler, "ExitEibProgMode", "20")));

  static constexpr qorcomp::ChainErrors kErrors{"TAllgemeineParameter::DsTastenEinlesen",
                                                kFile,
                                                "Suchfehler: Compiler->Src->Find<int>('Typ', ncQorSytem)",
                                                93,
                                                "Suchfehler: Compiler->Src->Find<int>('Typ', Parent)",
                                                101};
  vDsSystem = qorcomp::readRootChain(*Compiler->Src, kErrors);
  const bool v7704 = Compiler->Is7704();
  // The count must match exactly, and the check must come before the records are indexed: r3 below
  // is the third record and exists only in a chain of three.
  const std::size_t expected = v7704 ? 3 : 2;
  if (vDsSystem.size() != expected) {
    // The umlaut makes the conversion to Windows-1252 necessary. The line in the report, 112 or
    // 120, tells which variant was expected.
    qorcomp::reportError("TAllgemeineParameter::Einlesen",
                         platform::utf8ToCp1252("Anzahl der gefundenen Datensätze nicht korrekt. Gefunden: ") +
                             IntToStr(vDsSystem.size()) + "\nErwartet: " + IntToStr(expected) + "\nAbbruch\n",
                         kFile, v7704 ? 112 : 120);
  }

  const TDatenStruktur& r1 = vDsSystem[0];
  // The range checks in Erstellen see the reduced byte, so a stored 262 counts as 6.
  enAnzeigeBedienebene1 = lowByte(r1.Param10);
  enAnzeigeBedienebene2 = lowByte(r1.Param11);
  enLcdIllumination = lowByte(r1.Param12);
  enLcdTime = lowByte(r1.Param13);
  enWechselBedienebeneZeit = lowByte(r1.Param15);
  enLeuchtdauerBetaetigungsanzeige = lowByte(r1.Param16);
  const TDatenStruktur& r2 = vDsSystem[1];
  enLcdBeleuchtungObjekt = lowByte(r2.Param6);
  ebDatumUhrzeitAnfordern = lowByte(r2.Param7);
  ebDatumUhrzeitTelegramm = lowByte(r2.Param8);
  ebBetriebsLed = lowByte(r2.Param9);
  ebAutoWechselBedienebene1 = lowByte(r2.Param10);
  ebSpeichernNachAutoWechsel = lowByte(r2.Param11);
  ebWechselBedienebene2 = lowByte(r2.Param12);
  ebSpeichernNachManWechsel = lowByte(r2.Param13);
  if (v7704) {
    const TDatenStruktur& r3 = vDsSystem[2];
    // Kept as a full int here, like nAnzeigeWechselZeit; Erstellen cuts both to a byte when it
    // writes them.
    nAnzahlAnzeigenBedienebene1 = r3.Param1;
    eabAnz1stBedienebene2 = lowByte(r3.Param2);
    eabAnz1stBedienebene3 = lowByte(r3.Param3);
    eabAnz1stBedienebene4 = lowByte(r3.Param4);
    eabAnz1stBedienebene5 = lowByte(r3.Param5);
    eewFormatExternerWertBedienebene1 = lowByte(r3.Param6);
    eweEinheitExternerWertBedienebene1 = lowByte(r3.Param8);
    ebExtWertVorzeichen = lowByte(r3.Param9);
    nAnzeigeWechselZeit = r3.Param11;
  }
}

// A failed check throws in the middle of the sequence, and the bytes put before it stay in the
// block.
void TAllgemeineParameter::Erstellen() {
  // Without a successful reading step there are no controller values to write.
  if (!DbRegler) qorcomp::reportError(kErstellen, "DbRegler == NULL", kFile, __LINE__);
  TCompiler& c = *Compiler;
  unsigned char b = 0;
  // Appends the collected byte and clears it. Without the clearing, bits that the next byte does
  // not set would carry over from this one.
  auto put = [&]() {
    Block->AddData(b);
    b = 0;
  };

  Block->AddData(wLcdSpannung);

  // The arguments after b are the width and the lowest bit of the field, so these two settings
  // take bits 0-1 and 2-3. The 7704 part below writes enAnzeigeBedienebene1 once more, four bits
  // wide.
  c.SetBits(b, 2, 0, enAnzeigeBedienebene1);
  c.SetBits(b, 2, 2, enAnzeigeBedienebene2);
  put();

  c.SetBits(b, 1, 0, DbRegler->bAendernStandbyHeizen);
  c.SetBits(b, 1, 1, DbRegler->bAendernStandbyKuehlen);
  c.SetBits(b, 1, 2, DbRegler->bAendernNachtHeizen);
  c.SetBits(b, 1, 3, DbRegler->bAendernNachtKuehlen);
  c.SetBits(b, 1, 4, DbRegler->bAendernKomfort);
  // The controller flags fill bits 0-4, which leaves three bits here; the largest allowed value,
  // 6, fits.
  pruefen(enLcdIllumination, 6, "enLcdIllumination", 213);
  c.SetBits(b, 3, 5, enLcdIllumination);
  put();

  pruefen(enLcdTime, 10, "enLcdTime", 237);
  c.SetBits(b, 6, 0, enLcdTime);
  pruefen(enLcdBeleuchtungObjekt, 1, "enLcdBeleuchtungObjekt", 251);
  c.SetBits(b, 1, 6, enLcdBeleuchtungObjekt);
  put();

  // Bits 0-2 are flags and the two-bit field starts at bit 4, so bit 3 stays 0.
  c.SetBits(b, 1, 0, ebDatumUhrzeitAnfordern);
  c.SetBits(b, 1, 1, ebDatumUhrzeitTelegramm);
  c.SetBits(b, 1, 2, ebBetriebsLed);
  pruefen(enLeuchtdauerBetaetigungsanzeige, 2, "enLeuchtdauerBetaetigungsanzeige", 273);
  c.SetBits(b, 2, 4, enLeuchtdauerBetaetigungsanzeige);
  put();

  c.SetBits(b, 1, 0, ebAutoWechselBedienebene1);
  pruefen(enWechselBedienebeneZeit, 4, "enWechselBedienebeneZeit", 290);
  // Bits 1-3: with the flag in bit 0 set, a time code of 4 and the rest 0, the byte is 1 + 4 * 2 =
  // 0x09.
  c.SetBits(b, 3, 1, enWechselBedienebeneZeit);
  c.SetBits(b, 1, 4, ebSpeichernNachAutoWechsel);
  c.SetBits(b, 1, 5, ebWechselBedienebene2);
  c.SetBits(b, 1, 6, ebSpeichernNachManWechsel);
  put();

  b = bExitEibProgMode;
  put();

  // Both variants share the word and the six bytes above; the 7704 adds seven more.
  if (c.Is7704()) {
    b = lowByte(nAnzahlAnzeigenBedienebene1);
    put();

    pruefen(enAnzeigeBedienebene1, 4, "enAnzeigeBedienebene1", 319);
    c.SetBits(b, 4, 0, enAnzeigeBedienebene1);
    pruefen(eabAnz1stBedienebene2, 4, "enAnzeigeBedienebene1", 332);
    // Two displays share a byte, the lower level in the low half: codes 2 and 3 give 0x32.
    c.SetBits(b, 4, 4, eabAnz1stBedienebene2);
    put();

    pruefen(eabAnz1stBedienebene3, 4, "eabAnz1stBedienebene3", 349);
    c.SetBits(b, 4, 0, eabAnz1stBedienebene3);
    pruefen(eabAnz1stBedienebene4, 4, "eabAnz1stBedienebene4", 362);
    c.SetBits(b, 4, 4, eabAnz1stBedienebene4);
    put();

    pruefen(eabAnz1stBedienebene5, 4, "eabAnz1stBedienebene5", 379);
    // The fifth level has no partner, so the upper half of its byte stays 0.
    c.SetBits(b, 4, 0, eabAnz1stBedienebene5);
    put();

    b = lowByte(nAnzeigeWechselZeit);
    put();

    pruefen(eewFormatExternerWertBedienebene1, 1, "eewFormatExternerWertBedienebene1", 398);
    c.SetBits(b, 1, 0, eewFormatExternerWertBedienebene1);
    pruefen(ebExtWertVorzeichen, 1, "ebExtWertVorzeichen", 408);
    c.SetBits(b, 1, 1, ebExtWertVorzeichen);
    pruefen(eweEinheitExternerWertBedienebene1, 2, "eweEinheitExternerWertBedienebene1", 419);
    c.SetBits(b, 3, 2, eweEinheitExternerWertBedienebene1);
    pruefen(DbRegler->ebrBetriebsmodusNachReset, 3, "DbRegler->ebrBetriebsmodusNachReset", 431);
    // Stored one higher, so the checked 0..3 become 1..4 in bits 5-7 and 0 does not occur: mode 0
    // gives 0x20, mode 3 gives 0x80. The cast is needed because the addition yields an int.
    c.SetBits(b, 3, 5, static_cast<unsigned char>(DbRegler->ebrBetriebsmodusNachReset + 1));
    put();

    pruefen(DbRegler->ebAendernBetriebsartBedEbene2, 1, "DbRegler->ebAendernBetriebsartBedEbene2", 445);
    c.SetBits(b, 1, 0, DbRegler->ebAendernBetriebsartBedEbene2);
    put();
  }
  c.BlockAuffuellen(Block, 0x00);
}
