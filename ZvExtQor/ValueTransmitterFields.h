#pragma once
// The fields the two value transmitters share, by cell tag: 6 adjustment by a
// long press, 9 time between telegrams, 10 step, 11 value, 104 the key
// function (no row).
#include "Trace.h"

namespace qormodel {

template <class V, class Z, class T>
int valueTransmitterField(int tag, V verstellung, Z zeit, int schrittweite, int wert, T tastenFunktion) {
  QOR_TRACE_LEVEL("qormodel::valueTransmitterField", 512);
  switch (tag) {
    case 6:
      return verstellung;
    case 9:
      return zeit;
    case 10:
      return schrittweite;
    case 11:
      return wert;
    case 104:
      return tastenFunktion;
    default:
      return -1;
  }
}

template <class V, class Z, class T>
void setValueTransmitterField(int tag, int neu, V& verstellung, Z& zeit, int& schrittweite, int& wert,
                              T& tastenFunktion) {
  QOR_TRACE_LEVEL("qormodel::setValueTransmitterField", 512);
  switch (tag) {
    case 6:
      verstellung = static_cast<V>(neu);
      break;
    case 9:
      zeit = static_cast<Z>(neu);
      break;
    case 10:
      schrittweite = neu;
      break;
    case 11:
      wert = neu;
      break;
    case 104:
      tastenFunktion = static_cast<T>(neu);
      break;
    default:
      break;
  }
}

}  // namespace qormodel
