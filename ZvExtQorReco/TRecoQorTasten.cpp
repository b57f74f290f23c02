/*
 * Decodes one key into a key record, one function record and the objects the function needs. The
 * first byte of the key's block selects the function; the matching helper creates its record
 * through CreateFunktion, which hands the record's handle back so that RecoParameter can store it
 * in the key record. StatusLed decodes the LED field shared by most functions and may add an LED
 * record. Once the function is done, the lock behaviour of the key is decoded from a separate
 * block, under the same key record.
 */
#include "TRecoQorTasten.h"

#include <utility>

#include "RecoQorSupport.h"
#include "RecordTypes.h"
#include "TMivoDatenbank.h"
#include "TRecoErrors.h"
#include "TRecoQorSperrverhalten.h"
#include "Trace.h"

using namespace qorreco;

// Key numbers count from 1; block offsets and object numbers are computed from tastenNummer on
// that basis. tastenSperren is not touched here but passed on to the decoder of the lock
// behaviour.
TRecoQorTasten::TRecoQorTasten(TRecoDataManagament* userSoftware, TRecoDataManagament* tastenFunktionen,
                               TMivoDatenbank* datenbank, AnsiString name, TRecoErrors* errors,
                               TRecoDataManagament* tastenSperren, TRecoObjectManagement* objekte, int tastenNummer,
                               int anzahlTasten)
    : TRecoBasisClass(userSoftware, tastenFunktionen, datenbank, std::move(name), errors),
      m_pObjekte(objekte),
      m_pTastenSperren(tastenSperren),
      m_TastenNummer(tastenNummer),
      m_AnzahlTasten(anzahlTasten) {
  QOR_TRACE("TRecoQorTasten::TRecoQorTasten");
}

TRecoQorTasten::~TRecoQorTasten() { QOR_TRACE("TRecoQorTasten::~TRecoQorTasten"); }

void TRecoQorTasten::Defaulted(int parameter, const AnsiString& value) {
  m_pErrors->ErrorDefaultParam(m_Name, text(parameter), value, "");
}

bool TRecoQorTasten::Bits(unsigned long offset, int first, int count, int& value) {
  return readBits(m_pParameter, static_cast<std::uint32_t>(offset), first, count, value);
}

// The fifth argument is the key number times 100, so key 3 gives 300. Callers pass the key number
// minus 1 or plus 15, and the LED objects use plus 31, so up to 16 keys fill 0 to 15, 16 to 31 and
// 32 to 47 without overlap.
bool TRecoQorTasten::Object(int number, int parent, int param1, int value17) {
  return createObject(m_pObjekte, number, parent, param1, 100 * m_TastenNummer, value17);
}

