#pragma once
// A device root on the test host (target qormodeltestdevice), for the tests
// and the demo, where the test host plays the device instance's side: keys
// stand in by a plain key object (position id = key position, the status-LED
// mode of its key function settable); each key gets its lock behaviour as the
// device instance builds it; command 3 creates or deletes the key's LED with
// the LED's status parameter (1700 + 10 x (position - 1)); code 15 names a
// lock behaviour "Sperrverhalten".
#include <memory>
#include <vector>

#include "ControllerDevice.h"
#include "KeyLedService.h"
#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "TQorSperrverhalten.h"
#include "TQorSystem.h"
#include "TQorTastenLed.h"
#include "TestHost.h"

namespace qortest {

// Stands in for a key of the device: its type and position, and the status-LED
// mode its key function reports (5: "LED-Statusobjekt").
class TestKey : public TDataBasis {
 public:
  TestKey(IHostWindow* host, int systemHandle, int parentHandle, int position)
      : TDataBasis(host, systemHandle, parentHandle, "Taste " + std::to_string(position), 0) {
    SetPosId(position);
  }
  int GetQuickHelpIndexOffset() const override { return 0; }
  int GetTyp() override { return ncQorTaste; }
  int ListStyle() override { return 1; }
  int GetIcon() override { return 0; }
  bool AllowChild(int) override { return false; }

  int FktStatusLed = 0;
  std::unique_ptr<TQorTastenLed> led;
  std::unique_ptr<TQorSperrverhalten> sperrverhalten;
};

class DeviceRootDevice {
 public:
  static constexpr int kLedStatusObjekt = 5;

  // v7704: the host's answer to the variant question (1 yes, 0 no, -1 unknown).
  explicit DeviceRootDevice(int v7704 = 0, bool mitLcd = true, int anzahlTasten = 4) {
    host.setHandles({kSystem});
    host.setAnswer("IsQorVersion7704", v7704);
    installDeviceInstance();
    root = std::make_unique<TQorSystem>(&host, kSystem, 0, "Qor", 244, 0, kSystem, mitLcd);
    root->SetAnzahlTasten(anzahlTasten);
    root->SetPhysAdr("01.01.005");
    host.registerObject(*root);
    write(*root);
  }

  // Writes the object into its record, as the device instance does with a new object.
  void write(TDataBasis& object) {
    object.Write(*host.GetDatenSatz(object.GetSystemHandle(), object.GetParentHandle(), object.GetHandle()));
  }

  // The record of an object (null when the store has none).
  TDatenStruktur* record(TDataBasis& object) {
    return host.store().find(object.GetSystemHandle(), object.GetParentHandle(), object.GetHandle());
  }

  // The chained records after an object's own record, in chain order.
  std::vector<TDatenStruktur*> chain(TDataBasis& object) {
    std::vector<TDatenStruktur*> records;
    int next = record(object)->Next;
    while (next > 0 && records.size() < 8) {
      TDatenStruktur* r = host.store().find(object.GetSystemHandle(), object.GetHandle(), next);
      if (r == nullptr) break;
      records.push_back(r);
      next = r->Next;
    }
    return records;
  }

  // A key at that position with its lock behaviour, as the device instance
  // builds a key of a device with keys.
  TestKey& addKey(int position) {
    auto key = std::make_unique<TestKey>(&host, kSystem, root->GetHandle(), position);
    host.registerObject(*key);
    write(*key);
    if (root->GetAnzahlTasten() > 0) {
      key->sperrverhalten = std::make_unique<TQorSperrverhalten>(&host, kSystem, key->GetHandle(),
                                                                 Sprqormodel::Text(Sprqormodel::Sperrverhalten),
                                                                 position, root->GetAnzahlTasten(), 0);
      key->sperrverhalten->SetPosId(1);
      write(*key->sperrverhalten);
      host.registerObject(*key->sperrverhalten);
    }
    keys.push_back(std::move(key));
    return *keys.back();
  }

  // The key function's status-LED mode changes: command 3 as a key function sends it.
  bool setLedMode(TestKey& key, int mode, bool ask = true) {
    key.FktStatusLed = mode;
    return host.ModifyTastenLed(&key, key.GetHandle(), ask);
  }

  // A switch that the device instance refuses (the user declines, ETS2 fails).
  void refuseSwitch(int displayOrder) {
    host.onCall("AddEtsObjectByDisplayOrder",
                [displayOrder](mivobase::HostCall& c) { return c.args[0] == displayOrder ? 0 : 1; });
  }

  mivobase::TestHost host;
  std::unique_ptr<TQorSystem> root;
  std::vector<std::unique_ptr<TestKey>> keys;

 private:
  TestKey* keyByHandle(long long handle) {
    for (auto& key : keys) {
      if (key->GetHandle() == handle) return key.get();
    }
    return nullptr;
  }

  void installDeviceInstance() {
    host.onCall("ModifyTastenLed", [this](mivobase::HostCall& c) {
      TestKey* key = keyByHandle(c.args[0]);
      if (key == nullptr) return 1;
      return modifyKeyLed(host, *key, key->FktStatusLed == kLedStatusObjekt, c.args[1] != 0, key->led);
    });
    host.onCall("GetDefaultName", [](mivobase::HostCall& c) {
      if (c.object == nullptr || c.object->GetTyp() != ncQorSperrverhalten) return 0;
      *c.textOut = Sprqormodel::Text(Sprqormodel::Sperrverhalten);
      return 1;
    });
  }
};

}  // namespace qortest
