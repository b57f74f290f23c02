#pragma once
// A device with a controller on the test host (target qormodeltestdevice),
// where the device instance's own code (QorDeviceCommands) answers the
// controller's commands over the members below: command 2 replaces the
// set-point and actuating-value parts by ones for the new mode (values taken
// over with Assign, the old ones deleted with their records, the new ones
// written and registered) and creates the measurement when missing, mode 0
// deletes all three; command 5 shows or hides the set-points and the output;
// command 6 sets parameter 4110 to 3 or 0 by the output's sending and
// switching; command 7 answers whether cooling has an object of its own;
// command 8 has the controller rebuild its actuating-value objects; command 9
// sets the output's switching flag and rewrites its record; code 15 gives
// each part its default name.
#include <memory>
#include <string>
#include <vector>

#include "GridController.h"
#include "QorDeviceCommands.h"
#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "TDrawGridSE.h"
#include "TDrawGridSEComboBox.h"
#include "TQorRegler.h"
#include "TQorReglerRaumTempMessung.h"
#include "TQorReglerSollWert.h"
#include "TQorReglerStellGroesseAusgabe.h"
#include "TZvSpinEdit.h"
#include "TestHolder.h"
#include "TestHost.h"

namespace qortest {

using Modus = T_DB_EnumQorRegler::TEnumBetriebsart;

inline constexpr int kSystem = 1;  // the device root's handle

// The device-service calls among the host's calls, in order.
inline std::vector<std::string> deviceCalls(const mivobase::TestHost& host) {
  static const char* const kOps[] = {"AddEtsObjectByDisplayOrder",
                                     "CheckIfDeleteObjectsAllowed",
                                     "ChangeReglerBetriebsart",
                                     "ChangeReglerDarstellung",
                                     "ChangeBetriebsartObjektHeizenKuehlen",
                                     "CheckShowObjectStellgrKuehlen",
                                     "ChangeObjectStellgrKuehlen",
                                     "ChangeReglerPWMParam"};
  std::vector<std::string> texts;
  for (const auto& call : host.calls()) {
    for (const char* op : kOps) {
      if (call.operation == op) texts.push_back(call.text);
    }
  }
  return texts;
}

// The operation and the value of each ETS2 parameter set, as "4010=1".
inline std::vector<std::string> parameterSwitches(const mivobase::TestHost& host) {
  std::vector<std::string> texts;
  for (const auto& call : host.calls()) {
    if (call.operation == "AddEtsObjectByDisplayOrder") {
      texts.push_back(std::to_string(call.args[0]) + "=" + std::to_string(call.args[1]));
    }
  }
  return texts;
}

// The operations of the notices posted since the last take, in order.
inline std::vector<std::string> noticeOps(mivobase::TestHost& host) {
  std::vector<std::string> ops;
  for (const auto& n : host.takeNotices()) ops.push_back(n.operation);
  return ops;
}

// The device-service calls in short: "4040=1" a parameter set (with "?" when
// the device instance may ask first, "@offset" for another position offset
// than -100), "code10(...)" the question before deleting objects, "cmdN(...)"
// a command of the device instance.
inline std::vector<std::string> switchSequence(const mivobase::TestHost& host) {
  auto join = [](const std::vector<long long>& args) {
    std::string text;
    for (long long a : args) text += (text.empty() ? "" : ",") + std::to_string(a);
    return text;
  };
  std::vector<std::string> texts;
  for (const auto& call : host.calls()) {
    const auto& a = call.args;
    if (call.operation == "AddEtsObjectByDisplayOrder") {
      std::string text = std::to_string(a[0]) + "=" + std::to_string(a[1]);
      if (a[2] != -100) text += "@" + std::to_string(a[2]);
      if (a[3] != 0) text += "?";
      texts.push_back(text);
    } else if (call.operation == "CheckIfDeleteObjectsAllowed") {
      texts.push_back("code10(" + join(a) + ")");
    } else if (call.operation == "ChangeReglerBetriebsart") {
      texts.push_back("cmd2(" + join(a) + ")");
    } else if (call.operation == "ChangeReglerDarstellung") {
      texts.push_back("cmd5(" + join(a) + ")");
    } else if (call.operation == "ChangeBetriebsartObjektHeizenKuehlen") {
      texts.push_back("cmd6(" + join(a) + ")");
    } else if (call.operation == "CheckShowObjectStellgrKuehlen") {
      texts.push_back("cmd7");
    } else if (call.operation == "ChangeObjectStellgrKuehlen") {
      texts.push_back("cmd8(" + join(a) + ")");
    } else if (call.operation == "ChangeReglerPWMParam") {
      texts.push_back("cmd9(" + join(a) + ")");
    }
  }
  return texts;
}

// An object's property grid as the configuration window shows it, and the
// user's edits on it. Every edit rebuilds the grid first.
class GridView : public platform::GridController {
 public:
  explicit GridView(TDataBasis& object)
      : GridController([&object](TDrawGridSE& grid) { object.BuildInfoWindow(&grid, nullptr, false, -1, -1); }) {}
};

class ControllerDevice {
 public:
  // v7704: the host's answer to the variant question (1 yes, 0 no, -1 unknown).
  explicit ControllerDevice(int v7704 = 0) {
    host.setHandles({kSystem});
    host.setAnswer("IsQorVersion7704", v7704);
    installDeviceInstance();
    regler = std::make_unique<TQorRegler>(&host, kSystem, kSystem, "Regler", 0);
    host.registerObject(*regler);
    write(*regler);
  }

