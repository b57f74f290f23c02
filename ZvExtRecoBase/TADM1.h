#pragma once
// An ADM1 download procedure: the command list and its image segments, run
// by ETS2 on one device. After a failed run it waits and opens the
// communication with the device again.
#include <cstdint>
#include <memory>

#include "AnsiString.h"
#include "TADM1_Programm.h"
#include "TADM1_Segment.h"

class TEts2Cdi;

// The communication could not be opened again after a failed run.
class E_ADM1 {
 public:
  explicit E_ADM1(AnsiString text) : Text(std::move(text)) {}
  AnsiString Text;
};

class TADM1 : public TADM1_Programm {
 public:
  explicit TADM1(std::uint32_t n);
  ~TADM1();

  // The first segment heads the chain; later ones are appended to it.
  void Add(std::unique_ptr<TADM1_Segment> segment);
  // True when ETS2 ran the list; false after results 3, 5, 10 and 71
  // (following the wait and the restart of the communication). Other results
  // and a procedure without a segment throw Exception.
  bool Ausfuehrung(TEts2Cdi* connection, void* owner, std::uint16_t physicalAddress);
  void AfterEibErrorProcedure(TEts2Cdi* connection);

  const TADM1_Segment* FirstSegment() const { return segment_.get(); }
  std::uint32_t WaitMs() const { return waitMs_; }

 private:
  std::unique_ptr<TADM1_Segment> segment_;
  std::uint32_t waitMs_ = 5000;
};

namespace recobase {
// Waits ms milliseconds on the process's clock (monotonic; a test's manual clock moves at once), handling the
// messages sent to this thread meanwhile (ETS2's among them). An end asked of the thread's work ends the wait at
// once: false (also for ms 0), as it is then given up.
bool waitMs(std::uint32_t ms);
}  // namespace recobase