bool TRecoQorTasten::RecoParameter() {
  QOR_TRACE("TRecoQorTasten::RecoParameter");
  if (!m_pDatenbank) return false;
  TDatenStruktur* taste = m_pDatenbank->CreateDatensatz(1, ncQorTaste, m_Parent);
  if (!taste) return false;
  taste->Name = m_Name;
  taste->Param1 = m_TastenNummer;
  // Each key takes six bytes: key 1 starts at 0, key 3 at 12. The arithmetic is unsigned, so a key
  // number of 0 would wrap to a huge offset.
  const unsigned long offset = 6ul * static_cast<unsigned long>(m_TastenNummer) - 6;
  int code = 0;
  if (!readByte(m_pParameter, static_cast<std::uint32_t>(offset), code)) return false;
  int funktion = 0;
  bool ok = false;
  switch (code) {
    case 1:
      taste->Param4 = 1;
      ok = RecoParameterFunktionSchalten(taste->Handle, offset, funktion);
      break;
    case 2:
      taste->Param4 = 2;
      ok = RecoParameterFunktionDimmen(taste->Handle, offset, funktion);
      break;
    case 3:
      taste->Param4 = 3;
      ok = RecoParameterFunktionJalousie(taste->Handle, offset, funktion);
      break;
    case 4:
      taste->Param4 = 4;
      ok = RecoParameterFunktionLzNebenSt(taste->Handle, offset, funktion);
      break;
    case 5:
      taste->Param4 = 5;
      ok = RecoParameterFunktionWertgeber(taste->Handle, offset, funktion);
      break;
    case 6:
      taste->Param4 = 6;
      ok = RecoParameterFunktionAnalogWertgeber(taste->Handle, offset, funktion);
      break;
    // Two functions share this code and are told apart by bits 4 to 7 of the next byte. From here
    // on Param4 no longer equals the code: sub-code 0 gives 7, and 1 gives 8. Any other sub-code
    // ends the run with false instead of falling back to a default.
    case 8: {
      int sub = 0;
      if (!Bits(offset + 1, 4, 4, sub)) return false;
      if (sub == 0) {
        taste->Param4 = 7;
        ok = RecoParameterFunktionPraesenzTaste(taste->Handle, offset, funktion);
      } else if (sub == 1) {
        taste->Param4 = 8;
        ok = RecoParameterFunktionSollwertOffset(taste->Handle, offset, funktion);
      } else {
        return false;
      }
      break;
    }
    case 9:
      taste->Param4 = 9;
      ok = RecoParameterFunktionLuefterstufe(taste->Handle, offset, funktion);
      break;
    default:
      taste->Param4 = 0;
      ok = RecoParameterFunktionKeineFunktion(taste->Handle, offset, funktion);
      // 255 is the regular code for a key without a function and is not reported. Other codes that
      // end up here, such as 7, are decoded the same way but leave a report.
      if (ok && code != 255) Defaulted(Sprqormodel::Tastenfunktion, text(Sprqormodel::TastenfunktionKeine));
      break;
  }
  if (!ok) return false;
  // Links the key to its function record. The handle is valid only if the helper succeeded, hence
  // the check before it.
  taste->Param3 = funktion;

  TRecoQorSperrverhalten sperren(m_pGesamt, m_pTastenSperren, m_pDatenbank, text(Sprqormodel::Sperrverhalten),
                                 m_pErrors, m_pObjekte, taste->Handle, m_TastenNummer, m_AnzahlTasten);
  return sperren.RecoParameter();
}

// Creates the function record under the key and returns its handle in funktion. On failure the
// result is null and funktion keeps its old value.
TDatenStruktur* TRecoQorTasten::CreateFunktion(int typ, int taste, int textId, int& funktion) {
  if (!m_pDatenbank) return nullptr;
  TDatenStruktur* record = m_pDatenbank->CreateDatensatz(1, static_cast<Datentyp>(typ), taste);
  if (!record) return nullptr;
  record->Name = text(textId);
  funktion = record->Handle;
  return record;
}

// Decodes the LED field in bits 0 to 2 of the second byte into the given column. statusAccepted
// tells whether the function allows codes 2 and 3; switching, dimming and the presence key do,
// while the other callers pass false and get the default for them.
bool TRecoQorTasten::StatusLed(int taste, unsigned long offset, bool statusAccepted, int& column) {
  int code = 0;
  if (!Bits(offset + 1, 0, 3, code)) return false;
  switch (code) {
    case 0:
    case 1:
    case 4:
      column = code;
      return true;
    case 2:
    case 3:
      if (statusAccepted) {
        column = code;
        return true;
      }
      break;
    // Both codes store 5 and differ only in the type of the extra LED record: code 5 gives 1, code
    // 6 gives 0.
    case 5:
    case 6:
      column = 5;
      return RecoParameterTastenLed(taste, m_TastenNummer, code == 5 ? 1 : 0);
    default:
      break;
  }
  // Reached for code 7 and for codes 2 and 3 where the function does not accept them.
  column = 4;
  Defaulted(Sprqormodel::FunktionDerStatusLED, text(Sprqormodel::Betaetigungsanzeige));
  return true;
}

