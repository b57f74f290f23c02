/*
 * Turns one controller parameter block into three chained database records and creates the
 * communication objects that follow from the decoded settings. RecoParameter drives the work: it
 * reads the operating mode first, because the stage helpers pick their columns by it, then the
 * remaining settings, then the objects, and finally runs three part decoders under the
 * controller's handle. Where a code is out of range, a default is stored and reported through
 * Defaulted, and decoding goes on; false means that a read or a creation failed. The flag m_bPwm
 * is gathered while the stages are decoded and is consumed by the last part, so that order has to
 * stay.
 */
#include "TRecoQorStetigregler.h"

#include <utility>

#include "RecoQorSupport.h"
#include "RecordTypes.h"
#include "TMivoDatenbank.h"
#include "TRecoErrors.h"
#include "TRecoQorRaumtemperaturmessung.h"
#include "TRecoQorSollwerte.h"
#include "TRecoQorStellgroessenAusgabe.h"
#include "Trace.h"

using namespace qorreco;

namespace {

// Rights of operating level 2, operating mode after reset and the right to change it.
constexpr std::uint32_t kRechte7700 = 0x83A2;
// These values go to readBitsAt on m_pGesamt, while Byte and Bits take offsets within the
// controller block. The two variants keep their rights at different addresses, so the variant flag
// must match the image.
constexpr std::uint32_t kRechte7704 = 0x83DC;
// This address and the next one are read for the 7704 only.
constexpr std::uint32_t kBetriebsmodusNachReset = 0x83E6;
constexpr std::uint32_t kBetriebsartAendern = 0x83E7;

}  // namespace

// The object manager is kept as a plain pointer and passed on to the part decoders, so it must
// stay valid until RecoParameter has returned.
TRecoQorStetigregler::TRecoQorStetigregler(TRecoDataManagament* userSoftware, TRecoDataManagament* regler,
                                           TMivoDatenbank* datenbank, AnsiString name, TRecoErrors* errors,
                                           TRecoObjectManagement* objekte, unsigned short firmwareId, bool v7704)
    : TRecoBasisClass(userSoftware, regler, datenbank, std::move(name), errors),
      m_pObjekte(objekte),
      m_FirmwareId(firmwareId),
      m_b7704(v7704) {
  QOR_TRACE("TRecoQorStetigregler::TRecoQorStetigregler");
}

TRecoQorStetigregler::~TRecoQorStetigregler() { QOR_TRACE("TRecoQorStetigregler::~TRecoQorStetigregler"); }

// Only reports the replacement under the controller's name. The caller has to store the default
// itself.
void TRecoQorStetigregler::Defaulted(int parameter, const AnsiString& value) {
  m_pErrors->ErrorDefaultParam(m_Name, text(parameter), value, "");
}

bool TRecoQorStetigregler::Byte(unsigned long offset, int& value) {
  return readByte(m_pParameter, static_cast<std::uint32_t>(offset), value);
}

bool TRecoQorStetigregler::Bits(unsigned long offset, int first, int count, int& value) {
  return readBits(m_pParameter, static_cast<std::uint32_t>(offset), first, count, value);
}

