#include "QorCompiler.h"

#include <memory>

#include "CompilerError.h"
#include "TCompiler.h"

std::uint8_t _QorCompiler(TEts2Cdi* ets2Cdi, int meterHandle, int etsDeviceId, std::uint16_t physAdr,
                          TDatenManager<TDatenStruktur>* datenManager, TEtsDeviceParam* etsDeviceParam,
                          TMemoryStream* newData, std::map<long, unsigned short>* associationsTable,
                          std::uint8_t variante) {
  try {
    // Whatever the compile needs must be there; a missing piece is refused, never dereferenced.
    AnsiString missing;
    if (!ets2Cdi) missing += "!Ets2Cdi\n";
    if (!datenManager) missing += "!DatenManager\n";
    if (!etsDeviceParam) missing += "!EtsDeviceParam\n";
    if (!newData) missing += "!NewData\n";
    if (!associationsTable) missing += "!pmAssociationsTable\n";
    if (!missing.empty()) {
      qorcomp::showError("_QorCompiler", missing + "File: QorCompiler\n");
      return 0;
    }
    auto compiler = std::make_unique<TCompiler>(ets2Cdi, meterHandle, etsDeviceId, physAdr, datenManager,
                                                etsDeviceParam, newData, associationsTable, variante);
    return compiler->Compile() ? 1 : 0;
  } catch (const std::exception& e) {
    qorcomp::showError("_QorCompiler", AnsiString(e.what()) + "\n");
  } catch (...) {
    qorcomp::showError("_QorCompiler", "Unbekannte Ausnahme\n");
  }
  return 0;
}
