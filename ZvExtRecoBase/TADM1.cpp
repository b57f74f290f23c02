/*
 * Runs a command list with its segment chain through ETS2 and recovers after a failed run.
 * Ausfuehrung hands over the inherited entries and the record of the head segment; a nonzero
 * result first leads to the wait and the reconnect, and only then to false or an exception.
 */
#include "TADM1.h"

#include "Clock.h"
#include "Exception.h"
#include "FormatText.h"
#include "MessageQueue.h"
#include "TEts2Cdi.h"

namespace recobase {

bool waitMs(std::uint32_t ms) {
  auto& clock = platform::currentClock();
  auto queue = platform::MessageQueue::currentShared();
  const std::int64_t deadline = clock.nowMs() + ms;
  for (;;) {
    queue->processSentMessages();
    if (queue->endAsked() != platform::EndAsked::None) return false;
    if (clock.nowMs() >= deadline) return true;
    // May wake before the deadline; the loop then checks messages, end request and time again.
    queue->waitForWork(deadline, true, platform::EndAsked::Work);
  }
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
  // Throws E_ADM1 when the reconnect fails, so the switch below is then not reached.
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
