#pragma once
// What the dialog tests share: the ETS2 stand-in in this process with the
// demo device and copies of it, a link to it, the data module, heating
// devices, and the modal dialog the user works in.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "DemoCopiesStandIn.h"
#include "Ets2Codes.h"
#include "TestWaits.h"

namespace qorforms::test {

using StandInProject = qoredit::test::DemoCopiesStandIn;

// Runs the action once a modal dialog of that class is the active one.
template <class Dialog>
void whenActive(std::function<void(Dialog*)> action) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      action(dialog);
      endDialogsAfterFailure();
    }
  });
  timer->start(10);
}

}  // namespace qorforms::test