  // Writes the object into its record, as the device instance does with a new object.
  void write(TDataBasis& object) {
    object.Write(*host.GetDatenSatz(object.GetSystemHandle(), object.GetParentHandle(), object.GetHandle()));
  }

  // The record of an object (null when the store has none).
  TDatenStruktur* record(TDataBasis& object) {
    return host.store().find(object.GetSystemHandle(), object.GetParentHandle(), object.GetHandle());
  }

  // A switch that the device instance refuses (the user declines, ETS2 fails).
  void refuseSwitch(int displayOrder) {
    host.onCall("AddEtsObjectByDisplayOrder",
                [displayOrder](mivobase::HostCall& c) { return c.args[0] == displayOrder ? 0 : 1; });
  }

  // The default name the device instance gives the controller and its parts (code 15).
  static bool defaultName(int typ, AnsiString& name) {
    return typ != ncQorSperrverhalten && qoredit::defaultPartName(typ, name);
  }

  mivobase::TestHost host;
  std::unique_ptr<TQorRegler> regler;
  std::unique_ptr<TQorReglerSollWert> sollwert;
  std::unique_ptr<TQorReglerRaumTempMessung> messung;
  std::unique_ptr<TQorReglerStellGroesseAusgabe> ausgabe;

 private:
  // The controller's parts in the members above, for the device instance's own commands.
  TestHolder& holder() {
    if (!holder_) {
      holder_ = std::make_unique<TestHolder>(host);
      auto parent = [this] { return regler ? regler->GetHandle() : -1; };
      holder_->bind(parent, ncQorReglerSollWert, sollwert);
      holder_->bind(parent, ncQorReglerRaumTempMessung, messung);
      holder_->bind(parent, ncQorReglerStellGroesseAusgabe, ausgabe);
    }
    return *holder_;
  }

  void installDeviceInstance() {
    host.onCall("ChangeReglerBetriebsart", [this](mivobase::HostCall& c) {
      return qoredit::changeReglerBetriebsart(holder(), regler.get(), static_cast<int>(c.args[0])) ? 1 : 0;
    });
    host.onCall("ChangeReglerDarstellung", [this](mivobase::HostCall& c) {
      return qoredit::changeReglerDarstellung(holder(), regler.get(), c.args[0] != 0) ? 1 : 0;
    });
    host.onCall("ChangeBetriebsartObjektHeizenKuehlen", [this](mivobase::HostCall& c) {
      return qoredit::changeBetriebsartObjektHeizenKuehlen(holder(), c.object, static_cast<int>(c.args[0]),
                                                           static_cast<int>(c.args[1]), static_cast<int>(c.args[2]),
                                                           c.args[3] != 0)
                 ? 1
                 : 0;
    });
    host.onCall("CheckShowObjectStellgrKuehlen", [this](mivobase::HostCall& c) {
      return qoredit::checkShowObjectStellgrKuehlen(holder(), regler.get(), *c.boolOut) ? 1 : 0;
    });
    host.onCall("ChangeObjectStellgrKuehlen", [](mivobase::HostCall& c) {
      return qoredit::changeObjectStellgrKuehlen(c.object, static_cast<int>(c.args[0]), c.args[1] != 0) ? 1 : 0;
    });
    host.onCall("ChangeReglerPWMParam", [this](mivobase::HostCall& c) {
      return qoredit::changeReglerPWMParam(holder(), regler.get(), static_cast<int>(c.args[0])) ? 1 : 0;
    });
    host.onCall("GetDefaultName",
                [](mivobase::HostCall& c) { return defaultName(c.object->GetTyp(), *c.textOut) ? 1 : 0; });
  }

  std::unique_ptr<TestHolder> holder_;
};

}  // namespace qortest
