#pragma once
// The project of a maximal 7704 device (16 keys, 96 communication objects,
// 112 group addresses, 200 links) served by an in-process ETS2 stand-in in a
// temporary folder, and a link connected to it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CompilerFixture.h"
#include "DemoProject.h"
#include "Ets2StandIn.h"
#include "Ets2TestSupport.h"
#include "StandInFixture.h"
#include "TEts2Cdi_Extended1.h"

namespace bench {

inline qorcomp::test::DeviceSetup maximalDeviceSetup() {
  qorcomp::test::DeviceSetup s;
  s.variant = 7704;
  s.objectCount = 96;
  s.keyCount = 16;
  s.groupAddresses.clear();
  s.links.clear();
  for (int i = 0; i < 112; ++i) {
    s.groupAddresses.push_back(static_cast<std::uint16_t>(0x0100 + i));
    s.links.push_back({static_cast<std::int16_t>(i % 96), i, true});
  }
  for (int i = 0; i < 88; ++i) s.links.push_back({static_cast<std::int16_t>((i + 1) % 96), i, false});
  return s;
}

// The device's project with the controller's parameters, so that its mode can
// be set: those of both variants and the 7704's fan, outdoor temperature and
// value object.
inline ets2sim::ProjectDatabase maximalProject(const qorcomp::test::DeviceSetup& setup) {
  auto project = qorcomp::test::deviceProject(setup);
  std::vector<std::int32_t> orders(ets2sim::kControllerDisplayOrders.begin(), ets2sim::kControllerDisplayOrders.end());
  for (std::int32_t order = 9010; order <= 9070; order += 10) orders.push_back(order);
  std::int32_t parameterId = 900;
  for (std::int32_t order : orders) {
    project.programs[0].parameters.push_back({parameterId, "Regler " + std::to_string(order), order});
    project.devices[0].parameters.push_back({parameterId + 100, parameterId, 0, ""});
    ++parameterId;
  }
  return project;
}

struct MaximalStandIn {
  ets2sim::test::TempDir dir;
  qorcomp::test::DeviceSetup setup = maximalDeviceSetup();
  std::unique_ptr<ets2sim::Ets2StandIn> standIn;
  std::unique_ptr<TEts2Cdi_Extended1> link;

  MaximalStandIn() {
    ets2sim::StandInOptions options;
    options.baseDir = dir.path();
    standIn = std::make_unique<ets2sim::Ets2StandIn>(maximalProject(setup), options);
    link = std::make_unique<TEts2Cdi_Extended1>("244_ID", false, standIn->linkOptions());
    etsbridge::test::pumpUntil([&] { return link->GethWndServer() != 0; });
    standIn->waitForProgram(10000);
  }
};

}  // namespace bench
