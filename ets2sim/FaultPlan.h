#pragma once
// Faults the stand-in injects into its answers. A fault names which requests
// it hits (by function code, by the device memory range they touch, by the
// n-th of the requests that match so far) and what goes wrong. Faults are
// looked at in the order they were added; the first that hits a request is
// used, and a fault hits `times` requests from its n-th match on (0: every
// one from then on).
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace ets2sim {

enum class FaultKind {
  Result,          // the request is answered with `value` as its result and changes nothing
  NoAcknowledge,   // no acknowledgement and no reply
  NoReply,         // the acknowledgement, no reply
  WrongReplyCode,  // the reply block carries the function code + 1
  WrongReplySize,  // the reply block is `value` bytes longer (negative: shorter)
  DeviceAbsent,    // the addressed device does not answer
  WrongIdentity,   // the device answers its mask version and identity bytes off by one
  VerifyMismatch,  // the device keeps each written byte inverted; a verify fails with `value` (default 5)
  PowerLoss,       // the device loses power after telegram `value` of the request
  UserAbort,       // the user cancels: a procedure stops before entry `value` with result 10, a
                   // meter request sets the meter's cancel flag, other bus requests answer 10
};

struct Fault {
  FaultKind kind = FaultKind::Result;
  int value = 0;
  std::optional<std::uint16_t> code{};        // only requests with this function code
  std::optional<std::uint32_t> rangeFirst{};  // only requests touching [rangeFirst, rangeLast]
  std::uint32_t rangeLast = 0xFFFFFFFF;
  bool userMemory = false;  // the range means user memory (else BCU memory)
  std::uint32_t nth = 1;    // from the n-th matching request on
  std::uint32_t times = 1;  // this many hits; 0: no end
};

// What a request is, as far as faults look at it.
struct FaultQuery {
  std::uint16_t code = 0;
  // The memory ranges the request touches; empty for requests without memory.
  struct Range {
    std::uint32_t first;
    std::uint32_t last;
    bool userMemory;
  };
  std::vector<Range> ranges;
};

class FaultPlan {
 public:
  void add(const Fault& fault);
  void clear();
  // The fault that hits this request, counting it as a match of every fault it matches.
  std::optional<Fault> hit(const FaultQuery& query);

 private:
  struct Entry {
    Fault fault;
    std::uint32_t matches = 0;
    std::uint32_t hits = 0;
  };
  static bool matches(const Fault& fault, const FaultQuery& query);
  std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace ets2sim
