#pragma once
// Stored enumerations of the actuating-value output.
#include <cstdint>

class T_DB_EnumQorReglerStellGroesseAusgabe {
 public:
  enum TEnumZykluszeitAutomatisch : std::uint8_t { zaKeineFunktion = 0, za2Min = 1, za10Min = 2, za40Min = 3 };
  enum TEnumTelegrammbegrenzung : std::uint8_t { tbGesperrt = 0, tbEinTelegrammProMinute = 1 };
  // Heating and cooling on separate objects, or both on the heating object.
  enum TEnumSendeArt : std::uint8_t { saGetrennt = 0, saGemeinsamAufObjektHeizen = 1 };
  // How the controller switches between heating and cooling.
  enum TEnumUmschalten : std::uint8_t { umAutomatisch = 0, umMitObjektHeizenKuehlen = 1 };
};
