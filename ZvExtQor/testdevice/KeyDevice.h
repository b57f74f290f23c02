#pragma once
// A device with keys on the test host (target qormodeltestdevice), where the
// test host plays the device instance for the keys' commands as the device
// instance does it: command 0 and 1 register and free key functions (the
// test host's own), command 3 gives a key whose status-LED mode is 5 its LED
// (the LED's status object through parameter 1700 + 10 x (position - 1), set
// to 1 with offset 1 and asking) and takes it away otherwise (that parameter
// to 0), command 4 refuses a third presence key with the device instance's
// message. The LED itself is only noted here: the key LED object is the
// device instance's business.
//
// For the demo and the compiler's tests: KeyDevice device(true);
// device.addAllKinds(); then device.host.recordLines() holds the records of
// a key of every kind with its key function.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ControllerDevice.h"
#include "KeyLedService.h"
#include "Prompt.h"
#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "TQorTaste.h"
#include "TestHost.h"

namespace qortest {

class KeyDevice {
 public:
  // v7704: the host's answer to the variant question (1 yes, 0 no, -1 unknown).
  explicit KeyDevice(int v7704 = 0) : v7704_(v7704) {
    host.setHandles({kSystem});
    host.setAnswer("IsQorVersion7704", v7704);
    installDeviceInstance();
  }

  // A key at that position as the device instance creates it: constructor,
  // position, key function of the kind, record, registration. The key is kept
  // (and its record written) also when the kind is refused.
  TQorTaste& addKey(int position, int kind) {
    auto key = std::make_unique<TQorTaste>(&host, kSystem, kSystem, "Taste " + std::to_string(position), 0);
    key->SetPosId(position);
    key->CreateFunction(kind);
    write(*key);
    host.registerObject(*key);
    keys.push_back(std::move(key));
    return *keys.back();
  }

  // Keys 1 to 9 holding kinds 0 to 8 in order, and key 10 with the fan
  // stages in the 7704 variant.
  void addAllKinds() {
    const int count = v7704_ == 1 ? 10 : 9;
    for (int kind = 0; kind < count; ++kind) addKey(kind + 1, kind);
  }

  // Writes the object into its record, as the device instance does.
  void write(TDataBasis& object) {
    object.Write(*host.GetDatenSatz(object.GetSystemHandle(), object.GetParentHandle(), object.GetHandle()));
  }

  // The record of an object (null when the store has none).
  TDatenStruktur* record(TDataBasis& object) {
    return host.store().find(object.GetSystemHandle(), object.GetParentHandle(), object.GetHandle());
  }

  TQorTaste* keyByHandle(int handle) {
    for (auto& k : keys) {
      if (k->GetHandle() == handle) return k.get();
    }
    return nullptr;
  }

  int presenceKeys() const {
    int count = 0;
    for (const auto& k : keys) count += k->GetFunctionType() == ncQorFunktionPraesenzTaste ? 1 : 0;
    return count;
  }

  // The key-related calls in short: "100=1@-1000" a parameter set (with "?"
  // when the device instance may ask first, "@offset" for another offset than
  // -100), "code10(...)" the question before objects go, "check(kind)",
  // "register(#fn)", "remove(#fn)", "led(#key,ask)".
  std::vector<std::string> sequence() const {
    std::vector<std::string> texts;
    for (const auto& call : host.calls()) {
      const auto& a = call.args;
      // The key function as the call named it: a removed one is gone by now.
      const auto comma = call.text.find(',');
      const std::string second =
          comma == std::string::npos
              ? ""
              : call.text.substr(comma + 1, call.text.find_first_of(",)", comma + 1) - comma - 1);
      if (call.operation == "AddEtsObjectByDisplayOrder") {
        std::string text = std::to_string(a[0]) + "=" + std::to_string(a[1]);
        if (a[2] != -100) text += "@" + std::to_string(a[2]);
        if (a[3] != 0) text += "?";
        texts.push_back(text);
      } else if (call.operation == "CheckIfDeleteObjectsAllowed") {
        std::string text;
        for (long long v : a) text += (text.empty() ? "" : ",") + std::to_string(v);
        texts.push_back("code10(" + text + ")");
      } else if (call.operation == "CheckCreateKeyFunction") {
        texts.push_back("check(" + std::to_string(a[0]) + ")");
      } else if (call.operation == "RegisterKeyFunction") {
        texts.push_back("register(" + second + ")");
      } else if (call.operation == "RemoveKeyFunction") {
        texts.push_back("remove(" + second + ")");
      } else if (call.operation == "ModifyTastenLed") {
        texts.push_back("led(#" + std::to_string(a[0]) + "," + std::to_string(a[1]) + ")");
      }
    }
    return texts;
  }

  // The view notices posted since the last take, in order (record writes' DataChanged left out).
  std::vector<std::string> viewPosts() {
    std::vector<std::string> ops;
    for (const auto& n : host.takeNotices()) {
      if (n.operation != "DataChanged" && n.operation != "SetActiveCell") ops.push_back(n.operation);
    }
    return ops;
  }

  mivobase::TestHost host;
  std::vector<std::unique_ptr<TQorTaste>> keys;
  std::set<int> leds;  // handles of the keys that have their LED object

 private:
  int v7704_;

  void installDeviceInstance() {
    host.onCall("CheckCreateKeyFunction",
                [this](mivobase::HostCall& c) { return checkCreateKeyFunction(host, c.args[0], presenceKeys()); });
    host.onCall("ModifyTastenLed", [this](mivobase::HostCall& c) {
      TQorTaste* key = keyByHandle(static_cast<int>(c.args[0]));
      if (key == nullptr) return 1;
      const int displayOrder = 1700 + 10 * (key->GetPosId() - 1);
      const bool hat = leds.count(key->GetHandle()) != 0;
      if (key->GetFktStatusLed() == T_DB_EnumQorFunktionBasis::slLedStatusobjekt) {
        if (hat) return 0;
        if (!host.AddEtsObjectByDisplayOrder(key, displayOrder, 1, 1, true)) return 0;
        leds.insert(key->GetHandle());
        return 1;
      }
      if (!hat) return 1;
      if (!host.AddEtsObjectByDisplayOrder(key, displayOrder, 0, 1, c.args[1] != 0)) return 0;
      leds.erase(key->GetHandle());
      return 1;
    });
  }
};

}  // namespace qortest
