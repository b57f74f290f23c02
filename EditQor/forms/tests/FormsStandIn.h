#pragma once
// What the dialog tests share: the ETS2 stand-in in this process with the
// demo device and copies of it, a link to it, the data module, heating
// devices, and the modal dialog the user works in.
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "DemoProject.h"
#include "Ets2Codes.h"
#include "Ets2StandIn.h"
#include "Ets2TestSupport.h"
#include "EtsRecordConventions.h"
#include "GlobalParameterProject.h"
#include "HeadlessMainWindow.h"
#include "Prompt.h"
#include "StandInFixture.h"
#include "TDM.h"
#include "TDeviceInstanzQor.h"
#include "TEts2Cdi_Extended1.h"
#include "TQorRegler.h"

namespace qorforms::test {

struct StandInProject {
  ets2sim::test::TempDir dir;
  std::string folder = dir.path() + "/";
  platform::ScriptedPrompt prompt;
  platform::PromptScope promptScope{prompt};
  qoredit::HeadlessMainWindow main{folder};
  platform::SteadyClock clock;
  TTimerList timers{clock};
  TDM dm{timers, folder + "qoredit"};
  std::unique_ptr<ets2sim::Ets2StandIn> standIn;
  std::unique_ptr<TEts2Cdi_Extended1> link;
  std::vector<std::int32_t> targets;

  explicit StandInProject(int copies) {
    ets2sim::ProjectDatabase db = ets2sim::demoProject();
    targets = qoredit::test::addDemoDeviceCopies(db, copies);
    ets2sim::StandInOptions options;
    options.baseDir = dir.path();
    standIn = std::make_unique<ets2sim::Ets2StandIn>(std::move(db), options);
    link = std::make_unique<TEts2Cdi_Extended1>("244_ID", false, standIn->linkOptions());
    etsbridge::test::pumpUntil([&] { return link->GethWndServer() != 0; });
    standIn->waitForProgram(10000);
  }

  std::unique_ptr<TDeviceInstanzQor> heatingDevice(std::int32_t id) {
    auto d = etsext::emptyRecord<DAL_DEVICE>();
    link->DalGetDeviceData(DAL_BYID, id, -1, -1, -1, -1, &d);
    auto device = std::make_unique<TDeviceInstanzQor>(main, link.get(), d);
    device->GetDataFromServer(false);
    device->ChangeReglerBetriebsart(device->GetRegler(), T_DB_EnumQorRegler::baHeizen);
    device->WriteBlob();
    return device;
  }

  std::string blob(std::int32_t id) {
    return standIn->server().withProject([&](ets2sim::ProjectDatabase& db) { return db.device(id)->blob; });
  }
};

// Runs the action once a modal dialog of that class is the active one.
template <class Dialog>
void whenActive(std::function<void(Dialog*)> action) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      action(dialog);
    }
  });
  timer->start(10);
}

// Where the tests put their pictures of the windows: $QOR_SCREENSHOT_DIR, else the temporary folder.
inline QString shotPath(const QString& name) {
  QString dir = qEnvironmentVariable("QOR_SCREENSHOT_DIR", QDir::tempPath() + "/qor-forms");
  QDir().mkpath(dir);
  return dir + "/" + name + ".png";
}

}  // namespace qorforms::test