// Fills the records, creates the objects and runs the parts in one pass. A failure returns at
// once, and nothing here takes back records or objects created up to then, so the caller has to
// treat the result as incomplete.
bool TRecoQorStetigregler::RecoParameter() {
  QOR_TRACE("TRecoQorStetigregler::RecoParameter");
  if (!m_pDatenbank) return false;
  TDatenStruktur* r = m_pDatenbank->CreateDatensatz(1, ncQorRegler, 1);
  if (!r) return false;
  r->Name = m_Name;
  r->Param1 = 17;
  const AnsiString nextName = "Next from " + m_Name + " " + IntToStr(r->Handle);
  // Both continuation records are created with the controller as parent, but they are found
  // through the Next chain: r points to a, and a points to b.
  TDatenStruktur* a = m_pDatenbank->CreateDatensatz(1, recordtype::kNextRecord, r->Handle);
  if (!a) return false;
  a->Name = nextName;
  r->Next = a->Handle;
  // The third record carries the 7704 settings; a 7700 keeps it empty.
  TDatenStruktur* b = m_pDatenbank->CreateDatensatz(1, recordtype::kNextRecord, r->Handle);
  if (!b) return false;
  b->Name = nextName + "(QOR7704)";
  a->Next = b->Handle;
  r->Param19 = 1;

  int v = 0;
  if (!Bits(0, 0, 4, v)) return false;
  unsigned char m = static_cast<unsigned char>(v);
  // Mode 1 is heating, 2 cooling, 3 both, 4 heating with additional heating and 5 cooling with
  // additional cooling. The helpers called here only classify the kind of heating or cooling; the
  // control values themselves follow further down.
  switch (m) {
    case 0:
      // Off: no stage, object or part; the compiler still writes the
      // settings below that do not depend on the mode, so they are read too.
      r->Param5 = 0;
      r->Param6 = 1;
      break;
    case 1:
      r->Param5 = 1;
      RecoArtDerHeizung(r);
      break;
    case 2:
      r->Param5 = 2;
      RecoArtDerKuehlung(r);
      break;
    case 3:
      r->Param5 = 3;
      RecoArtDerHeizung(r);
      RecoArtDerKuehlung(r);
      break;
    case 4:
      r->Param5 = 4;
      RecoArtDerHeizung(r);
      RecoArtDerZusatzHeizung(r);
      break;
    case 5:
      r->Param5 = 5;
      RecoArtDerKuehlung(r);
      RecoArtDerZusatzKuehlung(r);
      break;
    // Codes 6 to 15 are taken as heating. Setting m as well as Param5 matters, because every later
    // helper and part selects by m and would otherwise still see the unknown code.
    default:
      r->Param5 = 1;
      Defaulted(Sprqormodel::Betriebsart, text(Sprqormodel::Heizen));
      m = 1;
      RecoArtDerHeizung(r);
      break;
  }
  const bool aus = m == 0;
  // The block has two stage slots. Bytes 2, 4 and 6 belong to heating, or to additional cooling in
  // mode 5; bytes 3, 5 and 7 belong to cooling, or to additional heating in mode 4. A helper whose
  // slot the mode does not use still reads its field, then returns true without storing it.
  if (!aus &&
      (!RecoArtGrundHeizenZusatzKuehlen(r, a, m) || !RecoArtGrundKuehlenZusatzHeizen(r, a, m) ||
       !RecoPropGrundHeizenZusatzKuehlen(r, a, m) || !RecoPropGrundKuehlenZusatzHeizen(r, a, m) ||
       !RecoNachstellzeitGrundHeizenZusatzKuehlen(r, a, m) || !RecoNachstellzeitGrundKuehlenZusatzHeizen(r, a, m) ||
       !RecoHysterese2PktReglerGrundHeizenZusatzKuehlen(r, a, m) ||
       !RecoHysterese2PktReglerGrundKuehlenZusatzHeizen(r, a, m)))
    return false;

  // Both stay 0 on a 7700, so RecoObjekte takes its branch without changeover and object 95 is not
  // created.
  int umschaltung = 0;
  int aussen = 0;
  if (m_b7704) {
    if (!Bits(32, 7, 1, umschaltung)) return false;
    b->Param13 = umschaltung == 1 ? 1 : 2;
    if (!Bits(41, 0, 1, aussen)) return false;
    b->Param14 = aussen;
    if (!RecoLuefterstufen(r, b, m)) return false;
    if (!readBitsAt(m_pGesamt, kBetriebsmodusNachReset, 5, 3, v)) return false;
    // Codes 1 to 4 become 0 to 3. The codes 0 and 5 to 7 become 1, the same column value that code
    // 2 gives.
    if (v >= 1 && v <= 4) {
      b->Param16 = v - 1;
    } else {
      b->Param16 = 1;
      Defaulted(Sprqormodel::BetriebsmodusNachReset, text(Sprqormodel::StandbyBetrieb));
    }
  }
  int status = 0;
  if (!Bits(0, 4, 4, status)) return false;
  // Off keeps Param6 at 1.
  if (!aus && status <= 6) {
    r->Param6 = status + 2;
  } else if (!aus) {
    r->Param6 = 1;
    if (status != 7) Defaulted(Sprqormodel::FunktionDesStatusobjekts, text(Sprqormodel::Frostalarm));
  }
  if (!Bits(1, 4, 2, v)) return false;
  // The field is two bits wide but has two known codes, so 2 and 3 fall back to 0 with a report.
  // The next field works the same way.
  if (v <= 1) {
    r->Param7 = v;
  } else {
    r->Param7 = 0;
    Defaulted(Sprqormodel::VerhaltenBeiNachtStandbyAuf0, text(Sprqormodel::ZustandDesPraesenztastersLoeschen));
  }
  if (!Bits(1, 6, 2, v)) return false;
  if (v <= 1) {
    r->Param8 = v;
  } else {
    r->Param8 = 0;
    Defaulted(Sprqormodel::VerhaltenBeiKomfortBetriebAuf0, text(Sprqormodel::ZustandDesPraesenztastersLoeschen));
  }
  if (!Byte(17, r->Param18)) return false;
  // Param9 marks a zero in byte 17: a byte of 0 gives 1, a byte of 30 gives 0.
  r->Param9 = r->Param18 == 0 ? 1 : 0;
  const std::uint32_t rechte = m_b7704 ? kRechte7704 : kRechte7700;
  // The order of this list is the mapping: bit 0 of the rights goes to Param13, bit 4 to Param17.
  int* rechteSpalten[] = {&a->Param13, &a->Param14, &a->Param15, &a->Param16, &a->Param17};
  for (int bit = 0; bit < 5; ++bit)
    if (!readBitsAt(m_pGesamt, rechte, bit, 1, *rechteSpalten[bit])) return false;
  if (m_b7704 && !readBitsAt(m_pGesamt, kBetriebsartAendern, 0, 1, b->Param15)) return false;

  if (aus) return true;

  const int regler = r->Handle;
  // Param6 is passed on as the object's last argument, so it must be final by now. The fourth
  // argument follows the rule used for all objects of the controller, object number minus 1000: 77
  // gives -923.
  if (!createObject(m_pObjekte, 77, regler, -923, 4400, r->Param6)) return false;
  if (m_b7704 && aussen == 1 && !createObject(m_pObjekte, 95, regler, -905, 9060, 1)) return false;
  int umschaltObjekt = 0;
  // RecoObjekte evaluates this bit in mode 3 only.
  if (!Bits(22, 1, 1, umschaltObjekt)) return false;
  if (!RecoObjekte(regler, m, static_cast<unsigned char>(umschaltung), umschaltObjekt == 1)) return false;

  const AnsiString teil = text(Sprqormodel::Raumtemperaturmessung);
  {
    TRecoQorRaumtemperaturmessung messung(m_pGesamt, m_pParameter, m_pDatenbank, teil, m_pErrors, m_pObjekte, regler);
    if (!messung.RecoParameter()) return false;
  }
  {
    TRecoQorSollwerte sollwerte(m_pGesamt, m_pParameter, m_pDatenbank, teil, m_pErrors, m_pObjekte, regler, m);
    if (!sollwerte.RecoParameter()) return false;
  }
  // Must come after the stage helpers, since m_bPwm has its final value only then.
  TRecoQorStellgroessenAusgabe ausgabe(m_pGesamt, m_pParameter, m_pDatenbank, teil, m_pErrors, m_pObjekte, regler, m,
                                       m_bPwm, m_FirmwareId);
  return ausgabe.RecoParameter();
}

