#pragma once
// Stored enumerations of the ETS communication object.
#include <cstdint>

class T_DB_EnumEtsObjekt {
 public:
  // The kind of the ETS2 object; the device instance creates every object as a plain device object.
  enum TEnumEtsObjektArt : std::int8_t { eoaGeraeteObjekt = 0 };
};
