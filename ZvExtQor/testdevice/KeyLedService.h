#pragma once
// The device instance's key services on the test host (commands 3 and 4).
//
// Command 3, for one key: a key whose
// key function wants its LED on an object of its own gets a TQorTastenLed
// (position id 2, named "LED <position>") with the LED's status parameter
// 1700 + 10 x (position - 1) set to 1 at offset 1, asking; otherwise its LED
// goes, the parameter set to 0. 1 done, 0 refused (nothing changes then).
#include <memory>
#include <string>

#include "Prompt.h"
#include "Sprqormodel.h"
#include "TQorTastenLed.h"
#include "TestHost.h"

namespace qortest {

inline int modifyKeyLed(mivobase::TestHost& host, TDataBasis& key, bool wantsLed, bool ask,
                        std::unique_ptr<TQorTastenLed>& led) {
  const int position = key.GetPosId();
  const int parameter = TQorTastenLed::statusParameter(position);
  auto remove = [&] {
    host.store().eraseWithChain(key.GetSystemHandle(), key.GetHandle(), led->GetHandle());
    host.unregisterObject(led->GetHandle());
    led.reset();
  };
  if (wantsLed) {
    if (led) return 0;
    led = std::make_unique<TQorTastenLed>(&host, key.GetSystemHandle(), key.GetHandle(),
                                          Sprqormodel::Text(Sprqormodel::LED) + " " + std::to_string(position),
                                          position, 0);
    led->SetPosId(2);
    led->Write(*host.GetDatenSatz(led->GetSystemHandle(), led->GetParentHandle(), led->GetHandle()));
    host.registerObject(*led);
    if (host.AddEtsObjectByDisplayOrder(led.get(), parameter, 1, 1, true)) return 1;
    remove();
    return 0;
  }
  if (!led) return 1;
  if (!host.AddEtsObjectByDisplayOrder(led.get(), parameter, 0, 1, ask)) return 0;
  remove();
  return 1;
}

// The device instance's command 4 on the test host: a third presence key
// (kind 7) is refused with the device instance's message. 1 allowed, 0 refused.
inline int checkCreateKeyFunction(long long kind, int presenceKeys) {
  if (kind != 7 || presenceKeys < 2) return 1;
  platform::messageBox(Sprqormodel::Text(Sprqormodel::PraesenzTasteNurZweimal),
                       Sprqormodel::Text(Sprqormodel::TastenfunktionErstellen), platform::Buttons::Ok);
  return 0;
}

}  // namespace qortest