// The LED gets a record of its own, and its object hangs below that record, not below the key. For
// key 2 the object number is 33 and the fifth argument 1710.
bool TRecoQorTasten::RecoParameterTastenLed(int taste, int tastenNummer, int typ) {
  QOR_TRACE("TRecoQorTasten::RecoParameterTastenLed");
  if (!m_pDatenbank) return false;
  TDatenStruktur* led = m_pDatenbank->CreateDatensatz(1, ncQorTastenLed, taste);
  if (!led) return false;
  led->Name = text(Sprqormodel::LED) + " " + IntToStr(tastenNummer);
  led->Param1 = 2;
  led->Param3 = typ;
  led->String2 = text(Sprqormodel::TasteName) + " " + IntToStr(tastenNummer);
  return createObject(m_pObjekte, tastenNummer + 31, led->Handle, -1, 1700 + 10 * (tastenNummer - 1), 1);
}

// The second byte is fully used here: LED in bits 0 to 2, one setting in bits 4 and 5, another in
// bits 6 and 7. The object number is the key number minus 1, so key 1 has object 0.
bool TRecoQorTasten::RecoParameterFunktionSchalten(int taste, unsigned long offset, int& funktion) {
  QOR_TRACE("TRecoQorTasten::RecoParameterFunktionSchalten");
  TDatenStruktur* f = CreateFunktion(ncQorFunktionSchalten, taste, Sprqormodel::Schalten, funktion);
  if (!f) return false;
  if (!Bits(offset + 1, 6, 2, f->Param3)) return false;
  if (!Bits(offset + 1, 4, 2, f->Param4)) return false;
  if (!StatusLed(taste, offset, true, f->Param5)) return false;
  return Object(m_TastenNummer - 1, taste, -1, 1);
}

bool TRecoQorTasten::RecoParameterFunktionDimmen(int taste, unsigned long offset, int& funktion) {
  QOR_TRACE("TRecoQorTasten::RecoParameterFunktionDimmen");
  TDatenStruktur* f = CreateFunktion(ncQorFunktionDimmen, taste, Sprqormodel::Dimmen, funktion);
  if (!f) return false;
  int v = 0;
  if (!Bits(offset + 3, 3, 1, v)) return false;
  // The block holds this flag and the next one inverted relative to the model: a set bit is stored
  // as 0.
  f->Param3 = v ? 0 : 1;
  if (!Bits(offset + 1, 6, 1, v)) return false;
  f->Param4 = v ? 0 : 1;
  if (!Bits(offset + 1, 4, 2, v)) return false;
  // Codes 1 and 2 are taken over, and 3 is the regular code for 0. Code 0 is not known, so it
  // gives the same column value but with a report.
  if (v == 1 || v == 2) {
    f->Param5 = v;
  } else {
    f->Param5 = 0;
    if (v == 0) Defaulted(Sprqormodel::DimmenTastenfunktion, text(Sprqormodel::DunklerAUS));
  }
  if (!StatusLed(taste, offset, true, f->Param6)) return false;
  // The 4-bit relative dimming codes: bit 3 brighter, 1 = 100 % down to 7 = 1.5 %.
  if (!Bits(offset + 2, 4, 4, v)) return false;
  // Brighter codes 9 to 15 become 6 to 0: 9, the 100 % step, gives 6, and 15 gives 0. Code 8 has
  // the direction bit but no step and is replaced like 0 to 7.
  if (v >= 9) {
    f->Param7 = 15 - v;
  } else {
    f->Param7 = 6;
    Defaulted(Sprqormodel::HellerDimmenUm, text(Sprqormodel::Prozent100));
  }
  if (!Bits(offset + 2, 0, 4, v)) return false;
  // Without the direction bit the same scale results: 1 gives 6 and 7 gives 0, so both columns use
  // one set of choices.
  if (v >= 1 && v <= 7) {
    f->Param8 = 7 - v;
  } else {
    f->Param8 = 6;
    Defaulted(Sprqormodel::DunklerDimmenUm, text(Sprqormodel::Prozent100));
  }
  f->Param9 = 0;
  if (!readByte(m_pParameter, static_cast<std::uint32_t>(offset + 4), v)) return false;
  // A factor of 0 is not accepted and is replaced by 3.
  if (v >= 1) {
    f->Param10 = v;
  } else {
    f->Param10 = 3;
    Defaulted(Sprqormodel::ZeitZwischenSchaltenUndDimmenFaktor, "3");
  }
  if (!Bits(offset + 3, 0, 3, f->Param11)) return false;
  // Two objects per key: key 1 gets 0 and 16. The second is created only if the first succeeded.
  return Object(m_TastenNummer - 1, taste, -2, 2) && Object(m_TastenNummer + 15, taste, -1, 2);
}

