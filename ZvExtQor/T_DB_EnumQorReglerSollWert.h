#pragma once
// Enumerations of the controller's set-points. They store none of their own:
// the operating mode that decides their rows is the controller's.
#include "T_DB_EnumQorRegler.h"

class T_DB_EnumQorReglerSollWert {
 public:
  using TEnumBetriebsart = T_DB_EnumQorRegler::TEnumBetriebsart;
};
