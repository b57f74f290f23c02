#include "QorCompiler.h"

#include <memory>

#include "CompilerError.h"
#include "E_ErrorStr.h"
#include "Prompt.h"
#include "TAllgemeineParameter.h"
#include "TAnwenderdaten.h"
#include "TCompiler.h"
#include "TReglerParameter.h"
#include "TTastenFunktionen.h"
#include "TTastenSperren.h"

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

namespace {

// Keeps the boxes of a check back; the first error box says why the check failed.
class KeptBoxes : public platform::IUserPrompt {
 public:
  KeptBoxes() : previous_(platform::setCurrentPrompt(this)) {}
  ~KeptBoxes() override { platform::setCurrentPrompt(previous_); }
  KeptBoxes(const KeptBoxes&) = delete;
  KeptBoxes& operator=(const KeptBoxes&) = delete;

  platform::Answer ask(const platform::PromptRequest& request) override {
    if (request.icon == platform::Icon::Error && first_.empty()) first_ = "[" + request.caption + "] " + request.text;
    return platform::defaultAnswer(request.buttons);
  }
  const AnsiString& first() const { return first_; }

 private:
  platform::IUserPrompt* previous_;
  AnsiString first_;
};

}  // namespace

namespace qorcomp {

bool recordsHoldWholeDevice(const TDatenManager<TDatenStruktur>& records, bool v7704, AnsiString& why) {
  KeptBoxes kept;
  try {
    TDatenManager<TDatenStruktur> copy;
    copy.Records() = records.Records();
    // Without ETS2 the profile's keys read as their defaults; only the areas built from the records alone are read
    // and built, in the compile's order.
    TCompiler c(nullptr, 0, 0, 0, &copy, nullptr, nullptr, nullptr, v7704 ? 1 : 0);
    c.InitAsmUser();
    c.TastenSperren = std::make_unique<TTastenSperren>(&c, c.BlockTastenSperrenParameter);
    c.AllgemeineParameter = std::make_unique<TAllgemeineParameter>(&c, c.BlockAllgemeineParameter);
    c.TastenFunktionen = std::make_unique<TTastenFunktionen>(&c, c.BlockTastenFunktionenParameter);
    c.ReglerParameter = std::make_unique<TReglerParameter>(&c, c.BlockReglerParameter);
    c.Anwenderdaten = std::make_unique<TAnwenderdaten>(&c, c.BlockAnwenderdaten);
    c.TastenSperren->Einlesen();
    c.AllgemeineParameter->Einlesen();
    c.TastenFunktionen->Einlesen();
    c.ReglerParameter->Einlesen();
    c.Anwenderdaten->Einlesen();
    c.TastenSperren->Erstellen();
    c.AllgemeineParameter->Erstellen();
    c.TastenFunktionen->Erstellen();
    c.ReglerParameter->Erstellen();
    c.Anwenderdaten->Erstellen();
    return true;
  } catch (const E_ErrorStr& e) {
    why = kept.first().empty() ? e.Text : kept.first();
  } catch (const std::exception& e) {
    why = kept.first().empty() ? AnsiString(e.what()) : kept.first();
  } catch (...) {
    why = kept.first().empty() ? AnsiString("Unbekannte Ausnahme") : kept.first();
  }
  return false;
}

}  // namespace qorcomp