bool TRecoQorTasten::RecoParameterFunktionJalousie(int taste, unsigned long offset, int& funktion) {
  QOR_TRACE("TRecoQorTasten::RecoParameterFunktionJalousie");
  TDatenStruktur* f = CreateFunktion(ncQorFunktionJalousie, taste, Sprqormodel::Jalousie, funktion);
  if (!f) return false;
  int v = 0;
  if (!Bits(offset + 1, 6, 2, f->Param3)) return false;
  if (!Bits(offset + 1, 4, 2, v)) return false;
  if (v <= 2) {
    f->Param4 = v;
  } else {
    f->Param4 = 0;
    Defaulted(Sprqormodel::JalousieTastenfunktion, text(Sprqormodel::JalousieAUF));
  }
  // Blind keys pass false, so LED codes 2 and 3 become the default 4 with a report.
  if (!StatusLed(taste, offset, false, f->Param5)) return false;
  // Time bases 8 ms, 130 ms, 2.1 s, 33 s are held as the even codes 0 to 6.
  const auto basis = [&](int first, int& target, int parameter) {
    int code = 0;
    if (!Bits(offset + 2, first, 4, code)) return false;
    // Half the code is the column value: 4 gives 2, the 2.1 s base. Odd codes and codes above 6
    // give 0, the 8 ms base, with a report.
    if (code % 2 == 0 && code <= 6) {
      target = code / 2;
    } else {
      target = 0;
      Defaulted(parameter, text(Sprqormodel::Zeit8ms));
    }
    return true;
  };
  if (!basis(4, f->Param6, Sprqormodel::LamellenverstellzeitBasis)) return false;
  if (!basis(0, f->Param8, Sprqormodel::ZeitZwischenStepUndMoveBasis)) return false;
  // Bytes and columns cross over here: the byte at offset + 4 belongs to Param9, the one at offset
  // + 5 to Param7. Reading them in column order would swap the two times.
  if (!readByte(m_pParameter, static_cast<std::uint32_t>(offset + 4), f->Param9)) return false;
  if (!readByte(m_pParameter, static_cast<std::uint32_t>(offset + 5), f->Param7)) return false;
  return Object(m_TastenNummer - 1, taste, -2, 3) && Object(m_TastenNummer + 15, taste, -1, 3);
}

bool TRecoQorTasten::RecoParameterFunktionLzNebenSt(int taste, unsigned long offset, int& funktion) {
  QOR_TRACE("TRecoQorTasten::RecoParameterFunktionLzNebenSt");
  TDatenStruktur* f =
      CreateFunktion(ncQorFunktionLichtszenennebenstelle, taste, Sprqormodel::Lichtszenennebenstelle, funktion);
  if (!f) return false;
  int v = 0;
  if (!Bits(offset + 1, 4, 3, v)) return false;
  // The field is three bits wide, but only 0 and 1 are known; 2 to 7 become 0 with a report.
  if (v <= 1) {
    f->Param3 = v;
  } else {
    f->Param3 = 0;
    Defaulted(Sprqormodel::Lichtszenenabruf, text(Sprqormodel::OhneSpeicherfunktion));
  }
  if (!StatusLed(taste, offset, false, f->Param4)) return false;
  if (!readByte(m_pParameter, static_cast<std::uint32_t>(offset + 3), v)) return false;
  if (v >= 1 && v <= 128) {
    f->Param5 = v;
  } else {
    f->Param5 = 1;
    Defaulted(Sprqormodel::Lichtszene1Bis64, "1");
  }
  // Only the object from the upper range is created; the number key minus 1 stays unused for this
  // function, as it does for both value functions below.
  return Object(m_TastenNummer + 15, taste, -1, 4);
}

