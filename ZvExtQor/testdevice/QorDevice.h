#pragma once
// A whole Qor device on the test host (target qormodeltestdevice): the device
// root, keys with their key functions, lock behaviours and LEDs, and the
// controller with its parts, where the test host plays the device instance
// for all of them (the controller's commands as ControllerDevice does them;
// command 3 creates or deletes a key's LED with its status parameter
// 1700 + 10 x (position - 1); command 4 refuses a third presence key; code 15
// names the lock behaviours and the controller's parts). For the demo and the
// compiler's end-to-end tests.
#include <memory>
#include <string>
#include <vector>

#include "ControllerDevice.h"
#include "KeyLedService.h"
#include "Prompt.h"
#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "TDatenManager.h"
#include "TQorSperrverhalten.h"
#include "TQorSystem.h"
#include "TQorTaste.h"
#include "TQorTastenLed.h"

namespace qortest {

// A key of the device with the objects the device instance hangs under it.
struct QorKey {
  std::unique_ptr<TQorTaste> taste;
  std::unique_ptr<TQorSperrverhalten> sperrverhalten;
  std::unique_ptr<TQorTastenLed> led;
};

class QorDevice : public ControllerDevice {
 public:
  // v7704: the host's answer to the variant question (1 yes, 0 no, -1 unknown).
  explicit QorDevice(int v7704 = 0, int anzahlTasten = 4, bool mitLcd = true) : ControllerDevice(v7704) {
    installKeyServices();
    root = std::make_unique<TQorSystem>(&host, kSystem, 0, "Qor", 244, 0, kSystem, mitLcd);
    root->SetAnzahlTasten(anzahlTasten);
    root->SetPhysAdr("01.01.003");
    host.registerObject(*root);
    write(*root);
  }

  // A key at that position holding a key function of that kind, with its lock
  // behaviour, as the device instance creates a key.
  QorKey& addKey(int position, int kind) {
    auto key = std::make_unique<QorKey>();
    key->taste = std::make_unique<TQorTaste>(&host, kSystem, root->GetHandle(), "Taste " + std::to_string(position), 0);
    key->taste->SetPosId(position);
    keys.push_back(std::move(key));
    QorKey& added = *keys.back();
    added.taste->CreateFunction(kind);
    write(*added.taste);
    host.registerObject(*added.taste);
    added.sperrverhalten = std::make_unique<TQorSperrverhalten>(&host, kSystem, added.taste->GetHandle(),
                                                                Sprqormodel::Text(Sprqormodel::Sperrverhalten),
                                                                position, root->GetAnzahlTasten(), 0);
    added.sperrverhalten->SetPosId(1);
    write(*added.sperrverhalten);
    host.registerObject(*added.sperrverhalten);
    return added;
  }

  // Every record of the device, as the device instance hands them to the compiler.
  void copyRecords(TDatenManager<TDatenStruktur>& records) { host.store().copyTo(records); }

  std::unique_ptr<TQorSystem> root;
  std::vector<std::unique_ptr<QorKey>> keys;

 private:
  QorKey* keyByHandle(long long handle) {
    for (auto& key : keys) {
      if (key->taste->GetHandle() == handle) return key.get();
    }
    return nullptr;
  }

  int presenceKeys() const {
    int count = 0;
    for (const auto& key : keys) count += key->taste->GetFunctionType() == ncQorFunktionPraesenzTaste ? 1 : 0;
    return count;
  }

  void installKeyServices() {
    host.onCall("CheckCreateKeyFunction",
                [this](mivobase::HostCall& c) { return checkCreateKeyFunction(host, c.args[0], presenceKeys()); });
    host.onCall("ModifyTastenLed", [this](mivobase::HostCall& c) {
      QorKey* key = keyByHandle(c.args[0]);
      if (key == nullptr) return 1;
      return modifyKeyLed(host, *key->taste,
                          key->taste->GetFktStatusLed() == T_DB_EnumQorFunktionBasis::slLedStatusobjekt, c.args[1] != 0,
                          key->led);
    });
    host.onCall("GetDefaultName", [](mivobase::HostCall& c) {
      if (c.object == nullptr) return 0;
      if (c.object->GetTyp() == ncQorSperrverhalten) {
        *c.textOut = Sprqormodel::Text(Sprqormodel::Sperrverhalten);
        return 1;
      }
      return defaultName(c.object->GetTyp(), *c.textOut) ? 1 : 0;
    });
  }
};

}  // namespace qortest
