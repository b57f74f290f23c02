#include "TADM1.h"

#include <condition_variable>
#include <mutex>

#include "Clock.h"
#include "Exception.h"
#include "FormatText.h"
#include "TEts2Cdi.h"

namespace recobase {

void waitMs(std::uint32_t ms) {
  if (ms == 0) return;
  auto& clock = platform::currentClock();
  std::mutex mutex;
  std::condition_variable cv;
  std::unique_lock lock(mutex);
  const std::int64_t deadline = clock.nowMs() + ms;
  while (clock.nowMs() < deadline) clock.waitUntil(lock, cv, deadline, [] { return false; });
}

}  // namespace recobase

TADM1::TADM1(std::uint32_t n) : TADM1_Programm(n) {}

TADM1::~TADM1() {
  // The segments go before the command list, as they came after it.
  segment_.reset();
}

void TADM1::Add(std::unique_ptr<TADM1_Segment> segment) {
  if (!segment) return;
  if (!segment_)
    segment_ = std::move(segment);
  else
    segment_->Add(std::move(segment));
}

bool TADM1::Ausfuehrung(TEts2Cdi* connection, void* owner, std::uint16_t physicalAddress) {
  if (!segment_) throw Exception("no Segment defined");
  const int result =
      connection->EibExecuteProcedure(owner, physicalAddress, 0, Entries(), Count(), &segment_->Record());
  if (result != 0) AfterEibErrorProcedure(connection);
  switch (result) {
    case 0:
      return true;
    case 3:
    case 5:
    case 10:
    case 71:
      return false;
    default:
      throw Exception(recobase::formatText("Ets2Cdi->EibExecuteProcedure() = %d", result));
  }
}

void TADM1::AfterEibErrorProcedure(TEts2Cdi* connection) {
  recobase::waitMs(waitMs_);
  if (connection->EibStartComm() != 0) throw E_ADM1("ETS2-Treiber-Fehler!\n\nEts2Cdi->EibStartComm()\n");
}