namespace {

// One known pair of raw bytes and the column value it stands for. p counts tenths of a kelvin and
// t minutes, so 50 and 150 mean 5 K and 150 min.
struct Preset {
  int p, t, value;
};

}  // namespace

// The block does not hold the kind of heating itself; it is inferred from the proportional range
// and reset time in bytes 2 and 4. The pair 50 and 240 gives 1, and a pair outside the list keeps
// 5 without a report.
bool TRecoQorStetigregler::RecoArtDerHeizung(TDatenStruktur* r) {
  QOR_TRACE("TRecoQorStetigregler::RecoArtDerHeizung");
  int p = 0, t = 0;
  if (!Byte(2, p) || !Byte(4, t)) return false;
  r->Param14 = 5;
  for (const Preset& preset : {Preset{50, 150, 0}, Preset{50, 240, 1}, Preset{40, 100, 2}})
    if (p == preset.p && t == preset.t) r->Param14 = preset.value;
  return true;
}

// Additional heating lies in the second slot, bytes 3 and 5, because basic heating occupies the
// first. The pairs 40/90 and 40/120 give 5 just like an unknown pair, but they are listed so that
// they return before the report.
bool TRecoQorStetigregler::RecoArtDerZusatzHeizung(TDatenStruktur* r) {
  QOR_TRACE("TRecoQorStetigregler::RecoArtDerZusatzHeizung");
  int p = 0, t = 0;
  if (!Byte(3, p) || !Byte(5, t)) return false;
  for (const Preset& preset :
       {Preset{50, 150, 0}, Preset{50, 240, 1}, Preset{40, 100, 2}, Preset{40, 90, 5}, Preset{40, 120, 5}}) {
    if (p == preset.p && t == preset.t) {
      r->Param15 = preset.value;
      return true;
    }
  }
  r->Param15 = 5;
  Defaulted(Sprqormodel::ArtDerZusatzheizung, text(Sprqormodel::HeizungUeberRegelparameter));
  return true;
}

