#pragma once
// Values of the Typ column that the model, the device instance, the compiler
// and the reconstruction share.

// A record type id as the Typ column holds it.
using Datentyp = short;

// The Qor device model.
inline constexpr int ncQorSytem = 106;
inline constexpr int ncQorTaste = 6171;
inline constexpr int ncQorTastenLed = 6172;
inline constexpr int ncQorFunktionKeineFkt = 6173;
inline constexpr int ncQorFunktionSchalten = 6174;
inline constexpr int ncQorFunktionDimmen = 6175;
inline constexpr int ncQorFunktionJalousie = 6176;
inline constexpr int ncQorFunktionLichtszenennebenstelle = 6177;
inline constexpr int ncQorFunktionWertgeber = 6178;
inline constexpr int ncQorFunktionAnalogWertgeber = 6179;
inline constexpr int ncQorFunktionPraesenzTaste = 6180;
inline constexpr int ncQorFunktionSollwertOffset = 6181;
inline constexpr int ncQorSperrverhalten = 6182;
inline constexpr int ncQorRegler = 6183;
inline constexpr int ncQorReglerSollWert = 6189;
inline constexpr int ncQorReglerRaumTempMessung = 6190;
inline constexpr int ncQorReglerStellGroesseAusgabe = 6191;
inline constexpr int ncQorFunktionLuefterstufen = 6192;

// The object base and the ETS object model.
namespace recordtype {
inline constexpr int kNextRecord = 2;            // chained extra record of an object
inline constexpr int kGrpAdrOrdner = 203;        // group-address folder (never stored)
inline constexpr int kGrpAdrOrdnerIntern = 204;  // folder of internal group addresses
inline constexpr int kEtsObjekt = 806;           // ETS communication object
inline constexpr int kMivoObjekt = 807;          // own-device communication object
inline constexpr int kRegister = 900;
inline constexpr int kMemoryTimer = 901;
inline constexpr int kVariable = 902;
inline constexpr int kLink = 903;
inline constexpr int kGrpAdrMain = 5001;    // never stored
inline constexpr int kGrpAdrMiddle = 5002;  // never stored
inline constexpr int kGrpAdrSub = 5003;     // never stored
inline constexpr int kInternGrpSub = 5006;  // internal group address
}  // namespace recordtype
