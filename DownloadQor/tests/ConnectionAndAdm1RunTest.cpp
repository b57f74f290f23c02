// The connection test and the identity read's tries, and an ADM1 procedure
// of the reconstruction base run on the simulated device.
#include <gtest/gtest.h>

#include "Cp1252.h"
#include "DownloadFixture.h"
#include "Ets2Codes.h"
#include "TADM1.h"

namespace qorload::test {
namespace {

using ets2sim::Fault;
using ets2sim::FaultKind;

std::size_t count(const std::vector<std::uint16_t>& codes, std::size_t from, std::uint16_t code) {
  return static_cast<std::size_t>(std::count(codes.begin() + static_cast<std::ptrdiff_t>(from), codes.end(), code));
}

TEST_F(DownloadTest, UnreachableDeviceAndFailingIdentityRead) {
  // No answer to the connection test: one box, no identity read.
  server().faults().add({FaultKind::DeviceAbsent, 0, FKT_EibStartComm});
  std::size_t from = standIn->requestCodes().size();
  const std::size_t shown = prompt.count();
  EXPECT_FALSE(download("", x19(sampleImage())));
  ASSERT_EQ(prompt.count(), shown + 1);
  EXPECT_EQ(boxes().back().text,
            platform::utf8ToCp1252("BCU nicht zu erreichen, bitte prüfen Sie die physikalische Adresse."));
  EXPECT_EQ(count(standIn->requestCodes(), from, FKT_EibGetRomMask), 0u);

  // The mask version never read: MaxRepeat tries, each followed by its wait; no box.
  server().faults().clear();
  Fault f{FaultKind::Result, 15, FKT_EibGetRomMask};
  f.times = 0;
  server().faults().add(f);
  from = standIn->requestCodes().size();
  const auto start = clock.nowMs();
  EXPECT_FALSE(download("", x19(sampleImage())));
  EXPECT_EQ(count(standIn->requestCodes(), from, FKT_EibGetRomMask), 3u);
  EXPECT_EQ(clock.nowMs() - start, 3 * 1000);
  EXPECT_EQ(prompt.count(), shown + 1);
  EXPECT_EQ(count(standIn->requestCodes(), from, FKT_EibExecuteProcedure), 0u);
}

TEST_F(DownloadTest, Adm1ProcedureRunsAndWaitsAfterAFailedRun) {
  auto watchdog = [] {
    auto p = std::make_unique<TADM1>(3);
    auto segment = std::make_unique<TADM1_Segment>(3, 0x7100, 0x7102);
    segment->Add(0x7100, 3, std::array<std::uint8_t, 3>{0x1E, 0x01, 0xFF}.data(), nullptr);
    p->Add(std::move(segment));
    p->Connect();
    p->WriteUserMem(0x7100, 3);
    p->End();
    return p;
  };
  // The read-out addresses the device before it runs a procedure.
  ASSERT_EQ(link->EibSetAddress(1, ets2sim::kDemoPhysicalAddress), 0);
  EXPECT_TRUE(watchdog()->Ausfuehrung(link.get(), nullptr, ets2sim::kDemoPhysicalAddress));
  EXPECT_EQ(device().userBytes(0x7100, 3), (std::vector<std::uint8_t>{0x1E, 0x01, 0xFF}));

  // A refused run: false after the wait and a new start of the communication.
  server().faults().add({FaultKind::Result, 5, FKT_EibExecuteProcedure});
  const std::size_t from = standIn->requestCodes().size();
  const auto start = clock.nowMs();
  EXPECT_FALSE(watchdog()->Ausfuehrung(link.get(), nullptr, ets2sim::kDemoPhysicalAddress));
  EXPECT_EQ(clock.nowMs() - start, 5000);
  EXPECT_EQ(count(standIn->requestCodes(), from, FKT_EibStartComm), 1u);

  // The communication cannot be opened again: E_ADM1.
  server().faults().add({FaultKind::Result, 5, FKT_EibExecuteProcedure});
  server().faults().add({FaultKind::Result, 3, FKT_EibStartComm});
  try {
    watchdog()->Ausfuehrung(link.get(), nullptr, ets2sim::kDemoPhysicalAddress);
    ADD_FAILURE();
  } catch (const E_ADM1& e) {
    EXPECT_EQ(e.Text, "ETS2-Treiber-Fehler!\n\nEts2Cdi->EibStartComm()\n");
  }

  // Any other result is an error of its own.
  server().faults().add({FaultKind::Result, 42, FKT_EibExecuteProcedure});
  try {
    watchdog()->Ausfuehrung(link.get(), nullptr, ets2sim::kDemoPhysicalAddress);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Ets2Cdi->EibExecuteProcedure() = 42");
  }
  TADM1 empty(2);
  EXPECT_THROW(empty.Ausfuehrung(link.get(), nullptr, ets2sim::kDemoPhysicalAddress), Exception);
}

}  // namespace
}  // namespace qorload::test