namespace {

// Cooling presets: (5 K, 240 min) is the chilled ceiling; the other known pairs
// are taken as set by control parameters. False for a pair that is not known.
bool kuehlArt(int p, int t, int& value) {
  // With p at 50 the time only decides between 0 and 3: 240 gives 0, any other time gives 3, and
  // the pair counts as known in both cases.
  if (p == 50) {
    value = t == 240 ? 0 : 3;
    return true;
  }
  // Set before the test, so that the caller's column holds 3 even when the result is false and
  // only the report is left to do.
  value = 3;
  return p == 40 && (t == 90 || t == 120);
}

}  // namespace

bool TRecoQorStetigregler::RecoArtDerKuehlung(TDatenStruktur* r) {
  QOR_TRACE("TRecoQorStetigregler::RecoArtDerKuehlung");
  int p = 0, t = 0;
  if (!Byte(3, p) || !Byte(5, t)) return false;
  if (!kuehlArt(p, t, r->Param16))
    Defaulted(Sprqormodel::ArtDerKuehlung, text(Sprqormodel::KuehlungUeberRegelparameter));
  return true;
}

// Reads the first slot, bytes 2 and 4, because in mode 5 basic cooling occupies bytes 3 and 5.
bool TRecoQorStetigregler::RecoArtDerZusatzKuehlung(TDatenStruktur* r) {
  QOR_TRACE("TRecoQorStetigregler::RecoArtDerZusatzKuehlung");
  int p = 0, t = 0;
  if (!Byte(2, p) || !Byte(4, t)) return false;
  if (!kuehlArt(p, t, r->Param17))
    Defaulted(Sprqormodel::ArtDerZusatzkuehlung, text(Sprqormodel::KuehlungUeberRegelparameter));
  return true;
}