bool TRecoQorTasten::RecoParameterFunktionWertgeber(int taste, unsigned long offset, int& funktion) {
  QOR_TRACE("TRecoQorTasten::RecoParameterFunktionWertgeber");
  TDatenStruktur* f = CreateFunktion(ncQorFunktionWertgeber, taste, Sprqormodel::DimmwertgeberEIS6, funktion);
  if (!f) return false;
  int v = 0;
  if (!Bits(offset + 1, 7, 1, f->Param3)) return false;
  f->Param4 = 0;
  if (!StatusLed(taste, offset, false, f->Param5)) return false;
  if (!Bits(offset + 2, 4, 2, f->Param6)) return false;
  if (!Bits(offset + 2, 0, 4, v)) return false;
  // Four bits can hold 0 to 15; 0 and 11 to 15 are replaced by a step of 10.
  if (v >= 1 && v <= 10) {
    f->Param7 = v;
  } else {
    f->Param7 = 10;
    Defaulted(Sprqormodel::Schrittweite, "10");
  }
  if (!readByte(m_pParameter, static_cast<std::uint32_t>(offset + 3), f->Param8)) return false;
  return Object(m_TastenNummer + 15, taste, -1, 4);
}

bool TRecoQorTasten::RecoParameterFunktionAnalogWertgeber(int taste, unsigned long offset, int& funktion) {
  QOR_TRACE("TRecoQorTasten::RecoParameterFunktionAnalogWertgeber");
  TDatenStruktur* f =
      CreateFunktion(ncQorFunktionAnalogWertgeber, taste, Sprqormodel::HelligkeitswertgeberEIS5, funktion);
  if (!f) return false;
  if (!Bits(offset + 1, 7, 1, f->Param3)) return false;
  f->Param4 = 0;
  if (!StatusLed(taste, offset, false, f->Param5)) return false;
  if (!Bits(offset + 2, 4, 2, f->Param6)) return false;
  // Not read from the block. It is the same step of 50 that the check of the value below relies
  // on.
  f->Param7 = 50;
  unsigned short wert = 0;
  if (!m_pParameter->GetWord(static_cast<std::uint32_t>(offset + 3), wert)) return false;
  // The value must lie on the grid of 50 up to 1500: 450 is kept, while 470 and 1550 both become
  // 300 with a report.
  if (wert <= 1500 && wert % 50 == 0) {
    f->Param8 = wert;
  } else {
    f->Param8 = 300;
    Defaulted(Sprqormodel::Helligkeit, "300");
  }
  return Object(m_TastenNummer + 15, taste, -1, 5);
}

bool TRecoQorTasten::RecoParameterFunktionPraesenzTaste(int taste, unsigned long offset, int& funktion) {
  QOR_TRACE("TRecoQorTasten::RecoParameterFunktionPraesenzTaste");
  TDatenStruktur* f = CreateFunktion(ncQorFunktionPraesenzTaste, taste, Sprqormodel::PraesenzTaste, funktion);
  if (!f) return false;
  int v = 0;
  if (!Bits(offset + 3, 0, 4, v)) return false;
  if (v <= 6) {
    f->Param4 = v;
  } else {
    f->Param4 = 2;
    Defaulted(Sprqormodel::FunktionPraesenztastendruck, text(Sprqormodel::InternAUS));
  }
  if (!StatusLed(taste, offset, true, f->Param3)) return false;
  // Tests the raw code, not the column. Codes 0 to 3 need no object, and neither does an unknown
  // code, which was stored as 2.
  if (v >= 4 && v <= 6) return Object(m_TastenNummer - 1, taste, -1, 6);
  return true;
}

