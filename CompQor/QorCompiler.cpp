#include "QorCompiler.h"

#include <functional>
#include <memory>

#include "CompilerError.h"
#include "E_ErrorStr.h"
#include "Prompt.h"
#include "TAllgemeineParameter.h"
#include "TAnwenderdaten.h"
#include "TCompiler.h"
#include "TDbRegler.h"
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

bool recordsHoldWholeDevice(const TDatenManager<TDatenStruktur>& records, bool v7704, DeviceFault& fault) {
  KeptBoxes kept;
  const char* part = "die Daten des Ger\xE4ts";
  try {
    TDatenManager<TDatenStruktur> copy;
    copy.Records() = records.Records();
    // Without ETS2 the profile's keys read as their defaults; only the areas built from the records alone are read
    // and built, the building in the compile's order.
    TCompiler c(nullptr, 0, 0, 0, &copy, nullptr, nullptr, nullptr, v7704 ? 1 : 0);
    c.InitAsmUser();
    c.TastenSperren = std::make_unique<TTastenSperren>(&c, c.BlockTastenSperrenParameter);
    c.AllgemeineParameter = std::make_unique<TAllgemeineParameter>(&c, c.BlockAllgemeineParameter);
    c.TastenFunktionen = std::make_unique<TTastenFunktionen>(&c, c.BlockTastenFunktionenParameter);
    c.ReglerParameter = std::make_unique<TReglerParameter>(&c, c.BlockReglerParameter);
    c.Anwenderdaten = std::make_unique<TAnwenderdaten>(&c, c.BlockAnwenderdaten);
    // Each area with what it is to the user, who is told which part of the device is missing or wrong.
    struct Area {
      const char* words;
      std::function<void()> read, build;
    };
    const Area regler{"den Regler", [&] { TDbRegler own(&c); }, [] {}};
    const Area allgemeine{"die allgemeinen Parameter des Ger\xE4ts", [&] { c.AllgemeineParameter->Einlesen(); },
                          [&] { c.AllgemeineParameter->Erstellen(); }};
    const Area sperren{"das Sperrverhalten der Tasten", [&] { c.TastenSperren->Einlesen(); },
                       [&] { c.TastenSperren->Erstellen(); }};
    const Area funktionen{"die Tasten und ihre Funktionen", [&] { c.TastenFunktionen->Einlesen(); },
                          [&] { c.TastenFunktionen->Erstellen(); }};
    const Area reglerParameter{"den Regler", [&] { c.ReglerParameter->Einlesen(); },
                               [&] { c.ReglerParameter->Erstellen(); }};
    const Area anwenderdaten{"die Anwenderdaten (Sollwerte und Tastenwerte)", [&] { c.Anwenderdaten->Einlesen(); },
                             [&] { c.Anwenderdaten->Erstellen(); }};
    // Several areas read the controller's records and the root's chain: read first (the controller's records on
    // their own, the root's with the general parameters), a fault there names the controller or the device.
    for (const Area* area : {&regler, &allgemeine, &sperren, &funktionen, &reglerParameter, &anwenderdaten}) {
      part = area->words;
      area->read();
    }
    for (const Area* area : {&sperren, &allgemeine, &funktionen, &reglerParameter, &anwenderdaten}) {
      part = area->words;
      area->build();
    }
    return true;
  } catch (const E_ErrorStr& e) {
    fault.report = kept.first().empty() ? e.Text : kept.first();
  } catch (const std::exception& e) {
    fault.report = kept.first().empty() ? AnsiString(e.what()) : kept.first();
  } catch (...) {
    fault.report = kept.first().empty() ? AnsiString("Unbekannte Ausnahme") : kept.first();
  }
  fault.part = part;
  return false;
}

}  // namespace qorcomp