// The last argument k encodes the mode group and the control type together: modes 1 to 3 give 1 or
// 2, mode 4 gives 3 or 4, mode 5 gives 5 or 6, the even number standing for control types 1 and 3.
// Mode 4 with type 3 therefore gives 4. Other modes create nothing and count as success.
bool TRecoQorStetigregler::StellObjekt(int number, int regler, unsigned char mode, int art, int value16) {
  const bool schaltend = art == 1 || art == 3;
  int k = 0;
  switch (mode) {
    case 1:
    case 2:
    case 3:
      k = schaltend ? 2 : 1;
      break;
    case 4:
      k = schaltend ? 4 : 3;
      break;
    case 5:
      k = schaltend ? 6 : 5;
      break;
    default:
      return true;
  }
  return createObject(m_pObjekte, number, regler, number - 1000, value16, k);
}

bool TRecoQorStetigregler::RecoArtGrundHeizenZusatzKuehlen(TDatenStruktur* r, TDatenStruktur*, unsigned char mode) {
  QOR_TRACE("TRecoQorStetigregler::RecoArtGrundHeizenZusatzKuehlen");
  int art = 0;
  if (!Bits(1, 0, 2, art)) return false;
  if (mode == 2) return true;
  if (mode == 5)
    r->Param13 = art;
  else
    r->Param10 = art;
  // Set by either stage and cleared by neither, so the flag tells whether at least one stage of
  // the controller uses control type 1.
  if (art == 1) m_bPwm = true;
  return StellObjekt(72, r->Handle, mode, art, 4200);
}

bool TRecoQorStetigregler::RecoArtGrundKuehlenZusatzHeizen(TDatenStruktur* r, TDatenStruktur*, unsigned char mode) {
  QOR_TRACE("TRecoQorStetigregler::RecoArtGrundKuehlenZusatzHeizen");
  int art = 0;
  int gemeinsam = 0;
  if (!Bits(1, 2, 2, art) || !Bits(22, 0, 1, gemeinsam)) return false;
  if (mode == 1) return true;
  if (mode == 4)
    r->Param11 = art;
  else
    r->Param12 = art;
  // Comes before the return for a shared object, so a cooling stage without an object of its own
  // still counts.
  if (art == 1) m_bPwm = true;
  // Heating and cooling on one object: the cooling stage has none of its own.
  if (mode == 3 && gemeinsam == 1) return true;
  return StellObjekt(74, r->Handle, mode, art, 4300);
}

// The stage columns come in groups of four in the order heating, additional heating, cooling,
// additional cooling. Hysteresis uses Param1 to Param4 of a, the proportional range Param5 to
// Param8 and the reset time Param9 to Param12; the control types use Param10 to Param13 of r.
bool TRecoQorStetigregler::RecoPropGrundHeizenZusatzKuehlen(TDatenStruktur*, TDatenStruktur* a, unsigned char mode) {
  QOR_TRACE("TRecoQorStetigregler::RecoPropGrundHeizenZusatzKuehlen");
  int v = 0;
  if (!Byte(2, v)) return false;
  if (mode == 2) return true;
  const bool zusatz = mode == 5;
  int& target = zusatz ? a->Param8 : a->Param5;
  if (v >= 10) {
    target = v;
  } else {
    target = 4;
    Defaulted(zusatz ? Sprqormodel::ProportionalbereichZusatzkuehlenK : Sprqormodel::ProportionalbereichHeizenK, "4");
  }
  return true;
}

bool TRecoQorStetigregler::RecoPropGrundKuehlenZusatzHeizen(TDatenStruktur*, TDatenStruktur* a, unsigned char mode) {
  QOR_TRACE("TRecoQorStetigregler::RecoPropGrundKuehlenZusatzHeizen");
  int v = 0;
  if (!Byte(3, v)) return false;
  if (mode == 1) return true;
  const bool zusatz = mode == 4;
  int& target = zusatz ? a->Param6 : a->Param7;
  if (v >= 10) {
    target = v;
  } else {
    target = 4;
    Defaulted(zusatz ? Sprqormodel::ProportionalbereichZusatzheizenK : Sprqormodel::ProportionalbereichKuehlenK, "4");
  }
  return true;
}

