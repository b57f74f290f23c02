/*
 * Carries out the changes that keys, key LEDs and the controller ask of their device. The
 * functions keep no state: they find parts by parent handle and type through the holder, which
 * also takes over new parts and destroys old ones. ETS2 parameters go through the host's device
 * services, whose refusal is passed on where a part would otherwise be lost. Controller commands
 * reach the output part by one shared lookup, and a missing part is mostly skipped or reported by
 * the result rather than treated as an error.
 */
#include "QorDeviceCommands.h"

#include "Prompt.h"
#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "TQorRegler.h"
#include "TQorReglerRaumTempMessung.h"
#include "TQorReglerSollWert.h"
#include "TQorReglerStellGroesseAusgabe.h"
#include "TQorTastenLed.h"
#include "Trace.h"

namespace qoredit {
namespace {

using Modus = T_DB_EnumQorRegler::TEnumBetriebsart;

// Puts a new part of the given mode under the same parent. Assign reads the old part, so it has to
// run before Remove destroys that one.
template <class T>
void replacePart(IQorModelHolder& holder, TDataBasis& regler, int typ, const AnsiString& name, Modus modus) {
  T* old = dynamic_cast<T*>(holder.FindChild(regler.GetHandle(), typ));
  auto neu = std::make_unique<T>(&holder.Host(), regler.GetSystemHandle(), regler.GetHandle(), name, 0, modus);
  neu->Assign(old);
  // The old part goes first, so that no holder keeps two parts of one kind at a time.
  holder.Remove(old);
  holder.Adopt(std::move(neu));
}

// Null stands for both a missing controller and a controller without an output, so callers need a
// single check.
TQorReglerStellGroesseAusgabe* ausgabeOf(IQorModelHolder& holder, TDataBasis* controller) {
  if (controller == nullptr) return nullptr;
  return dynamic_cast<TQorReglerStellGroesseAusgabe*>(
      holder.FindChild(controller->GetHandle(), ncQorReglerStellGroesseAusgabe));
}

}  // namespace

// Adding and removing treat a refusal differently: a new LED stays, while an LED to be removed
// goes only after ETS2 has accepted. A wanted LED that already exists gives false, an unwanted one
// that is already missing gives true. The ask argument counts only for removal; adding always
// asks.
bool modifyTastenLed(IQorModelHolder& holder, TDataBasis& key, bool wantsLed, bool ask) {
  QOR_TRACE("qoredit::modifyTastenLed");
  const int position = key.GetPosId();
  const int parameter = TQorTastenLed::statusParameter(position);
  mivobase::IDeviceServices& services = holder.Host().DeviceServices();
  TDataBasis* led = holder.FindChild(key.GetHandle(), ncQorTastenLed);
  if (wantsLed) {
    if (led != nullptr) return false;
    auto created =
        std::make_unique<TQorTastenLed>(&holder.Host(), key.GetSystemHandle(), key.GetHandle(),
                                        Sprqormodel::Text(Sprqormodel::LED) + " " + IntToStr(position), position, 0);
    // Set before Adopt, which writes the record, so that the stored record carries the position
    // id.
    created->SetPosId(2);
    TDataBasis* neu = holder.Adopt(std::move(created));
    // The LED stays when ETS2 refuses its status object: the refusal has
    // shown its box, and the LED's own settings are kept.
    services.AddEtsObjectByDisplayOrder(neu, parameter, 1, 1, true);
    return true;
  }
  if (led == nullptr) return true;
  // The parameter is reset while the LED still exists, since the call works on that object; a
  // refusal returns before anything is removed.
  if (!services.AddEtsObjectByDisplayOrder(led, parameter, 0, 1, ask)) return false;
  holder.Remove(led);
  return true;
}

// The count is taken before the new key exists: with 0 or 1 presence keys another is allowed, with
// 2 it is refused. Other kinds pass without a count.
bool checkCreateKeyFunction(IQorModelHolder& holder, int kind) {
  QOR_TRACE("qoredit::checkCreateKeyFunction");
  if (kind != 7 || holder.PresenceKeys() < 2) return true;
  platform::messageBox(Sprqormodel::Text(Sprqormodel::PraesenzTasteNurZweimal),
                       Sprqormodel::Text(Sprqormodel::TastenfunktionErstellen), platform::Buttons::Ok);
  return false;
}

bool changeReglerBetriebsart(IQorModelHolder& holder, TDataBasis* controller, int mode) {
  QOR_TRACE("qoredit::changeReglerBetriebsart");
  if (controller == nullptr) return false;
  // Checked before the cast to the enumeration and before any part is touched, so a mode of 6 only
  // shows the box and leaves the controller as it was.
  if (mode < 0 || mode > 5) {
    platform::messageBox("Betriebsart kann nicht erzeugt werden.\nUnbekannte Betriebsart : " + IntToStr(mode),
                         Sprqormodel::Text(Sprqormodel::Fehler), platform::Buttons::Ok, platform::Icon::Warning);
    return false;
  }
  const int h = controller->GetHandle();
  // Parts that are already missing do no harm here: FindChild gives null and Remove then does
  // nothing.
  if (mode == 0) {
    holder.Remove(holder.FindChild(h, ncQorReglerSollWert));
    holder.Remove(holder.FindChild(h, ncQorReglerStellGroesseAusgabe));
    holder.Remove(holder.FindChild(h, ncQorReglerRaumTempMessung));
    return true;
  }
  const auto modus = static_cast<Modus>(mode);
  replacePart<TQorReglerSollWert>(holder, *controller, ncQorReglerSollWert, Sprqormodel::Text(Sprqormodel::Sollwerte),
                                  modus);
  replacePart<TQorReglerStellGroesseAusgabe>(holder, *controller, ncQorReglerStellGroesseAusgabe,
                                             Sprqormodel::Text(Sprqormodel::StellgroessenAusgabe), modus);
  // The measurement is built without a mode, so an existing one stays with its settings when the
  // mode changes.
  if (holder.FindChild(h, ncQorReglerRaumTempMessung) == nullptr) {
    holder.Adopt(std::make_unique<TQorReglerRaumTempMessung>(&holder.Host(), controller->GetSystemHandle(), h,
                                                             Sprqormodel::Text(Sprqormodel::Raumtemperaturmessung), 0));
  }
  return true;
}

// Either part may be missing and is then passed over; only a null controller gives false.
bool changeReglerDarstellung(IQorModelHolder& holder, TDataBasis* controller, bool show) {
  QOR_TRACE("qoredit::changeReglerDarstellung");
  if (controller == nullptr) return false;
  if (auto* s = dynamic_cast<TQorReglerSollWert*>(holder.FindChild(controller->GetHandle(), ncQorReglerSollWert))) {
    s->SetVisible(show);
  }
  if (auto* a = ausgabeOf(holder, controller)) a->SetVisible(show);
  return true;
}

bool changeBetriebsartObjektHeizenKuehlen(IQorModelHolder& holder, TDataBasis* controller, int displayOrder, int mode,
                                          int positionOffset, bool ask) {
  QOR_TRACE("qoredit::changeBetriebsartObjektHeizenKuehlen");
  if (dynamic_cast<TQorRegler*>(controller) == nullptr) return false;
  const auto* ausgabe = ausgabeOf(holder, controller);
  const bool gemeinsam =
      ausgabe != nullptr &&
      (ausgabe->GetHeizenKuehlenSenden() == T_DB_EnumQorReglerStellGroesseAusgabe::saGemeinsamAufObjektHeizen ||
       ausgabe->GetUmschalten() == T_DB_EnumQorReglerStellGroesseAusgabe::umMitObjektHeizenKuehlen);
  // Both conditions must hold: mode 3 with a shared object sends 3, while mode 3 without one, or
  // mode 1 with one, sends 0. Without an output nothing counts as shared, so 0 is sent as well.
  const int wert = mode == 3 && gemeinsam ? 3 : 0;
  return holder.Host().DeviceServices().AddEtsObjectByDisplayOrder(controller, displayOrder, wert, positionOffset, ask);
}

// show is written only when there is an output; after false the caller's value is unchanged.
bool checkShowObjectStellgrKuehlen(IQorModelHolder& holder, TDataBasis* controller, bool& show) {
  QOR_TRACE("qoredit::checkShowObjectStellgrKuehlen");
  const auto* ausgabe = ausgabeOf(holder, controller);
  if (ausgabe == nullptr) return false;
  show = ausgabe->GetHeizenKuehlenSenden() == T_DB_EnumQorReglerStellGroesseAusgabe::saGetrennt;
  return true;
}

// The cast also turns a null controller into null, so that and an object of another type both give
// false.
bool changeObjectStellgrKuehlen(TDataBasis* controller, int mode, bool ask) {
  QOR_TRACE("qoredit::changeObjectStellgrKuehlen");
  auto* regler = dynamic_cast<TQorRegler*>(controller);
  return regler != nullptr && regler->ChangeObjekteStellgroesse(static_cast<Modus>(mode), ask);
}

// Any value other than 0 switches the flag on. The setter changes the object, and Write then
// carries it into the record found by the part's three handles. True is returned even without an
// output, so the result does not tell whether anything was written.
bool changeReglerPWMParam(IQorModelHolder& holder, TDataBasis* controller, int schaltendeStellgroesse) {
  QOR_TRACE("qoredit::changeReglerPWMParam");
  if (auto* ausgabe = ausgabeOf(holder, controller)) {
    ausgabe->SetSchaltendeStellgroesse(schaltendeStellgroesse != 0);
    ausgabe->Write(
        *holder.Host().GetDatenSatz(ausgabe->GetSystemHandle(), ausgabe->GetParentHandle(), ausgabe->GetHandle()));
  }
  return true;
}

// For a type not listed, name keeps what the caller put in.
bool defaultPartName(int typ, AnsiString& name) {
  switch (typ) {
    case ncQorSperrverhalten:
      name = Sprqormodel::Text(Sprqormodel::Sperrverhalten);
      return true;
    case ncQorRegler:
      name = Sprqormodel::Text(Sprqormodel::StetigreglerName);
      return true;
    case ncQorReglerSollWert:
      name = Sprqormodel::Text(Sprqormodel::Sollwerte);
      return true;
    case ncQorReglerRaumTempMessung:
      name = Sprqormodel::Text(Sprqormodel::Raumtemperaturmessung);
      return true;
    case ncQorReglerStellGroesseAusgabe:
      name = Sprqormodel::Text(Sprqormodel::StellgroessenAusgabe);
      return true;
    default:
      return false;
  }
}

}  // namespace qoredit
