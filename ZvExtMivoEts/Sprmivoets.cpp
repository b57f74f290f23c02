/*
 * Looks up the German texts of the object model by id and turns ETS2 object type codes into size
 * texts. Both lookups end in one table that is built on first use. A type code is first mapped to
 * a text id and then resolved like any other id.
 */
#include "Sprmivoets.h"

#include "StringTable.h"
#include "Trace.h"

namespace Sprmivoets {
namespace {

// A function-local static is built once, on the first call, and lives until program end, so
// references to its texts stay valid between calls. The ids repeat the header's constants and must
// be changed together with them.
const platform::StringTable& table() {
  static const platform::StringTable t{
      {1000, "unsichtbar"},
      {1001, "1 Bit"},
      {1002, "2 Bit"},
      {1003, "3 Bit"},
      {1004, "4 Bit"},
      {1005, "5 Bit"},
      {1006, "6 Bit"},
      {1007, "7 Bit"},
      {1008, "1 Byte"},
      {1009, "2 Byte"},
      {1010, "3 Byte"},
      {1011, "4 Byte"},
      {1012, "5 Byte"},
      {1013, "6 Byte"},
      {1014, "7 Byte"},
      {1015, "8 Byte"},
      {1016, "10 Byte"},
      {1017, "VARDATA"},
      {1018, "unbekannter Objekttyp"},
      {1019, "Nummer"},
      {1020, "Objektname"},
      {1021, "Gruppenadressen"},
      {1022, "Sendende Gruppenadresse"},
      {1023, "Objekttyp"},
      {1024, "Kommunikation"},
      {1025, "K"},
      {1026, "Lesen"},
      {1027, "L"},
      {1028, "Schreiben"},
      {1029, "S"},
      {1030, "Übertragen"},
      {1031, "Ü"},
      {1032, "Statusabfrage"},
      {1033, "14 Byte"},
      {1034, "Aktualisieren"},
      {1035, "Frei"},
      {1036, "Phys.Adr."},
      {1037, "Produkt"},
      {1038, "Funktion"},
      {1039, "Ein"},
      {1040, "Aus"},
      {1041, "Die maximale Anzahl an zuweisbaren\nGruppenadressen ist erreicht!"},
      {1042, "Fehler"},
      {1043, "Allgemein"},
      {1044, "Gruppenadressen"},
      {1045, "Flags"},
      {1046, "Adresse"},
      {1047, "%s [%s]"},
  };
  return t;
}

// Text ids of the ETS2 object type codes 0 to 15; 5 and 7 bytes have no code.
constexpr int kTypTexte[16] = {Bit1,  Bit2,  Bit3,  Bit4,  Bit5,  Bit6,   Bit7,   Byte1,
                               Byte2, Byte3, Byte4, Byte6, Byte8, Byte10, Byte14, VarData};

}  // namespace

const AnsiString& Text(int id) {
  QOR_TRACE_LEVEL("Sprmivoets::Text", 512);
  return table().text(id);
}

const AnsiString& EtsTypText(int code) {
  QOR_TRACE_LEVEL("Sprmivoets::EtsTypText", 512);
  // -1 has to be tested before the range check, which would otherwise report it as unknown.
  if (code == -1) return Text(Frei);
  if (code < 0 || code > 15) return Text(UnbekannterObjekttyp);
  // Codes and ids do not run in parallel: code 10 gives id 1011, "4 Byte", but code 11 skips 1012
  // and gives 1013, "6 Byte".
  return Text(kTypTexte[code]);
}

}  // namespace Sprmivoets