bool TRecoQorStetigregler::RecoNachstellzeitGrundHeizenZusatzKuehlen(TDatenStruktur*, TDatenStruktur* a,
                                                                     unsigned char mode) {
  QOR_TRACE("TRecoQorStetigregler::RecoNachstellzeitGrundHeizenZusatzKuehlen");
  int v = 0;
  if (!Byte(4, v)) return false;
  // The conditional yields the column itself, not a copy, so the assignment writes straight into
  // the record. The byte is stored unchanged, without a range check; the three helpers below do
  // the same.
  if (mode != 2) (mode == 5 ? a->Param12 : a->Param9) = v;
  return true;
}

bool TRecoQorStetigregler::RecoNachstellzeitGrundKuehlenZusatzHeizen(TDatenStruktur*, TDatenStruktur* a,
                                                                     unsigned char mode) {
  QOR_TRACE("TRecoQorStetigregler::RecoNachstellzeitGrundKuehlenZusatzHeizen");
  int v = 0;
  if (!Byte(5, v)) return false;
  if (mode != 1) (mode == 4 ? a->Param10 : a->Param11) = v;
  return true;
}

bool TRecoQorStetigregler::RecoHysterese2PktReglerGrundHeizenZusatzKuehlen(TDatenStruktur*, TDatenStruktur* a,
                                                                           unsigned char mode) {
  QOR_TRACE("TRecoQorStetigregler::RecoHysterese2PktReglerGrundHeizenZusatzKuehlen");
  int v = 0;
  if (!Byte(6, v)) return false;
  if (mode != 2) (mode == 5 ? a->Param4 : a->Param1) = v;
  return true;
}

bool TRecoQorStetigregler::RecoHysterese2PktReglerGrundKuehlenZusatzHeizen(TDatenStruktur*, TDatenStruktur* a,
                                                                           unsigned char mode) {
  QOR_TRACE("TRecoQorStetigregler::RecoHysterese2PktReglerGrundKuehlenZusatzHeizen");
  int v = 0;
  if (!Byte(7, v)) return false;
  if (mode != 1) (mode == 4 ? a->Param2 : a->Param3) = v;
  return true;
}

