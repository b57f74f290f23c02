#pragma once
// The maximal 7704 device (16 keys with key functions, LEDs and lock
// behaviours, the controller heating and cooling) set up on its stand-in's
// project and saved to it as its BLOB; open() opens it again through the
// device instance.
#include <memory>
#include <string>
#include <vector>

#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "GridController.h"
#include "HeadlessMainWindow.h"
#include "MaximalStandIn.h"
#include "Prompt.h"
#include "TDeviceInstanzQor.h"
#include "TEts2Cdi_Extended1.h"
#include "TEtsDeviceParam.h"
#include "TEtsObjekt.h"
#include "TQorRegler.h"
#include "TQorTaste.h"
#include "TQorTastenLed.h"
#include "T_DB_EnumQorRegler.h"

namespace bench {

using qorcomp::test::kDeviceId;

// Main: the main window's side the device instances talk to.
template <class Main = qoredit::HeadlessMainWindow>
struct MaximalDevice : MaximalStandIn {
  platform::ScriptedPrompt prompt;
  platform::PromptScope promptScope{prompt};
  Main main{dir.path() + "/"};
  DAL_DEVICE record{};
  std::string blob;

  MaximalDevice() {
    record = etsext::emptyRecord<DAL_DEVICE>();
    link->DalGetDeviceData(DAL_BYID, kDeviceId, -1, -1, -1, -1, &record);
    build();
  }

  // The device as an installer sets it up, saved to ETS2 as its BLOB.
  void build() {
    TDeviceInstanzQor device(main, link.get(), record);
    // The root alone: the bench builds every key, LED and object itself.
    device.SetInitModus(3);
    if (!device.GetDataFromServer(false)) return;
    const int root = device.GetDevice()->GetHandle();
    for (int position = 1; position <= 16; ++position) {
      TQorTaste* key = device.CreateTaste(position, 1 + (position - 1) % 6);
      auto* led = new TQorTastenLed(&device, root, key->GetHandle(), "LED " + IntToStr(position), position, 0);
      led->SetPosId(2);
      device.SetPointer2List(led);
      device.WriteObject(*led);
    }
    // The controller heating and cooling with all its objects and parameters, set in its grid.
    TDataBasis* controller = device.CreateRegler();
    platform::GridController grid(
        [controller](TDrawGridSE& g) { controller->BuildInfoWindow(&g, nullptr, false, -1, -1); });
    grid.choose(TQorRegler::kTagAusfuehrung, 1);
    grid.choose(TQorRegler::kTagBetriebsart, T_DB_EnumQorRegler::baHeizenKuehlen);
    TEtsDeviceParam params(link.get(), kDeviceId);
    std::vector<DAL_DEVICE_OBJECT> objects;
    params.ReadDeviceObjects(objects);
    for (const auto& o : objects) {
      auto* object =
          new TEtsObjekt(&device, root, root, "Objekt " + IntToStr(o.snObjectNumber), o.lCommObjectId,
                         o.lDeviceObjectId, o.snObjectNumber, 0, 5000, 1, T_DB_EnumEtsObjekt::eoaGeraeteObjekt,
                         static_cast<TEnumObjectType>(o.snObjectType + 1), T_DB_EnumObjektBasis::eioNurLesen, 0, 0);
      device.SetPointer2List(object);
      device.WriteObject(*object);
    }
    device.UpdateObjectAssociations();
    device.WriteBlob();
    blob = standIn->server().withProject([](ets2sim::ProjectDatabase& db) { return db.devices[0].blob; });
  }

  std::unique_ptr<TDeviceInstanzQor> open() {
    auto device = std::make_unique<TDeviceInstanzQor>(main, link.get(), record);
    return device->GetDataFromServer(false) ? std::move(device) : nullptr;
  }
};

}  // namespace bench
