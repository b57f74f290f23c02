#pragma once
// Short names of the key functions' classes for the key tests, one per kind
// a key can take.
#include "TFunktionsContainer.h"
#include "TQorFunktionAnalogWertgeber.h"
#include "TQorFunktionDimmen.h"
#include "TQorFunktionJalousie.h"
#include "TQorFunktionKeineFkt.h"
#include "TQorFunktionLichtszenennebenstelle.h"
#include "TQorFunktionLuefterstufen.h"
#include "TQorFunktionPraesenzTaste.h"
#include "TQorFunktionSchalten.h"
#include "TQorFunktionSollwertOffset.h"
#include "TQorFunktionWertgeber.h"

namespace qortest::kinds {

using C = TFunktionsContainer;
using Keine = TQorFunktionKeineFkt;
using Schalten = TQorFunktionSchalten;
using Dimmen = TQorFunktionDimmen;
using Jalousie = TQorFunktionJalousie;
using Szene = TQorFunktionLichtszenennebenstelle;
using Wert = TQorFunktionWertgeber;
using Analog = TQorFunktionAnalogWertgeber;
using Praesenz = TQorFunktionPraesenzTaste;
using Offset = TQorFunktionSollwertOffset;
using Luefter = TQorFunktionLuefterstufen;

}  // namespace qortest::kinds