// Decodes all fan settings into b before creating any object, since the objects depend on the
// settings after defaulting. r serves only as the parent of these objects.
bool TRecoQorStetigregler::RecoLuefterstufen(TDatenStruktur* r, TDatenStruktur* b, unsigned char mode) {
  QOR_TRACE("TRecoQorStetigregler::RecoLuefterstufen");
  int v = 0;
  if (!Bits(32, 0, 3, v)) return false;
  if (v <= 3) {
    b->Param1 = v;
  } else {
    b->Param1 = 0;
    Defaulted(Sprqormodel::LuefterBetriebsart, text(Sprqormodel::KeineFunktion));
  }
  int wertobjekt = 0;
  if (!Bits(32, 3, 1, wertobjekt)) return false;
  b->Param11 = wertobjekt == 1 ? 1 : 2;
  int vierStufen = 0;
  if (!Bits(32, 4, 1, vierStufen)) return false;
  b->Param2 = vierStufen;
  if (!Bits(32, 6, 1, b->Param10)) return false;
  // Thresholds are held as a fraction of 255.
  const auto prozent = [&](unsigned long offset, int& target) {
    int byte = 0;
    if (!Byte(offset, byte)) return false;
    // Converts to percent and rounds to the nearest integer in integer arithmetic. A byte of 127
    // gives 25655 / 510 = 50, where plain truncation of 127 * 100 / 255 would give 49; 255 gives
    // 100.
    target = (byte * 200 + 255) / 510;
    return true;
  };
  if (!prozent(33, b->Param3) || !prozent(34, b->Param4) || !prozent(35, b->Param5) || !prozent(36, b->Param6) ||
      !prozent(37, b->Param12))
    return false;
  // Stored as the raw byte, unlike the thresholds in bytes 33 to 37.
  if (!Byte(38, b->Param7)) return false;
  if (!Bits(40, 0, 4, v)) return false;
  if (v <= 3) {
    b->Param8 = v;
  } else {
    b->Param8 = 0;
    Defaulted(Sprqormodel::Stufenbegrenzung, text(Sprqormodel::StufenbegrenzungKeine));
  }
  if (!Bits(40, 4, 4, v)) return false;
  if (v <= 5) {
    b->Param9 = v;
  } else {
    b->Param9 = 0;
    Defaulted(Sprqormodel::VerhaltenBeiZwangsstellung, text(Sprqormodel::KeineZwangsstellung));
  }
  // A controller that is off has no objects, fan objects included.
  if (b->Param1 == 0 || mode == 0) return true;
  const int regler = r->Handle;
  if (!createObject(m_pObjekte, 84, regler, -916, 9050, 1)) return false;
  // One value object replaces the separate stage objects. Without it there are three stage
  // objects, and object 88 is added when the fourth stage is set.
  if (wertobjekt == 1) {
    if (!createObject(m_pObjekte, 89, regler, -911, 9010, 2)) return false;
  } else {
    if (!createObject(m_pObjekte, 85, regler, -915, 9010, 1) || !createObject(m_pObjekte, 86, regler, -914, 9010, 1) ||
        !createObject(m_pObjekte, 87, regler, -913, 9010, 1))
      return false;
    if (vierStufen == 1 && !createObject(m_pObjekte, 88, regler, -912, 9020, 1)) return false;
  }
  // This test and the next use the columns after defaulting, so an unknown code, stored as 0,
  // creates no object.
  if (b->Param9 != 0 && !createObject(m_pObjekte, 91, regler, -909, 9030, 1)) return false;
  if (b->Param8 != 0 && !createObject(m_pObjekte, 90, regler, -910, 9040, 1)) return false;
  return true;
}

bool TRecoQorStetigregler::RecoObjekte(int regler, unsigned char mode, unsigned char umschaltung, bool umschaltObjekt) {
  QOR_TRACE("TRecoQorStetigregler::RecoObjekte");
  struct Obj {
    int number, value16;
  };
  // The changeover setting selects between two sets: objects 93 and 94, or the four objects 66,
  // 67, 68 and 65.
  if (umschaltung == 1) {
    if (!createObject(m_pObjekte, 93, regler, -907, 9070, 1) || !createObject(m_pObjekte, 94, regler, -906, 9070, 1))
      return false;
  } else {
    for (const Obj& o : {Obj{66, 4010}, Obj{67, 4020}, Obj{68, 4030}, Obj{65, 4090}})
      if (!createObject(m_pObjekte, o.number, regler, o.number - 1000, o.value16, 1)) return false;
  }
  for (const Obj& o : {Obj{70, 4040}, Obj{71, 4050}, Obj{76, 4060}, Obj{78, 4070}, Obj{79, 4080}})
    if (!createObject(m_pObjekte, o.number, regler, o.number - 1000, o.value16, 1)) return false;
  // Object 69 serves the modes with an additional stage, 73 those with heating and 75 those with
  // cooling. The mode is passed on as the last argument.
  if ((mode == 4 || mode == 5) && !createObject(m_pObjekte, 69, regler, -931, 4100, mode)) return false;
  if ((mode == 1 || mode == 3 || mode == 4) && !createObject(m_pObjekte, 73, regler, -927, 4100, mode)) return false;
  if ((mode == 2 || mode == 3 || mode == 5) && !createObject(m_pObjekte, 75, regler, -925, 4100, mode)) return false;
  // Reuses object 69 with a different value for heating and cooling. Mode 3 is excluded from the
  // first test above, so the number is created at most once.
  if (mode == 3 && umschaltObjekt && !createObject(m_pObjekte, 69, regler, -931, 4110, 3)) return false;
  return true;
}
