#pragma once
// The first copied record of an object's own type, as every paste of the
// device model begins.
#include <memory>

#include "E_DataBasis.h"
#include "Sprmivobase.h"
#include "TDataBasis.h"
#include "Trace.h"

namespace qormodel {

// A copy of the first record of `source` whose Typ is the object's. Throws
// E_DataBasis 3 with the object's name when there is no source or no such
// record; nothing is changed then.
inline TDatenStruktur firstRecordToPaste(TDataBasis& object, TDatenManager<TDatenStruktur>* source,
                                         const AnsiString& objectText, const char* sourceFile) {
  QOR_TRACE("qormodel::firstRecordToPaste");
  const AnsiString prefix = object.GetName(true) + ":\n";
  std::unique_ptr<TDatenManager<TDatenStruktur>> gefiltert(source != nullptr ? source->Filter("Typ", object.GetTyp())
                                                                             : nullptr);
  if (!gefiltert) {
    throw E_DataBasis(3, prefix + Sprmivobase::Text(Sprmivobase::ImportQuelleFehlt), objectText, sourceFile, __LINE__);
  }
  const TDatenStruktur* erster = gefiltert->GetFirst();
  if (erster == nullptr) {
    throw E_DataBasis(3, prefix + Sprmivobase::Text(Sprmivobase::KeineGueltigenDaten), objectText, sourceFile,
                      __LINE__);
  }
  return *erster;
}

}  // namespace qormodel