bool TRecoQorTasten::RecoParameterFunktionSollwertOffset(int taste, unsigned long offset, int& funktion) {
  QOR_TRACE("TRecoQorTasten::RecoParameterFunktionSollwertOffset");
  TDatenStruktur* f =
      CreateFunktion(ncQorFunktionSollwertOffset, taste, Sprqormodel::SollwertveraenderungStellradfunktion, funktion);
  if (!f) return false;
  int v = 0;
  if (!StatusLed(taste, offset, false, f->Param3)) return false;
  if (!Bits(offset + 3, 5, 2, v)) return false;
  // Two bits, of which 3 is unknown and becomes 1. The step width below is treated alike: its
  // codes 4 to 15 become 1.
  if (v <= 2) {
    f->Param4 = v;
  } else {
    f->Param4 = 1;
    Defaulted(Sprqormodel::RichtungDerSollwertveraenderung, text(Sprqormodel::NachObenPositiv));
  }
  if (!Bits(offset + 2, 4, 4, v)) return false;
  if (v <= 3) {
    f->Param5 = v;
  } else {
    f->Param5 = 1;
    Defaulted(Sprqormodel::SchrittweiteDerSollwertveraenderung, text(Sprqormodel::Kelvin1));
  }
  if (!Bits(offset + 2, 0, 2, v)) return false;
  // Codes 0 and 1 are taken over, and 3 is the regular code for 2. Code 2 itself is not known, so
  // it gives the same column value with a report.
  if (v == 0 || v == 1) {
    f->Param6 = v;
  } else {
    f->Param6 = 2;
    if (v == 2) Defaulted(Sprqormodel::SollwertveraenderungLoeschen, text(Sprqormodel::EINUndAUSTelegramm));
  }
  return Object(m_TastenNummer - 1, taste, -1, 7);
}

bool TRecoQorTasten::RecoParameterFunktionLuefterstufe(int taste, unsigned long offset, int& funktion) {
  QOR_TRACE("TRecoQorTasten::RecoParameterFunktionLuefterstufe");
  TDatenStruktur* f = CreateFunktion(ncQorFunktionLuefterstufen, taste, Sprqormodel::Luefterstufen, funktion);
  if (!f) return false;
  int code = 0;
  if (!Bits(offset + 1, 0, 3, code)) return false;
  // LED code 7 has a meaning of its own for this function, with bit 7 choosing between 7 and 6. It
  // has to be tested before StatusLed, which would store 4 for it and report a default.
  if (code == 7) {
    int manuell = 0;
    if (!Bits(offset + 1, 7, 1, manuell)) return false;
    f->Param3 = manuell ? 7 : 6;
  } else if (!StatusLed(taste, offset, false, f->Param3)) {
    return false;
  }
  int v = 0;
  if (!Bits(offset + 1, 4, 2, v)) return false;
  if (v <= 1) {
    f->Param4 = v;
  } else {
    f->Param4 = 0;
    Defaulted(Sprqormodel::FunktionTastendruck, text(Sprqormodel::Automatik));
  }
  // Creates no object for the function itself; only an LED record from StatusLed can bring one.
  return true;
}

bool TRecoQorTasten::RecoParameterFunktionKeineFunktion(int taste, unsigned long offset, int& funktion) {
  QOR_TRACE("TRecoQorTasten::RecoParameterFunktionKeineFunktion");
  TDatenStruktur* f = CreateFunktion(ncQorFunktionKeineFkt, taste, Sprqormodel::TastenfunktionKeine, funktion);
  if (!f) return false;
  int code = 0;
  if (!Bits(offset + 1, 0, 3, code)) return false;
  // Has its own switch instead of using StatusLed, because a key without a function accepts fewer
  // codes: 2, 3, 4 and 7 all become 0, LED off, where StatusLed would keep 4 or fall back to it.
  switch (code) {
    case 0:
    case 1:
      f->Param3 = code;
      return true;
    case 5:
    case 6:
      f->Param3 = 5;
      return RecoParameterTastenLed(taste, m_TastenNummer, code == 5 ? 1 : 0);
    default:
      f->Param3 = 0;
      Defaulted(Sprqormodel::FunktionDerStatusLED, text(Sprqormodel::LEDImmerAUS));
      return true;
  }
}
